"""What the end-to-end program tests share: failures collected and printed
as they happen, the closing "all passed" line and exit status, a free
loopback port, a file's bytes, reading the program's output up to a line,
a pipe or terminal the program writes to filling up,
the program's end (after SIGTERM), one exchange with a server that closes
after its reply, the screen of the X server a window test runs under: its
picture, and waits for it to change and to settle; the NABU PC started on a
program in a window of its own, past its warning, and its end; a headless
run on a script; the pixels of the PNG
pictures and MNG movies the program writes; a test run again in a mount
namespace of its own, and a /dev of that namespace's own; and a script
whose finalizer loops with hooks off.

Every wait ends on an event; the time limit only turns a hang into a failure.
The output is written line by line as it comes, so that a test stopped by
CTest shows all it printed; each run of the program that a wait here sees
end prints a step line naming it.  Where CTest gives the test's TIMEOUT
(VORN_TEST_TIMEOUT, in seconds), the waits here end in time for the test's
own FAIL lines before it: each is cut to what is left of that time.
"""

import contextlib
import os
import select
import signal
import socket
import stat
import subprocess
import sys
import struct
import tempfile
import threading
import time
import traceback
import types
import zlib

failures = []

# every line out as it is printed, even when the output is a pipe
sys.stdout.reconfigure(line_buffering=True)

_BEGUN = time.monotonic()
# a margin before the test's TIMEOUT for the FAIL lines and the runs' ends
_MARGIN = 20
try:
    _DEADLINE = _BEGUN + float(os.environ["VORN_TEST_TIMEOUT"]) - _MARGIN
except (KeyError, ValueError):
    _DEADLINE = None


def capped(limit):
    """A wait's limit, cut to what is left before the test's TIMEOUT (its
    margin kept) when CTest gave it; a second at least, so that a wait past
    it still looks once."""
    if _DEADLINE is None:
        return limit
    return max(1.0, min(limit, _DEADLINE - time.monotonic()))


def _run_ended(proc, status):
    """The step line of a run of the program that has ended (or was killed
    at the end of its limit: status None)."""
    args = proc.args if isinstance(proc.args, (list, tuple)) else [str(proc.args)]
    words = [os.path.basename(str(args[0]))] + [str(word) for word in args[1:]]
    text = " ".join(words)
    if len(text) > 160:
        text = text[:157] + "..."
    print("step: %s: %s (%.1f s into the test)" % (text, "killed at its limit" if status is None else "status %s" % status,
                                                   time.monotonic() - _BEGUN), flush=True)

# the processes the helpers started, which a test ended for its time ends
# too, and the step the test is at (step)
_started = []
_step = [None]


# A script of the program's own for the NABU PC under the build's boot ROM:
# "ready" once the network image's program runs with interrupts on (the
# ROM's STATUS, 3), and "key XX" for each byte its keyboard handler stores
# as the last one received (KEYLAST)
NABU_KEYS_SCRIPT = """
local m = manager.machine
local sp = m.devices[':maincpu'].spaces.program
local function say(text) io.stdout:write(text, '\\n') io.stdout:flush() end
tap = sp:install_write_tap(0xc005, 0xc005, 'keys', function(offset, data) say(string.format('key %02x', data)) end)
local ready = false
emu.register_frame_done(function()
  if not ready and sp:read_u8(0xc006) == 3 then
    ready = true
    say('ready')
  end
end)
"""

# A read tap on the NABU PC's keyboard data port (I/O 0x90): "port XX" for
# every byte the NABU reads there, its key codes and the keyboard's status
# and joystick bytes (0x80 and above)
NABU_PORT_SCRIPT = """
local ports = manager.machine.devices[':maincpu'].spaces.io
port_tap = ports:install_read_tap(0x90, 0x90, 'port', function(offset, data)
  io.stdout:write(string.format('port %02x', data), '\\n')
  io.stdout:flush()
  return data
end)
"""


class core_waits:
    """The time the program's threads wait for a core (the kernel's
    run-queue wait, /proc/PID/task/TID/schedstat) from SINCE seconds after
    the with block begins to the program's end: its threads are looked at
    every 20 ms, and the most any one waited is what a busy host added to
    the program's own time.  What it waited in its last 20 ms is not
    counted, so the figure never exceeds what the host took."""

    def __init__(self, proc, since):
        self.proc, self.since, self.waited = proc, since, 0.0

    @staticmethod
    def _waits(pid):
        waits = {}
        try:
            tids = os.listdir("/proc/%d/task" % pid)
        except OSError:
            return waits
        for tid in tids:
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                    waits[tid] = int(f.read().split()[1]) / 1e9
            except (OSError, IndexError, ValueError):
                pass
        return waits

    def _watch(self):
        begin = time.monotonic() + self.since
        base, last = None, {}
        while not self.done.wait(0.02):
            waits = self._waits(self.proc.pid)
            if not waits:
                break
            if base is None:
                if time.monotonic() < begin:
                    continue
                base = waits
            last.update(waits)
            # a thread that began after the base waited from nothing
            self.waited = max([0.0] + [w - base.get(tid, 0.0) for tid, w in last.items()])

    def __enter__(self):
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.done.set()
        self.thread.join()


def check(condition, message):
    """Records and prints a failure when the condition is false; the condition."""
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return condition


def run_checks(main):
    """Runs the test's main, prints "all passed" when no check failed, and
    exits with status 1 after a failure, 0 otherwise.  Within the test's
    time (within_test_time) when its CTest time is given."""
    within_test_time()
    main()
    if not failures:
        print("all passed", flush=True)
    sys.exit(1 if failures else 0)


class test_steps:
    """A test's steps within a time budget of its own, which is to be well
    inside the test's CTest TIMEOUT: each wait's limit is cut to what is left
    of the budget, so that a test that hangs fails with a FAIL line of its
    own before CTest stops it, and each step is printed (flushed) as it
    begins and as it ends, with its time, so that a test stopped all the
    same names the step it was in."""

    def __init__(self, budget):
        self.begun = time.monotonic()
        self.deadline = self.begun + budget

    def limit(self, longest):
        """How long a wait may take: longest, or what is left of the budget
        when that is less (a second at least, so that a wait past the
        budget still looks once)."""
        return capped(max(1.0, min(longest, self.deadline - time.monotonic())))

    def left(self):
        """Seconds left of the budget (0 once it has run out)."""
        return max(0.0, self.deadline - time.monotonic())

    @contextlib.contextmanager
    def step(self, name):
        """A with block that is one step: its name is printed as it begins
        and as it ends, with its time and the test's time so far."""
        print("step: %s ..." % name, flush=True)
        begun = time.monotonic()
        try:
            yield
        finally:
            now = time.monotonic()
            print("step: %s: %.1f s (%.1f s into the test)" % (name, now - begun, now - self.begun), flush=True)

    def say(self, text):
        """A line of the test's progress, printed at once."""
        print("%s (%.1f s into the test)" % (text, time.monotonic() - self.begun), flush=True)


def side_by_side(runs):
    """Runs each callable in a thread of its own and waits for them all; a
    run that raises fails the test as a failed check does."""
    def guarded(run):
        try:
            run()
        except Exception as e:  # a fault of the test's own fails it too
            check(False, "a case failed: %r" % e)
    threads = [threading.Thread(target=guarded, args=(run,)) for run in runs]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def exchange(port, data, address="127.0.0.1", limit=120):
    """Sends data, then reads until the server closes the connection."""
    with socket.create_connection((address, port), timeout=capped(limit)) as s:
        s.sendall(data)
        received = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return received
            received += chunk


def read_bytes(path):
    """The file's bytes; None when there is no such file."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


# the length of a WAV file's header, before its data
WAV_HEADER = 44


def wav_lengths(path):
    """The RIFF and data lengths of a WAV file's header, and the file's
    length; None when there is no such file or no whole header yet."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if len(data) < WAV_HEADER or data[:4] != b"RIFF" or data[36:40] != b"data":
        return None
    return struct.unpack("<I", data[4:8])[0], struct.unpack("<I", data[40:44])[0], len(data)


def wait_for_line(proc, text, limit):
    """Reads the program's output until a line holds text; False when it exits first."""
    return read_until(proc, text, limit)[0]


def wait_until(proc, condition, limit, interval=0.01):
    """Polls the condition every interval seconds until it holds: whether it
    came (once the program has ended, whether it holds then)."""
    deadline = time.monotonic() + capped(limit)
    while time.monotonic() < deadline:
        if condition():
            return True
        if proc.poll() is not None:
            return condition()
        time.sleep(interval)
    return False


def no_room(write_fd, limit):
    """Waits until a write end of the test's own (on a pipe, a FIFO or a
    terminal) has no room for a write: the program's writes to the same
    file then wait for room; whether it came.  (The bytes held are no
    measure: a full pipe holds its writes in pages, each filled only as far
    as its writes went.)"""
    deadline = time.monotonic() + capped(limit)
    while time.monotonic() < deadline:
        if not select.select([], [write_fd], [], 0.01)[1]:
            return True
        time.sleep(0.01)
    return False


def read_until(proc, text, limit):
    """Reads the program's output until it holds text: whether it came (False
    when the program exits first), and all that was read, as text."""
    deadline = time.monotonic() + capped(limit)
    seen = b""
    while time.monotonic() < deadline and text.encode() not in seen:
        ready, _, _ = select.select([proc.stdout], [], [], 1.0)
        if not ready:
            continue
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            break
        seen += chunk
    return text.encode() in seen, seen.decode(errors="replace")


class program_output:
    """The program's output, read line by line as it comes by a thread of
    its own (so that a program that writes a lot never waits for the test):
    a wait for a line that holds a text, a wait for frames that a script of
    the program's own reports (FRAME_SCRIPT, one "frame N" line each), and
    the program's end.  The one reader of the program's output pipe."""

    def __init__(self, proc):
        self.proc = proc
        self.lines = []
        self.looked_at = 0
        self.frames = 0
        self.ended = False
        self.news = threading.Condition()
        self.reader = threading.Thread(target=self._read_all, daemon=True)
        self.reader.start()

    def _take(self, line):
        text = line.decode(errors="replace")
        if text.startswith("frame ") and text[6:].strip().isdigit():
            self.frames = int(text[6:])
        else:
            self.lines.append(text)

    def _read_all(self):
        pending = b""
        while True:
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            with self.news:
                if not chunk:
                    if pending:
                        self._take(pending)
                    self.ended = True
                    self.news.notify_all()
                    return
                lines = (pending + chunk).split(b"\n")
                pending = lines.pop()
                for line in lines:
                    self._take(line)
                self.news.notify_all()

    def _wait(self, condition, limit):
        deadline = time.monotonic() + capped(limit)
        with self.news:
            while True:
                if condition():
                    return True
                left = deadline - time.monotonic()
                if self.ended or left <= 0:
                    return False
                self.news.wait(left)

    def line(self, text, limit):
        """Waits for a line that holds text, among the lines after the one
        the last wait found: whether it came (False when the program ended
        first)."""
        def found():
            for at in range(self.looked_at, len(self.lines)):
                if text in self.lines[at]:
                    self.looked_at = at + 1
                    return True
            return False
        return self._wait(found, limit)

    def frames_drawn(self, count, limit):
        """Waits until the program has reported count frames after the last
        one it has reported so far: whether they came."""
        with self.news:
            target = self.frames + count
        return self._wait(lambda: self.frames >= target, limit)

    def text(self):
        """Everything but the frame lines so far, as text."""
        with self.news:
            return "\n".join(self.lines)

    def end(self, reached, limit, sig=signal.SIGTERM):
        """SIGTERM (or the signal given) once the case is reached (not sent
        when it was not), then the program's end: its exit status and its
        output as text; the status is None when it has not ended within the
        limit (it is killed then)."""
        if reached:
            self.proc.send_signal(sig)
        try:
            status = self.proc.wait(timeout=capped(limit))
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            status = None
        _run_ended(self.proc, status)
        self.reader.join(capped(limit))
        return status, self.text()


# a script of the program's own that reports each frame it draws on a line
# of its own, for program_output.frames_drawn
FRAME_SCRIPT = """
local frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  io.stdout:write('frame ', frames, '\\n')
  io.stdout:flush()
end)
"""

# FRAME_SCRIPT with a stop callback that says "stopping" and then holds the
# machine's end until the test makes the file STOP_HELD_FILE in the run's
# folder: what the test does then meets the end that follows (the
# recordings completed, the windows' close)
STOP_HELD_FILE = "x-stopped"
STOP_HELD_SCRIPT = FRAME_SCRIPT + """
emu.register_stop(function()
  io.stdout:write('stopping\\n')
  io.stdout:flush()
  local stopped
  repeat stopped = io.open('%s') until stopped
  stopped:close()
end)
""" % STOP_HELD_FILE

# frames after keys were sent until their effect is in the window: the
# keys are taken at the end of the first frame begun after them, the
# interface handles them in the next (a menu repopulates its list in the
# one after), and the window shows a frame's drawing in the next; the rest
# is a margin
SHOWN_AFTER = 10


def finish(proc, limit):
    """Waits for the program's end: its exit status and its output as text;
    the status is None when it has not ended within the limit (it is killed
    then, and the output is what it wrote until then)."""
    try:
        output, _ = proc.communicate(timeout=capped(limit))
        status = proc.returncode
    except subprocess.TimeoutExpired:
        proc.kill()
        output, _ = proc.communicate()
        status = None
    _run_ended(proc, status)
    return status, output.decode(errors="replace")


def terminate(proc, reached, limit, sig=signal.SIGTERM):
    """SIGTERM (or the signal given) once the case is reached (not sent when
    it was not), then the program's end as finish gives it."""
    if reached:
        proc.send_signal(sig)
    return finish(proc, limit)


def _x_answer(args, limit):
    """An X client's run (xdotool, import) with the arguments, up to its
    answer: (status, output).  A client that asks about a window which the
    X server then no longer has (a window gone between the server's list of
    windows and the question, such as a program's window of a moment) ends
    at once with an X error (BadWindow) and no answer; its messages are
    kept from the test's output."""
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=capped(limit))
    return done.returncode, done.stdout


def _whole_screen(args, limit=120):
    """ImageMagick's import of the whole screen: it looks into every window
    on it, and one that goes meanwhile ends it with an X error, so it is
    taken again until it answers.  subprocess.TimeoutExpired when it never
    does."""
    deadline = time.monotonic() + capped(limit)
    while True:
        status, output = _x_answer(args, max(deadline - time.monotonic(), 1))
        if status == 0:
            return output
        if time.monotonic() > deadline:
            raise subprocess.TimeoutExpired(args, limit)


def keep_screen(name):
    """The X server's whole screen, kept as ui_pictures/NAME.png in the
    working folder for a look after the run."""
    os.makedirs("ui_pictures", exist_ok=True)
    _whole_screen(["import", "-window", "root", "ui_pictures/%s.png" % name])


def picture():
    """The X server's whole screen, as 8-bit RGB bytes."""
    return _whole_screen(["import", "-window", "root", "-depth", "8", "rgb:-"])


def picture_shows(what, test, limit=120):
    """Waits until the screen passes the test (a function of the picture);
    the picture (the last one taken, and a failure, when it never did)."""
    deadline = time.monotonic() + capped(limit)
    now = picture()
    while not test(now) and time.monotonic() < deadline:
        now = picture()
    check(test(now), "%s: the screen never showed it" % what)
    return now


def changed(what, before, limit=120):
    """Waits until the screen differs from `before`; the new picture."""
    deadline = time.monotonic() + capped(limit)
    now = picture()
    while now == before and time.monotonic() < deadline:
        now = picture()
    check(now != before, "%s: the screen never changed" % what)
    return now


def settled(what, last, limit=120):
    """Waits until two pictures in a row are the same and not of one colour;
    the last picture."""
    deadline = time.monotonic() + capped(limit)
    while time.monotonic() < deadline:
        now = picture()
        if now == last and len(set(now[::4097])) > 1:
            return now
        last = now
    check(False, "%s: the screen never settled" % what)
    return last


def box_shown(screen):
    """Whether the screen shows a box of the program's interface over the
    machine's screen (the checksum warning, a prompt): its dark blue
    background (blue well above red and green) and its white text, over a
    hundredth of the screen at least."""
    box = white = 0
    for at in range(0, len(screen) - 2, 3 * 7):
        r, g, b = screen[at:at + 3]
        if r < 0x30 and g < 0x30 and 0x20 <= b < 0x60 and b > r + 0x10:
            box += 1
        elif min(r, g, b) > 0xe0:
            white += 1
    return box * 100 > len(screen) // 21 and white > 0


@contextlib.contextmanager
def busy_beside(count):
    """count processes that keep a core busy each, for as long as the with
    block runs: a host with every core taken, on which the program under
    test falls behind now and then."""
    loops = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]
    _started.extend(loops)
    try:
        yield
    finally:
        for loop in loops:
            loop.kill()
        for loop in loops:
            loop.wait()


def held(keys, until):
    """The keys held down (xdotool's names) until the function's condition
    holds, then let go: the program reads the keys at its frames, and a tap
    may fall between two of them; the condition's value."""
    for key in keys:
        subprocess.run(["xdotool", "keydown", key], check=True)
    try:
        return until()
    finally:
        for key in reversed(keys):
            subprocess.run(["xdotool", "keyup", key], check=True)


def start_nabupc_window(program, roms, npz, folder, script, extra=(), video="gdi", ui_active=True):
    """The NABU PC on the network image in a window, its interface's keys on
    (off with ui_active False: Scroll Lock turns them on, as a user's
    first run needs) and the script of the program's own (text) running; the information
    screen and the ROM warnings are skipped (the checksum warning still
    shows, until a key).  The window is drawn by the video given (the
    software renderer by default; None: the program's default video).  The
    process, its output a pipe."""
    os.makedirs(os.path.join(folder, "ini"), exist_ok=True)
    with open(os.path.join(folder, "ini", "ui.ini"), "w") as ini:
        ini.write("skip_warnings 1\n")
    with open(os.path.join(folder, "script.lua"), "w") as f:
        f.write(script)
    proc = subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz] + list(extra)
                            + (["-video", video] if video else []) + ["-window", "-sound", "none"] + (["-ui_active"] if ui_active else []) + ["-skip_gameinfo",
                               "-inipath", "ini", "-autoboot_script", "script.lua", "-noreadconfig"],
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    _started.append(proc)
    return proc


def past_the_warning(proc, until, message, what="", limit=120):
    """The NABU PC started in a window (start_nabupc_window) past its
    checksum warning: the build's boot ROM is not the genuine one, so the
    program warns of it first, until a key pressed once the warning is up,
    in the window that shows it.  The pointer is put in the screen's corner
    first, away from the menus (an entry under it shows highlighted once a
    menu sees it there, which a redrawn menu may not have done yet).  The
    space key is held (held) until the function's condition holds: the
    program has seen it.  The check of the condition, failing with the
    message, and the window, which has the keyboard's focus; what names the
    case in the step's text."""
    focused_window(proc, limit)
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
    picture_shows((what + ": " if what else "") + "the warning", box_shown, limit)
    # the keys go to the window that shows it
    window = focused_window(proc, limit)
    return check(held(["space"], until), message), window


class window_run:
    """The NABU PC started in a window on the program with the script
    (start_nabupc_window) for a with block, its output read (output, a
    program_output).  A window that never comes (subprocess.TimeoutExpired
    or IndexError in the block) fails the test; at the block's end the
    program is sent SIGTERM when the block set reached (not sent when it did
    not), and it must end with status 0; its status and output are kept
    (status, text).  Any other exception kills the program and goes on."""

    def __init__(self, program, roms, npz, folder, script, extra=(), limit=120):
        self.proc = start_nabupc_window(program, roms, npz, folder, script, extra)
        self.output = program_output(self.proc)
        self.limit = limit
        self.reached = False
        self.status = self.text = None

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        caught = kind is not None and issubclass(kind, (subprocess.TimeoutExpired, IndexError))
        if caught:
            check(False, "the window never came")
        elif kind is not None:
            # a fault of the test's own, which goes on: the program ends with it
            self.proc.kill()
            self.status, self.text = self.output.end(False, self.limit)
            return False
        self.status, self.text = self.output.end(self.reached, self.limit)
        check(self.status == 0, "SIGTERM ends the program with status 0, not %s: %s" % (self.status, self.text[-2000:]))
        return caught

    def past_the_warning(self, until, message):
        """past_the_warning for this run's program."""
        return past_the_warning(self.proc, until, message, limit=self.limit)


def screen_size():
    """The X screen's width and height."""
    out = subprocess.run(["xdotool", "getdisplaygeometry"], stdout=subprocess.PIPE, check=True).stdout.split()
    return int(out[0]), int(out[1])


def geometry(window, proc=None, limit=120):
    """The window's place and size on the screen: (x, y, width, height).
    With the program's process given, a window gone meanwhile (the program
    made another in its place) gives the program's window found again."""
    deadline = time.monotonic() + capped(limit)
    while True:
        status, out = _x_answer(["xdotool", "getwindowgeometry", "--shell", window], max(deadline - time.monotonic(), 1))
        if status == 0:
            fields = dict(line.split("=", 1) for line in out.decode().split())
            return int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])
        if proc is None:
            raise subprocess.CalledProcessError(status, "xdotool getwindowgeometry " + window)
        window = program_window(proc, deadline - time.monotonic())


def geometry_becomes(window, wanted, limit=120, proc=None):
    """Waits until the window's geometry passes the test; the geometry (a
    window gone meanwhile as geometry takes it)."""
    deadline = time.monotonic() + capped(limit)
    now = geometry(window, proc)
    while not wanted(now) and time.monotonic() < deadline:
        now = geometry(window, proc)
    return now


def program_window(proc, limit=120):
    """The program's first window shown on the screen, once the X server has
    it; its id.  Only shown windows count: before its own window the program
    may make a hidden one of a moment, the OpenGL probe, which has the
    program's id as well.  xdotool asks the server about each window in
    turn, and the probe gone between the server's list and the question
    ends the search with an X error: the search is made again, and so it is
    when the window found is gone by the time it is asked about once more.
    subprocess.TimeoutExpired or IndexError when it never comes."""
    deadline = time.monotonic() + capped(limit)
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            raise subprocess.TimeoutExpired("xdotool search", limit)
        if proc.poll() is not None:
            raise IndexError("the program ended without a window")
        status, found = _x_answer(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)], left)
        windows = found.split()
        if status == 0 and windows and window_there(windows[0].decode()):
            return windows[0].decode()


def window_there(window):
    """Whether the X server still has the window."""
    return _x_answer(["xdotool", "getwindowgeometry", window], 120)[0] == 0


def focused_window(proc, limit=120):
    """The program's first window shown on the screen (program_window),
    given the keyboard's focus; its id.  A window gone before it took the
    focus (the focus cannot be given, an X error) is looked for again.  A
    program may show a window of a moment before its own, which takes the
    focus with it when it goes: the window to type into is the one given
    the focus once the program's first picture is on the screen."""
    deadline = time.monotonic() + capped(limit)
    while True:
        window = program_window(proc, deadline - time.monotonic())
        if _x_answer(["xdotool", "windowfocus", "--sync", window], max(deadline - time.monotonic(), 1))[0] == 0:
            return window


def _unfiltered(data, width, height, channels):
    """A PNG's filtered rows (8-bit samples) as the plain rows they stand for."""
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = data[at]
        row = bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xff
            elif kind == 2:
                row[i] = (row[i] + up) & 0xff
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xff
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xff
        rows.append(bytes(row))
        previous = row
    return rows


def picture_frames(data):
    """The pictures of a PNG file, or the frames of an MNG movie, each as
    (width, height, RGB bytes); 8-bit grey, RGB, RGBA and palette pictures."""
    frames = []
    at = 8
    header = palette = None
    compressed = b""
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
            compressed = b""
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND" and header:
            width, height, depth, colour = header[:4]
            if depth != 8 or colour not in (0, 2, 3, 6):
                raise ValueError("picture kind %d/%d not read here" % (depth, colour))
            channels = {0: 1, 2: 3, 3: 1, 6: 4}[colour]
            rgb = bytearray()
            for row in _unfiltered(zlib.decompress(compressed), width, height, channels):
                for x in range(width):
                    sample = row[x * channels:(x + 1) * channels]
                    if colour == 0:
                        rgb += sample * 3
                    elif colour == 3:
                        rgb += palette[sample[0] * 3:sample[0] * 3 + 3]
                    else:
                        rgb += sample[:3]
            frames.append((width, height, bytes(rgb)))
            header = None
    return frames



def scripted_run(program, rompath, npz, folder, script, extra=(), limit=120):
    """vorn run headless and unthrottled on the NABU PC in FOLDER (made when
    missing) with the script of the program's own (written there as s.lua),
    on the network image npz (None: none), with the arguments extra: its
    exit status and output as text (finish)."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "s.lua"), "w") as f:
        f.write(script)
    image = ["-hcca", "hcca_local", "-npz", npz] if npz is not None else []
    args = ([program, "nabupc", "-rompath", rompath] + image + ["-video", "none", "-sound", "none", "-noreadconfig", "-nothrottle",
            "-autoboot_script", "s.lua"] + list(extra))
    proc = subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    _started.append(proc)
    return finish(proc, limit)


def snapshots_in(folder):
    """The snapshots a run saved in FOLDER's snap/nabupc, file bytes in the
    order of their names, but for those -burnin wrote."""
    shots = []
    shot_folder = os.path.join(folder, "snap", "nabupc")
    if os.path.isdir(shot_folder):
        for name in sorted(os.listdir(shot_folder)):
            if not name.startswith("burnin"):
                with open(os.path.join(shot_folder, name), "rb") as f:
                    shots.append(f.read())
    return shots


def picture_difference(a, b):
    """Where two PNG pictures differ: 'the same', or the pixels and rows."""
    if a == b:
        return "the same"
    if a is None or b is None:
        return "missing"
    (wa, ha, pa), (wb, hb, pb) = picture_frames(a)[0], picture_frames(b)[0]
    if (wa, ha) != (wb, hb):
        return "%d x %d against %d x %d" % (wa, ha, wb, hb)
    rows = [y for y in range(ha) if pa[y * wa * 3:(y + 1) * wa * 3] != pb[y * wa * 3:(y + 1) * wa * 3]]
    pixels = sum(1 for i in range(0, len(pa), 3) if pa[i:i + 3] != pb[i:i + 3])
    return "%d pixels in rows %d to %d differ" % (pixels, rows[0], rows[-1])

# the share of its CTest time a test takes before it ends itself
TEST_TIME_SHARE = 0.8


def within_test_time():
    """With the test's CTest time given (VORN_TEST_TIMEOUT, seconds), a
    watch that ends the test once TEST_TIME_SHARE of it has passed, with a
    FAIL line that names the step it is at (step), before CTest stops it
    without a word; the program and the busy loops the helpers started end
    with it."""
    timeout = os.environ.get("VORN_TEST_TIMEOUT")
    if not timeout:
        return
    limit = float(timeout) * TEST_TIME_SHARE

    main = threading.main_thread()

    def end():
        # where the test waits: its step, and the lines of the test's own
        # calls it is in
        frames = traceback.extract_stack(sys._current_frames().get(main.ident))
        here = [frame for frame in frames if frame.filename != __file__]
        print("FAIL: %s did not end within the test's %d s, waiting in: %s" % (_step[0] or "the test", limit,
              "; ".join("%s:%d %s" % (os.path.basename(frame.filename), frame.lineno, frame.line) for frame in here[-3:])), flush=True)
        for proc in _started:
            try:
                proc.kill()
            except OSError:
                pass
        os._exit(1)

    watch = threading.Timer(limit, end)
    watch.daemon = True
    watch.start()


@contextlib.contextmanager
def step(name):
    """A step of the test, named in the line printed as it ends (flushed)
    and in the line of a test that runs out of its time meanwhile."""
    _step[0] = name
    started = time.monotonic()
    try:
        yield
    finally:
        print("step done: %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
        _step[0] = None


def own_dev():
    """In a mount namespace of the caller's own (root): a tmpfs over /dev
    holding the nodes and links a run needs; true when it is this
    namespace's own.  Nothing is mounted unless the namespace is another
    than the one of the process that started this one (unshare --mount
    made it): a mount over /dev there would take the host's."""
    try:
        own = os.readlink("/proc/self/ns/mnt") != os.readlink("/proc/%d/ns/mnt" % os.getppid())
    except OSError:
        own = False
    if not own:
        return False
    host = os.stat("/dev").st_dev
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,mode=755", "vorn-test-dev", "/dev"]).returncode != 0:
        return False
    if os.stat("/dev").st_dev == host:
        return False
    for name, minor in (("null", 3), ("zero", 5), ("full", 7), ("random", 8), ("urandom", 9)):
        os.mknod("/dev/" + name, 0o666 | stat.S_IFCHR, os.makedev(1, minor))
    os.symlink("/proc/self/fd", "/dev/fd")
    for fd, name in enumerate(("stdin", "stdout", "stderr")):
        os.symlink("/proc/self/fd/%d" % fd, "/dev/" + name)
    os.mkdir("/dev/shm")
    os.mkdir("/dev/pts")
    return True


def program_arguments(nested_flags=("--inside",)):
    """The test's arguments: the flag of a run of the test again inside
    (one of nested_flags as the first argument, else None), and an object
    holding the program, the ROM path and the program image after it, each
    made absolute."""
    args = sys.argv[1:]
    nested = args[0] if args and args[0] in nested_flags else None
    if nested:
        args = args[1:]
    o = types.SimpleNamespace()
    o.program, o.rompath, o.npz = (os.path.abspath(a) for a in args[:3])
    return nested, o


# a run as another user, who may not write the test's own files
NOBODY = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")


def public_folder():
    """A folder every user may enter, for the runs as another user."""
    folder = tempfile.mkdtemp()
    os.chmod(folder, 0o755)
    return folder


def reachable_by_nobody(o):
    """Whether the runs as another user can start the program on hello."""
    done = subprocess.run(list(NOBODY) + ["test", "-x", o.program, "-a", "-r", o.npz, "-a", "-x", o.rompath],
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return done.returncode == 0


def through_a_reachable_mount(o):
    """The build seen at a folder every user may enter: a checkout below a
    folder only its owner may enter (a clone in a fresh mktemp folder) keeps
    the runs as another user from the program.  Run in a mount namespace of
    the test's own, so that the mount goes with it."""
    below = os.path.commonpath([o.program, o.rompath, o.npz])
    seen = public_folder()
    subprocess.run(["mount", "--bind", below, seen], check=True)
    o.program, o.rompath, o.npz = (os.path.join(seen, os.path.relpath(p, below)) for p in (o.program, o.rompath, o.npz))


def again_in_a_mount_namespace(test, args, limit, skip_said_inside=True):
    """The test file run again (as root) with args, in a mount namespace of
    its own so that what it mounts goes with it: its lines printed, each
    marked as the namespace's, and whether it passed a check.  False where
    no such namespace can be made (the caller skips), and, with
    skip_said_inside, where the run inside said SKIP: it could not hold its
    cases there."""
    done = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable, test] + list(args),
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=limit)
    text = done.stdout.decode(errors="replace")
    for line in text.splitlines():
        print("  inside: " + line.replace("FAIL:", "failed:"), flush=True)
    if (skip_said_inside and "SKIP" in text) or (done.returncode != 0 and "unshare:" in text):
        return False
    check(done.returncode == 0 and "all passed" in text,
          "the cases in a mount namespace of their own pass (status %d)" % done.returncode)
    return True


# a finalizer that loops with hooks off, run by a collection in a frame
# callback once the machine has run a second
LOOPING_FINALIZER = ('emu.register_frame_done(function()\n'
                     '  if not made and manager.machine.time:as_double() > 1 then made = true\n'
                     '    setmetatable({}, {__gc = function() print("finalizing") while true do end end})\n'
                     '    collectgarbage()\n'
                     '  end\n'
                     'end)\n')
