#!/usr/bin/env python3
"""The key that closes a menu, typed into a real window as a user types
it, does not reach the NABU PC: while a menu shows the machine sees no
host key, and a key pressed in the menu that is still held as the menu
goes reaches the NABU only once it is let go and pressed again.  A read
tap on the keyboard UART's data port (0x90) prints every byte the NABU
reads there (the keyboard's status bytes, 0x94 and 0x95, and the spaces
that start the machine left out); after each case c is held until the
NABU reads it (0x63), and c must be the one byte read since the case
began: a key VORN takes (Scroll Lock, the Tab that opens the menu, P,
the Escape that asks the quit question) is not read by the NABU, not even
in the frame before VORN acts on it.  The cases:
- at the checksum warning, with VORN's keys off: Tab opens the menu before
  the machine runs, and Escape, tapped, closes it;
- in the running program with VORN's keys off, as a user's first run has
  them: Scroll Lock turns them on, Tab opens the main menu, and Escape,
  held until the menu has gone and some frames more (as a user holds a
  key, and as a busy host polls its release late), closes it;
- Tab held as it closes the menu it opened;
- Return held on "Close Menu" (Up from the first entry, round the end);
- Backspace pressed in the menu and held as Escape closes it;
- Tab and Escape tapped, as a user taps them;
- P tapped twice: the machine pauses and goes on;
- Escape with -confirm_quit: the question comes, and Escape returns;
- Tab and Escape pressed as one chord (both down within a millisecond):
  the question or the menu comes, and Escape takes it away (or, where the
  two came in different frames, the menu has taken the Escape already);
- Insert, fast forward's key, held some frames.
Return, let go and pressed again after the menu it closed, reaches the
NABU; the Space that ended the warning, held until the program runs, does
not.  A wait after a tap that fails says whether the X server delivered
the tap to the window (a listener of the test's own on it).
Each runs in the software renderer's window (-video gdi) and in the
program's default video.  With the argument "natural" every case runs
with -natural, where the keys type characters that reach the NABU through
the interface's queue rather than its keyboard's ports: a key VORN takes
types none (P no p, Escape no 1b, the chord's Tab no 09), and c is tapped
rather than held, as a held key types its character again and again.

Usage (under tests/osd/sdl/xvfb_test.sh):
    menu_closing_keys_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ [natural]

The X server and the program are other processes: every step waits for
the program's line, for the frames it reports drawing, or for the screen
to show what the step looks for; the time limits only turn a hang into a
failure.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "sdl"))
from program_test_support import (FRAME_SCRIPT, NABU_KEYS_SCRIPT, NABU_PORT_SCRIPT, SHOWN_AFTER, box_shown, changed, check,  # noqa: E402
                                  focused_window, held, past_the_warning, picture, picture_shows, program_output, run_checks,
                                  start_nabupc_window, step)
from natural_control_program_test import reads  # noqa: E402
from warning_keys_program_test import menu_shown  # noqa: E402
from x_key_listener import key_listener  # noqa: E402

LIMIT = 120
# the natural keyboard: the host's keys type characters, which reach the
# NABU PC through the interface's queue, not through its keyboard's ports
NATURAL = ("-natural",)
SCRIPT = NABU_KEYS_SCRIPT + FRAME_SCRIPT + NABU_PORT_SCRIPT + """
emu.register_pause(function() io.stdout:write('paused\\n') io.stdout:flush() end)
emu.register_resume(function() io.stdout:write('resumed\\n') io.stdout:flush() end)
"""


# a listener of the test's own on the program's window, once it has one:
# a step that waits in vain after a tap says whether the X server delivered
# the tap to the window, so that a key the program lost is told from one
# that never reached it
_listener = [None]
_last_tap = [None, 0]
# the run's keys type characters (-natural)
_natural = [False]


def listen(window):
    if _listener[0]:
        _listener[0].stop()
    _listener[0] = key_listener(window) if window else None


def tap(key):
    """A key pressed and let go at once, as a user taps it."""
    if _listener[0]:
        _last_tap[:] = [key, _listener[0].mark()]
    subprocess.run(["xdotool", "key", key], check=True)


def after_tap(passed, message):
    """The check of a wait that followed a tap, its failure saying whether
    the X server delivered that tap to the window."""
    if not passed and _listener[0] and _last_tap[0]:
        message += "; the tap of %s: %s" % (_last_tap[0], _listener[0].delivered(_last_tap[1], _last_tap[0], LIMIT))
    return check(passed, message)


def line_count(output):
    return len(output.text().split("\n"))


def menu_comes(what, output, key):
    """The key tapped, then the wait for a menu on the screen; whether it
    came."""
    tap(key)
    return after_tap(menu_shown(picture_shows(what + ": the menu", menu_shown, LIMIT)), "%s: no menu came" % what)


def closes_held(what, output, key):
    """The key held down until the menu has gone and the program has
    drawn some frames more, then let go."""
    def gone():
        return (check(not menu_shown(picture_shows(what + ": the menu's close", lambda s: not menu_shown(s), LIMIT)), "%s: the menu never closed" % what)
                and check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what))
    return held([key], gone)


def only_c_read(what, output, start, before=(), key="c", code=0x63):
    """c (or the key given, of the code given) held until the NABU reads
    it (tapped with the natural keyboard, which types its character once
    however short the tap, and again for each repeat of a held key); what
    the NABU read since the output's line start must be the bytes before,
    then that key's."""
    def read():
        return output.line("port %02x" % code, LIMIT)
    if _natural[0]:
        tap(key)
        reached = after_tap(read(), "%s: %s after the menu never reached the NABU" % (what, key))
    else:
        reached = check(held([key], read), "%s: %s after the menu never reached the NABU" % (what, key))
    if not reached:
        return
    got = reads(output, start)
    wanted = list(before) + [code]
    check(got == wanted, "%s: the NABU read %s, not %s" % (what, " ".join("%02x" % b for b in got), " ".join("%02x" % b for b in wanted)))


def escape_takes_away(what, output, shown, thing):
    """Escape tapped over what shows (the quit question, the menu): the
    screen changes, and the program goes on drawing frames."""
    tap("Escape")
    after_tap(changed("%s: the close of %s" % (what, thing), shown, LIMIT) != shown, "%s: Escape did not take %s away" % (what, thing))
    check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)


# the Tab that opens a menu in the running program is VORN's: the NABU
# does not read it
OPENING_TAB = ()


def video_name(video, natural):
    return (video or "the default video") + (" with -natural" if natural else "")


def at_the_warning(program, roms, npz, video, natural):
    """Tab at the checksum warning, Escape tapped in the menu it opens: the
    machine then runs, and the first key it reads is the c typed after."""
    name = video_name(video, natural)
    what = "%s: Tab at the warning, then Escape" % name
    with tempfile.TemporaryDirectory() as folder:
        proc = start_nabupc_window(program, roms, npz, folder, SCRIPT, extra=NATURAL if natural else (), video=video, ui_active=False)
        output = program_output(proc)
        reached = False
        try:
            focused_window(proc, LIMIT)
            subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
            picture_shows(what + ": the warning", box_shown, LIMIT)
            listen(focused_window(proc, LIMIT))
            if menu_comes(what, output, "Tab"):
                check("ready" not in output.text().split("\n"), "%s: the machine ran instead of the menu" % what)
                tap("Escape")
                if after_tap(output.line("ready", LIMIT), "%s: the machine never ran" % what):
                    only_c_read(what, output, 0)
                    reached = True
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "%s: the window never came" % what)
        listen(None)
        status, text = output.end(reached, LIMIT)
        check(not reached or status == 0, "%s: SIGTERM ends the program with status 0, not %s: %s" % (what, status, text[-2000:]))


def in_the_running_program(program, roms, npz, video, natural):
    """The menu-closing keys in the running program, VORN's keys off at
    the start (Scroll Lock turns them on for the first case)."""
    name = video_name(video, natural)
    with tempfile.TemporaryDirectory() as folder:
        proc = start_nabupc_window(program, roms, npz, folder, SCRIPT, extra=("-confirm_quit",) + (NATURAL if natural else ()), video=video,
                                   ui_active=False)
        output = program_output(proc)
        reached = False
        try:
            ran, window = past_the_warning(proc, lambda: output.line("ready", LIMIT), "%s: the program never ran with the keyboard's interrupt on" % name,
                                           limit=LIMIT)
            listen(window)
            if ran:
                check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames past the warning" % name)
                # the Space that ended the warning, held until the program
                # ran, is not typed into the NABU
                check("port 20" not in output.text().split("\n"), "%s: the NABU read the Space that ended the warning" % name)

                with step("%s: Scroll Lock, Tab, Escape" % name):
                    what = "%s: Scroll Lock, Tab, Escape held" % name
                    start = line_count(output)
                    tap("Scroll_Lock")
                    # the interface takes its keys from the next frames on
                    check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)
                    if menu_comes(what, output, "Tab"):
                        closes_held(what, output, "Escape")
                        only_c_read(what, output, start, OPENING_TAB)

                with step("%s: Tab closes the menu" % name):
                    what = "%s: Tab held as it closes the menu" % name
                    start = line_count(output)
                    if menu_comes(what, output, "Tab"):
                        closes_held(what, output, "Tab")
                        only_c_read(what, output, start, OPENING_TAB)

                with step("%s: Return on Close Menu" % name):
                    what = "%s: Return held on Close Menu" % name
                    start = line_count(output)
                    if menu_comes(what, output, "Tab"):
                        # Up from the first entry selects the last, Close Menu
                        screen = picture()
                        tap("Up")
                        after_tap(changed(what + ": the selection on Close Menu", screen, LIMIT) != screen,
                                  "%s: Up tapped did not move the selection" % what)
                        closes_held(what, output, "Return")
                        # let go and pressed again, Return reaches the NABU
                        only_c_read(what, output, start, OPENING_TAB, "Return", 0x0d)

                with step("%s: Backspace in the menu" % name):
                    what = "%s: Backspace held in the menu as Escape closes it" % name
                    start = line_count(output)
                    if menu_comes(what, output, "Tab"):
                        subprocess.run(["xdotool", "keydown", "BackSpace"], check=True)
                        try:
                            check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)
                            closes_held(what, output, "Escape")
                        finally:
                            subprocess.run(["xdotool", "keyup", "BackSpace"], check=True)
                        only_c_read(what, output, start, OPENING_TAB)
                with step("%s: Tab, Escape tapped" % name):
                    what = "%s: Tab, then Escape tapped" % name
                    start = line_count(output)
                    if menu_comes(what, output, "Tab"):
                        tap("Escape")
                        after_tap(not menu_shown(picture_shows(what + ": the menu's close", lambda s: not menu_shown(s), LIMIT)),
                                  "%s: Escape tapped did not close the menu" % what)
                        check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)
                        only_c_read(what, output, start, OPENING_TAB)
                with step("%s: P pauses" % name):
                    what = "%s: P tapped to pause, then to go on" % name
                    start = line_count(output)
                    tap("p")
                    if after_tap(output.line("paused", LIMIT), "%s: P did not pause" % what):
                        tap("p")
                        if after_tap(output.line("resumed", LIMIT), "%s: P did not go on" % what):
                            check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)
                            only_c_read(what, output, start)
                with step("%s: Escape asks to quit" % name):
                    what = "%s: Escape, the quit question, Escape" % name
                    start = line_count(output)
                    screen = picture()
                    tap("Escape")
                    asked = changed(what + ": the question", screen, LIMIT)
                    if after_tap(asked != screen, "%s: the quit question never showed" % what):
                        escape_takes_away(what, output, asked, "the question")
                        only_c_read(what, output, start)
                with step("%s: Tab and Escape as one chord" % name):
                    what = "%s: Tab and Escape as one chord" % name
                    start = line_count(output)
                    screen = picture()
                    subprocess.run(["xdotool", "keydown", "Tab", "keydown", "Escape", "keyup", "Escape", "keyup", "Tab"], check=True)
                    check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what)
                    shown = picture()
                    if shown != screen:
                        escape_takes_away(what, output, shown, "it")
                    only_c_read(what, output, start)
                with step("%s: Insert fast forwards" % name):
                    # fast forward's key, held some frames: the NABU PC's
                    # keyboard has no key of it, and reads nothing
                    what = "%s: Insert held to fast forward" % name
                    start = line_count(output)
                    held(["Insert"], lambda: check(output.frames_drawn(SHOWN_AFTER, LIMIT), "%s: the program stopped drawing frames" % what))
                    only_c_read(what, output, start)
                reached = True
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "%s: the window never came" % name)
        listen(None)
        status, text = output.end(reached, LIMIT)
        check(not reached or status == 0, "%s: SIGTERM ends the program with status 0, not %s: %s" % (name, status, text[-2000:]))


def main():
    program, roms, npz = sys.argv[1:4]
    # the keys as the NABU PC's keys, or ("natural") typing characters
    natural = sys.argv[4:5] == ["natural"]
    _natural[0] = natural
    # the software renderer's window, and the program's default video
    for video in ("gdi", None):
        with step("%s: at the warning" % video_name(video, natural)):
            at_the_warning(program, roms, npz, video, natural)
        in_the_running_program(program, roms, npz, video, natural)


if __name__ == "__main__":
    run_checks(main)
