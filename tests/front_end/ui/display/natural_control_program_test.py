#!/usr/bin/env python3
"""Control with a letter under the natural keyboard, tapped into a real
window as a user types it: the NABU PC runs with "-natural", and each
chord must reach the NABU as the keyboard's Control code of that key
(its Control plane: Ctrl+C 0x03, Ctrl+A 0x01, Ctrl+Z 0x1A, Ctrl+] 0x1D,
Ctrl+M 0x0D; Ctrl+H and Ctrl+J type as Backspace and Enter do), then a
plain c as 0x63 (Control let go with the chord), and plain j and m as
0x6A and 0x6D alone, not with the line feed and carriage return their
Control chords type.  A read tap on the keyboard UART's data port (0x90) prints
every byte the NABU reads there; the keyboard's status bytes (0x94,
0x95) and the spaces that start the machine are left out.  With a menu
open, Ctrl+C types nothing: the NABU reads no 0x03 while the main menu
shows, and the same tap after it is closed does.  The Escape that closes
the menu, held down until it closed and a few frames after (as a busy host
polls its release late), types nothing either.

Usage (under tests/osd/sdl/xvfb_test.sh):
    natural_control_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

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
from program_test_support import FRAME_SCRIPT, NABU_KEYS_SCRIPT, NABU_PORT_SCRIPT, SHOWN_AFTER, changed, check, picture, run_checks, window_run  # noqa: E402

LIMIT = 120

# xdotool's chord, the code the NABU keyboard sends for it: its Control
# plane, but for the two codes that are the characters of host keys of
# their own: Ctrl+H is Backspace's (the NABU's Delete, 0x7F), Ctrl+J a line
# end (Return, 0x0D)
CHORDS = (
    ("ctrl+c", 0x03),
    ("ctrl+a", 0x01),
    ("ctrl+z", 0x1a),
    ("ctrl+bracketright", 0x1d),
    ("ctrl+m", 0x0d),
    ("ctrl+h", 0x7f),
    ("ctrl+j", 0x0d),
    ("c", 0x63),
    ("j", 0x6a),
    ("m", 0x6d),
)

# what the keyboard sends by itself, and the spaces that start the machine
OTHERS = (0x94, 0x95, 0x20)


def reads(output, start):
    """The bytes read at port 0x90 from the output's line `start` on, less
    the keyboard's own and the start's."""
    found = []
    for line in output.text().split("\n")[start:]:
        if line.startswith("port "):
            value = int(line[5:7], 16)
            if value not in OTHERS:
                found.append(value)
    return found


def main():
    program, roms, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        with window_run(program, roms, npz, folder, NABU_KEYS_SCRIPT + FRAME_SCRIPT + NABU_PORT_SCRIPT, ["-natural"], LIMIT) as run:
            output = run.output
            if run.past_the_warning(lambda: output.line("ready", LIMIT), "the program never ran with the keyboard's interrupt on")[0]:
                start = len(output.text().split("\n"))
                for chord, code in CHORDS:
                    subprocess.run(["xdotool", "key", chord], check=True)
                    check(output.line("port %02x" % code, LIMIT), "%s under -natural never reached the NABU as %02x" % (chord, code))
                got = reads(output, start)
                check(got == [code for _, code in CHORDS],
                      "the NABU read %s for %s" % (" ".join("%02x" % b for b in got), ", ".join(c for c, _ in CHORDS)))

                # the menu takes the keys: no control code types under it
                check(output.frames_drawn(SHOWN_AFTER, LIMIT), "the NABU PC's screen: the program stopped drawing frames")
                screen = picture()
                subprocess.run(["xdotool", "key", "Tab"], check=True)
                menu = changed("the main menu", screen, LIMIT)
                start = len(output.text().split("\n"))
                subprocess.run(["xdotool", "key", "ctrl+c"], check=True)
                check(output.frames_drawn(SHOWN_AFTER, LIMIT), "Ctrl+C in the menu: the program stopped drawing frames")
                # Escape held until the menu closed and a few frames after
                # (as a busy host polls its release late) types nothing
                subprocess.run(["xdotool", "keydown", "Escape"], check=True)
                changed("the menu closed", menu, LIMIT)
                check(output.frames_drawn(SHOWN_AFTER, LIMIT), "Escape held after the menu closed: the program stopped drawing frames")
                subprocess.run(["xdotool", "keyup", "Escape"], check=True)
                subprocess.run(["xdotool", "key", "c"], check=True)
                check(output.line("port 63", LIMIT), "c after the menu never reached the NABU")
                got = reads(output, start)
                check(got == [0x63], "with the menu open Ctrl+C typed, then Escape held as the menu closed: the NABU read %s" % " ".join("%02x" % b for b in got))
                run.reached = True


if __name__ == "__main__":
    run_checks(main)
