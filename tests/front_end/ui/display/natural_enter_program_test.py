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
from program_test_support import FRAME_SCRIPT, NABU_KEYS_SCRIPT, SHOWN_AFTER, check, keep_screen, picture, run_checks, window_run  # noqa: E402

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
        with window_run(program, roms, npz, folder, NABU_KEYS_SCRIPT + FRAME_SCRIPT, ["-natural"], LIMIT) as run:
            output = run.output
            if run.past_the_warning(lambda: output.line("ready", LIMIT), "the program never ran with the keyboard's interrupt on")[0]:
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
                run.reached = True


if __name__ == "__main__":
    run_checks(main)
