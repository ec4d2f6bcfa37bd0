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
  arrive, status 0 (10 where a busy host let the reader make too little
  room for the frame callback the signal met within the scripts' grace,
  which stops it there and says so; never the cut close's line).
- A finalizer that prints long lines without end, standard output on a
  pipe read 4 KiB every 5 ms (standard error on a pipe of its own), and
  Ctrl+C: the stop callback's lines arrive, and
  the close is given up at its bound (status 10) within the forced exit's
  5 s: what the loop goes on printing does not hold the exit, and what its
  reader did not get is said once, the count with what the reader got
  making what the loop wrote (its lines tallied in a file of its own);
  a loop the host let write nothing after the cut dropped nothing, and
  nothing is said.

- A write of 100 MB from a frame callback and from a stop callback,
  standard output on a pipe read 4 KiB every 5 ms, and Ctrl+C: the write
  is cut at the forced exit (status 3, 5 s after the signal, what the relay
  held by then handed over first), and the bytes said dropped, with those
  the reader got, make the write's (counted from what the script wrote,
  the rest the C library was still handing over included), and the
  machine's speed line where its end printed it once the cut let the
  write go.
- The same write from a stop callback with standard output on a terminal
  (Wine's console on a pty) read 1 KiB every 2 ms, standard error on a pipe
  of its own or on the terminal too: the write is cut at the forced exit
  (status 3), and the line that says what was dropped comes on standard
  error, its count with what reached the terminal the write's (give or
  take the piece of up to 4 KiB the console was writing at the end), and
  the forced exit's line says the running machine did not end.
- A finalizer the collector runs in a stop callback, printing without end,
  and Ctrl+C: the forced exit ends the run.

The cases are those of tests/osd/program/exiting_console_program_test.py,
run with vorn.exe (a pipe is what Wine makes a Windows pipe of; a terminal
is Wine's console, relayed as a pipe is).

Usage: console_exit_test.py WINE VORN_EXE BUILD_FOLDER
"""

import os
import re
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "osd", "program"))
from program_test_support import check, run_checks, side_by_side  # noqa: E402
import exiting_console_program_test as console  # noqa: E402

# the relay's piece: one the console was still writing when the process
# ended is counted dropped whole, though the console may have passed on a
# part of it
WRITE_PIECE = 4096


def big_write_to_terminal(program, folder, npz, split):
    """100 MB from a stop callback to Wine's console on a terminal read 1 KiB
    every 2 ms (standard error on a pipe of its own, or on the terminal
    too), and Ctrl+C: cut at the forced exit, and what was dropped is said,
    counted from what the script wrote."""
    what = "100 MB from a stop callback to a terminal read 1 KiB every 2 ms, standard error on %s" % (
        "a pipe" if split else "the terminal")
    with console.script_folder(console.BIG_WRITES["a stop callback"]) as run_folder:
        running, status, took, waited, data, errors = console.run_to_end(console.command(program, folder, npz), run_folder,
                                                                         True, 1024, 0.002, [signal.SIGINT], split)
        check(running, "%s: the script writes and the reader reads" % what)
        said = (errors if split else data).decode(errors="replace").replace("\r\n", "\n")
        check(status == console.FORCED_STATUS and took is not None
              and console.FORCED_EXIT - 0.1 <= took and took - waited < console.FORCED_EXIT + console.ROOM,
              "%s: the write is cut at the forced exit, status 3, %.0f s after the signal, not %s after %s s (%.2f s of it "
              "its threads waited for a core): %r"
              % (what, console.FORCED_EXIT, status, took and round(took, 2), waited, said.split("\n")[-5:]))
        # the console wraps the terminal's lines at its width: the line is
        # matched up to its first wrap
        dropped = re.findall(r"Dropped ([\d,]+) bytes written to standard output", said)
        # and moves its cursor: what reached the terminal of the write is
        # its "y"s (on the terminal, with the few of the program's own lines)
        taken = data.count(b"y")
        count = int(dropped[0].replace(",", "")) if len(dropped) == 1 else None
        # the machine's end may print its speed line once the cut let the
        # write return: dropped too, or on the terminal
        extra = (taken + count - console.BIG) if count is not None else None
        check(extra is not None and 0 <= extra <= len(console.SPEED_LINE_LONGEST) + WRITE_PIECE,
              "%s: the bytes cut are said once, and with the %d the terminal got make the write's %d (and the speed "
              "line, and a piece the console was writing): %r" % (what, taken, console.BIG, [line for line in said.split("\n") if "Dropped" in line]))
        # the machine was still in the stop callback's write at the bound,
        # whatever the cut let it do after
        ends = [line for line in re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", said).split("\n") if "exit request, exiting" in line]
        check([line.strip() for line in ends] == ["The running machine did not end after the exit request, exiting"],
              "%s: the forced exit's line says the machine did not end: %r" % (what, ends))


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
            *[lambda split=split: big_write_to_terminal(program, folder, npz, split) for split in (True, False)],
            lambda: console.collected_finalizer(program, folder, npz, "vorn.exe, a pipe read 4 KiB every 5 ms",
                                                False, 4096, 0.005, [signal.SIGINT])]
    side_by_side(runs)


if __name__ == "__main__":
    run_checks(main)
