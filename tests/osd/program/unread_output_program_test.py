#!/usr/bin/env python3
"""Outputs whose reader does not read, in the program itself: each file the
NABU PC run writes (the WAV file, the printout, the debug log, the AVI and
MNG movies) is a FIFO that nobody has open, or one that the test holds open
without ever reading from it.  The run never
waits for such a reader: it says what it could not write and why, and ends
at its -seconds_to_run with status 0.  A FIFO whose reader keeps up gets
what a regular file gets.

The printout comes from a program of the test's own that prints "A" without
pause (some 20 KiB an emulated second), so that the pipe fills within
seconds.

Usage: unread_output_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ

Every step waits for the program's end or for the reader's; the time limit
only turns a hang into a failure.
"""

import os
import struct
import subprocess
import sys
import tempfile
import threading
import zipfile

from program_test_support import check, finish, read_bytes, run_checks

LIMIT = 60

# segment 1, loaded at 0x140D: jr to 0x140F, di, strobe idle high; then for
# ever: "A" into the printer latch, strobe low and high again, a pause of 8
# djnz turns for the 22 us the printer is busy
PRINTING = bytes([0x18, 0x00, 0xF3, 0x3E, 0x04, 0xD3, 0x00,
                  0x3E, 0x41, 0xD3, 0xB0, 0xAF, 0xD3, 0x00, 0x3E, 0x04, 0xD3, 0x00,
                  0x06, 0x08, 0x10, 0xFE, 0x18, 0xEF])

NO_READER = os.strerror(6)  # ENXIO: "No such device or address"
BEHIND = "the reader does not keep up"


def run(program, folder, rompath, npz, extra, seconds="3"):
    args = [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-seconds_to_run", seconds] + extra
    proc = subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return finish(proc, LIMIT)


class held_unread:
    """The FIFO open for reading, never read, until the block ends (none:
    nothing is held)."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK) if path else None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.fd is not None:
            os.close(self.fd)


class reader:
    """Reads the FIFO to its end on a thread of its own, from the moment the
    program opens it; the bytes once the block ends."""

    def __init__(self, path):
        self.path = path
        self.data = bytearray()
        self.thread = threading.Thread(target=self._read, daemon=True)

    def _read(self):
        fd = os.open(self.path, os.O_RDONLY)
        try:
            while True:
                chunk = os.read(fd, 65536)
                if not chunk:
                    return
                self.data += chunk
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


def wav_files(program, rompath, npz):
    with tempfile.TemporaryDirectory() as folder:
        fifo = os.path.join(folder, "w.wav")
        os.mkfifo(fifo)

        status, output = run(program, folder, rompath, npz, ["-wavwrite", "w.wav"])
        if ended("WAV to a FIFO nobody opened", status, output):
            check("Unable to create WAV file 'w.wav' (%s)" % NO_READER in output,
                  "WAV to a FIFO nobody opened: the open's reason is said: %s" % output[-600:])

        with held_unread(fifo):
            status, output = run(program, folder, rompath, npz, ["-wavwrite", "w.wav"])
        if ended("WAV to a FIFO nobody reads", status, output):
            check(said_once(output, "WAV recording stopped") and BEHIND in output,
                  "WAV to a FIFO nobody reads: the stop is said once, with its reason: %s" % output[-600:])

        # a reader that keeps up: the samples of a regular file's run; the
        # lengths, which a stream cannot have patched, are the largest
        with reader(fifo) as streamed:
            status, output = run(program, folder, rompath, npz, ["-wavwrite", "w.wav"])
        ended("WAV to a FIFO that is read", status, output)
        status, output = run(program, folder, rompath, npz, ["-wavwrite", "r.wav"])
        ended("WAV to a regular file", status, output)
        regular = read_bytes(os.path.join(folder, "r.wav")) or b""
        data = bytes(streamed.data)
        check(len(regular) > 44 + 65536 and data[44:] == regular[44:],
              "WAV to a FIFO that is read: the regular file's %d sample bytes, not %d" % (len(regular) - 44, len(data) - 44))
        check(data[:4] == b"RIFF" and struct.unpack_from("<I", data, 4)[0] == 0xFFFFFFFF
              and data[36:40] == b"data" and struct.unpack_from("<I", data, 40)[0] == 0xFFFFFFFF - 36,
              "WAV to a FIFO that is read: the stream's lengths are the largest: %r" % data[:44])


def printouts(program, rompath):
    with tempfile.TemporaryDirectory() as folder:
        npz = os.path.join(folder, "print.npz")
        with zipfile.ZipFile(npz, "w") as z:
            z.writestr("000001.nabu", PRINTING)
        fifo = os.path.join(folder, "p.txt")
        os.mkfifo(fifo)
        printer = ["-centronics", "printer", "-printout"]

        # the printout is opened for reading too, so a FIFO nobody opened
        # opens and fills as one nobody reads does
        for what, holder in [("printout to a FIFO nobody opened", None), ("printout to a FIFO nobody reads", fifo)]:
            with held_unread(holder):
                status, output = run(program, folder, rompath, npz, printer + ["p.txt"], seconds="8")
            if ended(what, status, output):
                check(said_once(output, "cannot write to printout") and BEHIND in output,
                      "%s: said once, with its reason: %s" % (what, output[-600:]))

        with reader(fifo) as streamed:
            status, output = run(program, folder, rompath, npz, printer + ["p.txt"], seconds="8")
        ended("printout to a FIFO that is read", status, output)
        check("cannot write" not in output, "printout to a FIFO that is read: no failure: %s" % output[-600:])
        status, output = run(program, folder, rompath, npz, printer + ["r.txt"], seconds="8")
        ended("printout to a regular file", status, output)
        regular = read_bytes(os.path.join(folder, "r.txt")) or b""
        check(len(regular) > 2 * 65536 and regular == b"A" * len(regular),
              "printout to a regular file: more than two pipes' worth of \"A\", not %d bytes" % len(regular))
        check(bytes(streamed.data) == regular,
              "printout to a FIFO that is read: the regular file's %d bytes, not %d" % (len(regular), len(streamed.data)))


def debug_logs(program, rompath, npz):
    with tempfile.TemporaryDirectory() as folder:
        # each line gives some 30 bytes of log: a few pipes' worth in all
        with open(os.path.join(folder, "cmds.txt"), "w") as f:
            f.write("print 12345678\n" * 20000 + "g\n")
        fifo = os.path.join(folder, "debug.log")
        os.mkfifo(fifo)
        debug = ["-debug", "-debugscript", "cmds.txt", "-debuglog"]

        status, output = run(program, folder, rompath, npz, debug, seconds="1")
        if ended("debug log to a FIFO nobody opened", status, output):
            check("Unable to open debug.log (%s)" % NO_READER in output,
                  "debug log to a FIFO nobody opened: the open's reason is said: %s" % output[-600:])

        with held_unread(fifo):
            status, output = run(program, folder, rompath, npz, debug, seconds="1")
        if ended("debug log to a FIFO nobody reads", status, output):
            check(said_once(output, "Error writing debug.log (%s)" % BEHIND),
                  "debug log to a FIFO nobody reads: said once, with its reason: %s" % output[-600:])


def movies(program, rompath, npz):
    for option, name in [("-aviwrite", "m.avi"), ("-mngwrite", "m.mng")]:
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, name)
            os.mkfifo(fifo)
            with held_unread(fifo):
                status, output = run(program, folder, rompath, npz, [option, fifo])
            what = "%s to a FIFO nobody reads" % option
            if ended(what, status, output):
                check(said_once(output, "Error recording movie") and BEHIND in output,
                      "%s: said once, with its reason: %s" % (what, output[-600:]))


def main():
    program, rompath, npz = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    wav_files(program, rompath, npz)
    printouts(program, rompath)
    debug_logs(program, rompath, npz)
    movies(program, rompath, npz)


if __name__ == "__main__":
    run_checks(main)
