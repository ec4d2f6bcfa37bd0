#!/usr/bin/env python3
"""The build's assembling step of the 6800-family programs: a program that
assembles gives its S-records and not a word on the build's log; one with an
error fails, shows the error with its line, and leaves no output.

Usage: assemble_test.py ASSEMBLE_SH CRASM GOOD_SOURCE
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import check, run_checks  # noqa: E402

LIMIT = 60


def assemble(script, crasm, source, folder):
    output = os.path.join(folder, "program.s19")
    run = subprocess.run(["sh", script, crasm, source, output, os.path.join(folder, "program.lst")],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=LIMIT)
    return run, output


def main():
    script, crasm, good = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        run, output = assemble(script, crasm, good, folder)
        check(run.returncode == 0, "a good program assembles: %r" % run.stderr)
        check(run.stdout == b"" and run.stderr == b"", "a good program prints nothing: %r %r" % (run.stdout, run.stderr))
        with open(output, "rb") as f:
            check(f.read(2) == b"S1", "the S-records are written")

    with tempfile.TemporaryDirectory() as folder:
        bad = os.path.join(folder, "bad.asm")
        with open(bad, "w") as f:
            f.write("\tcpu 6800\n\tcode\n* = $100\n\tnosuch $12\n")
        run, output = assemble(script, crasm, bad, folder)
        errors = run.stderr.decode(errors="replace")
        check(run.returncode != 0, "a program with an error fails")
        check(">>>>> 4 ERROR: Unknown" in errors and "nosuch $12" in errors, "the error is shown with its line: %r" % errors)
        check(not os.path.exists(output) and not os.path.exists(output + ".tmp"), "no S-records are left")


run_checks(main)
