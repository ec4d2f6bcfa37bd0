#!/usr/bin/env python3
"""vorn.exe's menus under Wine, driven by real key taps (xdotool key, a
press and a release at once) on a virtual X server: with the raw input and
the window-message ("win32") keyboards, drawn by Direct3D 9 and by GDI,
and with the DirectInput keyboard drawn by Direct3D 9, Tab opens the main
menu and each tap of Down moves the highlight one entry, so that six taps
select the seventh entry, File Manager.  The program holds a tap for one
poll of its input, 10 ms, and never long enough for the menu's key repeat
to take it for a key held down.

Then, with each keyboard a user can choose (raw input, Windows' default,
the window-message keyboard and DirectInput), the File Manager's "[create]"
for the first floppy drive: in "New Image Name" the name typed as "first",
then "x" and Backspace, shows as "first" alone did, and the image is
created under that name.  A DirectInput keyboard reads only the state of
the moment, so its keys are held until the program reads them pressed
rather than tapped.

With the raw input and the window-message keyboards, a key tapped while
Alt is held (Alt+K) reaches the keyboard as Alt and K pressed together:
Windows sends such keys, and Alt itself, as system-key messages.

Last, the natural keyboard with the window-message keyboard: Return and
"a" reach the NABU PC's boot ROM as the keyboard's codes 0x0D and 0x61,
which its keyboard handler stores as the last byte received.

Usage (under tests/osd/sdl/xvfb_test.sh):
    menu_keys_test.py WINE VORN_EXE BUILD_FOLDER

A script in the plugins' folder reports each press and release of the
tapped keys as the program's input shows them, with the host's time in
milliseconds; it reads them in the frame notification, among the frame's
reads of the controls, so it sees the host poll the interface sees.  Each step waits for the release of its last key, then for
the window's picture to change and settle (two pictures in a row alike):
once the key reads released, the menu moves no more.  The highlight is
found in the picture: the selected entry's bar and text are the only rows
of 40 yellow pixels or more, and the bar is one entry high.

How long a key reads held is the host's as much as the program's: a tap
read at one poll stays pressed until the next, which on a loaded host
comes when the program runs again, and a DirectInput key is held by the
test until it sees the program read it pressed, which takes the test (its
report through the pipe, an xdotool started) hundreds of milliseconds
there.  So each key's release is judged against what the program was
given: the script reports every frame's reads with the host's time, the
program polls its input at the first frame's reads 10 ms or more after
its last poll, and a key's release is read by the second poll after the
key was let go and read pressed (the first may come before Wine has passed
the release on).  Under Wine the program's clock (QueryPerformanceCounter)
is the host's CLOCK_MONOTONIC_RAW, the test's clock for when it let a key
go; a report stamped after the test received it says the two differ.

On a loaded host Wine's own driver host (winedevice.exe) now and then
crashes as a session's services start ("Unhandled page fault on read
access to 0000000000000008" in ntoskrnl.exe's IoCreateDevice), and the
program, which runs on, gets no keys then: a case whose step fails after
such a crash while the program still runs is made again in a new session,
up to three times.  Start-up
screens are left out by a timed run (-seconds_to_run under 300), which the
menu holds paused.  Tab goes once the machine runs: one read as it starts
opens the menu before it runs, where the script's frames have not begun.  The time limits only turn a hang into a failure.
"""

import os
import select
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "osd", "program"))
from program_test_support import check, run_checks  # noqa: E402

LIMIT = 120
# polls that may come after a key was let go and read pressed before the
# one that reads it released: the release may reach the program's input
# just after a poll
POLLS_AFTER_RELEASE = 1
# the program's input is polled at a frame's reads once this long has
# passed since its last poll; a frame reads the last poll before
POLL_INTERVAL_MS = 10

# xdotool's names of the keys tapped, and the program's
TOKENS = {"Tab": "KEYCODE_TAB", "Down": "KEYCODE_DOWN", "Return": "KEYCODE_ENTER", "Home": "KEYCODE_HOME",
          "BackSpace": "KEYCODE_BACKSPACE", "period": "KEYCODE_STOP"}
TOKENS.update({letter: "KEYCODE_" + letter.upper() for letter in "firstxdka"})
TOKENS["Alt_L"] = "KEYCODE_LALT"

KEY_SCRIPT = """
local tokens = { %s }
local held = {}
local started = false
emu.register_frame(function()
  if not started then
    started = true
    io.stdout:write('frames\\n')
    io.stdout:flush()
  end
  local input = manager.machine.input
  local now_ms = emu.osd_ticks() // (emu.osd_ticks_per_second() // 1000)
  io.stdout:write('reads ', now_ms, '\\n')
  for _, token in ipairs(tokens) do
    local now = input:code_pressed(input:code_from_token(token))
    if now ~= (held[token] or false) then
      held[token] = now
      io.stdout:write(token, now and ' pressed ' or ' released ', now_ms, '\\n')
      io.stdout:flush()
    end
  end
end)
""" % ", ".join("'%s'" % token for token in TOKENS.values())

# the boot ROM's last keyboard byte (KEYLAST) and its progress (STATUS, 3
# once the network image's program runs with interrupts on)
NATURAL_SCRIPT = """
local space, tap, ready
emu.register_frame_done(function()
  if not space then
    space = manager.machine.devices[':maincpu'].spaces.program
    tap = space:install_write_tap(0xc005, 0xc005, 'keys', function(offset, data)
      io.stdout:write(string.format('key %02x\\n', data))
      io.stdout:flush()
    end)
  end
  if not ready and space:read_u8(0xc006) == 3 then
    ready = true
    io.stdout:write('ready\\n')
    io.stdout:flush()
  end
end)
"""


def host_ms():
    """The host's monotonic time in milliseconds, as the program reads it
    under Wine."""
    return int(time.clock_gettime(time.CLOCK_MONOTONIC_RAW) * 1000)


class stop_run(Exception):
    """A step whose failure leaves nothing after it to check."""


# Wine's line for a crash of one of its processes.  The program's own crash
# ends its run; one of Wine's own services crashing as the session starts
# (its driver host, winedevice.exe, reads address 8 in ntoskrnl.exe's
# IoCreateDevice now and then on a loaded host) leaves the program running
# without the keys the test sends, which is Wine's fault, not the program's
WINE_CRASH = "Unhandled page fault"
# runs made in all of a case whose session's services crashed
SESSION_ATTEMPTS = 3


class session_crashed(Exception):
    """A step failed in a run whose Wine session lost one of its own
    processes while the program ran on: the case is made again in a new
    session."""


def window_picture(window):
    """The window's picture: its width and its pixels as RGB bytes."""
    ppm = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, timeout=LIMIT).stdout
    # a binary PPM: "P6", width, height, the largest value, then the pixels
    fields = ppm.split(maxsplit=4)
    if len(fields) < 5 or fields[0] != b"P6":
        return 0, b""
    return int(fields[1]), fields[4]


def highlight(picture):
    """The rows of the selected entry's bar, (top, height); None without
    one.  A row is the bar's when 40 of its pixels or more are yellow (red
    and green alike and bright, no blue)."""
    width, pixels = picture
    rows = []
    for y in range(len(pixels) // (3 * width) if width else 0):
        row = pixels[y * 3 * width:(y + 1) * 3 * width]
        count = 0
        for x in range(0, width * 3, 3):
            r, g, b = row[x], row[x + 1], row[x + 2]
            if r > 90 and g > 90 and b < 60 and abs(r - g) < 40:
                count += 1
        if count >= 40:
            rows.append(y)
    if not rows:
        return None
    # the first band of rows that follow each other
    end = 0
    while end + 1 < len(rows) and rows[end + 1] == rows[end] + 1:
        end += 1
    return rows[0], end + 1


class run:
    """vorn.exe with the NABU PC and its floppy controller, a window of its
    own and the given keyboard and renderer, in a folder of its own."""

    def __init__(self, wine, exe, build, keyboard, video, folder, natural=False):
        self.what = "%s, %s%s" % (keyboard, video, ", natural" if natural else "")
        # the keys of a keyboard that reads only the state of the moment
        # are held until the program reads them pressed
        self.hold = keyboard == "dinput"
        self.wine = wine
        self.window = None
        self.pending = b""
        self.reports = []       # (token, pressed, host milliseconds)
        self.frames = []        # the host's milliseconds of each frame's reads
        self.output = []        # every other line
        os.makedirs(os.path.join(folder, "plugins"))
        with open(os.path.join(folder, "plugins", "boot.lua"), "w") as script:
            script.write(KEY_SCRIPT + (NATURAL_SCRIPT if natural else ""))
        self.proc = subprocess.Popen(
            [wine, exe, "nabupc", "-rompath", build, "-hcca", "hcca_local", "-npz", os.path.join(build, "nabupc", "hello.npz"),
             "-option1", "fdc", "-video", video, "-window", "-resolution", "640x480", "-nofilter", "-sound", "none",
             "-keyboardprovider", keyboard, "-ui_active", "-pluginspath", "plugins", "-noreadconfig", "-seconds_to_run", "299"]
            + (["-natural"] if natural else []),
            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def fail(self, message):
        """A failed step: the window's picture is kept as
        menu_keys_pictures/<keyboard>-<renderer>.png in the working folder.
        In a run whose Wine session lost one of its own processes while the
        program ran on, session_crashed instead."""
        crash = next((line for line in self.output if WINE_CRASH in line), None)
        if crash is not None and self.proc.poll() is None:
            print("note: %s: %s, after a crash of a process of Wine's session while vorn.exe ran on: %s"
                  % (self.what, message, crash.strip()), flush=True)
            raise session_crashed()
        check(False, "%s: %s" % (self.what, message))
        print("--- its output:\n" + "\n".join(self.output[-20:]) + "\n--- its keys: %s" % self.reports[-12:], flush=True)
        if self.window:
            os.makedirs("menu_keys_pictures", exist_ok=True)
            subprocess.run(["import", "-window", self.window, "menu_keys_pictures/%s.png" % self.what.replace(", ", "-")],
                           stderr=subprocess.DEVNULL, timeout=LIMIT)
        raise stop_run()

    def read(self, timeout):
        """The program's output for up to the time, its key reports taken."""
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        if not ready:
            return
        chunk = os.read(self.proc.stdout.fileno(), 65536)
        if not chunk:
            self.fail("the program ended")
        received = host_ms()
        lines = (self.pending + chunk).replace(b"\r", b"").split(b"\n")
        self.pending = lines.pop()
        for line in lines:
            words = line.decode(errors="replace").split()
            if len(words) == 3 and words[0].startswith("KEYCODE_") and words[1] in ("pressed", "released"):
                self.reports.append((words[0], words[1] == "pressed", int(words[2])))
            elif len(words) == 2 and words[0] == "reads" and words[1].isdigit():
                self.frames.append(int(words[1]))
                if self.frames[-1] > received + 1:
                    self.fail("a frame stamped %d ms was received at %d ms: the program's clock is not the test's"
                              % (self.frames[-1], received))
            else:
                self.output.append(line.decode(errors="replace"))

    def wait_for_report(self, token, pressed, since, limit=LIMIT):
        """The first report of the key's press or release after the first
        `since` reports; None when none came within the limit."""
        deadline = time.monotonic() + limit
        while True:
            for report in self.reports[since:]:
                if report[0] == token and report[1] == pressed:
                    return report
            if time.monotonic() >= deadline:
                return None
            self.read(0.2)

    def wait_for_line(self, line, since, limit=LIMIT):
        """Whether the program printed the line after its first `since`
        other lines within the limit."""
        deadline = time.monotonic() + limit
        while line not in self.output[since:]:
            if time.monotonic() >= deadline:
                return False
            self.read(0.2)
        return True

    def press(self, key):
        """The key tapped, or held until the program reads it pressed; the
        reports of its press and release (None for one that never came).
        Its release is read by the poll POLLS_AFTER_RELEASE after the first
        that comes once the key was let go (xdotool has returned: the X
        server has the release) and read pressed."""
        since = len(self.reports)
        if self.hold:
            subprocess.run(["xdotool", "keydown", key], check=True, timeout=LIMIT)
            pressed = self.wait_for_report(TOKENS[key], True, since)
            subprocess.run(["xdotool", "keyup", key], check=True, timeout=LIMIT)
            let_go = host_ms()
        else:
            subprocess.run(["xdotool", "key", key], check=True, timeout=LIMIT)
            let_go = host_ms()
            pressed = self.wait_for_report(TOKENS[key], True, since)
        released = self.wait_for_report(TOKENS[key], False, since)
        if pressed and released:
            late = self.polls_between(max(let_go, pressed[2]), released[2])
            check(len(late) <= POLLS_AFTER_RELEASE,
                  "%s: %s let go at %d ms and read pressed at %d ms was read released at %d ms, after the polls at %s"
                  % (self.what, key, let_go, pressed[2], released[2], late))
        return pressed, released

    def polls_between(self, since, until):
        """The frames after `since` and before `until` (host milliseconds)
        that were surely polls of the input: one at least POLL_INTERVAL_MS
        after the poll before, counted from `since` as if a poll came then
        and with a millisecond more for the stamps' rounding, so that no
        frame counts that may have read the last poll."""
        polls = []
        last = since
        for frame in self.frames:
            if since < frame < until and frame >= last + POLL_INTERVAL_MS + 1:
                polls.append(frame)
                last = frame
        return polls

    def find_window(self):
        # the search is made again while an earlier window going away makes
        # xdotool give up (BadWindow)
        deadline = time.monotonic() + LIMIT
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "NABU PC"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=LIMIT)
            if found.stdout.split():
                self.window = found.stdout.split()[0].decode()
                return
            self.read(0.5)
        self.fail("no window")

    def settled(self, what, before=None, shows=None):
        """Waits for the window's picture to differ from `before` (and to
        pass `shows`), then for two pictures in a row alike that pass it;
        the last."""
        deadline = time.monotonic() + LIMIT
        now = window_picture(self.window)
        while (now == before or (shows and not shows(now))) and time.monotonic() < deadline:
            now = window_picture(self.window)
        if now == before or (shows and not shows(now)):
            self.fail("%s: the window never changed" % what)
        while time.monotonic() < deadline:
            later = window_picture(self.window)
            if later == now and not (shows and not shows(later)):
                return now
            now = later
        self.fail("%s: the window never settled" % what)

    def tap(self, what, keys, before, shows=None):
        """Keys tapped one at a time, as a user types, each once the program
        has read the one before pressed and released and the window has
        changed for it and settled (and passes `shows`); how long the last
        key read held, and the settled picture after it."""
        screen = before
        for key in keys:
            pressed, released = self.press(key)
            if not (pressed and released):
                self.fail("%s: the program never read %s pressed and released" % (what, key))
            screen = self.settled("%s (%s)" % (what, key), screen, shows)
        return released[2] - pressed[2], screen

    def open_main_menu(self):
        """Tab until the program reads it (the window takes the focus once
        Wine has mapped it) once the machine runs (the script's first
        frame says so); the settled picture of the main menu."""
        self.find_window()
        if not self.wait_for_line("frames", 0):
            self.fail("the machine never ran")
        for _ in range(20):
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], stderr=subprocess.DEVNULL, timeout=LIMIT)
            # the pointer in the window's corner, over no entry of the menu
            # (Wine may have put it in the middle of the screen)
            subprocess.run(["xdotool", "mousemove", "--window", self.window, "2", "2"], stderr=subprocess.DEVNULL, timeout=LIMIT)
            # a Tab before may have opened the menu after all, read by the
            # interface in a frame the script's report left out: another
            # would close it
            if highlight(window_picture(self.window)):
                return self.settled("the main menu", shows=highlight)
            since = len(self.reports)
            subprocess.run(["xdotool", "keydown" if self.hold else "key", "Tab"], check=True, timeout=LIMIT)
            pressed = self.wait_for_report("KEYCODE_TAB", True, since, limit=3)
            if self.hold:
                subprocess.run(["xdotool", "keyup", "Tab"], check=True, timeout=LIMIT)
            if pressed:
                if not self.wait_for_report("KEYCODE_TAB", False, since):
                    self.fail("Tab was never released")
                return self.settled("the main menu", shows=highlight)
        self.fail("Tab never reached the program")

    def end(self, session_lost=False):
        """The run ended, and with it its Wine session (all of it when one
        of its processes crashed, which the crash's debugger may hold)."""
        self.proc.kill()
        self.proc.communicate(timeout=LIMIT)
        server = os.path.join(os.path.dirname(self.wine), "wineserver")
        if session_lost:
            subprocess.run([server, "-k"], stderr=subprocess.DEVNULL, timeout=LIMIT)
        # no window of this run is left for the next one to find
        subprocess.run([server, "-w"], stderr=subprocess.DEVNULL, timeout=LIMIT)


def six_taps(r):
    """Six taps of Down in the main menu, each held for less than the key
    repeat's delay and one entry on; the picture on the seventh entry."""
    screen = r.open_main_menu()
    first = highlight(screen)
    if not first:
        r.fail("the main menu has no highlight")
    top, height = first
    times = []
    for tap in range(1, 7):
        moved = highlight(screen)
        held, screen = r.tap("Down %d" % tap, ["Down"], screen, shows=lambda picture: highlight(picture) != moved)
        times.append(held)
        now = highlight(screen)
        if not now:
            r.fail("after Down %d the menu has no highlight" % tap)
        entries = (now[0] - top) / height
        if abs(entries - tap) > 0.25:
            r.fail("after Down %d the highlight is %.2f entries below the first, not %d" % (tap, entries, tap))
    print("%s: six taps of Down, each one entry on, read held for %s ms" % (r.what, times), flush=True)
    return screen


def new_image_name(r, folder, screen):
    """The File Manager's "[create]" for the first drive: "first", then "x"
    and Backspace read as "first"; the image is made under that name."""
    # File Manager, the first drive (the second image line), "[create]"
    # (the second entry from the top), New Image Name
    steps = [("File Manager", ["Return"]), ("to the first drive", ["Down"]), ("the file selector", ["Return"]),
             ("to the top", ["Home"]), ("to [create]", ["Down"]), ("New Image Name", ["Return"])]
    for what, keys in steps:
        _, screen = r.tap(what, keys, screen)
    _, typed = r.tap("the name \"first\"", list("first"), screen)
    _, screen = r.tap("the name \"firstx\"", ["x"], typed)
    _, screen = r.tap("Backspace", ["BackSpace"], screen)
    check(screen == typed, "%s: the name after \"firstx\" and Backspace is not the name \"first\"" % r.what)
    _, screen = r.tap("the name \"first.dsk\"", ["period", "d", "s", "k"], screen)
    # Create, then the first format offered
    _, screen = r.tap("the format menu", ["Return"], screen)
    r.press("Return")
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline and not any(name.endswith(".dsk") for name in os.listdir(folder)):
        r.read(0.05)
    names = sorted(name for name in os.listdir(folder) if name.endswith(".dsk"))
    check(names == ["first.dsk"], "%s: the images made: %s" % (r.what, names))


def alt_held(r, folder, screen):
    """K tapped while Alt is held reads as pressed, and Alt with it."""
    since = len(r.reports)
    subprocess.run(["xdotool", "keydown", "Alt_L"], check=True, timeout=LIMIT)
    try:
        if not r.wait_for_report("KEYCODE_LALT", True, since):
            r.fail("Alt held never read pressed")
        pressed, released = r.press("k")
        check(pressed is not None and released is not None, "%s: K tapped with Alt held never read pressed and released" % r.what)
        check(not any(token == "KEYCODE_LALT" and not down for token, down, _ in r.reports[since:]),
              "%s: Alt read released while it was held" % r.what)
    finally:
        subprocess.run(["xdotool", "keyup", "Alt_L"], check=True, timeout=LIMIT)
    if not r.wait_for_report("KEYCODE_LALT", False, since):
        r.fail("Alt let go never read released")
    print("%s: K tapped with Alt held read pressed" % r.what, flush=True)


def natural_keys(r):
    """Return and "a" with the natural keyboard reach the NABU PC."""
    r.find_window()
    subprocess.run(["xdotool", "windowfocus", "--sync", r.window], stderr=subprocess.DEVNULL, timeout=LIMIT)
    if not r.wait_for_line("ready", 0):
        r.fail("the program never ran with the keyboard's interrupt on")
    for key, code in (("Return", "0d"), ("a", "61")):
        since = len(r.output)
        pressed, released = r.press(key)
        if not (pressed and released):
            r.fail("the program never read %s pressed and released" % key)
        check(r.wait_for_line("key " + code, since),
              "%s: %s never reached the NABU keyboard as its code %s" % (r.what, key, code))


def main():
    wine, exe, build = sys.argv[1:4]
    build = os.path.abspath(build)
    # (keyboard, renderer, the steps after the main menu's six taps)
    runs = [("rawinput", "d3d", [new_image_name]), ("win32", "d3d", [new_image_name]),
            ("dinput", "d3d", [new_image_name]), ("rawinput", "gdi", [alt_held]), ("win32", "gdi", [alt_held])]
    for keyboard, video, steps in runs:
        def case(r, folder, steps=steps):
            screen = six_taps(r)
            for step in steps:
                step(r, folder, screen)
        run_case(lambda folder, keyboard=keyboard, video=video: run(wine, exe, build, keyboard, video, folder), case)
    run_case(lambda folder: run(wine, exe, build, "win32", "gdi", folder, natural=True), lambda r, folder: natural_keys(r))


def run_case(start, steps):
    """The steps in a run of their own (start makes it in a folder), made
    again in a new Wine session when the one it ran in lost one of its own
    processes."""
    for attempt in range(1, SESSION_ATTEMPTS + 1):
        with tempfile.TemporaryDirectory() as folder:
            r = start(folder)
            lost = False
            try:
                steps(r, folder)
            except session_crashed:
                lost = True
            except stop_run:
                pass
            except subprocess.TimeoutExpired:
                check(False, "%s: a command never ended" % r.what)
            finally:
                r.end(lost)
            if not lost:
                return
    check(False, "%s: the Wine session lost one of its own processes in each of %d runs" % (r.what, SESSION_ATTEMPTS))


if __name__ == "__main__":
    run_checks(main)
