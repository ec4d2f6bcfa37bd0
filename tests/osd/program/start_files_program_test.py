#!/usr/bin/env python3
"""What the program reads at start, when it is not what it should be: the
option files of the working folder (vorn.ini, plugin.ini, ui.ini), the
favourites, a category file and the translated system names linked to a
device that never ends, and a -state that names no file or a folder.  vorn runs the empty system for one
emulated second in a folder of the test's own; each run must start, end
with status 0, and say what it could not read and why.

Usage: start_files_program_test.py VORN_PROGRAM

Every step waits for the program to end; the time limit only turns a hang
into a failure.
"""

import errno
import os
import subprocess
import sys
import tempfile

from program_test_support import check, run_checks

LIMIT = 120


def run(program, folder, extra):
    args = [program, "-video", "none", "-sound", "none", "-seconds_to_run", "1", "-nothrottle"] + extra
    try:
        done = subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
    except subprocess.TimeoutExpired as expired:
        return None, (expired.output or b"").decode(errors="replace")
    return done.returncode, done.stdout.decode(errors="replace")


def endless_files(program):
    # each file, where the program looks for it, a link to a device that
    # gives bytes for ever: the name the message must give, and the ui.ini
    # that makes the program read it, if it needs one
    cases = [
        ("vorn.ini", "vorn.ini", None),
        ("plugin.ini", "plugin.ini", None),
        ("ui.ini", "ui.ini", None),
        (os.path.join("ui", "favorites.ini"), "favorites.ini", None),
        (os.path.join("folders", "genre.ini"), "genre.ini", None),
        ("names.lst", "names.lst", "system_names names.lst\nhistorypath .\n"),
    ]
    for device in ["/dev/zero", "/dev/urandom"]:
        for path, name, ui_ini in cases:
            with tempfile.TemporaryDirectory() as folder:
                os.makedirs(os.path.join(folder, os.path.dirname(path)), exist_ok=True)
                os.symlink(device, os.path.join(folder, path))
                if ui_ini:
                    with open(os.path.join(folder, "ui.ini"), "w") as f:
                        f.write(ui_ini)
                status, output = run(program, folder, [])
                what = "%s linked to %s" % (path, device)
                check(status == 0, "%s: the run starts and ends, status %s: %s" % (what, status, output[-600:]))
                # an option file past the bound is not applied at all (random
                # bytes could name options); a list keeps the entries before it
                ending = "none of it is applied" if name.endswith(".ini") and name not in ("favorites.ini", "genre.ini") else "the rest of it is not read"
                said = [line for line in output.splitlines() if "is longer than" in line and ending in line]
                check(len(said) >= 1, "%s: the bound is reported: %s" % (what, output[-600:]))
                check(name in output, "%s: the message names the file: %s" % (what, output[-600:]))


def ini_at_the_bound(program):
    # an INI file of exactly the bound is applied whole (it sets the run's
    # length, so a run that ignored it would not end); one byte more is not
    # applied at all.  The file is of long comment lines, or of the shortest
    # (about two million of them, read in a moment as the few long ones are)
    bound = 4 * 1024 * 1024
    head = "seconds_to_run 1\n"
    for size, applied, filler in [(bound, True, "#" + "x" * 99 + "\n"), (bound + 1, False, "#" + "x" * 99 + "\n"),
                                  (bound, True, "#\n"), (bound + 1, False, "#\n")]:
        with tempfile.TemporaryDirectory() as folder:
            lines = (size - 1 - len(head)) // len(filler)
            body = head + filler * lines
            body += "#" * (size - len(body) - 1) + "\n"
            assert len(body) == size
            with open(os.path.join(folder, "vorn.ini"), "w") as f:
                f.write(body)
            args = [program, "-video", "none", "-sound", "none", "-nothrottle"] + ([] if applied else ["-seconds_to_run", "1"])
            try:
                done = subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
                status, output = done.returncode, done.stdout.decode(errors="replace")
            except subprocess.TimeoutExpired as expired:
                status, output = None, (expired.output or b"").decode(errors="replace")
            what = "a vorn.ini of %d bytes in lines of %d" % (size, len(filler))
            check(status == 0, "%s: the run ends, status %s: %s" % (what, status, output[-600:]))
            refused = "is longer than" in output
            check(refused != applied, "%s: %s: %s" % (what, "applied" if applied else "refused", output[-600:]))


def missing_states(program):
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "sta", "___empty", "folder.sta"))
        for name, reason in [("missing", errno.ENOENT), ("folder", errno.EISDIR)]:
            status, output = run(program, folder, ["-noreadconfig", "-state_directory", "sta", "-state", name])
            check(status == 0, "-state %s: the machine boots and runs its second, status %s: %s" % (name, status, output))
            expected = "state ___empty/%s.sta was not loaded: %s" % (name, os.strerror(reason))
            check(expected in output, "-state %s: \"%s\" in %r" % (name, expected, output))


def main():
    program = os.path.abspath(sys.argv[1])
    missing_states(program)
    ini_at_the_bound(program)
    endless_files(program)


if __name__ == "__main__":
    run_checks(main)
