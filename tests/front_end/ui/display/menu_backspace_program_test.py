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

The X server is another process: every step waits for the picture to change
and then to settle, or for a file or the program's end; the time limits
only turn a hang into a failure.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

LIMIT = 120
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return condition


def picture():
    return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], stdout=subprocess.PIPE, check=True).stdout


def changed(what, before):
    """Waits until the screen differs from `before`; the new picture."""
    deadline = time.monotonic() + LIMIT
    now = picture()
    while now == before and time.monotonic() < deadline:
        now = picture()
    check(now != before, "%s: the screen never changed" % what)
    return now


def settled(what, last):
    """Waits until two pictures in a row are the same and not of one colour;
    the last picture."""
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        now = picture()
        if now == last and len(set(now[::4097])) > 1:
            return now
        last = now
    check(False, "%s: the screen never settled" % what)
    return last


def press(what, key, screen):
    """A key pressed and let go at once, as a user taps it (the program
    shows a tap held for one poll, so the menu that reads its keys once a
    frame sees it, and no key is held long enough to repeat); the settled
    screen after it."""
    subprocess.run(["xdotool", "key", key], check=True)
    return settled(what, changed(what, screen))


def type_keys(what, keys, screen):
    """Keys pressed and let go at once, as a user types: a character comes
    from the key's event, so a short press still types it."""
    subprocess.run(["xdotool", "key", "--delay", "60"] + keys, check=True)
    return settled(what, changed(what, screen))


def keep(name):
    os.makedirs("ui_pictures", exist_ok=True)
    subprocess.run(["import", "-window", "root", "ui_pictures/menu_backspace_%s.png" % name], check=True)


def start(program, args, folder):
    proc = subprocess.Popen([program] + args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    found = subprocess.run(["xdotool", "search", "--sync", "--pid", str(proc.pid)], stdout=subprocess.PIPE, timeout=LIMIT)
    window = found.stdout.split()[0].decode()
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
    return proc


def stop(what, proc):
    proc.send_signal(signal.SIGTERM)
    output, _ = proc.communicate(timeout=LIMIT)
    text = output.decode(errors="replace")
    check(proc.returncode == 0, "%s: SIGTERM ends the program with status 0, not %d: %s" % (what, proc.returncode, text[-2000:]))


def selection_search(program):
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "roms"))
        proc = start(program, ["-rompath", "roms", "-video", "gdi", "-window", "-sound", "none", "-noreadconfig"], folder)
        try:
            screen = settled("the selection menu", picture())
            typed = type_keys("search \"nab\"", ["n", "a", "b"], screen)
            keep("search_nab")
            screen = type_keys("search \"nabx\"", ["x"], typed)
            screen = type_keys("Backspace in the search", ["BackSpace"], screen)
            keep("search_backspace")
            check(screen == typed, "the search after \"nabx\" and Backspace is not the search \"nab\"")
            stop("the selection menu", proc)
        except (subprocess.TimeoutExpired, IndexError):
            proc.kill()
            proc.communicate()
            check(False, "the selection menu: the window or the exit never came")


def new_image_name(program, roms, npz):
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "ini"))
        with open(os.path.join(folder, "ini", "ui.ini"), "w") as ini:
            ini.write("skip_warnings 1\n")
        proc = start(program, ["nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz, "-option1", "fdc",
                               "-video", "gdi", "-window", "-sound", "none", "-ui_active", "-skip_gameinfo",
                               "-inipath", "ini", "-noreadconfig"], folder)
        try:
            screen = settled("the NABU PC's screen", picture())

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
                # shows the new image mounted
                screen = press(what + ": the format menu", "Return", screen)
                screen = press(what + ": created", "Return", screen)
                deadline = time.monotonic() + LIMIT
                while not os.path.exists(path) and time.monotonic() < deadline:
                    time.sleep(0.05)
                check(os.path.exists(path), "%s: no image %s" % (what, os.path.basename(path)))
                screen = press(what + ": back", "Escape", screen)
                return press(what + ": the machine", "Escape", screen)

            screen = create("first image", screen, list("first") + ["period", "d", "s", "k"])
            keep("name_typed")
            screen = finish("first image", screen, os.path.join(folder, "first.dsk"))

            # the name offered is the mounted image's: nine Backspaces take
            # it back, one of them with Control, and a tenth changes nothing
            screen = create("second image", screen, ["BackSpace"] * 3)
            keep("name_shortened")
            screen = type_keys("second image: the rest of the name", ["ctrl+BackSpace"] + ["BackSpace"] * 6, screen)
            keep("name_empty")
            screen = type_keys("second image: the new name", ["BackSpace"] + list("second") + ["period", "d", "s", "k"], screen)
            keep("name_retyped")
            finish("second image", screen, os.path.join(folder, "second.dsk"))
            names = sorted(name for name in os.listdir(folder) if name.endswith(".dsk"))
            check(names == ["first.dsk", "second.dsk"], "the images made: %s" % names)
            stop("the new image's name", proc)
        except (subprocess.TimeoutExpired, IndexError):
            proc.kill()
            proc.communicate()
            check(False, "the new image's name: the window or the exit never came")


def main():
    program, roms, npz = sys.argv[1:4]
    selection_search(program)
    new_image_name(program, roms, npz)


if __name__ == "__main__":
    main()
    if not failures:
        print("all passed")
    sys.exit(1 if failures else 0)
