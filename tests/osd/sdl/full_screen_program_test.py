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

The X server and the program are other processes: every step waits for
the program's line, for the window's geometry or for the screen to show
what the step looks for; the time limits only turn a hang into a failure.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
from program_test_support import (NABU_KEYS_SCRIPT, check, focused_window, geometry, geometry_becomes, held, keep_screen,  # noqa: E402
                                  past_the_warning, picture_shows, program_output, program_window, run_checks, screen_size)

LIMIT = 120


def blue_at_quarters(screen, width, area):
    """Whether the hello program's blue backdrop is at four points of the
    area (x, y, width, height) of the screen near its corners, clear of the
    text."""
    left, top, w, h = area
    for x, y in ((w // 8, h // 4), (7 * w // 8, h // 4), (w // 8, 4 * h // 5), (7 * w // 8, 4 * h // 5)):
        at = 3 * ((top + y) * width + left + x)
        r, g, b = screen[at:at + 3]
        if not (b > 160 and r < 100 and g < 100):
            return False
    return True


def blue_across(screen, width, height):
    """Whether the hello program's blue backdrop is at four points near the
    screen's corners, clear of the text: a picture drawn over the whole
    screen, not in a part of it."""
    return blue_at_quarters(screen, width, (0, 0, width, height))


def start(program, roms, npz, folder, extra):
    os.makedirs(os.path.join(folder, "ini"), exist_ok=True)
    with open(os.path.join(folder, "ini", "ui.ini"), "w") as ini:
        ini.write("skip_warnings 1\n")
    with open(os.path.join(folder, "script.lua"), "w") as f:
        f.write(NABU_KEYS_SCRIPT)
    return subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz] + extra
                            + ["-sound", "none", "-skip_gameinfo", "-inipath", "ini", "-autoboot_script", "script.lua", "-noreadconfig"],
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def ended(what, output):
    status, output = output.end(True, LIMIT)
    check(status == 0, "%s: SIGTERM ends the program with status 0, not %s: %s" % (what, status, output[-2000:]))


def keys_reach(what, output, proc, letter):
    """Gives the window the focus and waits until a letter typed into it
    reaches the NABU.  SDL takes a focus the X server gave on only a while
    later, and a key before then is lost; a key held down is read once it
    does, so the letter is held until the NABU's keyboard has sent it
    (another letter each time, so that a repeat of the last one sent late
    is not taken for it)."""
    focused_window(proc, LIMIT)
    check(held([letter], lambda: output.line("key %02x" % ord(letter), LIMIT)),
          "%s: %s held in the window never reached the NABU" % (what, letter.upper()))


def alt_enter_held(proc, window, wanted):
    """Alt+Enter pressed and held until the window's geometry passes the
    test, then let go; the geometry."""
    return held(["alt", "Return"], lambda: geometry_becomes(window, wanted, LIMIT, proc))


def running_hello(what, output, proc, shown):
    """Past the checksum warning (past_the_warning) to the hello program's
    screen, once the screen passes the test shown: the picture and the
    window."""
    window = past_the_warning(proc, lambda: output.line("ready", LIMIT), "%s: the program never ran" % what, what, LIMIT)[1]
    return picture_shows(what + ": the hello program", shown, LIMIT), window


def started_full_screen(program, roms, npz, what, name, extra):
    width, height = screen_size()
    with tempfile.TemporaryDirectory() as folder:
        proc = start(program, roms, npz, folder, extra)
        output = program_output(proc)
        try:
            _, window = running_hello(what, output, proc, lambda screen: blue_across(screen, width, height))
            keep_screen(name)
            place = geometry(window, proc)
            check(place == (0, 0, width, height), "%s: the window is at %s, not over the whole %dx%d screen" % (what, place, width, height))
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "%s: the window never came" % what)
        finally:
            ended(what, output)


def alt_enter(program, roms, npz):
    width, height = screen_size()
    whole = (0, 0, width, height)
    with tempfile.TemporaryDirectory() as folder:
        proc = start(program, roms, npz, folder, ["-window", "-nomaximize"])
        output = program_output(proc)
        try:
            def in_the_window(screen):
                return blue_at_quarters(screen, width, geometry(program_window(proc, LIMIT), proc))

            screen, window = running_hello("Alt+Enter", output, proc, in_the_window)
            windowed = geometry(window, proc)
            check(windowed[2] < width and windowed[3] < height, "Alt+Enter: the window at the start covers the screen: %s" % (windowed,))
            check(not blue_across(screen, width, height), "Alt+Enter: the window's picture at the start covers the screen")

            keys_reach("Alt+Enter", output, proc, "a")
            full = alt_enter_held(proc, window, lambda g: g == whole)
            check(full == whole, "Alt+Enter: the full-screen window is at %s, not over the whole %dx%d screen" % (full, width, height))
            picture_shows("Alt+Enter: full screen", lambda screen: blue_across(screen, width, height), LIMIT)
            keep_screen("full_screen_alt_enter")

            # the window was hidden and shown again: no window manager
            # gives it the focus back
            keys_reach("Alt+Enter again", output, proc, "b")
            back = alt_enter_held(proc, window, lambda g: g == windowed)
            check(back == windowed, "Alt+Enter again: the window is at %s, not back at %s" % (back, windowed))
            # the window's picture in the window, and none beside it
            picture_shows("Alt+Enter again: the window's picture alone",
                          lambda screen: blue_at_quarters(screen, width, windowed) and not blue_across(screen, width, height), LIMIT)
            keep_screen("full_screen_alt_enter_back")
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "Alt+Enter: the window never came")
        finally:
            ended("Alt+Enter", output)


def main():
    program, roms, npz = sys.argv[1:4]
    started_full_screen(program, roms, npz, "full screen by default", "full_screen_default", [])
    started_full_screen(program, roms, npz, "full screen with -video gdi", "full_screen_gdi", ["-video", "gdi"])
    alt_enter(program, roms, npz)


if __name__ == "__main__":
    run_checks(main)
