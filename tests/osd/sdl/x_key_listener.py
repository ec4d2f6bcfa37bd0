"""A second client of the X server that watches a window of the program
under test: the key presses and releases the server delivers to it (a
window's key events go to every client that asked for them on it, so the
program gets the same ones), its focus arriving and leaving, and its size
each time the server changes it.  What a user's keys did is judged against
what the server delivered, not against what xdotool sent: a key pressed
while the focus is on no window (a switch between the window and full
screen hides it and shows it again) reaches no client at all.

The X library is reached through ctypes, with no module beyond Python's
own.  The listener reads on a thread of its own, which alone uses its
connection once it is made.
"""

import ctypes
import ctypes.util
import os
import select
import threading
import time

KEY_PRESS, KEY_RELEASE, ENTER_NOTIFY, FOCUS_IN, FOCUS_OUT, KEYMAP_NOTIFY, CONFIGURE_NOTIFY = 2, 3, 7, 9, 10, 11, 22
KEY_PRESS_MASK, KEY_RELEASE_MASK, ENTER_WINDOW_MASK, KEYMAP_STATE_MASK, FOCUS_CHANGE_MASK, STRUCTURE_NOTIFY_MASK = 1 << 0, 1 << 1, 1 << 4, 1 << 14, 1 << 21, 1 << 17
MOD1_MASK = 1 << 3
# the key symbols of Return and the left Alt
XK_RETURN, XK_ALT_L = 0xff0d, 0xffe9

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XkbSetDetectableAutoRepeat.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p]
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XSetErrorHandler.restype = ctypes.c_void_p


# a window gone while it is watched is an X error, which the library's own
# handler would end the process on: the window's events just stop
@_ERROR_HANDLER
def _ignore_error(display, event):
    return 0


class _event(ctypes.Structure):
    # the X library's event union is 24 longs; the fields read here sit at
    # the same places in every kind of event this listener asks for
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("pad2", ctypes.c_int), ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("words", ctypes.c_long * 19)]


def _int_at(event, offset):
    return ctypes.c_int.from_buffer(event, offset).value


class key_listener:
    """Watches the window (its id as xdotool gives it) from now on.  Each
    event is kept as a tuple: ("press" or "release", key number, modifier
    state), ("focus in" or "focus out",), ("enter",) for the pointer's
    arrival, ("keymap", the held keys' bits) and ("size", width, height).
    The server sends a map of the held keys right after the focus's
    arrival and right after the pointer's (to every client that asked for
    maps on the window, once any client asked for the pointer's arrivals,
    as the program does): only the one after the focus's says what the
    window was given, so the pointer's arrivals are kept too, to tell the
    two apart."""

    def __init__(self, window):
        _x11.XSetErrorHandler(_ignore_error)
        self.display = _x11.XOpenDisplay(None)
        if not self.display:
            raise OSError("the listener could not reach the X server")
        self.window = int(window, 0) if isinstance(window, str) else int(window)
        # a key held (and a key the server takes as held, as xdotool's
        # presses may be) repeats as presses alone, as the program has them
        # (SDL asks for the same), not as a release and a press each time
        supported = ctypes.c_int()
        _x11.XkbSetDetectableAutoRepeat(self.display, 1, ctypes.byref(supported))
        self.return_key = _x11.XKeysymToKeycode(self.display, XK_RETURN)
        self.alt_key = _x11.XKeysymToKeycode(self.display, XK_ALT_L)
        _x11.XSelectInput(self.display, self.window, KEY_PRESS_MASK | KEY_RELEASE_MASK | ENTER_WINDOW_MASK | KEYMAP_STATE_MASK | FOCUS_CHANGE_MASK | STRUCTURE_NOTIFY_MASK)
        # once the server has the selection every event after it comes here
        _x11.XSync(self.display, 0)
        self.events = []
        self.news = threading.Condition()
        self.stopping = False
        self.asked = self.settled = 0
        self.wake_read, self.wake_write = os.pipe()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        fd = _x11.XConnectionNumber(self.display)
        event = _event()
        while not self.stopping:
            with self.news:
                asked = self.asked
            if asked > self.settled:
                # a round trip: every event the server made before it is in
                _x11.XSync(self.display, 0)
            while _x11.XPending(self.display):
                _x11.XNextEvent(self.display, ctypes.byref(event))
                # a map of the held keys names no window: it follows the
                # focus's or the pointer's arrival here, right after it
                if event.type != KEYMAP_NOTIFY and event.window != self.window:
                    continue
                if event.type in (KEY_PRESS, KEY_RELEASE):
                    kept = ("press" if event.type == KEY_PRESS else "release", _int_at(event, 84), _int_at(event, 80))
                elif event.type in (FOCUS_IN, FOCUS_OUT):
                    kept = ("focus in" if event.type == FOCUS_IN else "focus out",)
                elif event.type == ENTER_NOTIFY:
                    kept = ("enter",)
                elif event.type == KEYMAP_NOTIFY:
                    # the library leaves the first byte (keys 0-7, none of
                    # which the server has) as it was
                    kept = ("keymap", b"\0" + bytes(ctypes.string_at(ctypes.addressof(event) + 41, 31)))
                elif event.type == CONFIGURE_NOTIFY:
                    kept = ("size", _int_at(event, 56), _int_at(event, 60))
                else:
                    continue
                with self.news:
                    self.events.append(kept)
                    self.news.notify_all()
            if asked > self.settled:
                with self.news:
                    self.settled = asked
                    self.news.notify_all()
            ready, _, _ = select.select([fd, self.wake_read], [], [], 1.0)
            if self.wake_read in ready:
                os.read(self.wake_read, 64)

    def stop(self):
        """Ends the watch; the events seen stay."""
        self.stopping = True
        os.write(self.wake_write, b"x")
        self.reader.join()
        _x11.XCloseDisplay(self.display)
        os.close(self.wake_read)
        os.close(self.wake_write)

    def settle(self, limit):
        """Waits until the listener has every event the server made until
        now (after an xdotool run has ended, all its keys made): whether it
        came."""
        with self.news:
            self.asked += 1
            asked = self.asked
        os.write(self.wake_write, b"s")
        deadline = time.monotonic() + limit
        with self.news:
            while self.settled < asked:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.news.wait(left)
            return True

    def mark(self):
        """A place in the events, for the counts from it on."""
        with self.news:
            return len(self.events)

    def since(self, mark):
        with self.news:
            return list(self.events[mark:])

    def taps_delivered(self, mark, key=None):
        """The taps of the key (Return by default) that reached the window
        since the mark, and how many of them came with Alt held: a press
        of the key delivered to it, or the key found held, not held
        before, in the map of the held keys that comes with the focus (its
        press went where the focus was, as a switch hides and shows the
        window, and the program takes it from that map; Alt counts when
        the press's modifiers or that map have it, or Alt's press reached
        the window and its release did not, as the program sees a chord's
        keys pressed and let go across a switch held together).  Whatever the focus
        did around it, each tap counts once; a tap made wholly while the
        focus was away is not counted, as it reached no window (the map
        that comes with the pointer's arrival, which may show it held while
        the focus is still away, gave the window nothing), and one
        whose Alt went up while the focus was away reached it as the key
        alone.  (taps, taps with Alt)"""
        key = self.return_key if key is None else key
        taps = chords = 0
        # as the window knows them: Alt's press delivered and its release
        # not (it went up while the focus was away) holds until the next map
        down = alt_down = False
        before = None
        for e in self.since(mark):
            last, before = before, e[0]
            if e[0] == "keymap" and last != "focus in":
                continue  # the pointer's map
            if e[0] in ("press", "release") and e[1] == self.alt_key:
                alt_down = e[0] == "press"
            elif e[0] == "press" and e[1] == key:
                if not down:
                    taps += 1
                    chords += 1 if e[2] & MOD1_MASK else 0
                down = True
            elif e[0] == "release" and e[1] == key:
                down = False
            elif e[0] == "keymap":
                held = bool(e[1][key // 8] >> (key % 8) & 1)
                alt = bool(e[1][self.alt_key // 8] >> (self.alt_key % 8) & 1)
                if held and not down:
                    taps += 1
                    chords += 1 if alt or alt_down else 0
                down, alt_down = held, alt
        return taps, chords

    def key_number(self, name):
        """The server's number of the key of that name (xdotool's names,
        the X library's key symbols): 0 when it has none."""
        return _x11.XKeysymToKeycode(self.display, _x11.XStringToKeysym(name.encode()))

    def delivered(self, mark, name, limit):
        """After a tap of the key of that name since the mark: "delivered"
        when the server gave the window its press and its release, else
        what it gave, for a failing step to say whether the key reached
        the program at all."""
        if not self.settle(limit):
            return "the listener never caught up with the X server"
        number = self.key_number(name)
        kinds = [e[0] for e in self.since(mark) if e[0] in ("press", "release") and e[1] == number]
        if "press" in kinds and "release" in kinds[kinds.index("press"):]:
            return "delivered"
        return "not delivered (the server gave the window: %s)" % (self.described(mark) or "nothing")

    def described(self, mark):
        """The events since the mark, for a failure's message: keys by
        number with their modifier state, the held keys of a map by
        number."""
        words = []
        for e in self.since(mark):
            if e[0] in ("press", "release"):
                words.append("%s %d/%x" % (e[0], e[1], e[2]))
            elif e[0] == "keymap":
                words.append("keymap [%s]" % " ".join(str(n) for n in range(256) if e[1][n // 8] >> (n % 8) & 1))
            elif e[0] == "size":
                words.append("size %dx%d" % e[1:])
            else:
                words.append(e[0])
        return ", ".join(words)

    def sizes(self, mark):
        """The sizes the server gave the window since the mark, each change
        once."""
        changes = []
        for e in self.since(mark):
            if e[0] == "size" and (not changes or changes[-1] != e[1:]):
                changes.append(e[1:])
        return changes

    def wait(self, condition, limit):
        """Waits until condition(events) holds: whether it came."""
        deadline = time.monotonic() + limit
        with self.news:
            while not condition(self.events):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.news.wait(left)
            return True


_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
_x11.XCreateSimpleWindow.restype = ctypes.c_ulong
_x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


class other_window:
    """A small window of another client, shown at the screen's corner, to
    take the focus from the program's as another program's window does.
    It stays until close."""

    def __init__(self, x=0, y=0, size=40):
        _x11.XSetErrorHandler(_ignore_error)
        self.display = _x11.XOpenDisplay(None)
        if not self.display:
            raise OSError("the other window's client could not reach the X server")
        root = _x11.XDefaultRootWindow(self.display)
        self.window = _x11.XCreateSimpleWindow(self.display, root, x, y, size, size, 0, 0, 0)
        _x11.XMapWindow(self.display, self.window)
        _x11.XSync(self.display, 0)

    def id(self):
        """Its id, as xdotool takes it."""
        return str(self.window)

    def close(self):
        _x11.XCloseDisplay(self.display)
