#!/usr/bin/env python3
"""Commands typed into the ImGui debugger's command line of the real
program's OpenGL window, one after the other as a user types ahead: the
NABU PC starts under "-debug -debugger imgui -debuglog", stopped at its
first instruction, and "print N" is typed for each command with its Return
tapped at once (pressed and let go together, xdotool's "key") or held a
short while, all in a row and without waiting for the debugger, beside
busy loops on every core.  Every Return the user pressed runs the line
typed before it, however short the press and however slow the host:
- the console shows each command once, in the order typed, and no line
  with two commands glued together (a lost Return leaves its text in the
  line, and the next command's is typed after it);
- debug.log, the console's copy, holds the same commands.
A script of the program's own prints each new line of the debugger's
console at its periodic calls, which run in the debugger's wait loop too.

Usage (under tests/osd/sdl/xvfb_test.sh):
    debugger_command_keys_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The X server and the program are other processes: the test waits for the
console's lines (the last command's result), never for a time; the time
limits only turn a hang into a failure.  The 50 ms holds are the user's
presses, not waits.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "program"))
from program_test_support import busy_beside, check, focused_window, program_output, run_checks  # noqa: E402

sys.path.insert(0, os.path.dirname(__file__))
from debugger_host_keys_program_test import debugger_window  # noqa: E402

LIMIT = 240

# the commands of each kind of press, and the busy loops beside the program
COMMANDS = 12
BUSY = 2 * (os.cpu_count() or 1)

CONSOLE_SCRIPT = """
local seen = 0
local started = false
emu.register_periodic(function()
  local debugger = manager.machine.debugger
  if not debugger then return end
  if not started then
    started = true
    io.stdout:write('debugger stopped\\n')
  end
  local log = debugger.consolelog
  while seen < #log do
    seen = seen + 1
    io.stdout:write('console: ', log[seen], '\\n')
  end
  io.stdout:flush()
end)
"""

# a command line as the console echoes it, and the value print shows (hex)
ECHO = re.compile(r"^console: >(.*)$")


def xdo(*args):
    subprocess.run(["xdotool"] + list(args), check=True)


def tap_return():
    xdo("key", "Return")


def hold_return():
    xdo("keydown", "Return")
    time.sleep(0.05)
    xdo("keyup", "Return")


def echoed(lines):
    """The command lines the console echoed, in order."""
    found = []
    for line in lines:
        match = ECHO.match(line)
        if match:
            found.append(match.group(1).strip())
    return found


def main():
    program, roms, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        proc = debugger_window(program, roms, npz, folder, CONSOLE_SCRIPT, debuglog=True)
        output = program_output(proc)
        reached = False
        typed = []
        try:
            focused_window(proc, LIMIT)
            check(output.line("debugger stopped", LIMIT), "the debugger never stopped the machine")
            with busy_beside(BUSY):
                for kind, press in (("tapped", tap_return), ("held 50 ms", hold_return)):
                    for n in range(COMMANDS):
                        command = "print %d" % (0x100 + len(typed))
                        xdo("type", command)
                        press()
                        typed.append(command)
                    # the last command's echo, or the program's end; a
                    # Return lost glues it onto the line before
                    output.line("console: >" + typed[-1], LIMIT)
                    taken = echoed(output.lines)
                    if not check(taken == typed, "Return %s: %d commands typed, the console took %d: %s" % (kind, len(typed), len(taken), taken)):
                        break
            reached = True
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "the window never came")
        status, text = output.end(reached, LIMIT)
        check(status == 0, "SIGTERM ends the program with status 0, not %s: %s" % (status, text[-2000:]))
        log_path = os.path.join(folder, "debug.log")
        logged = []
        if check(os.path.exists(log_path), "no debug.log was written"):
            with open(log_path, errors="replace") as f:
                logged = [line[1:].strip() for line in f.read().splitlines() if line.startswith(">")]
        check(logged == typed, "debug.log holds %d of the %d commands typed: %s" % (len(logged), len(typed), logged))


if __name__ == "__main__":
    run_checks(main)
