#!/usr/bin/env python3
"""vorn.exe's console streams while the program exits, under Wine: the
NABU PC headless on hello.npz, a script printing long lines at every frame
and a stop callback printing numbered lines, then "END".

- Standard output on a pipe that is open and never read, and full, and
  standard error on a pipe that is read: Ctrl+C ends the run in order
  (status 0, the configuration written, not the forced exit's 3), the stop
  callback's line on standard error arrives, and the program says once how
  many bytes of standard output it dropped.
- Standard output on a pipe read 1 KiB every 10 ms, standard error on a
  pipe of its own: every line of the stop callback and its END arrive, the
  signal's line whole.  (Both streams on one pipe of the Linux side are
  two objects to Wine, which the program cannot tell for one; 2>&1 of a
  Windows shell hands it one object, whose two streams keep their order.)
- The same with a reader of 1 KiB every 25 ms: what the program's relay
  still holds when the machine has ended (its queue and its own pipe, some
  190 KiB) takes the reader longer than the close's bound, and the close
  waits for a reader that reads (status 0, not the cut close's 10).

- Standard output on a pipe read 1 KiB every 200 ms: the program sees
  what such a reader takes only a page at a time, and a reader that takes
  something is not given up: every line of the stop callback and its END
  arrive, status 0.
- A finalizer that prints long lines without end, standard output on a
  pipe read 4 KiB every 5 ms (standard error on a pipe of its own), and
  Ctrl+C: the stop callback's lines arrive, and
  the close is given up at its bound (status 10) within the forced exit's
  5 s: what the loop goes on printing does not hold the exit, and what its
  reader did not get is said.

- A write of 100 MB from a frame callback and from a stop callback,
  standard output on a pipe read 4 KiB every 5 ms, and Ctrl+C: the write
  is cut at the forced exit (status 3, 5 s after the signal, what the relay
  held by then handed over first), and the bytes said dropped, with those
  the reader got, make the write's (counted from what the script wrote,
  the rest the C library was still handing over included), and the
  machine's speed line where its end printed it once the cut let the
  write go.
- A finalizer the collector runs in a stop callback, printing without end,
  and Ctrl+C: the forced exit ends the run.

The cases are those of tests/osd/program/exiting_console_program_test.py,
run with vorn.exe (a pipe is what Wine makes a Windows pipe of; a terminal
is Wine's console, which is not relayed).

Usage: console_exit_test.py WINE VORN_EXE BUILD_FOLDER
"""

import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "osd", "program"))
from program_test_support import check, run_checks, side_by_side  # noqa: E402
import exiting_console_program_test as console  # noqa: E402


def main():
    wine, exe, folder = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    program = wine.split() + [exe]
    npz = os.path.join(folder, "nabupc", "hello.npz")
    runs = [lambda: console.unread_output(program, folder, npz),
            lambda: console.reading_console(program, folder, npz, "vorn.exe, a pipe read 1 KiB every 10 ms",
                                            False, 1024, 0.01, 200, split=True),
            lambda: console.reading_console(program, folder, npz, "vorn.exe, a pipe read 1 KiB every 25 ms",
                                            False, 1024, 0.025, 200, split=True),
            lambda: console.reading_console(program, folder, npz, "vorn.exe, a pipe read 1 KiB every 200 ms",
                                            False, 1024, 0.2, 100, split=True),
            lambda: console.looping_finalizer(program, folder, npz, "vorn.exe, a pipe read 4 KiB every 5 ms",
                                              False, 4096, 0.005, signal.SIGINT, split=True),
            *[lambda writer=writer: console.big_write(program, folder, npz, writer, sig=signal.SIGINT, relayed=True)
              for writer in ("a frame callback", "a stop callback")],
            lambda: console.collected_finalizer(program, folder, npz, "vorn.exe, a pipe read 4 KiB every 5 ms",
                                                False, 4096, 0.005, [signal.SIGINT])]
    side_by_side(runs)


if __name__ == "__main__":
    run_checks(main)
