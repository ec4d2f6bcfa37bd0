#!/usr/bin/env python3
"""The host's full-screen key tapped into a real window, as a user taps
it, on an X server without a window manager: the NABU PC in a window,
where each Alt+Enter ("xdotool key alt+Return", the chord pressed and let
go at once) switches between the window and full screen, twenty times in
a row.  A chord tapped at once must be seen held together however its keys
fall between the host's polls.  Alt+Enter held down for 150 frames
switches once, though the switch hides and shows the window, which makes
it lose and regain the focus, and the X server repeats Enter meanwhile.
Text typed between two switches reaches the NABU with one Return for each,
a key held through a switch or a focus change is one press, one let go
while the focus is away reads let go, twenty taps 0.25 s apart on a host
not kept busy switch at least nineteen times, and twenty taps 0.2 s apart
beside busy loops switch as many times as the X server delivered them
with Alt held (a listener of the test's own on the window counts what the
server delivered: a tap made while a switch has the window hidden reaches
no window, and every tap delivered with Alt held must switch).  Alt pressed while a stopped program's focus goes away and comes
back (a switch on a slow frame) makes the chord with the Enter after it,
and switches once: the program is watched until a key held after it has
reached the NABU, from another program's window as the first chord the
program gets, and from the root window later.  Two taps whose keys fall on both sides of a
focus change the program takes late (the first tap's Enter let go and the
second's Alt pressed while the focus is away) switch twice, not three
times.  A tap whose Alt went down while the focus was on the root window
and the pointer off the window, and whose Enter went down once the
pointer had brought the window the keys, switches once.
Typed text reaches the NABU as typed, with every core of the host kept
busy beside it: words typed fast, a letter typed five times, and "He"
typed with rollover (Shift let go after E went down, with Control and Alt
as well).
Every case runs twice: in the software renderer's window (-video gdi) and
in the program's default video (OpenGL), whose switches make the renderer
anew, and its shaders with it.

Usage (under tests/osd/sdl/xvfb_test.sh):
    hot_keys_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The X server is another process: every step waits for the program's line
or for the window's geometry; the time limits only turn a hang (a tap that
was lost) into a failure.
"""

import os
import select
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
sys.path.insert(0, os.path.dirname(__file__))
from program_test_support import (NABU_KEYS_SCRIPT, busy_beside, changed, check, focused_window, geometry, geometry_becomes, run_checks, screen_size,  # noqa: E402
                                  read_until, settled, picture, start_nabupc_window, step, terminate, wait_for_line, wait_until)
from x_key_listener import key_listener, other_window  # noqa: E402

LIMIT = 120

# the script of the program's own beside the NABU's keys: a line at each
# size the window's picture takes (each full-screen switch), and one every
# 30 frames with the size
SCRIPT = NABU_KEYS_SCRIPT + """
local target = manager.machine.render.ui_target
local size, frames = nil, 0
emu.register_frame_done(function()
  local now = target.width .. 'x' .. target.height
  if now ~= size then
    size = now
    say('size ' .. now)
  end
  frames = frames + 1
  if frames % 30 == 0 then say('frames ' .. frames .. ' ' .. now) end
end)
-- W as every reader of the keys sees it
local input = manager.machine.input
local code_w = input:code_from_token('KEYCODE_W')
local w_held = false
emu.register_frame_done(function()
  local held = input:code_pressed(code_w)
  if held ~= w_held then
    w_held = held
    say(held and 'W held' or 'W let go')
  end
end)
"""
# a tap that switches nothing in this long was lost; after three lost the
# run ends
TAP_LIMIT = 15
LOST_ENOUGH = 3


def keys_reach(what, proc, window, letter):
    """Gives the window the focus and waits until a key typed into it
    reaches the NABU: each switch hides and shows the window again, and no
    window manager gives it the focus back.  SDL takes a focus the X server
    gave only a while later, so the letter is held until the NABU's
    keyboard has sent it (its code, as the letters' are ASCII; each check
    holds another letter, so that a repeat of the last one sent late is not
    taken for it)."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
    subprocess.run(["xdotool", "keydown", letter], check=True)
    reached = wait_for_line(proc, "key %02x" % ord(letter), LIMIT)
    subprocess.run(["xdotool", "keyup", letter], check=True)
    return check(reached, "%s: %s held in the window never reached the NABU" % (what, letter.upper()))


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
    text = "hello, the quick brown fox jumbs over the lazy dog"
    cases = [
        ("a text typed fast", ["type", "--delay", "12", text], text.encode()),
        ("the text typed fast again", ["type", "--delay", "12", text], text.encode()),
        ("the text typed fast a third time", ["type", "--delay", "12", text], text.encode()),
        ("letters typed twice", ["type", "--delay", "30", "aabbccddeeff"], b"aabbccddeeff"),
        ("l typed five times", ["key", "--delay", "30", "l", "l", "l", "l", "l"], b"lllll"),
        ("He with Shift let go after E went down", ["keydown", "shift", "keydown", "h", "keyup", "shift", "keydown", "e", "keyup", "h", "keyup", "e"], b"He"),
        ("Control+H, then e", ["keydown", "ctrl", "keydown", "h", "keyup", "ctrl", "keydown", "e", "keyup", "h", "keyup", "e"], b"\x08e"),
        ("h with Alt, then e", ["keydown", "alt", "keydown", "h", "keyup", "alt", "keydown", "e", "keyup", "h", "keyup", "e"], b"he"),
    ]
    # the program falls behind now and then with every core taken: a frame
    # then comes more than a poll's interval after the one before
    with busy_beside(os.cpu_count() or 4):
        for what, keys, wanted in cases:
            subprocess.run(["xdotool"] + keys, check=True)
            got = nabu_keys_until_end(proc)
            check(got == wanted, "%s: the NABU got %r, not %r" % (what, got, wanted))


def program_shows(proc, geometry, what):
    """Waits for the program's own word that its picture has the window's
    size (a size line, or a frames line with it): a slow program (the
    sanitized build) may say the last switch's size only after a key typed
    since reached the NABU, which a count of the sizes said afterwards would
    take for a switch; whether it came."""
    shown = " %dx%d\n" % (geometry[2], geometry[3])
    return check(read_until(proc, shown, LIMIT)[0], "%s: the program never said its picture is%s" % (what, shown.rstrip()))


def switch_once(window, windowed, whole, keys):
    """The xdotool keys that switch the window, then the wait for its other
    state; whether it came."""
    wanted = windowed if geometry(window) == whole else whole
    subprocess.run(["xdotool"] + keys, check=True)
    return geometry_becomes(window, lambda g: g == wanted, TAP_LIMIT) == wanted


# Alt+Enter as a user taps it, Return held a little
ALT_ENTER_HELD_A_LITTLE = ["keydown", "alt", "keydown", "Return", "sleep", "0.12", "keyup", "Return", "keyup", "alt"]


def typed_across_switches(proc, window, windowed, whole):
    """Text typed between full-screen switches: "abc", Alt+Enter, "def",
    Alt+Enter, "ghi" reach the NABU as 61 62 63 0d 64 65 66 0d 67 68 69,
    one Return for each switch (the switch hides and shows the window, and
    Return held as the focus leaves and comes back is one hold).  Once the
    window is in its other state it is given the focus, and END_KEY held
    until the NABU has it tells that every key before it arrived; END_KEY
    is left out of what the NABU took.  Then W held down through a switch
    is one press: after W the NABU takes only the switch's Return."""
    if not keys_reach("before the typing across switches", proc, window, "y"):
        return
    got = b""
    for text in ("abc", "def", "ghi"):
        subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)
        if text != "ghi":
            check(switch_once(window, windowed, whole, ALT_ENTER_HELD_A_LITTLE), "typed across switches: Alt+Enter after %s switched nothing" % text)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
        part = nabu_keys_until_end(proc)
        if not check(part is not None, "typed across switches: the program stopped"):
            return
        got += part
    wanted = bytes.fromhex("61 62 63 0d 64 65 66 0d 67 68 69")
    check(got == wanted, "typed across switches: the NABU got %s, not %s" % (got.hex(" "), wanted.hex(" ")))

    # W held through a switch
    subprocess.run(["xdotool", "keydown", "w"], check=True)
    reached = wait_for_line(proc, "key %02x" % ord("w"), LIMIT)
    try:
        if check(reached, "W held: it never reached the NABU"):
            check(switch_once(window, windowed, whole, ["key", "alt+Return"]), "W held: Alt+Enter switched nothing")
            subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
            after = nabu_keys_until_end(proc)
            check(after == b"\r", "W held through a switch: the NABU got %r after the first W, not the switch's Return alone" % (after,))
    finally:
        subprocess.run(["xdotool", "keyup", "w"], check=True)


def read_all_of(proc, lines):
    """Reads the program's output until each of the lines came; all that was
    read (None when the program stops first, or they never come)."""
    text = ""
    deadline = time.monotonic() + LIMIT
    while not all(line in text.splitlines() for line in lines):
        if time.monotonic() > deadline:
            return None
        ready, _, _ = select.select([proc.stdout], [], [], LIMIT)
        chunk = os.read(proc.stdout.fileno(), 4096) if ready else b""
        if not chunk:
            return None
        text += chunk.decode(errors="replace")
    return text


def root_window():
    """The X server's root window, which takes the focus from the program's."""
    info = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, timeout=LIMIT).stdout
    return [line.split()[3] for line in info.splitlines() if "Window id:" in line][0]


def held_while_the_focus_is_away(proc, window):
    """W held as the window loses the focus to the root window stays held for
    every reader (a script's read of the key, the NABU's keyboard) while the
    focus is away, and is let go once the user lets it go there; held
    until the focus is back, it is one press.  The program has seen the
    focus go once it reports 30 frames more."""
    for let_go_away in (True, False):
        what = "W held as the focus leaves, let go %s" % ("while it is away" if let_go_away else "once it is back")
        subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
        subprocess.run(["xdotool", "keydown", "w"], check=True)
        try:
            text = read_all_of(proc, ["key %02x" % ord("w"), "W held"])
            if not check(text is not None, "%s: W never reached the NABU" % what):
                return
            subprocess.run(["xdotool", "windowfocus", "--sync", root_window()], timeout=LIMIT)
            text = read_until(proc, "frames ", LIMIT)[1] + read_until(proc, "frames ", LIMIT)[1]
            check("W let go" not in text, "%s: W read let go as the focus left" % what)
            if not let_go_away:
                subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
        finally:
            subprocess.run(["xdotool", "keyup", "w"], check=True)
        check(read_all_of(proc, ["W let go"]) is not None, "%s: W never read let go" % what)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
        after = nabu_keys_until_end(proc)
        check(after == b"", "%s: the NABU got %r after the first W, not nothing" % (what, after))


def as_the_focus_comes_back(proc, window, windowed, whole, listener, away):
    """Alt+Enter whose Alt the program takes as the focus comes back, as a
    switch on a slow frame makes it: the program stopped (a frame falling
    behind) while the focus goes away (to the window away, the root window
    or another program's) and back and then Alt
    goes down, so that Alt's press waits behind the focus's arrival, and
    Enter after it goes on.  The program finds Alt held as it takes the
    focus, later than the map of the held keys the server sent with it,
    which shows Alt up: the chord switches the window once, and the NABU
    gets its Return.  Once, and not again after the release: the switch
    hides and shows the window while the keys are let go, and the program
    is watched (its sizes, and the sizes the X server gave the window)
    until a letter held after it has reached the NABU and 60 frames more.
    Run before any other key with Alt, the program has not yet learnt which
    of the server's keys Alt is when it finds it held."""
    if not keys_reach("Alt as the focus comes back", proc, window, "a"):
        return
    before = geometry(window)
    wanted = windowed if before == whole else whole
    mark = listener.mark()
    os.kill(proc.pid, signal.SIGSTOP)
    try:
        for keys in (["windowfocus", "--sync", away], ["windowfocus", "--sync", window], ["keydown", "alt"]):
            subprocess.run(["xdotool"] + keys, check=True, timeout=LIMIT)
    finally:
        os.kill(proc.pid, signal.SIGCONT)
    try:
        subprocess.run(["xdotool", "keydown", "Return"], check=True)
        reached, text = read_until(proc, "key 0d\n", LIMIT)
        check(reached, "Alt as the focus comes back: Enter never reached the NABU")
    finally:
        subprocess.run(["xdotool", "keyup", "Return", "keyup", "alt"], check=True)
    now = geometry_becomes(window, lambda g: g == wanted, TAP_LIMIT)
    check(now == wanted, "Alt pressed as the focus comes back to a stopped program: Alt+Enter switched nothing, the window is at %s" % (now,))
    # the later known event: a letter held until the NABU has it, then 60
    # frames at least (three of the program's frames lines, one each 30)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
    subprocess.run(["xdotool", "keydown", "b"], check=True)
    try:
        came, more = read_until(proc, "key 62\n", LIMIT)
    finally:
        subprocess.run(["xdotool", "keyup", "b"], check=True)
    text += more
    for _ in range(3):
        text += read_until(proc, "frames ", LIMIT)[1]
    check(came, "Alt as the focus comes back: B held after it never reached the NABU")
    sizes = [line for line in text.splitlines() if line.startswith("size ")]
    check(len(sizes) == 1, "Alt as the focus comes back: one Alt+Enter switched %d times, not once: %s" % (len(sizes), sizes))
    check(listener.settle(LIMIT), "Alt as the focus comes back: the listener never caught up with the X server")
    given = listener.sizes(mark)
    changes, last = 0, tuple(before[2:])
    for size in given:
        changes, last = changes + (size != last), size
    check(changes == 1, "Alt as the focus comes back: the X server gave the window the sizes %s after one Alt+Enter, from %dx%d" % (given, before[2], before[3]))


def chords_across_the_focus(proc, window, listener, away):
    """Two Alt+Enter taps, one after the other, whose keys fall on both sides
    of a focus change that the program takes late (a switch on a slow
    frame): the program is stopped while the first tap's Alt and Enter go
    down and Alt comes up in the window, the focus goes to the window away,
    Enter comes up and the second tap's Alt goes down there, and the focus
    comes back before the second tap's Enter goes down and both come up.
    The map of the held keys the server sends with the focus shows the
    first Enter up and the second Alt held: the first Enter was let go
    before the second Alt went down, as the server knows (the first tap was
    being let go already), so the two taps switch twice, never three
    times, and the window ends where it began.  The program is watched
    until a letter held after them has reached the NABU and 60 frames
    more."""
    if not keys_reach("two chords across the focus", proc, window, "c"):
        return
    before = geometry(window)
    mark = listener.mark()
    os.kill(proc.pid, signal.SIGSTOP)
    try:
        for keys in (["keydown", "alt", "keydown", "Return", "keyup", "alt"], ["windowfocus", "--sync", away], ["keyup", "Return", "keydown", "alt"],
                     ["windowfocus", "--sync", window], ["keydown", "Return", "keyup", "alt", "keyup", "Return"]):
            subprocess.run(["xdotool"] + keys, check=True, timeout=LIMIT)
    finally:
        os.kill(proc.pid, signal.SIGCONT)
    check(listener.settle(LIMIT), "two chords across the focus: the listener never caught up with the X server")
    _, delivered = listener.taps_delivered(mark)
    check(delivered == 2, "two chords across the focus: the X server delivered %d taps with Alt held, not 2: %s" % (delivered, listener.described(mark)))
    # the program takes the keys it was sent in the frames after it goes on
    # (three of its frames lines, one each 30), the switches among them;
    # then the later known event: a letter held until the NABU has it, and
    # 60 frames more
    text = ""
    for _ in range(3):
        text += read_until(proc, "frames ", LIMIT)[1]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
    subprocess.run(["xdotool", "keydown", "d"], check=True)
    try:
        came, more = read_until(proc, "key 64\n", LIMIT)
    finally:
        subprocess.run(["xdotool", "keyup", "d"], check=True)
    text += more
    check(came, "two chords across the focus: D held after them never reached the NABU")
    for _ in range(2):
        text += read_until(proc, "frames ", LIMIT)[1]
    sizes = [line for line in text.splitlines() if line.startswith("size ")]
    check(len(sizes) == 2, "two Alt+Enter taps across the focus switched %d times, not twice: %s" % (len(sizes), sizes))
    check(geometry_becomes(window, lambda g: g == before, TAP_LIMIT) == before, "two Alt+Enter taps across the focus: the window is not back at %s" % (before,))


def quick_taps(proc, window, windowed, whole, count, listener, apart, busy, switched_at_least=0):
    """Alt+Enter tapped count times apart seconds apart, as a user taps it,
    without waiting for anything between, with busy loops beside the
    program (busy for each core): a Return to the NABU for each tap the X
    server delivered to the window, a switch (a size said) for each that
    came with Alt held, and no more in the 60 frames after the last.  A tap
    made while the window had no focus (each switch hides and shows it)
    reached no window, and one whose Alt went up before the focus came
    back reached it as Return alone: the server's deliveries are counted
    by a listener of the test's own on the window.  Of the taps pressed,
    switched_at_least must switch: a switch that keeps the window hidden
    long loses the taps made meanwhile."""
    what = "%d taps of Alt+Enter %g s apart" % (count, apart)
    keys_reach("before the quick taps", proc, window, "u")
    start = geometry(window)
    if not program_shows(proc, start, "before the quick taps"):
        return
    taps = []
    for _ in range(count):
        taps += ["key", "alt+Return", "sleep", "%g" % apart]
    mark = listener.mark()
    # busy loops beside the program make it fall behind its polls now and
    # then: the switches come late, and taps fall while the window is
    # hidden
    with busy_beside(busy * (os.cpu_count() or 2)):
        subprocess.run(["xdotool"] + taps, check=True)
        check(listener.settle(LIMIT), "%s: the listener never caught up with the X server" % what)
        switched = quick_taps_counted(proc, window, windowed, whole, what, listener, mark, start)
    check(switched is None or switched >= switched_at_least, "%s: %s switched, not %d at least" % (what, switched, switched_at_least))


def quick_taps_counted(proc, window, windowed, whole, what, listener, mark, start):
    """The quick taps' switches and Returns against the taps the X server
    delivered since the mark; the switches."""
    returns_delivered, delivered = listener.taps_delivered(mark)
    print("%s: the X server delivered %d taps to the window, %d of them with Alt held" % (what, returns_delivered, delivered), flush=True)
    text = ""
    sizes = 0
    last = None
    # a tap lost leaves the count short while the frames go on: the wait
    # ends TAP_LIMIT after the last switch
    deadline = time.monotonic() + TAP_LIMIT
    while time.monotonic() < deadline:
        lines = text.splitlines()[:-1]
        switched = sum(1 for line in lines if line.startswith("size "))
        if switched > sizes:
            deadline = time.monotonic() + TAP_LIMIT
        sizes = switched
        reported = [int(line.split()[1]) for line in lines if line.startswith("frames ")]
        if sizes >= delivered and last is None and reported:
            last = reported[-1]
        if last is not None and reported and reported[-1] >= last + 60:
            break
        ready, _, _ = select.select([proc.stdout], [], [], TAP_LIMIT)
        chunk = os.read(proc.stdout.fileno(), 4096) if ready else b""
        if not chunk:
            break
        text += chunk.decode(errors="replace")
    returns = sum(1 for line in text.splitlines() if line == "key 0d")
    if not check(sizes == delivered and returns == returns_delivered, "%s, %d delivered to the window (%d with Alt held), switched %d times and the NABU got %d Returns"
                 % (what, returns_delivered, delivered, sizes, returns)):
        print("%s: what the X server delivered: %s" % (what, listener.described(mark)), flush=True)
    # an even number of switches brings the window back where it began
    back = start if delivered % 2 == 0 else (windowed if start == whole else whole)
    check(geometry_becomes(window, lambda g: g == back, TAP_LIMIT) == back, "after %s the window is not at %s" % (what, back))
    return sizes


def alt_enter_held(proc, window, windowed, whole):
    """Alt+Enter held down (the X server repeats Enter meanwhile) until the
    program has reported 150 frames more, then let go, and 60 frames more:
    one switch, from the window's state to the other (its picture's size
    said once)."""
    before = geometry(window)
    wanted = windowed if before == whole else whole
    if not program_shows(proc, before, "Alt+Enter held"):
        return
    subprocess.run(["xdotool", "keydown", "alt", "keydown", "Return"], check=True)
    text = ""
    first = let_go = None
    try:
        while True:
            reported = [int(line.split()[1]) for line in text.splitlines()[:-1] if line.startswith("frames ")]
            if reported:
                first = reported[0] if first is None else first
                if let_go is None and reported[-1] >= first + 150:
                    let_go = reported[-1]
                    subprocess.run(["xdotool", "keyup", "Return", "keyup", "alt"], check=True)
                if let_go is not None and reported[-1] >= let_go + 60:
                    break
            ready, _, _ = select.select([proc.stdout], [], [], LIMIT)
            chunk = os.read(proc.stdout.fileno(), 4096) if ready else b""
            if not check(chunk, "Alt+Enter held: the program stopped reporting its frames"):
                return
            text += chunk.decode(errors="replace")
    finally:
        if let_go is None:
            subprocess.run(["xdotool", "keyup", "Return", "keyup", "alt"], check=True)
    sizes = [line for line in text.splitlines() if line.startswith("size ")]
    check(len(sizes) == 1, "Alt+Enter held for 150 frames switched %d times, not once: %s" % (len(sizes), sizes))
    check(geometry_becomes(window, lambda g: g == wanted, TAP_LIMIT) == wanted, "Alt+Enter held: the window is not at %s" % (wanted,))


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


def alt_before_the_pointer_came(proc, window, windowed, whole, listener):
    """Alt+Enter whose Alt went down before the window got the keys, as a
    switch on a slow frame cuts a tap in two: the switch hides the window,
    the focus falls back to the root window, which sends the keys to the
    window under the pointer, Alt goes down meanwhile, and Enter after the
    window is back under the pointer.  The program is stopped while the
    focus goes to the root window, Alt goes down with the pointer off the
    window, the pointer comes in (the server's map of the held keys that
    comes with it shows Alt held, and no focus comes), and Enter goes down
    and both come up.  The server delivers Enter with Alt held: the chord
    switches once, and the NABU gets its Return once."""
    if geometry(window) == whole:
        keys_reach("back to the window", proc, window, "x")
        subprocess.run(["xdotool", "key", "alt+Return"], check=True)
        if not check(geometry_becomes(window, lambda g: g == windowed, LIMIT) == windowed, "Alt before the pointer came: the window never came back from full screen"):
            return
    if not keys_reach("Alt before the pointer came", proc, window, "e"):
        return
    width, height = screen_size()
    x, y, w, h = windowed
    mark = listener.mark()
    os.kill(proc.pid, signal.SIGSTOP)
    try:
        for keys in (["mousemove", "--sync", str(width - 5), str(height - 5)], ["windowfocus", "--sync", root_window()], ["keydown", "alt"],
                     ["mousemove", "--sync", str(x + w // 2), str(y + h // 2)], ["keydown", "Return", "keyup", "alt", "keyup", "Return"]):
            subprocess.run(["xdotool"] + keys, check=True, timeout=LIMIT)
        check(listener.settle(LIMIT), "Alt before the pointer came: the listener never caught up with the X server")
        events = listener.described(mark)
        taps, chords = listener.taps_delivered(mark)
        check(taps == 1 and chords == 1 and "enter, keymap [%d]" % listener.alt_key in events and "focus in" not in events,
              "Alt before the pointer came: the X server did not deliver the case: %s" % events)
    finally:
        os.kill(proc.pid, signal.SIGCONT)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
    now = geometry_becomes(window, lambda g: g == whole, TAP_LIMIT)
    check(now == whole, "Alt before the pointer came: Alt+Enter switched nothing, the window is at %s (the X server delivered: %s)" % (now, events))
    # the later known event: a letter held until the NABU has it, then 60
    # frames at least
    subprocess.run(["xdotool", "keydown", "f"], check=True)
    try:
        came, text = read_until(proc, "key 66\n", LIMIT)
    finally:
        subprocess.run(["xdotool", "keyup", "f"], check=True)
    for _ in range(3):
        text += read_until(proc, "frames ", LIMIT)[1]
    check(came, "Alt before the pointer came: F held after it never reached the NABU")
    returns = sum(1 for line in text.splitlines() if line == "key 0d")
    sizes = [line for line in text.splitlines() if line.startswith("size ")]
    check(returns == 1 and len(sizes) == 1, "Alt before the pointer came: the NABU got %d Returns and the picture took %d sizes, not one of each: %s"
          % (returns, len(sizes), sizes))


def run_in(program, roms, npz, video):
    """Every case in one run of the program, its window drawn by the video
    given (None: the program's default)."""
    name = video or "the default video"
    width, height = screen_size()
    whole = (0, 0, width, height)
    with tempfile.TemporaryDirectory() as folder:
        proc = start_nabupc_window(program, roms, npz, folder, SCRIPT, ["-nomaximize"], video=video)
        reached = False
        listener = None
        try:
            window = focused_window(proc, LIMIT)
            # what the X server delivers to the window
            listener = key_listener(window)
            # the build's boot ROM is not the genuine one: the program warns
            # of it first, until a key; a key sent before the warning took
            # the keys is sent again while the program does not run
            settled("the warning", picture())
            running = False
            deadline = time.monotonic() + LIMIT
            while not running and time.monotonic() < deadline:
                subprocess.run(["xdotool", "key", "space"], check=True)
                running = wait_for_line(proc, "ready", 10)
            if check(running, "%s: the program never ran with the keyboard's interrupt on" % name):
                windowed = geometry(window)
                check(windowed != whole, "%s: the window at the start covers the screen: %s" % (name, windowed))
                # first, while no key with Alt has reached the program yet
                other = other_window(width - 40, height - 40)
                try:
                    for again in range(3):
                        with step("%s: Alt as the focus comes back from another window %d" % (name, again + 1)):
                            as_the_focus_comes_back(proc, window, windowed, whole, listener, other.id())
                finally:
                    other.close()
                with step("%s: typing" % name):
                    typing(proc, window)
                with step("%s: typed across switches" % name):
                    typed_across_switches(proc, window, windowed, whole)
                with step("%s: held while the focus is away" % name):
                    held_while_the_focus_is_away(proc, window)
                other = other_window(width - 40, height - 40)
                try:
                    with step("%s: two chords across the focus" % name):
                        chords_across_the_focus(proc, window, listener, other.id())
                finally:
                    other.close()
                with step("%s: Alt before the pointer came" % name):
                    alt_before_the_pointer_came(proc, window, windowed, whole, listener)
                # as a user taps, on a host not kept busy: each tap switches
                # but for one at most, which a switch's hiding the window
                # may catch
                with step("%s: taps 0.25 s apart" % name):
                    quick_taps(proc, window, windowed, whole, 20, listener, 0.25, 0, 19)
                # with every core busy twice over
                with step("%s: quick taps" % name):
                    quick_taps(proc, window, windowed, whole, 20, listener, 0.2, 2)
                with step("%s: Alt+Enter taps" % name):
                    alt_enter_taps("%s: Alt+Enter" % name, lambda what, tap: keys_reach(what, proc, window, LETTERS[tap % len(LETTERS)]), window, windowed, whole, 20)
                for held in range(2):
                    with step("%s: Alt+Enter held %d" % (name, held + 1)):
                        if keys_reach("Alt+Enter held %d" % (held + 1), proc, window, "vy"[held]):
                            alt_enter_held(proc, window, windowed, whole)
                with step("%s: Alt+F12 taps" % name):
                    alt_f12_taps(proc, window, folder, 20)
                for again in range(3):
                    with step("%s: Alt as the focus comes back %d" % (name, again + 1)):
                        as_the_focus_comes_back(proc, window, windowed, whole, listener, root_window())
                with step("%s: the main menu" % name):
                    # back in the window, then the main menu (Tab)
                    if geometry(window) == whole:
                        keys_reach("back to the window", proc, window, "z")
                        subprocess.run(["xdotool", "key", "alt+Return"], check=True)
                        check(geometry_becomes(window, lambda g: g == windowed, LIMIT) == windowed, "%s: the window never came back from full screen" % name)
                    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=LIMIT)
                    screen = settled("the NABU PC's screen", picture())
                    subprocess.run(["xdotool", "keydown", "Tab"], check=True)
                    changed("the main menu", screen, LIMIT)
                    subprocess.run(["xdotool", "keyup", "Tab"], check=True)
                with step("%s: Alt+Enter in the main menu" % name):
                    alt_enter_taps("%s: Alt+Enter in the main menu" % name, lambda what, tap: menu_keys_reach(what, window), window, windowed, whole, 10)
                reached = True
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "%s: the window never came" % name)
        finally:
            if listener:
                listener.stop()
        status, output = terminate(proc, reached, LIMIT)
        check(status == 0, "%s: SIGTERM ends the program with status 0, not %s: %s" % (name, status, output[-2000:]))


def main():
    program, roms, npz = sys.argv[1:4]
    # the software renderer's window, and the program's default (OpenGL),
    # whose switches make the renderer anew, its shaders with it
    for video in ("gdi", None):
        run_in(program, roms, npz, video)


if __name__ == "__main__":
    run_checks(main)
