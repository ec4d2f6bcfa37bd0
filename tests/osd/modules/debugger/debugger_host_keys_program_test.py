#!/usr/bin/env python3
"""The host's chords while the ImGui debugger holds the machine, pressed
into the real program's OpenGL window as a user presses them: the NABU PC
starts under "-debug -debugger imgui", stopped at its first instruction.
- Alt+Enter (the full-screen key, which the debugger refuses) steps
  nothing: its Enter reaches no command line, whether Enter or Alt is let
  go first;
- Alt+F12 (the rendered snapshot) does not run the machine, as F12 alone
  (the debugger's "run and hide") would;
- Return alone on the empty command line still steps one instruction, so
  the test sees a step when one comes.
A script of the program's own prints a line at each of its periodic calls,
which run in the debugger's wait loop too: the PC as it stands.  The
window is kept as ui_pictures/debugger_host_keys.png in the working folder.

Usage (under tests/osd/sdl/xvfb_test.sh):
    debugger_host_keys_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The X server and the program are other processes: every step waits for the
program's lines (a key is held for a number of the debugger's frames, the
PC read after as many more); the time limits only turn a hang into a
failure.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "program"))
from program_test_support import check, focused_window, keep_screen, program_output, run_checks  # noqa: E402

LIMIT = 120

# the debugger's frames a key is held for, and waited for after: it reads
# the keys once a frame
HOLD = 6

TICK_SCRIPT = """
local cpu = manager.machine.devices[':maincpu']
local ticks = 0
emu.register_periodic(function()
  ticks = ticks + 1
  io.stdout:write(string.format('tick %d pc %04x', ticks, cpu.state['PC'].value), '\\n')
  io.stdout:flush()
end)
"""


class ticks:
    """The program's periodic lines as they come: the PC of the last."""

    def __init__(self, output):
        self.output = output

    def _last(self):
        for line in reversed(self.output.lines):
            if line.startswith("tick "):
                parts = line.split()
                return int(parts[1]), int(parts[3], 16)
        return 0, None

    def wait(self, count):
        """Waits for count more periodic calls; the PC then."""
        with self.output.news:
            target = self._last()[0] + count
        done = self.output._wait(lambda: self._last()[0] >= target, LIMIT)
        check(done, "the program stopped calling its periodic function")
        with self.output.news:
            return self._last()[1]


def debugger_window(program, roms, npz, folder, script, debuglog=False):
    """The program in the folder, the NABU PC in a window with the ImGui
    debugger, which stops it at the start, and the autoboot script given
    (written to script.lua there); with debuglog, the console's lines go to
    debug.log too."""
    with open(os.path.join(folder, "script.lua"), "w") as f:
        f.write(script)
    return subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz, "-debug", "-debugger", "imgui"]
                            + (["-debuglog"] if debuglog else [])
                            + ["-video", "opengl", "-window", "-sound", "none", "-autoboot_script", "script.lua", "-noreadconfig"],
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def xdo(*args):
    subprocess.run(["xdotool"] + list(args), check=True)


def chord(tick, down, up):
    """The keys pressed in the order given, held for HOLD of the debugger's
    frames, let go in the order given; the PC once HOLD more have passed."""
    for key in down:
        xdo("keydown", key)
    tick.wait(HOLD)
    for key in up:
        xdo("keyup", key)
    return tick.wait(HOLD)


def main():
    program, roms, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        proc = debugger_window(program, roms, npz, folder, TICK_SCRIPT)
        output = program_output(proc)
        tick = ticks(output)
        reached = False
        try:
            focused_window(proc, LIMIT)
            start = tick.wait(HOLD)
            check(start is not None, "the debugger never stopped the machine")
            cases = (
                ("Alt+Enter, Enter let go first", ["alt", "Return"], ["Return", "alt"]),
                ("Alt+Enter, Alt let go first", ["alt", "Return"], ["alt", "Return"]),
                ("Alt+F12", ["alt", "F12"], ["F12", "alt"]),
            )
            for name, down, up in cases:
                pc = chord(tick, down, up)
                check(pc == start, "%s while the debugger holds the machine moved its PC from %04x to %04x" % (name, start, pc))
            keep_screen("debugger_host_keys")
            pc = chord(tick, ["Return"], ["Return"])
            check(pc is not None and pc != start, "Return on the empty command line did not step (the PC stayed at %04x)" % start)
            reached = True
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "the window never came")
        status, text = output.end(reached, LIMIT)
        check(status == 0, "SIGTERM ends the program with status 0, not %s: %s" % (status, text[-2000:]))


if __name__ == "__main__":
    run_checks(main)
