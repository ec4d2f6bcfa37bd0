#!/usr/bin/env python3
"""The host's full-screen key tapped into a real window, as a user taps
it, on an X server without a window manager: the NABU PC in a window,
where each Alt+Enter ("xdotool key alt+Return", the chord pressed and let
go at once) switches between the window and full screen, twenty times in
a row.  A chord tapped at once must be seen held together however its keys
fall between the host's polls.  Typed
text reaches the NABU as typed: words typed fast, a letter typed five
times, and "He" typed with rollover (Shift let go after E went down, with
Control and Alt as well).

Usage (under tests/osd/sdl/xvfb_test.sh):
    hot_keys_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The X server is another process: every step waits for the program's line
or for the window's geometry; the time limits only turn a hang (a tap that
was lost) into a failure.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
from program_test_support import (NABU_KEYS_SCRIPT, changed, check, focused_window, geometry, geometry_becomes, run_checks, screen_size,  # noqa: E402
                                  read_until, settled, picture, start_nabupc_window, terminate, wait_for_line, wait_until)

LIMIT = 120
# a tap that switches nothing in this long was lost; after three lost the
# run ends
TAP_LIMIT = 15
LOST_ENOUGH = 3


def keys_reach(what, proc, window, letter, focus=True):
    """Gives the window the focus and waits until a key typed into it
    reaches the NABU: each switch hides and shows the window again, and no
    window manager gives it the focus back.  SDL takes a focus the X server
    gave only a while later, so the letter is held until the NABU's
    keyboard has sent it (its code, as the letters' are ASCII; each check
    holds another letter, so that a repeat of the last one sent late is not
    taken for it)."""
    if focus:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
    subprocess.run(["xdotool", "keydown", letter], check=True)
    reached = wait_for_line(proc, "key %02x" % ord(letter), LIMIT)
    subprocess.run(["xdotool", "keyup", letter], check=True)
    return check(reached, "%s: %s held in the window never reached the NABU" % (what, letter.upper()))


def focus_settled(what, proc, window, tap):
    """Gives the window the focus and holds three letters in turn until each
    reaches the NABU: a hot key that was held as the window lost its focus
    (a switch hides the window) acts again only from the third poll after
    the focus came back, and each letter's press and release take a poll
    of their own, so the tap that follows comes after that."""
    return all(keys_reach(what, proc, window, LETTERS[(3 * tap + i) % len(LETTERS)], focus=(i == 0)) for i in range(3))


# the letters the checks hold, all but P, the interface's Pause, which
# would stop the machine
LETTERS = "abcdefghijklmnoqrstuvwxyz"

# the keyboard's status bytes, which it sends by itself
STATUS = (0x94, 0x95)


# the key held after each typed text: once the NABU has it, it has every
# key typed before (the keys are taken in order)
END_KEY = "9"


def nabu_keys_until_end(proc):
    """Holds END_KEY until the NABU's keyboard handler takes it; the bytes
    it took before, its status bytes left out (None when the program stops
    first)."""
    subprocess.run(["xdotool", "keydown", END_KEY], check=True)
    came, text = read_until(proc, "key %02x" % ord(END_KEY), LIMIT)
    subprocess.run(["xdotool", "keyup", END_KEY], check=True)
    if not came:
        return None
    got = []
    for line in text.splitlines():
        if line.startswith("key "):
            code = int(line.split()[1], 16)
            if code == ord(END_KEY):
                break
            if code not in STATUS:
                got.append(code)
    return bytes(got)


def typing(proc, window):
    """Text typed as a user types it fast, each case read up to a key held
    after it: "xdotool type" presses and lets go
    each letter a few milliseconds apart, faster than the host's polls; a
    letter typed again between two polls must still reach the NABU twice,
    and a modifier let go before the next key goes down must not change
    it."""
    # what the NABU took before (a space sent again past the warning) is
    # read up to a letter held until it reaches it
    if not keys_reach("before the typing", proc, window, "y"):
        return
    cases = [
        ("a text typed fast", ["type", "--delay", "12", "hello, the quick brown fox jumbs over the lazy dog"],
         b"hello, the quick brown fox jumbs over the lazy dog"),
        ("letters typed twice", ["type", "--delay", "30", "aabbccddeeff"], b"aabbccddeeff"),
        ("l typed five times", ["key", "--delay", "30", "l", "l", "l", "l", "l"], b"lllll"),
        ("He with Shift let go after E went down", ["keydown", "shift", "keydown", "h", "keyup", "shift", "keydown", "e", "keyup", "h", "keyup", "e"], b"He"),
        ("Control+H, then e", ["keydown", "ctrl", "keydown", "h", "keyup", "ctrl", "keydown", "e", "keyup", "h", "keyup", "e"], b"\x08e"),
        ("h with Alt, then e", ["keydown", "alt", "keydown", "h", "keyup", "alt", "keydown", "e", "keyup", "h", "keyup", "e"], b"he"),
    ]
    for what, keys, wanted in cases:
        subprocess.run(["xdotool"] + keys, check=True)
        got = nabu_keys_until_end(proc)
        check(got == wanted, "%s: the NABU got %r, not %r" % (what, got, wanted))


def alt_enter_taps(what, reach, window, windowed, whole, count):
    """Alt+Enter tapped count times, each from the window's last state once
    reach(tap's name, tap) says a key reaches the program; each tap must
    switch the window."""
    lost = 0
    for tap in range(count):
        name = "%s, tap %d" % (what, tap + 1)
        if reach(name, tap) is False:
            return
        before = geometry(window)
        wanted = windowed if before == whole else whole
        subprocess.run(["xdotool", "key", "alt+Return"], check=True)
        now = geometry_becomes(window, lambda g: g == wanted, TAP_LIMIT)
        if now != wanted:
            lost += 1
            print("%s: the window stayed at %s" % (name, now), flush=True)
        if lost == LOST_ENOUGH:
            break
    check(lost == 0, "%s: %d of %d taps did not switch the window" % (what, lost, tap + 1))


def menu_keys_reach(what, window):
    """Gives the window the focus and waits until a key typed into it
    reaches the main menu: once the window's picture has settled after the
    switch, Down held until it changes (the selection moves, repeating
    while held)."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
    screen = settled(what + ": the main menu", picture())
    subprocess.run(["xdotool", "keydown", "Down"], check=True)
    now = changed(what + ": Down held in the main menu", screen, LIMIT)
    subprocess.run(["xdotool", "keyup", "Down"], check=True)


def snapshots(folder):
    """The snapshot files under the program's snapshot folder."""
    return sorted(os.path.join(root, name) for root, _, names in os.walk(os.path.join(folder, "snap")) for name in names)


def alt_f12_taps(proc, window, folder, count):
    """Alt+F12 tapped count times ("xdotool key alt+F12": Alt may be let go
    a poll before F12), then F12 alone once.  Alt+F12 is the rendered
    snapshot, which only the Direct3D renderer takes, and never F12's own
    snapshot, which F12 without Alt or Shift is: once the NABU has the key
    held after F12 (the keys are taken in order), the one snapshot there is
    is F12's."""
    if not keys_reach("Alt+F12", proc, window, "x"):
        return
    for _ in range(count):
        subprocess.run(["xdotool", "key", "alt+F12"], check=True)
    subprocess.run(["xdotool", "key", "F12"], check=True)
    wait_until(proc, lambda: snapshots(folder), LIMIT, 0.05)
    keys_reach("after F12", proc, window, "w")
    made = snapshots(folder)
    check(len(made) == 1, "%d taps of Alt+F12 and one of F12 made %d snapshots, not the one of F12: %s" % (count, len(made), made))


def main():
    program, roms, npz = sys.argv[1:4]
    width, height = screen_size()
    whole = (0, 0, width, height)
    with tempfile.TemporaryDirectory() as folder:
        proc = start_nabupc_window(program, roms, npz, folder, NABU_KEYS_SCRIPT, ["-nomaximize"])
        reached = False
        try:
            window = focused_window(proc, LIMIT)
            # the build's boot ROM is not the genuine one: the program warns
            # of it first, until a key; a key sent before the warning took
            # the keys is sent again while the program does not run
            settled("the warning", picture())
            running = False
            deadline = time.monotonic() + LIMIT
            while not running and time.monotonic() < deadline:
                subprocess.run(["xdotool", "key", "space"], check=True)
                running = wait_for_line(proc, "ready", 10)
            if check(running, "the program never ran with the keyboard's interrupt on"):
                windowed = geometry(window)
                check(windowed != whole, "the window at the start covers the screen: %s" % (windowed,))
                typing(proc, window)
                alt_enter_taps("Alt+Enter", lambda name, tap: focus_settled(name, proc, window, tap), window, windowed, whole, 20)
                alt_f12_taps(proc, window, folder, 20)
                # back in the window, then the main menu (Tab)
                if geometry(window) == whole:
                    keys_reach("back to the window", proc, window, "z")
                    subprocess.run(["xdotool", "key", "alt+Return"], check=True)
                    check(geometry_becomes(window, lambda g: g == windowed, LIMIT) == windowed, "the window never came back from full screen")
                subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
                screen = settled("the NABU PC's screen", picture())
                subprocess.run(["xdotool", "keydown", "Tab"], check=True)
                changed("the main menu", screen, LIMIT)
                subprocess.run(["xdotool", "keyup", "Tab"], check=True)
                alt_enter_taps("Alt+Enter in the main menu", lambda name, tap: menu_keys_reach(name, window), window, windowed, whole, 10)
                reached = True
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "the window never came")
        status, output = terminate(proc, reached, LIMIT)
        check(status == 0, "SIGTERM ends the program with status 0, not %s: %s" % (status, output[-2000:]))


if __name__ == "__main__":
    run_checks(main)
