#!/usr/bin/env python3
"""A state saved in a silent run by the build before the one that skips
unheard sound, loaded in a window, which hears the sound: the NABU PC runs
hello in a real window, and the state of tests/data/nabupc (saved at
frame 300, about 5 s, its streams seconds behind its time) is loaded with
-state, and with F7 and the key of its slot.  The window stays and the
machine runs on from the state's time: a script of the program's own
reports the first frame a second after the load and ends the run, exit 0.

Usage (under tests/osd/sdl/xvfb_test.sh):
    old_state_window_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ STATE

The X server is another process: every step waits for the program's line;
the time limits only turn a hang into a failure.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import (changed, check, finish, focused_window, picture, read_until, run_checks, settled,  # noqa: E402
                                  start_nabupc_window)

LIMIT = 120

# "running" at the first frame; "loaded" at the frame the machine's time
# jumps to the state's (a first frame a second or more into the run, after
# -state); a second after that, "on after the load" and the end of the run
SCRIPT = """
local function say(text) io.stdout:write(text, '\\n') io.stdout:flush() end
local last = nil
local loaded = nil
emu.register_frame_done(function()
  local t = manager.machine.time:as_double()
  if not last then say('running') end
  if not loaded and t - (last or 0) > 1 then
    loaded = t
    say(string.format('loaded at %.3f', t))
  end
  last = t
  if loaded and t >= loaded + 1 then
    say(string.format('on after the load at %.3f', t))
    manager.machine:exit()
  end
end)
"""


def main():
    program, roms, npz, state = sys.argv[1:5]
    for how in ("-state", "F7"):
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "sta", "nabupc"))
            shutil.copy(state, os.path.join(folder, "sta", "nabupc", "1.sta"))
            extra = ["-state_directory", "sta"] + (["-state", "1"] if how == "-state" else [])
            proc = start_nabupc_window(program, roms, npz, folder, SCRIPT, extra)
            try:
                focused_window(proc, LIMIT)
                # the build's boot ROM is not the genuine one: the program
                # warns of it first, until a key, and the script runs once
                # the machine does; a key sent before the warning took the
                # keys is sent again when the machine does not run after it
                settled("the warning", picture())
                reached, seen = False, ""
                deadline = time.monotonic() + LIMIT
                while not reached and proc.poll() is None and time.monotonic() < deadline:
                    subprocess.run(["xdotool", "key", "space"], check=True, timeout=LIMIT)
                    reached, more = read_until(proc, "running", 10)
                    seen += more
                check(reached, "%s: the machine never ran past the warning" % how)
                if how == "F7" and reached:
                    # each key held until the program has seen it (the menu
                    # polls the slot's key as a switch, which a tap may pass
                    # between two polls): F7 until the load menu shows, the
                    # slot's key until the machine reports the load
                    screen = settled("the running machine", picture())
                    subprocess.run(["xdotool", "keydown", "F7"], check=True, timeout=LIMIT)
                    changed("the load menu", screen)
                    subprocess.run(["xdotool", "keyup", "F7"], check=True, timeout=LIMIT)
                    subprocess.run(["xdotool", "keydown", "1"], check=True, timeout=LIMIT)
                    _, more = read_until(proc, "loaded at", LIMIT)
                    seen += more
                    subprocess.run(["xdotool", "keyup", "1"], check=True, timeout=LIMIT)
                status, output = finish(proc, LIMIT)
                output = seen + output
            except (subprocess.TimeoutExpired, IndexError):
                proc.kill()
                status, output = finish(proc, LIMIT)
            check(status == 0 and "Fatal error" not in output, "%s: the window runs on to its end, status %s: %s" % (how, status, output[-600:]))
            check("loaded at" in output and "on after the load" in output, "%s: the machine runs on after the load: %s" % (how, output[-600:]))


if __name__ == "__main__":
    run_checks(main)
