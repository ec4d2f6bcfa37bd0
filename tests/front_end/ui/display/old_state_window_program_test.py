#!/usr/bin/env python3
"""A state saved in a silent run by the build before the one that skips
unheard sound, loaded in a window, which hears the sound: the NABU PC runs
hello in a real window, and the state of tests/data/nabupc (saved at
frame 300, about 5 s, its streams seconds behind its time) is loaded with
-state, and with F7 and the key of its slot.  The window stays and the
machine runs on from the state's time: a script of the program's own
reports the first frame a second after the load and ends the run, exit 0.
The screen with the load menu is kept as ui_pictures/old_state_load_menu.png
in the working folder.

Usage (under tests/osd/sdl/xvfb_test.sh):
    old_state_window_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ STATE

The X server and the program are other processes: every step waits for
the program's line or for the screen to show what the step looks for; the
time limits only turn a hang into a failure.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import (box_shown, check, held, keep_screen, past_the_warning, picture_shows, program_output,  # noqa: E402
                                  run_checks, start_nabupc_window)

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
            output = program_output(proc)
            try:
                # the script runs once the machine does
                reached = past_the_warning(proc, lambda: output.line("running", LIMIT), "%s: the machine never ran past the warning" % how,
                                           how, LIMIT)[0]
                if how == "F7" and reached:
                    # F7 until the load menu's prompt shows (once the
                    # warning has gone from the screen), the slot's key
                    # until the machine reports the load, each held until
                    # the program has seen it (held)
                    picture_shows("the running machine", lambda screen: not box_shown(screen), LIMIT)
                    held(["F7"], lambda: picture_shows("the load menu", box_shown, LIMIT))
                    keep_screen("old_state_load_menu")
                    held(["1"], lambda: output.line("loaded at", LIMIT))
            except (subprocess.TimeoutExpired, IndexError):
                proc.kill()
            status, text = output.end(False, LIMIT)
            check(status == 0 and "Fatal error" not in text, "%s: the window runs on to its end, status %s: %s" % (how, status, text[-600:]))
            check("loaded at" in text and "on after the load" in text, "%s: the machine runs on after the load: %s" % (how, text[-600:]))


if __name__ == "__main__":
    run_checks(main)
