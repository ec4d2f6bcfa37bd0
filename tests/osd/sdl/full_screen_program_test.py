#!/usr/bin/env python3
"""Full screen, in a real X server without a window manager, as a user
starts it: the NABU PC run with neither "-window" nor "-video" (the
defaults: full screen, the renderer the host picks) covers the whole screen
with its picture, and so does the software renderer ("-video gdi"); run
in a window ("-window -nomaximize"), Alt+Enter tapped
makes the window cover the screen, and tapped again gives back the window
it was.  Nothing on such a display acts on the full-screen state a program
asks for: what the user sees is the window's own place and size.  The
screens are kept as ui_pictures/full_screen_*.png in the working folder.

Usage (under tests/osd/sdl/xvfb_test.sh):
    full_screen_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The X server is another process: every step waits for the program's line,
for the window's geometry or for the picture to change and then to settle;
the time limits only turn a hang into a failure.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
from program_test_support import (NABU_KEYS_SCRIPT, changed, check, focused_window, geometry, geometry_becomes, keep_screen, picture, run_checks,
                                  screen_size, settled,  # noqa: E402
                                  terminate, wait_for_line)

LIMIT = 120


def blue_across(screen, width, height):
    """Whether the hello program's blue backdrop is at four points near the
    screen's corners, clear of the text: a picture drawn over the whole
    screen, not in a part of it."""
    for x, y in ((width // 8, height // 4), (7 * width // 8, height // 4), (width // 8, 4 * height // 5), (7 * width // 8, 4 * height // 5)):
        r, g, b = screen[3 * (y * width + x):3 * (y * width + x) + 3]
        if not (b > 160 and r < 100 and g < 100):
            return False
    return True


def start(program, roms, npz, folder, extra):
    os.makedirs(os.path.join(folder, "ini"), exist_ok=True)
    with open(os.path.join(folder, "ini", "ui.ini"), "w") as ini:
        ini.write("skip_warnings 1\n")
    with open(os.path.join(folder, "script.lua"), "w") as f:
        f.write(NABU_KEYS_SCRIPT)
    return subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz] + extra
                            + ["-sound", "none", "-skip_gameinfo", "-inipath", "ini", "-autoboot_script", "script.lua", "-noreadconfig"],
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def ended(what, proc):
    status, output = terminate(proc, True, LIMIT)
    check(status == 0, "%s: SIGTERM ends the program with status 0, not %s: %s" % (what, status, output[-2000:]))


def keys_reach(what, proc, window):
    """Gives the window the focus and waits until the keys typed into it
    reach the NABU.  SDL takes a focus the X server gave on only a while
    later, and a key before then is lost; a key held down is read once it
    does, so A is held until the NABU's keyboard has sent it."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
    subprocess.run(["xdotool", "keydown", "a"], check=True)
    check(wait_for_line(proc, "key ", LIMIT), "%s: A held in the window never reached the NABU" % what)
    subprocess.run(["xdotool", "keyup", "a"], check=True)


def alt_enter_held(window, wanted):
    """Alt+Enter pressed and held until the window's geometry passes the
    test, then let go; the geometry."""
    subprocess.run(["xdotool", "keydown", "alt", "keydown", "Return"], check=True)
    try:
        return geometry_becomes(window, wanted, LIMIT)
    finally:
        subprocess.run(["xdotool", "keyup", "Return", "keyup", "alt"], check=True)


def running_hello(what, proc, window):
    """Past the checksum warning to the hello program's settled screen."""
    screen = settled(what + ": the warning", picture())
    subprocess.run(["xdotool", "key", "space"], check=True)
    check(wait_for_line(proc, "ready", LIMIT), "%s: the program never ran" % what)
    return settled(what + ": the hello program", changed(what + ": past the warning", screen))


def started_full_screen(program, roms, npz, what, name, extra):
    width, height = screen_size()
    with tempfile.TemporaryDirectory() as folder:
        proc = start(program, roms, npz, folder, extra)
        try:
            window = focused_window(proc, LIMIT)
            screen = running_hello(what, proc, window)
            keep_screen(name)
            check(geometry(window) == (0, 0, width, height),
                  "%s: the window is at %s, not over the whole %dx%d screen" % (what, geometry(window), width, height))
            check(blue_across(screen, width, height), "%s: the picture does not cover the screen" % what)
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "%s: the window never came" % what)
        finally:
            ended(what=what, proc=proc)


def alt_enter(program, roms, npz):
    width, height = screen_size()
    whole = (0, 0, width, height)
    with tempfile.TemporaryDirectory() as folder:
        proc = start(program, roms, npz, folder, ["-window", "-nomaximize"])
        try:
            window = focused_window(proc, LIMIT)
            screen = running_hello("Alt+Enter", proc, window)
            windowed = geometry(window)
            check(windowed[2] < width and windowed[3] < height, "Alt+Enter: the window at the start covers the screen: %s" % (windowed,))
            check(not blue_across(screen, width, height), "Alt+Enter: the window's picture at the start covers the screen")

            keys_reach("Alt+Enter", proc, window)
            full = alt_enter_held(window, lambda g: g == whole)
            check(full == whole, "Alt+Enter: the full-screen window is at %s, not over the whole %dx%d screen" % (full, width, height))
            screen = settled("Alt+Enter: full screen", changed("Alt+Enter: to full screen", screen))
            keep_screen("full_screen_alt_enter")
            check(blue_across(screen, width, height), "Alt+Enter: the full-screen picture does not cover the screen")

            # the window was hidden and shown again: no window manager
            # gives it the focus back
            keys_reach("Alt+Enter again", proc, window)
            back = alt_enter_held(window, lambda g: g == windowed)
            check(back == windowed, "Alt+Enter again: the window is at %s, not back at %s" % (back, windowed))
            screen = settled("Alt+Enter again", changed("Alt+Enter: back to the window", screen))
            keep_screen("full_screen_alt_enter_back")
            check(not blue_across(screen, width, height), "Alt+Enter again: the window's picture still covers the screen")
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "Alt+Enter: the window never came")
        finally:
            ended(what="Alt+Enter", proc=proc)


def main():
    program, roms, npz = sys.argv[1:4]
    started_full_screen(program, roms, npz, "full screen by default", "full_screen_default", [])
    started_full_screen(program, roms, npz, "full screen with -video gdi", "full_screen_gdi", ["-video", "gdi"])
    alt_enter(program, roms, npz)


if __name__ == "__main__":
    run_checks(main)
