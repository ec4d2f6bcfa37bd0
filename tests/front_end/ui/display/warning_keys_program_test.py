#!/usr/bin/env python3
"""The keys at the start-up warning, tapped into a real window as a user
taps them: the build's boot ROM is not the genuine one, so the NABU PC
warns of its checksum at every start, and VORN's own keys are off over the
emulated keyboard unless -ui_active turns them on.  At the warning, the
interface's keys act whatever that state:
- Escape asks to quit: the program ends with status 0 before the machine
  runs, with VORN's keys off or on;
- with -confirm_quit, Escape shows the question's box instead; Return there
  quits, Escape there goes back and the machine runs;
- Tab opens the menu before the machine runs (the test knows it by its
  selected entry); Escape closes it, then the machine runs;
- any other key (space) goes on: the machine runs.
With the information box shown first (no -skip_gameinfo), Tab there opens
the menu too, not the warning: Escape in it closes it, and the machine
runs.
A script of the program's own prints "ready" once the boot ROM has turned
the keyboard's interrupt on (the machine runs).  The screens are kept as
ui_pictures/warning_keys_*.png in the working folder.

Usage (under tests/osd/sdl/xvfb_test.sh):
    warning_keys_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ [escape|others]

The X server and the program are other processes: every step waits for the
program's line or end, or for the screen to show what the step looks for;
the time limits only turn a hang into a failure.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import (NABU_KEYS_SCRIPT, box_shown, check, focused_window, keep_screen, picture,  # noqa: E402
                                  picture_shows, program_output, run_checks)

LIMIT = 120


def quit_box_shown(screen):
    """Whether the screen shows the quit question's box: its red background
    (red well above green and blue) over a hundredth of the screen, with
    white text."""
    box = white = 0
    for at in range(0, len(screen) - 2, 3 * 7):
        r, g, b = screen[at:at + 3]
        if r > 0x90 and g < 0x30 and b < 0x30:
            box += 1
        elif min(r, g, b) > 0xe0:
            white += 1
    return box * 100 > len(screen) // 21 and white > 0


def menu_shown(screen):
    """Whether the screen shows a menu: a box of the interface with its
    selected entry's yellow text, which the text screens (the information,
    the warning) never have.  A screen that differs from the first picture
    of a text screen is no sign: on a slow host the screen is drawn again
    laid out anew (the information box a few pixels narrower) while it
    still waits for its key."""
    yellow = 0
    for at in range(0, len(screen) - 2, 3 * 7):
        r, g, b = screen[at:at + 3]
        if r > 0xc0 and g > 0xc0 and b < 0x60:
            yellow += 1
    return box_shown(screen) and yellow * 2000 > len(screen) // 21


def shown_while_waiting(output, test):
    """Waits until the screen passes the test while the program neither
    ends nor runs the machine: whether it did."""
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        if test(picture()):
            return True
        if output.proc.poll() is not None or "ready" in output.text().split("\n"):
            return False
    return False


def tap(key):
    """A key pressed and let go at once, as a user taps it."""
    subprocess.run(["xdotool", "key", key], check=True)


def start(program, roms, npz, folder, extra):
    """The NABU PC in a window with VORN's keys as the options give them
    (off by default); the information screen is skipped unless the options
    say -show_gameinfo, the checksum warning shows."""
    os.makedirs(os.path.join(folder, "ini"), exist_ok=True)
    with open(os.path.join(folder, "ini", "ui.ini"), "w") as ini:
        ini.write("skip_warnings 1\n")
    with open(os.path.join(folder, "script.lua"), "w") as f:
        f.write(NABU_KEYS_SCRIPT)
    info = "-show_gameinfo" in extra
    extra = [option for option in extra if option != "-show_gameinfo"]
    return subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz] + extra
                            + ["-video", "gdi", "-window", "-sound", "none"] + ([] if info else ["-skip_gameinfo"]) + ["-inipath", "ini",
                               "-autoboot_script", "script.lua", "-noreadconfig"],
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def quits(output, what):
    """The program ends by itself with status 0, the machine never run:
    the wait ends at the program's end or at the machine's first run."""
    ran = output.line("ready", LIMIT)
    check(not ran, "%s: the machine ran instead of the program's end" % what)
    status, text = output.end(ran, LIMIT)
    check(not ran and status == 0, "%s: the program did not end by itself with status 0 (%s): %s" % (what, status, text[-2000:]))
    return not ran


def runs(output, what):
    """The machine runs; SIGTERM then ends the program with status 0."""
    ran = check(output.line("ready", LIMIT), "%s: the machine never ran" % what)
    status, text = output.end(True, LIMIT)
    check(status == 0, "%s: SIGTERM ends the program with status 0, not %s: %s" % (what, status, text[-2000:]))
    return ran


def escape_quits(output, warning):
    tap("Escape")
    return quits(output, "Escape at the warning")


def question_then(answer):
    def steps(output, warning):
        what = "Escape at the warning with -confirm_quit"
        tap("Escape")
        if not check(shown_while_waiting(output, quit_box_shown), "%s: no question's box came" % what):
            output.end(True, LIMIT)
            return False
        keep_screen("warning_keys_question")
        check("ready" not in output.text().split("\n"), "%s: the machine ran under the question's box" % what)
        tap(answer)
        if answer == "Return":
            return quits(output, what + ", then Return")
        return runs(output, what + ", then Escape")
    return steps


def tab_opens_the_menu(output, warning):
    what = "Tab at the warning"
    tap("Tab")
    # the warning's box goes, a menu's box of the same colours comes, with
    # its selected entry: the machine waits for it meanwhile
    if not check(shown_while_waiting(output, menu_shown), "%s: no menu came" % what):
        output.end(True, LIMIT)
        return False
    keep_screen("warning_keys_menu")
    check("ready" not in output.text().split("\n"), "%s: the machine ran instead of the menu" % what)
    tap("Escape")
    return runs(output, what + ", then Escape in the menu")


def tab_at_the_information(output, information):
    what = "Tab at the information box"
    tap("Tab")
    # a menu's box comes, not the warning's, and Escape closes the menu,
    # where at the warning it would quit
    if not check(shown_while_waiting(output, menu_shown), "%s: no menu came" % what):
        output.end(True, LIMIT)
        return False
    keep_screen("warning_keys_information_menu")
    check("ready" not in output.text().split("\n"), "%s: the machine ran instead of the menu" % what)
    tap("Escape")
    return runs(output, what + ", then Escape in the menu")


def space_goes_on(output, warning):
    tap("space")
    return runs(output, "space at the warning")


# the name, the options, the steps, and how many runs: a tap lands anywhere
# in a frame, and where it lands decided before, so the plain cases run
# several times
CASES = (
    ("Escape, VORN's keys off", [], escape_quits, 5),
    ("Escape, VORN's keys on", ["-ui_active"], escape_quits, 2),
    ("Escape with -confirm_quit, Return", ["-confirm_quit"], question_then("Return"), 3),
    ("Escape with -confirm_quit, Escape", ["-confirm_quit"], question_then("Escape"), 2),
    ("Tab", [], tab_opens_the_menu, 3),
    ("Tab at the information box", ["-show_gameinfo"], tab_at_the_information, 3),
    ("space", [], space_goes_on, 2),
)


def run(program, roms, npz, name, extra, steps):
    """One run of a case: the program started, its warning shown, the
    case's steps."""
    with tempfile.TemporaryDirectory() as folder:
        proc = start(program, roms, npz, folder, extra)
        output = program_output(proc)
        try:
            focused_window(proc, LIMIT)
            warning = picture_shows("%s: the first box" % name, box_shown, LIMIT)
            # the keys go to the window that shows it
            focused_window(proc, LIMIT)
            steps(output, warning)
        except (subprocess.TimeoutExpired, IndexError):
            proc.kill()
            output.end(False, LIMIT)
            check(False, "%s: the window never came" % name)


def main():
    program, roms, npz = sys.argv[1:4]
    # "escape": the Escape cases alone; "others": the rest; neither: all
    part = sys.argv[4] if len(sys.argv) > 4 else None
    for name, extra, steps, count in CASES:
        if part is not None and name.startswith("Escape") != (part == "escape"):
            continue
        for _ in range(count):
            run(program, roms, npz, name, extra, steps)


if __name__ == "__main__":
    run_checks(main)
