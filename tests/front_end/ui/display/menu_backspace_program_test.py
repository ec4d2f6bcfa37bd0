#!/usr/bin/env python3
"""Backspace in the text fields of the program's menus, in a real window,
as a user types: vorn without a system shows the system selection menu,
where "nab", then "x" and Backspace leave the screen as "nab" alone did;
and the NABU PC with its floppy controller, where a user creates an image
for the first drive through Tab, the File Manager and "[create]", then
creates another from the name offered (the mounted image's) by taking it
back with Backspace and typing a new one.  Both images must be on disk,
named as typed.  The screens are kept as ui_pictures/menu_backspace_*.png
in the working folder.

Usage (under tests/osd/sdl/xvfb_test.sh):
    menu_backspace_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The X server and the program are other processes.  Every step waits for
frames the program reports drawing (in the selection menu its plugins'
start-up script prints each one, on the NABU PC a script of the program's
own): keys sent before a frame has begun are handled and shown a few
frames later, whatever the host's speed, where two pictures alike in a row
may only mean that a loaded host drew nothing between them.  The time
limits only turn a hang into a failure.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import (FRAME_SCRIPT, SHOWN_AFTER, check, focused_window, keep_screen, past_the_warning, picture,  # noqa: E402
                                  program_output, run_checks, start_nabupc_window)

LIMIT = 120


def typed_screen(what, output, keys, screen):
    """Keys pressed and let go at once, as a user types; the screen once the
    program has drawn the frames that show them, which must differ from the
    one before."""
    subprocess.run(["xdotool", "key", "--delay", "60"] + keys, check=True)
    check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)
    now = picture()
    check(now != screen, "%s: the screen never changed" % what)
    return now


def stop(what, output):
    status, text = output.end(True, LIMIT)
    check(status == 0, "%s: SIGTERM ends the program with status 0, not %s: %s" % (what, status, text[-2000:]))


def selection_search(program):
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "roms"))
        # the plugins' start-up script runs before the machine, so it sees
        # every frame, the menu holding the machine paused or not
        os.makedirs(os.path.join(folder, "plugins"))
        with open(os.path.join(folder, "plugins", "boot.lua"), "w") as script:
            script.write(FRAME_SCRIPT)
        proc = subprocess.Popen([program, "-rompath", "roms", "-video", "gdi", "-window", "-sound", "none", "-pluginspath", "plugins", "-noreadconfig"],
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = program_output(proc)
        try:
            focused_window(proc, LIMIT)
            check(output.frames_drawn(SHOWN_AFTER, LIMIT), "the selection menu: the program drew no frames")
            screen = picture()
            typed = typed_screen("search \"nab\"", output, ["n", "a", "b"], screen)
            keep_screen("menu_backspace_search_nab")
            screen = typed_screen("search \"nabx\"", output, ["x"], typed)
            screen = typed_screen("Backspace in the search", output, ["BackSpace"], screen)
            keep_screen("menu_backspace_search_backspace")
            check(screen == typed, "the search after \"nabx\" and Backspace is not the search \"nab\"")
            stop("the selection menu", output)
        except (subprocess.TimeoutExpired, IndexError):
            proc.kill()
            output.end(False, LIMIT)
            check(False, "the selection menu: the window or the exit never came")


def new_image_name(program, roms, npz):
    with tempfile.TemporaryDirectory() as folder:
        proc = start_nabupc_window(program, roms, npz, folder, FRAME_SCRIPT, ["-option1", "fdc"])
        output = program_output(proc)
        try:
            # the script runs, and reports frames, once the machine does
            if past_the_warning(proc, lambda: output.frames_drawn(1, LIMIT), "the NABU PC: the program drew no frames past the warning",
                                limit=LIMIT)[0]:
                check(output.frames_drawn(SHOWN_AFTER, LIMIT), "the NABU PC: the program stopped drawing frames past the warning")
            screen = picture()

            def press(what, key, screen):
                return typed_screen(what, output, [key], screen)

            def type_keys(what, keys, screen):
                return typed_screen(what, output, keys, screen)

            def create(what, screen, keys):
                # Tab, File Manager (the seventh entry), the first drive
                # (the second image line), "[create]" (the second entry
                # from the top)
                screen = press(what + ": main menu", "Tab", screen)
                for _ in range(6):
                    screen = press(what + ": to File Manager", "Down", screen)
                screen = press(what + ": File Manager", "Return", screen)
                screen = press(what + ": to the first drive", "Down", screen)
                screen = press(what + ": the file selector", "Return", screen)
                screen = press(what + ": to the top", "Home", screen)
                screen = press(what + ": to [create]", "Down", screen)
                screen = press(what + ": New Image Name", "Return", screen)
                return type_keys(what + ": the name", keys, screen)

            def finish(what, screen, path):
                # Create, then the first format offered; the File Manager
                # shows the new image mounted, the image made by then (the
                # menu makes it as it handles the key)
                screen = press(what + ": the format menu", "Return", screen)
                screen = press(what + ": created", "Return", screen)
                check(os.path.exists(path), "%s: no image %s" % (what, os.path.basename(path)))
                screen = press(what + ": back", "Escape", screen)
                return press(what + ": the machine", "Escape", screen)

            screen = create("first image", screen, list("first") + ["period", "d", "s", "k"])
            keep_screen("menu_backspace_name_typed")
            screen = finish("first image", screen, os.path.join(folder, "first.dsk"))

            # the name offered is the mounted image's: nine Backspaces take
            # it back, one of them with Control, and a tenth changes nothing
            screen = create("second image", screen, ["BackSpace"] * 3)
            keep_screen("menu_backspace_name_shortened")
            screen = type_keys("second image: the rest of the name", ["ctrl+BackSpace"] + ["BackSpace"] * 6, screen)
            keep_screen("menu_backspace_name_empty")
            screen = type_keys("second image: the new name", ["BackSpace"] + list("second") + ["period", "d", "s", "k"], screen)
            keep_screen("menu_backspace_name_retyped")
            finish("second image", screen, os.path.join(folder, "second.dsk"))
            names = sorted(name for name in os.listdir(folder) if name.endswith(".dsk"))
            check(names == ["first.dsk", "second.dsk"], "the images made: %s" % names)
            stop("the new image's name", output)
        except (subprocess.TimeoutExpired, IndexError):
            proc.kill()
            output.end(False, LIMIT)
            check(False, "the new image's name: the window or the exit never came")


def main():
    program, roms, npz = sys.argv[1:4]
    selection_search(program)
    new_image_name(program, roms, npz)


if __name__ == "__main__":
    run_checks(main)
