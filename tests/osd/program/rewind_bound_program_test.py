#!/usr/bin/env python3
"""Rewind's capacity bounds what it holds, in the program itself: vorn runs
the NABU PC headless on vdp_fill (a fill of 20,480 bytes by the command
engine every frame, whose states carry the video chip's picture rows, 1.7 MB
each, beside ordinary ones where the changes draw the picture) under the
debugger, which steps 300 times 200 instructions from 3 s on, across some
eight frames; with -rewind each step captures a state.

- With -rewind_capacity 100 the run's peak resident memory passes that of
  the same run without rewind by no more than the capacity and three states
  (the list may pass its bound by less than one state, the next capture's
  storage is kept, and the chip keeps the rows a state takes): each state
  holds storage of its own size and counts it.
- With -rewind_capacity 1, whose megabyte no such state fits in, the
  first such capture says that its state does not fit and is not kept,
  nor any later one that does not fit, once for the run (a step captures
  at every step), and the run ends as ever.

A sanitized build keeps no quarantine of freed memory in these runs, and
its shadow memory (a byte for every eight the program touches) is counted
in the bound.

Usage: rewind_bound_program_test.py VORN_PROGRAM ROMPATH FILL_NPZ [--sanitized]

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import os
import subprocess
import sys
import tempfile

from program_test_support import _run_ended, check, run_checks

LIMIT = 120
STEPS = 300
CAPACITY = 100
# a state with the rows: the ordinary state and 626 rows of 544 pixels
ROWS_STATE = 1.8 * 1048576
SANITIZED = "--sanitized" in sys.argv[4:]


def run(program, rompath, npz, folder, extra):
    """Runs vorn in FOLDER stepping STEPS times from 3 s on: its status, output
    and peak resident memory in bytes."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "commands.txt"), "w") as f:
        f.write("gtime #3000\n" + "step 200\n" * STEPS + "quit\n")
    args = [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-debug", "-debugger", "none", "-debugscript", "commands.txt",
            "-seconds_to_run", "10"] + list(extra)
    with open(os.path.join(folder, "output.txt"), "w+b") as out:
        proc = subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                env=dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0"))
        # the child's own peak, which wait4 gives for it alone
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        _run_ended(proc, proc.returncode)
        out.seek(0)
        output = out.read().decode(errors="replace")
    return proc.returncode, output, usage.ru_maxrss * 1024


def main():
    program, rompath, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as top:
        status, output, plain = run(program, rompath, npz, os.path.join(top, "plain"), [])
        check(status == 0, "the run without rewind: status %s: %s" % (status, output[-400:]))
        status, output, rewound = run(program, rompath, npz, os.path.join(top, "rewind"),
                                      ["-rewind", "-rewind_capacity", str(CAPACITY)])
        check(status == 0, "the run with rewind: status %s: %s" % (status, output[-400:]))
        check("does not fit" not in output, "with %d MB no state is refused: %s" % (CAPACITY, output[-400:]))
        bound = (CAPACITY * 1048576 + 3 * ROWS_STATE) * (9 / 8 if SANITIZED else 1)
        print("rewind of %d MB: %.1f MB more than the run without it" % (CAPACITY, (rewound - plain) / 1048576))
        check(rewound - plain <= bound, "rewind of %d MB holds %.1f MB more than the run without it, not %.1f MB or less"
              % (CAPACITY, (rewound - plain) / 1048576, bound / 1048576))
        status, output, _ = run(program, rompath, npz, os.path.join(top, "small"), ["-rewind", "-rewind_capacity", "1"])
        check(status == 0, "the run with a rewind capacity of 1 MB: status %s: %s" % (status, output[-400:]))
        refusals = output.count("does not fit in the rewind capacity of 1048576 bytes; it is not kept, nor any later state that does not fit")
        check(refusals == 1, "with 1 MB the first state that does not fit says so, once for the run: %d lines in %d steps: %s"
              % (refusals, STEPS, output[-400:]))


if __name__ == "__main__":
    run_checks(main)
