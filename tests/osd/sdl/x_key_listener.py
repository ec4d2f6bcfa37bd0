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

KEY_PRESS, KEY_RELEASE, FOCUS_IN, FOCUS_OUT, CONFIGURE_NOTIFY = 2, 3, 9, 10, 22
KEY_PRESS_MASK, KEY_RELEASE_MASK, FOCUS_CHANGE_MASK, STRUCTURE_NOTIFY_MASK = 1 << 0, 1 << 1, 1 << 21, 1 << 17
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
    state), ("focus in" or "focus out",), ("size", width, height)."""

    def __init__(self, window):
        _x11.XSetErrorHandler(_ignore_error)
        self.display = _x11.XOpenDisplay(None)
        if not self.display:
            raise OSError("the listener could not reach the X server")
        self.window = int(window, 0) if isinstance(window, str) else int(window)
        self.return_key = _x11.XKeysymToKeycode(self.display, XK_RETURN)
        self.alt_key = _x11.XKeysymToKeycode(self.display, XK_ALT_L)
        _x11.XSelectInput(self.display, self.window, KEY_PRESS_MASK | KEY_RELEASE_MASK | FOCUS_CHANGE_MASK | STRUCTURE_NOTIFY_MASK)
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
                if event.window != self.window:
                    continue
                if event.type in (KEY_PRESS, KEY_RELEASE):
                    kept = ("press" if event.type == KEY_PRESS else "release", _int_at(event, 84), _int_at(event, 80))
                elif event.type in (FOCUS_IN, FOCUS_OUT):
                    kept = ("focus in" if event.type == FOCUS_IN else "focus out",)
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

    def chords_delivered(self, mark, key=None):
        """The presses of the key (Return by default) that the server
        delivered to the window with Alt held, since the mark: each is a
        tap of Alt and the key that reached the program, however the
        focus came and went around it (Alt's own press may have gone
        where the focus was)."""
        key = self.return_key if key is None else key
        return sum(1 for e in self.since(mark) if e[0] == "press" and e[1] == key and e[2] & MOD1_MASK)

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
