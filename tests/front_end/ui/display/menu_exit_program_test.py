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

The X server and the program are other processes: every step waits for the
frames the program reports drawing (its plugins' start-up script prints
each one) after the step's input, for the picture to change, or for the
program to end; the time limits only turn a hang into a failure.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import (FRAME_SCRIPT, SHOWN_AFTER, changed, check, focused_window, held, keep_screen, picture,  # noqa: E402
                                  program_output, run_checks)

LIMIT = 120

# where "General Settings" is drawn in the 1280 x 1024 screen of the server
GENERAL_SETTINGS = (597, 252)


def run(program, depth):
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "roms"))
        # the plugins' start-up script runs before any machine, so it sees
        # the selection menu's frames
        os.makedirs(os.path.join(folder, "plugins"))
        with open(os.path.join(folder, "plugins", "boot.lua"), "w") as script:
            script.write(FRAME_SCRIPT)
        proc = subprocess.Popen([program, "-rompath", "roms", "-video", "gdi", "-window", "-sound", "none", "-pluginspath", "plugins", "-noreadconfig"],
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = program_output(proc)

        def drawn(what, before):
            """The screen once the program has drawn the frames that show
            the step's input, which must differ from the one before."""
            check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)
            now = picture()
            check(now != before, "%s: the screen never changed" % what)
            return now

        try:
            focused_window(proc, LIMIT)
            check(output.frames_drawn(SHOWN_AFTER, LIMIT), "depth %d: the selection menu: the program drew no frames" % depth)
            screen = picture()
            if depth >= 2:
                x, y = GENERAL_SETTINGS
                subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "100", "1"], check=True)
                screen = drawn("depth %d: General Settings" % depth, screen)
            if depth >= 3:
                # held until the menu answers: the interface reads the keys
                # once a frame, and a press released before it would be lost
                what = "depth %d: System Filter" % depth
                held(["Return"], lambda: changed(what, screen))
                check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)
            # what was open, for a look: ui_pictures/menu_exit_N.png
            keep_screen("menu_exit_%d" % depth)
        except (subprocess.TimeoutExpired, IndexError):
            proc.kill()
            output.end(False, LIMIT)
            check(False, "depth %d: the window never came" % depth)
            return
        status, text = output.end(True, LIMIT)
        check(status == 0, "depth %d: SIGTERM ends the program with status 0, not %s: %s" % (depth, status, text[-2000:]))
        check("Caught shutdown, exit requested" in text and "exception" not in text.lower() and "signal" not in text.lower(),
              "depth %d: an orderly exit: %s" % (depth, text[-2000:]))


def main():
    program = sys.argv[1]
    for depth in (1, 2, 3):
        run(program, depth)


if __name__ == "__main__":
    run_checks(main)
