#!/usr/bin/env python3
"""Enter with the natural keyboard, in a real window, as a user taps it:
the NABU PC runs with "-natural", and Return, then keypad Enter, each reach
the boot ROM as the keyboard's Return code (0x0D), which its keyboard
handler stores as the last byte received; Backspace reaches it as the
Delete key's code (0x7F), as without the natural keyboard, and the host's
Delete key, which no key of the NABU's types, reaches it as nothing.  A script of the program's own
prints every byte stored there.  With the main menu open, a tap of Return
still selects the menu's entry rather than typing: the submenu opens, and
Escape comes back to the same main menu.  The screens are kept as
ui_pictures/natural_enter_*.png in the working folder.

Usage (under tests/osd/sdl/xvfb_test.sh):
    natural_enter_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The X server and the program are other processes: every step waits for
the program's line, for the frames it reports drawing after a key, or for
the screen to show what the step looks for; the time limits only turn a
hang into a failure.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import (FRAME_SCRIPT, NABU_KEYS_SCRIPT, SHOWN_AFTER, box_shown, check, focused_window, held,  # noqa: E402
                                  keep_screen, picture, picture_shows, program_output, run_checks, start_nabupc_window)

LIMIT = 120


def press(what, output, key, screen):
    """A key tapped, and the screen once the program has drawn the frames
    that show it, which must differ from the one before."""
    subprocess.run(["xdotool", "key", key], check=True)
    check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)
    now = picture()
    check(now != screen, "%s: the screen never changed" % what)
    return now


def main():
    program, roms, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        proc = start_nabupc_window(program, roms, npz, folder, NABU_KEYS_SCRIPT + FRAME_SCRIPT, ["-natural"])
        output = program_output(proc)
        reached = False
        try:
            focused_window(proc, LIMIT)
            # the pointer in a corner, away from the menus: an entry under it
            # shows highlighted once the menu sees it there, which a redrawn
            # menu may not have done yet
            subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
            # the build's boot ROM is not the genuine one: the program warns
            # of it first, until a key pressed once it is up (held until the
            # machine runs: the interface reads the keys at its frames)
            picture_shows("the warning", box_shown, LIMIT)
            # the keys go to the window that shows it
            focused_window(proc, LIMIT)
            if check(held(["space"], lambda: output.line("ready", LIMIT)), "the program never ran with the keyboard's interrupt on"):
                for key, code, name in (("Return", 0x0d, "Return"), ("KP_Enter", 0x0d, "Return"), ("BackSpace", 0x7f, "Delete")):
                    subprocess.run(["xdotool", "key", key], check=True)
                    check(output.line("key %02x" % code, LIMIT),
                          "%s with the natural keyboard never reached the NABU keyboard as its %s code" % (key, name))
                # the host's Delete key has no key of the NABU's: it types
                # nothing, and the NABU's next byte is the letter after it
                subprocess.run(["xdotool", "key", "Delete", "key", "a"], check=True)
                if check(output.line("key 61", LIMIT), "a after Delete with the natural keyboard never reached the NABU"):
                    typed = [line for line in output.text().splitlines() if line.startswith("key ") and line not in ("key 94", "key 95")]
                    check(typed[-2:] == ["key 7f", "key 61"], "Delete with the natural keyboard typed into the NABU: %s" % typed[-3:])
                check(output.frames_drawn(SHOWN_AFTER, LIMIT), "the NABU PC's screen: the program stopped drawing frames")
                screen = picture()
                menu = press("the main menu", output, "Tab", screen)
                keep_screen("natural_enter_main_menu")
                # a screen that never changes is the failure here
                submenu = press("Return on the main menu's first entry", output, "Return", menu)
                keep_screen("natural_enter_submenu")
                back = press("back to the main menu", output, "Escape", submenu)
                check(back == menu, "Escape after the submenu did not give the same main menu")
                reached = True
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "the window never came")
        status, text = output.end(reached, LIMIT)
        check(status == 0, "SIGTERM ends the program with status 0, not %s: %s" % (status, text[-2000:]))


if __name__ == "__main__":
    run_checks(main)
