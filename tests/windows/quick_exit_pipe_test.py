#!/usr/bin/env python3
"""vorn.exe's console streams on pipes at a quick exit, under Wine: every
byte written before the exit reaches the pipe.

`vorn.exe -version` (and `-listfull nabupc`, a longer text) writes its text
and ends at once, while the thread that relays standard output may still
hold what it took from the program's own pipe.  Many such runs, four at a
time and each with standard output and error on pipes of their own, must
each print what the same run prints into a file (which is written straight,
not relayed), with status 0.

The runs go on until RUNS of each kind have ended or the test's own limit
(LIMIT seconds) is near; a run still going at the limit fails the test,
runs never started are only counted.

Usage: quick_exit_pipe_test.py WINE VORN_EXE BUILD_FOLDER
"""

import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "osd", "program"))
from program_test_support import check, run_checks  # noqa: E402

RUNS = 120
AT_ONCE = 4
LIMIT = 200


# Wine's own errors stay on (the suite's Wine runs turn all its messages
# off): a run that ends before the program could write says why on its
# standard error, which a failure prints
WINE_ERRORS = dict(os.environ, WINEDEBUG="err+all,fixme-all")


def to_file(program, args, folder):
    """The run's standard output written into a file: its bytes and status."""
    with tempfile.TemporaryFile(dir=folder) as out:
        status = subprocess.run(program + args, cwd=folder, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.DEVNULL, timeout=LIMIT, env=WINE_ERRORS).returncode
        out.seek(0)
        return out.read(), status


def main():
    wine, exe, folder = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    program = wine.split() + [exe]
    deadline = time.monotonic() + LIMIT
    for args in (["-version"], ["-listfull", "nabupc"]):
        what = "vorn.exe " + " ".join(args)
        expected, status = to_file(program, args, folder)
        print("%s into a file: %d bytes, status %d" % (what, len(expected), status), flush=True)
        if not check(status == 0 and expected, "%s into a file: status %d, %r" % (what, status, expected[-80:])):
            continue
        results = []  # (stdout, stderr, status); status None for a run still going at the limit
        lock = threading.Lock()

        def one_run():
            proc = subprocess.Popen(program + args, cwd=folder, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=WINE_ERRORS)
            try:
                out, err = proc.communicate(timeout=max(1.0, deadline - time.monotonic()))
                status = proc.returncode
            except subprocess.TimeoutExpired:
                proc.kill()
                out, err = proc.communicate()
                status = None
            with lock:
                results.append((out, err, status))

        started = 0
        # the second kind keeps a share of the limit for itself
        stop_at = deadline - (LIMIT / 2 if args == ["-version"] else 10)
        while started < RUNS and time.monotonic() < stop_at:
            batch = [threading.Thread(target=one_run) for _ in range(min(AT_ONCE, RUNS - started))]
            for thread in batch:
                thread.start()
            for thread in batch:
                thread.join()
            started += len(batch)
        empty = sum(1 for out, _, status in results if status == 0 and not out)
        wrong = [r for r in results if r[2] != 0 or r[0] != expected]
        print("%s into a pipe: %d runs, %d gave nothing, %d differ from the file's (%d not started within the test's limit)"
              % (what, len(results), empty, len(wrong), RUNS - started), flush=True)
        for out, err, status in wrong[:3]:
            check(False, "%s into a pipe: status %s, %d of %d bytes, the first ones %r, standard error %r"
                  % (what, status, len(out), len(expected), out[:60], err[-200:]))


if __name__ == "__main__":
    run_checks(main)
