#!/usr/bin/env python3
"""The program ended by SIGTERM with the selection menu's stack open, in a
real window: vorn without a system shows the system selection menu; a
double click on "General Settings" opens it over the selection menu, and
Return, held until the picture changes, opens its selected entry ("System
Filter") over both.  Each depth in
turn gets SIGTERM; the program must end in order (status 0), without a
crash report.  The screen at each depth is kept as
ui_pictures/menu_exit_DEPTH.png in the working folder.

Usage (under tests/osd/sdl/xvfb_test.sh): menu_exit_program_test.py VORN_PROGRAM

The X server is another process: every step waits for the picture to change
and then to settle, or for the program to end; the time limits only turn a
hang into a failure.
"""

import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import changed, check, focused_window, keep_screen, picture, run_checks, settled  # noqa: E402

LIMIT = 120

# where "General Settings" is drawn in the 1280 x 1024 screen of the server
GENERAL_SETTINGS = (597, 252)


def run(program, depth):
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "roms"))
        proc = subprocess.Popen([program, "-rompath", "roms", "-video", "gdi", "-window", "-sound", "none", "-noreadconfig"],
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            focused_window(proc, LIMIT)
            screen = settled("depth %d: the selection menu" % depth, picture())
            if depth >= 2:
                x, y = GENERAL_SETTINGS
                subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "100", "1"], check=True)
                what = "depth %d: General Settings" % depth
                screen = settled(what, changed(what, screen))
            if depth >= 3:
                # held until the menu answers: the interface reads the keys
                # once a frame, and a press released before it would be lost
                what = "depth %d: System Filter" % depth
                subprocess.run(["xdotool", "keydown", "Return"], check=True)
                screen = changed(what, screen)
                subprocess.run(["xdotool", "keyup", "Return"], check=True)
                screen = settled(what, screen)
            # what was open, for a look: ui_pictures/menu_exit_N.png
            keep_screen("menu_exit_%d" % depth)
            proc.send_signal(signal.SIGTERM)
            output, _ = proc.communicate(timeout=LIMIT)
        except (subprocess.TimeoutExpired, IndexError):
            proc.kill()
            output, _ = proc.communicate()
            check(False, "depth %d: the window or the exit never came" % depth)
            return
        text = output.decode(errors="replace")
        check(proc.returncode == 0, "depth %d: SIGTERM ends the program with status 0, not %d: %s" % (depth, proc.returncode, text[-2000:]))
        check("Caught shutdown, exit requested" in text and "exception" not in text.lower() and "signal" not in text.lower(),
              "depth %d: an orderly exit: %s" % (depth, text[-2000:]))


def main():
    program = sys.argv[1]
    for depth in (1, 2, 3):
        run(program, depth)


if __name__ == "__main__":
    run_checks(main)
