#!/usr/bin/env python3
"""Outputs to a pipe, in the program itself: each file the NABU PC run
writes (the WAV file, the printout, the debug log, the AVI and MNG movies)
is a FIFO, and so is standard output.

- A reader that reads, however unevenly (it rests a second at a time, opens
  a second late, takes one byte every 5 s for 15 s, or stands behind
  "(sleep 1; cat)"), gets every byte a regular file gets: the emulation
  waits for it.
- A reader that never reads, or a FIFO that nobody opens, loses the output
  after the ten seconds the README names: one line says so, without an
  internal code (and one before it says that the FIFO waits for its
  reader, once), and the run goes on to its end with the status of a run
  that lost an output, 11.
- SIGTERM or Ctrl+C while the emulation waits for a reader (of the WAV file
  or of standard output, where a script prints) ends the run in order
  within the exit's bounds: the WAV file's lengths complete, the
  configuration saved; status 0 where the console waited, 11 where the WAV
  file's reader lost its tail.
- -log naming a FIFO nobody opens is said with that reason and the run goes
  on; -record is needed from the start and ends the run, with the reason.
- SIGTERM or Ctrl+C while -log, -debuglog or -record waits for its FIFO's
  reader ends the run at once with status 3 (-record with a fatal error):
  no configuration and no other output is made.  While the WAV file's or a
  movie's FIFO waits, the run ends in order instead, without that output.
- -wavwrite /dev/stdout into a pipe carries the WAV file's bytes alone: the
  program's own lines go to standard error.
- An AVI, MNG or WAV recording into a FIFO whose reader reads it to its
  end, stopped with Ctrl+C, ends whole with status 0: the exit's writes
  wait for a reader that is reading, also one that takes a megabyte and
  then pauses 0.4 s or 1 s, as an encoder does.  A reader that takes
  nothing once the program exits is given up after the exit's patience
  (2 s), and the line says so.
- -burnin into a FIFO: the image is made on the way out, and the FIFO's
  reader has the exit's patience to open it; one nobody opens is lost
  within the exit's bounds (status 11), not at the forced exit.

The printout comes from a program of the test's own that prints "A" without
pause, the sound and pictures from busy.npz.

Usage: unread_output_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ

The readers' rests are the input; every step of the test itself waits for
the program's end, a reader's, or a FIFO's filling, and the time limits only
turn a hang into a failure.
"""

import concurrent.futures
import os
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

from program_test_support import check, finish, no_room, read_bytes, read_until, run_checks

LIMIT = 120
PATIENCE = 10  # seconds, as the README names them

# segment 1, loaded at 0x140D: jr to 0x140F, di, strobe idle high; then for
# ever: "A" into the printer latch, strobe low and high again, a pause of 8
# djnz turns for the 22 us the printer is busy
PRINTING = bytes([0x18, 0x00, 0xF3, 0x3E, 0x04, 0xD3, 0x00,
                  0x3E, 0x41, 0xD3, 0xB0, 0xAF, 0xD3, 0x00, 0x3E, 0x04, 0xD3, 0x00,
                  0x06, 0x08, 0x10, 0xFE, 0x18, 0xEF])

NO_READER = "nobody opened it for reading within %d seconds" % PATIENCE
WAITING = "waiting up to %d s for a reader of " % PATIENCE
# the status of a run that gave up an output
LOST = 11
IDLE = "its reader took nothing for %d seconds" % PATIENCE
# once the program is exiting, a reader has this long to take the next bytes
EXIT_PATIENCE = 2
EXITING = "its reader took nothing for %d seconds while the program was exiting" % EXIT_PATIENCE

# a script that prints a few KiB at every frame: standard output fills at
# once where nobody reads it
PRINTING_SCRIPT = 'emu.register_frame_done(function() for i = 1, 20 do print(string.rep("x", 200)) end end)\n'


def command(program, rompath, npz, seconds, extra):
    return [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-seconds_to_run", str(seconds)] + extra


def run(args, folder, stdout=subprocess.PIPE):
    proc = subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.STDOUT)
    return finish(proc, LIMIT)


def fill_the_rest(write_fd):
    """Fills what room a pipe or FIFO has left with bytes of the test's own,
    through its non-blocking write end, down to the last byte (a write of at
    most 4,096 bytes goes in whole or not at all)."""
    size = 65536
    while size >= 1:
        try:
            os.write(write_fd, bytes(size))
        except BlockingIOError:
            size //= 2


class held_unread:
    """The FIFO open for reading, never read, until the block ends."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        os.close(self.fd)


class reader:
    """Reads the FIFO to its end on a thread of its own: opened `late`
    seconds after the block begins, resting `rest` seconds after every
    `stretch` bytes, and, with `trickle` (count, every), first taking one
    byte every `every` seconds `count` times; the bytes once the block
    ends."""

    def __init__(self, path, late=0.0, stretch=None, rest=1.0, trickle=None):
        self.path, self.late, self.stretch, self.rest, self.trickle = path, late, stretch, rest, trickle
        self.data = bytearray()
        self.thread = threading.Thread(target=self._read, daemon=True)

    def _read(self):
        time.sleep(self.late)
        fd = os.open(self.path, os.O_RDONLY)
        since = 0
        try:
            for _ in range(self.trickle[0] if self.trickle else 0):
                time.sleep(self.trickle[1])
                self.data += os.read(fd, 1)
            while True:
                chunk = os.read(fd, 65536)
                if not chunk:
                    return
                self.data += chunk
                since += len(chunk)
                if self.stretch and since >= self.stretch:
                    time.sleep(self.rest)
                    since = 0
        finally:
            os.close(fd)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        # a program that never opened the FIFO leaves the reader waiting in
        # its open: a writer of the test's own lets it see the end
        if self.thread.is_alive():
            try:
                os.close(os.open(self.path, os.O_WRONLY | os.O_NONBLOCK))
            except OSError:
                pass
        self.thread.join(LIMIT)


def said_once(output, text):
    return sum(1 for line in output.splitlines() if text in line) == 1


def ended(what, status, output):
    return check(status == 0, "%s: the run ends at its time with status 0, not %s: %s" % (what, status, output[-600:]))


def lost(what, status, output):
    return check(status == LOST, "%s: the run ends at its time with the status of a lost output, %d, not %s: %s"
                 % (what, LOST, status, output[-600:]))


def waited_once(what, output, name):
    """The wait for the FIFO's reader is said once, naming the FIFO, and no
    other wait is."""
    waits = [line for line in output.splitlines() if WAITING in line]
    check(len(waits) == 1 and waits[0].startswith(WAITING) and waits[0].endswith(name),
          "%s: the wait for the reader of %s is said once: %r" % (what, name, waits))


def no_internal_code(what, output):
    check("stream:" not in output and "generic:" not in output,
          "%s: the reason is said without an internal code: %s" % (what, output[-600:]))


def wav_lengths(data):
    return struct.unpack_from("<I", data, 4)[0], struct.unpack_from("<I", data, 40)[0]


class outputs:
    def __init__(self, program, rompath, npz):
        self.program, self.rompath, self.npz = program, rompath, npz
        self.busy = os.path.join(os.path.dirname(npz), "busy.npz")

    def vorn(self, seconds, extra, npz=None):
        return command(self.program, self.rompath, npz or self.busy, seconds, extra)

    # each case below runs in a folder of its own and may run beside the others

    def regular(self, seconds, extra, name, npz=None):
        """What a run of the same length writes to a regular file."""
        with tempfile.TemporaryDirectory() as folder:
            status, output = run(self.vorn(seconds, extra + [name], npz), folder)
            ended("%s to a regular file" % extra[-1], status, output)
            return read_bytes(os.path.join(folder, name)) or b""

    def streamed(self, seconds, extra, name, npz=None, **reading):
        """What a reader of a FIFO gets, read as `reading` says; the run's
        output."""
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, name)
            os.mkfifo(fifo)
            with reader(fifo, **reading) as got:
                status, output = run(self.vorn(seconds, extra + [fifo], npz), folder)
            ended("%s to a FIFO read %r" % (extra[-1], reading), status, output)
            return bytes(got.data), output

    def unread(self, seconds, extra, name, npz=None, opened=True, extra_after=None):
        """A FIFO held open and never read (or never opened): the run's
        status and output, and how long it took.  The FIFO's path ends the
        options, or, with extra_after, the FIFO has the name the program
        gives the file and extra_after ends them."""
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, name)
            os.mkfifo(fifo)
            args = self.vorn(seconds, extra + (extra_after if extra_after is not None else [fifo]), npz)
            start = time.monotonic()
            if opened:
                with held_unread(fifo):
                    status, output = run(args, folder)
            else:
                status, output = run(args, folder)
            took = time.monotonic() - start
            # the FIFO is the user's own: it is neither removed nor replaced
            check(os.path.exists(fifo) and stat.S_ISFIFO(os.stat(fifo).st_mode),
                  "%s to a FIFO nobody %s: the FIFO is left as it was" % (" ".join(extra + (extra_after or [])), "reads" if opened else "opens"))
            return status, output, took


# Each *_cases function makes its regular file's reference first (a run of
# a fraction of a second) and gives back its cases, each a run in a folder of
# its own.  The cases spend their time waiting for a reader's rests or its
# patience, so main runs all of them side by side.

def wav_cases(o):
    seconds = 20
    regular = o.regular(seconds, ["-wavwrite"], "r.wav")
    check(len(regular) == 44 + seconds * 48000 * 4 and wav_lengths(regular) == (len(regular) - 8, len(regular) - 44),
          "WAV to a regular file: 20 s of 48 kHz stereo, sized at close: %d bytes, lengths %r" % (len(regular), wav_lengths(regular or bytes(44))))

    def same_samples(what, data):
        # the stream's lengths, which cannot be patched, say "to its end"
        check(len(data) == len(regular) and data[44:] == regular[44:],
              "%s: the regular file's %d sample bytes and nothing else, not %d" % (what, len(regular) - 44, len(data) - 44))
        check(data[:4] == b"RIFF" and wav_lengths(data) == (0xFFFFFFFF, 0xFFFFFFFF - 36),
              "%s: the stream's lengths are the largest: %r" % (what, data[:44]))

    def streamed(what, reading):
        data, output = o.streamed(seconds, ["-wavwrite"], "w.wav", **reading)
        same_samples(what, data)
        check("WAV recording stopped" not in output and "Unable" not in output, "%s: no failure: %s" % (what, output[-600:]))

    def to_standard_output():
        # standard output itself, into a reader that starts a second late;
        # the program's own lines go to standard error
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "out.wav")
            shell = " ".join("'%s'" % a for a in o.vorn(seconds, ["-wavwrite", "/dev/stdout"])) + " 2>err.txt | (sleep 1; cat > out.wav)"
            proc = subprocess.Popen(["sh", "-c", shell], cwd=folder, stdin=subprocess.DEVNULL)
            proc.wait(LIMIT)
            same_samples("WAV to /dev/stdout into (sleep 1; cat)", read_bytes(out) or b"")
            err = (read_bytes(os.path.join(folder, "err.txt")) or b"").decode(errors="replace")
            check("Average speed" in err, "WAV to /dev/stdout: the program's own lines are on standard error: %r" % err[-600:])

    def unread():
        status, output, took = o.unread(seconds, ["-wavwrite"], "w.wav")
        if lost("WAV to a FIFO nobody reads", status, output):
            check(said_once(output, "WAV recording stopped (%s)" % IDLE),
                  "WAV to a FIFO nobody reads: the stop is said once, with its reason: %s" % output[-600:])
            check(took >= PATIENCE, "WAV to a FIFO nobody reads: given up after the patience, not after %.1f s" % took)
        no_internal_code("WAV to a FIFO nobody reads", output)

    def unopened():
        status, output, took = o.unread(seconds, ["-wavwrite"], "w.wav", opened=False)
        if lost("WAV to a FIFO nobody opens", status, output):
            check(said_once(output, "Unable to create WAV file") and NO_READER in output,
                  "WAV to a FIFO nobody opens: the reason is said: %s" % output[-600:])
            waited_once("WAV to a FIFO nobody opens", output, "w.wav")
            check(took >= PATIENCE, "WAV to a FIFO nobody opens: waited out the patience, not %.1f s" % took)

    def closing():
        # a reader that takes the first bytes and closes its end
        what = "WAV to a reader that closes"
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "w.wav")
            os.mkfifo(fifo)

            def take():
                fd = os.open(fifo, os.O_RDONLY)
                os.read(fd, 4096)
                os.close(fd)
            taking = threading.Thread(target=take)
            taking.start()
            status, output = run(o.vorn(3, ["-wavwrite", fifo]), folder)
            taking.join(LIMIT)
        if lost(what, status, output):
            check(said_once(output, "WAV recording stopped (Broken pipe)"), "%s: the stop is said once, with its reason: %s" % (what, output[-600:]))

    # any byte taken is progress: the writer hands over blocks of 3,840
    # bytes, for which one byte taken leaves no room
    return [lambda: streamed("WAV to a reader resting 1 s after every 400 KB", dict(stretch=400000)),
            lambda: streamed("WAV to a reader taking a byte every 5 s three times", dict(trickle=(3, 5.0))),
            lambda: streamed("WAV to a reader opening 1 s late", dict(late=1.0)),
            to_standard_output, unread, unopened, closing]


def signal_while_waiting(o, sig, case):
    """SIGTERM or Ctrl+C while the emulation waits for a reader that takes
    nothing: the WAV file's own FIFO, or standard output where a script
    prints into a pipe nobody reads (the WAV file is then a regular one)."""
    what = "%s while waiting for %s" % (signal.Signals(sig).name, case)
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "print.lua"), "w") as f:
            f.write(PRINTING_SCRIPT)
        fifo = os.path.join(folder, "w.wav")
        # the test keeps a write end of its own, to see when the pipe is full
        if case == "the WAV file's reader":
            os.mkfifo(fifo)
            held = held_unread(fifo)
            ends = [held.fd, os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)]
            stdout = subprocess.DEVNULL
            extra = ["-wavwrite", fifo]
        else:
            held = None
            ends = list(os.pipe())
            stdout = ends[1]
            extra = ["-wavwrite", "r.wav", "-autoboot_script", "print.lua"]
        with open(os.path.join(folder, "err.txt"), "wb") as err:
            proc = subprocess.Popen(o.vorn(60, extra), cwd=folder, stdin=subprocess.DEVNULL, stdout=stdout, stderr=err)
        try:
            # no room for the test's write may still leave room for the
            # program's last bytes, which it then ends with whole on a slow
            # host: the test fills the rest, so that what the program writes
            # next waits for the reader
            if check(no_room(ends[1], LIMIT), "%s: the pipe fills" % what):
                if held:
                    fill_the_rest(ends[1])
                sent = time.monotonic()
                proc.send_signal(sig)
                status = proc.wait(LIMIT)
                took = time.monotonic() - sent
                # the WAV file's reader lost what it had no room for; the
                # console's is not an output.  Either status is that of an
                # exit within its bounds (the forced one's is 3)
                expected = LOST if held else 0
                check(status == expected, "%s: ends in order with status %d, not %s (%.1f s after it)" % (what, expected, status, took))
            else:
                proc.kill()
                proc.wait()
        finally:
            for end in ends:
                os.close(end)
        output = (read_bytes(os.path.join(folder, "err.txt")) or b"").decode(errors="replace")
        check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), "%s: the configuration is saved: %s" % (what, output[-600:]))
        if held is None:
            wav = read_bytes(os.path.join(folder, "r.wav")) or bytes(44)
            check(len(wav) > 44 and wav_lengths(wav) == (len(wav) - 8, len(wav) - 44),
                  "%s: the WAV file's lengths are complete: %d bytes, %r" % (what, len(wav), wav_lengths(wav)))
        else:
            check(said_once(output, "WAV recording stopped (%s)" % EXITING),
                  "%s: the stop is said once, with its reason: %s" % (what, output[-600:]))


def signal_while_opening(o, sig, option):
    """SIGTERM or Ctrl+C while an output's FIFO waits for its reader to open
    it, once the program has said that it waits.  The logs and the input
    recording are opened before the machine starts: the run ends at once,
    status 3 (the recording with a fatal error), and nothing else is made.
    The WAV file and the movies are opened by the running machine: the run
    ends in order without them."""
    what = "%s while %s waits for its reader" % (signal.Signals(sig).name, option)
    names = {"-log": "error.log", "-debuglog": "debug.log", "-record": os.path.join("inp", "f.inp"),
             "-wavwrite": "w.wav", "-aviwrite": "m.avi", "-mngwrite": "m.mng"}
    before_the_machine = option in ("-log", "-debuglog", "-record")
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "inp"))
        fifo = os.path.join(folder, names[option])
        os.mkfifo(fifo)
        extra = {"-log": ["-log", "-wavwrite", "r.wav"], "-debuglog": ["-debug", "-debuglog", "-wavwrite", "r.wav"],
                 "-record": ["-record", "f.inp", "-wavwrite", "r.wav"], "-wavwrite": ["-wavwrite", fifo],
                 "-aviwrite": ["-aviwrite", fifo, "-wavwrite", "r.wav"], "-mngwrite": ["-mngwrite", fifo, "-wavwrite", "r.wav"]}[option]
        proc = subprocess.Popen(o.vorn(3, extra, o.npz), cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)
        came, seen = read_until(proc, WAITING, LIMIT)
        if check(came, "%s: the wait is said: %s" % (what, seen[-600:])):
            proc.send_signal(sig)
        status, output = finish(proc, LIMIT)
        output = seen + output
        made = sorted(os.path.relpath(os.path.join(top, f), folder) for top, _, files in os.walk(folder) for f in files)
        if before_the_machine:
            check(status == 3, "%s: ends at once with status 3, not %s: %s" % (what, status, output[-600:]))
            check("Fatal error" in output if option == "-record" else "exiting" in output,
                  "%s: %s: %s" % (what, "a fatal error" if option == "-record" else "an exit at once", output[-600:]))
            check(made == [names[option]], "%s: no configuration and no other output is made: %s" % (what, made))
        else:
            check(status == LOST, "%s: ends in order without the output, status %d, not %s: %s" % (what, LOST, status, output[-600:]))
            check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), "%s: the configuration is saved: %s" % (what, made))
            if option != "-wavwrite":
                # the exit may come before the first samples
                wav = read_bytes(os.path.join(folder, "r.wav")) or b""
                check(len(wav) >= 44 and wav_lengths(wav) == (len(wav) - 8, len(wav) - 44),
                      "%s: the other outputs are completed: %d bytes, %r" % (what, len(wav), wav_lengths(wav)))
        no_internal_code(what, output)


def printout_cases(o, shared):
    npz = os.path.join(shared, "print.npz")
    with zipfile.ZipFile(npz, "w") as z:
        z.writestr("000001.nabu", PRINTING)
    printer = ["-centronics", "printer", "-printout"]
    seconds = 8

    reference = o.regular(seconds, printer, "r.txt", npz)
    check(len(reference) > 2 * 65536 and reference == b"A" * len(reference),
          "printout to a regular file: more than two pipes' worth of \"A\", not %d bytes" % len(reference))

    def streamed(what, reading):
        data, output = o.streamed(seconds, printer, "p.txt", npz, **reading)
        check(data == reference, "%s: the regular file's %d bytes, not %d" % (what, len(reference), len(data)))
        check("cannot write" not in output, "%s: no failure: %s" % (what, output[-600:]))

    # the printout is opened for reading too, so a FIFO nobody opened
    # opens and fills as one nobody reads does
    def unread(what):
        status, output, took = o.unread(seconds, printer, "p.txt", npz)
        if lost(what, status, output):
            check(said_once(output, "cannot write to printout") and IDLE in output,
                  "%s: said once, with its reason: %s" % (what, output[-600:]))
        no_internal_code(what, output)

    # a FIFO nobody opens waits the patience once, as the other outputs'
    # do, and says so; so does hello's printout, smaller than a pipe
    def unopened(what, program):
        status, output, took = o.unread(seconds, printer, "p.txt", program, opened=False)
        if lost(what, status, output):
            check(said_once(output, "Unable to open printout") and NO_READER in output,
                  "%s: said once, with its reason: %s" % (what, output[-600:]))
            waited_once(what, output, "p.txt")
            check(took < 2 * PATIENCE, "%s: the patience is waited once, not for %.1f s" % (what, took))
        no_internal_code(what, output)

    return [lambda: streamed("printout to a reader resting 1 s after every 64 KiB", dict(stretch=65536)),
            lambda: streamed("printout to a reader opening 1 s late", dict(late=1.0)),
            lambda: unread("printout to a FIFO nobody reads"),
            lambda: unopened("printout to a FIFO nobody opens", npz),
            lambda: unopened("hello's printout to a FIFO nobody opens", o.npz)]


def debug_log_cases(o, shared):
    # each line gives some 30 bytes of log: many pipes' worth in all
    script = os.path.join(shared, "cmds.txt")
    with open(script, "w") as f:
        f.write("print 12345678\n" * 20000 + "g\n")
    debug = ["-debug", "-debugscript", script, "-debuglog"]

    def logged(reading=None, opened=None):
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "debug.log")
            args = o.vorn(1, debug, o.npz)
            if reading is None and opened is None:
                status, output = run(args, folder)
                ended("debug log to a regular file", status, output)
                return read_bytes(fifo) or b"", output, status
            os.mkfifo(fifo)
            if reading is not None:
                with reader(fifo, **reading) as got:
                    status, output = run(args, folder)
                return bytes(got.data), output, status
            if opened:
                with held_unread(fifo):
                    status, output = run(args, folder)
            else:
                status, output = run(args, folder)
            return b"", output, status

    reference, _, _ = logged()
    check(len(reference) > 4 * 65536, "debug log to a regular file: many pipes' worth, not %d bytes" % len(reference))

    def streamed(what, reading):
        data, output, status = logged(reading=reading)
        ended(what, status, output)
        check(data == reference, "%s: the regular file's %d bytes, not %d" % (what, len(reference), len(data)))

    def unread():
        data, output, status = logged(opened=True)
        if lost("debug log to a FIFO nobody reads", status, output):
            check(said_once(output, "Error writing debug.log (%s)" % IDLE),
                  "debug log to a FIFO nobody reads: said once, with its reason: %s" % output[-600:])

    def unopened():
        data, output, status = logged(opened=False)
        if lost("debug log to a FIFO nobody opens", status, output):
            check(said_once(output, "Unable to open debug.log (%s)" % NO_READER),
                  "debug log to a FIFO nobody opens: the reason is said: %s" % output[-600:])
            waited_once("debug log to a FIFO nobody opens", output, "debug.log")

    return [lambda: streamed("debug log to a reader resting 1 s after every 200 KB", dict(stretch=200000)),
            lambda: streamed("debug log to a reader opening 1 s late", dict(late=1.0)),
            unread, unopened]


def movie_cases(o):
    cases = []
    # an AVI frame is some 800 KB: 1 s of it rests every 16 MB, 3 s of MNG
    # every 400 KB
    for option, name, seconds, stretch in [("-aviwrite", "m.avi", 1, 16 << 20), ("-mngwrite", "m.mng", 3, 400000)]:
        with tempfile.TemporaryDirectory() as folder:
            status, output = run(o.vorn(seconds, [option, os.path.join(folder, name)]), folder)
            ended("%s to a regular file" % option, status, output)
            reference = read_bytes(os.path.join(folder, name)) or b""

        def streamed(option=option, name=name, seconds=seconds, stretch=stretch, reference=reference):
            what = "%s to a reader resting 1 s after every %d bytes" % (option, stretch)
            data, output = o.streamed(seconds, [option], name, stretch=stretch)
            check("Error recording movie" not in output, "%s: no failure: %s" % (what, output[-600:]))
            if option == "-mngwrite":
                check(len(reference) > 65536 and data == reference,
                      "%s: the regular file's %d bytes, not %d" % (what, len(reference), len(data)))
            else:
                # the counts and lengths an AVI's header gets at its end
                # cannot reach a stream; everything from its movie data on does
                movi = reference.find(b"movi")
                check(movi > 0 and len(data) == len(reference) and data[movi:] == reference[movi:],
                      "%s: the regular file's %d bytes from its movie data on, not %d" % (what, len(reference), len(data)))

        def unread(option=option, name=name, seconds=seconds):
            status, output, took = o.unread(seconds, [option], name)
            what = "%s to a FIFO nobody reads" % option
            if lost(what, status, output):
                check(said_once(output, "Error recording movie") and IDLE in output,
                      "%s: said once, with its reason: %s" % (what, output[-600:]))
            no_internal_code(what, output)

        def unopened(option=option, name=name, seconds=seconds):
            status, output, took = o.unread(seconds, [option], name, opened=False)
            what = "%s to a FIFO nobody opens" % option
            if lost(what, status, output):
                check(said_once(output, "Error creating movie (%s)" % NO_READER),
                      "%s: said once, with its reason: %s" % (what, output[-600:]))
                waited_once(what, output, name)
            no_internal_code(what, output)

        cases += [streamed, unread, unopened]
    return cases


def log_and_record_cases(o):
    def unopened_log():
        # the machine's log is an output like the debugger's: one nobody
        # opens is said with the reason, and the run goes on without it
        status, output, took = o.unread(1, [], "error.log", o.npz, opened=False, extra_after=["-log"])
        if lost("-log to a FIFO nobody opens", status, output):
            check(said_once(output, "Unable to open error.log (%s)" % NO_READER),
                  "-log to a FIFO nobody opens: the reason is said: %s" % output[-600:])
        no_internal_code("-log to a FIFO nobody opens", output)

    def unopened_record():
        # an input recording is needed from the start: one nobody opens is
        # a fatal error that says why
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "inp"))
            os.mkfifo(os.path.join(folder, "inp", "f.inp"))
            status, output = run(o.vorn(1, ["-record", "f.inp"], o.npz), folder)
            check(status not in (0, None) and "Fatal error" in output and NO_READER in output,
                  "-record to a FIFO nobody opens: fatal, with the reason: %s %s" % (status, output[-600:]))
            no_internal_code("-record to a FIFO nobody opens", output)

    def late_log():
        # a reader that comes a second after the program said it waits for
        # one gets the log (the log opens as the program starts, and a slow
        # start must not let the reader come first)
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "error.log")
            os.mkfifo(fifo)
            proc = subprocess.Popen(o.vorn(1, ["-log"], o.npz), cwd=folder, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            late = reader(fifo, late=1.0)
            said = bytearray()
            while WAITING.encode() not in said:
                chunk = proc.stdout.read1(4096)
                if not chunk:
                    break
                said += chunk
            with late:
                status, output = finish(proc, LIMIT)
            output = said.decode(errors="replace") + output
            ended("-log to a reader opening 1 s late", status, output)
            check("Unable to open error.log" not in output, "-log to a reader opening 1 s late: no failure: %s" % output[-600:])
            waited_once("-log to a reader opening 1 s late", output, "error.log")

    def burnin(late):
        # the burn-in image is made on the way out: its FIFO's reader has
        # the exit's patience to open it, and one that never does loses it
        # within the exit's bounds
        what = "-burnin to a FIFO %s" % ("whose reader opens once the wait is said" if late else "nobody opens")
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "snap", "nabupc", "burnin-screen.png")
            os.makedirs(os.path.dirname(fifo))
            os.mkfifo(fifo)
            proc = subprocess.Popen(o.vorn(1, ["-burnin"], o.npz), cwd=folder, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            came, seen = read_until(proc, "waiting up to %d s for a reader of " % EXIT_PATIENCE, LIMIT)
            check(came, "%s: the wait is said, with the exit's patience: %s" % (what, seen[-600:]))
            got = reader(fifo) if late else None
            if got:
                got.__enter__()
            status, output = finish(proc, LIMIT)
            if got:
                got.__exit__(None, None, None)
            output = seen + output
            check(os.path.exists(fifo) and stat.S_ISFIFO(os.stat(fifo).st_mode), "%s: the FIFO is left as it was" % what)
        if late:
            ended(what, status, output)
            data = bytes(got.data)
            check(data[:8] == b"\x89PNG\r\n\x1a\n" and data[-8:-4] == b"IEND", "%s: the reader gets the picture, %d bytes" % (what, len(data)))
        elif lost(what, status, output):
            check(said_once(output, "Error creating burn-in image nabupc/burnin-screen.png (nobody opened it for reading within %d seconds "
                            "while the program was exiting)" % EXIT_PATIENCE),
                  "%s: said once, with its reason: %s" % (what, output[-600:]))

    return [unopened_log, unopened_record, late_log, lambda: burnin(False), lambda: burnin(True)]


def stopped_while_read(o, option, name, ending, reading=None, had=200000):
    """A recording into a FIFO whose reader reads it to its end, stopped with
    Ctrl+C once the reader has had some of it (the usual way to end a
    recording into an encoder): the run ends whole with status 0, and the
    reader gets the file's end (`ending` among its last bytes).  With
    `reading`, the reader reads so (an encoder that takes a megabyte, then
    works on it), and the signal comes once it has had `had` bytes."""
    what = "%s to a reader that reads to the end%s, stopped with Ctrl+C" % (option, " (%r)" % reading if reading else "")
    with tempfile.TemporaryDirectory() as folder:
        fifo = os.path.join(folder, name)
        os.mkfifo(fifo)
        with reader(fifo, **(reading or {})) as got:
            proc = subprocess.Popen(o.vorn(600, [option, fifo]), cwd=folder, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            # a few frames of it have reached the reader
            begun = time.monotonic()
            while len(got.data) < had and proc.poll() is None and time.monotonic() - begun < LIMIT:
                time.sleep(0.01)
            proc.send_signal(signal.SIGINT)
            status, output = finish(proc, LIMIT)
        data = bytes(got.data)
    check(status == 0 and "Error" not in output,
          "%s: the run ends whole with status 0, not %s: %s" % (what, status, output[-600:]))
    check(ending in data[-65536:], "%s: the reader gets the file's end (%r), %d bytes" % (what, ending, len(data)))


def main():
    program, rompath, npz = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    o = outputs(program, rompath, npz)
    with tempfile.TemporaryDirectory() as shared:
        makers = [lambda: wav_cases(o), lambda: printout_cases(o, shared), lambda: debug_log_cases(o, shared),
                  lambda: movie_cases(o), lambda: log_and_record_cases(o)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(makers)) as pool:
            cases = [case for made in pool.map(lambda make: make(), makers) for case in made]
        # a signal and a waiting write meet in several runs each
        for sig in (signal.SIGTERM, signal.SIGINT):
            for case in ("the WAV file's reader", "standard output's reader"):
                for _ in range(3):
                    cases.append(lambda sig=sig, case=case: signal_while_waiting(o, sig, case))
            for option in ("-log", "-debuglog", "-record", "-wavwrite", "-aviwrite", "-mngwrite"):
                cases.append(lambda sig=sig, option=option: signal_while_opening(o, sig, option))
        # Ctrl+C meets a recording's writes to a reader that reads
        for option, name, ending in [("-aviwrite", "s.avi", b"idx1"), ("-mngwrite", "s.mng", b"MEND"),
                                     ("-wavwrite", "s.wav", b"")]:
            for _ in range(3):
                cases.append(lambda option=option, name=name, ending=ending: stopped_while_read(o, option, name, ending))
        # an encoder's way of reading: a megabyte, then a pause longer than
        # the console's moment (0.4 s) or as long as a second, the signal
        # amid its bursts
        for rest in (0.4, 1.0):
            cases.append(lambda rest=rest: stopped_while_read(o, "-aviwrite", "b.avi", b"idx1", dict(stretch=1 << 20, rest=rest),
                                                              had=3 << 20))
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(cases)) as pool:
            for done in [pool.submit(case) for case in cases]:
                done.result()


if __name__ == "__main__":
    run_checks(main)
