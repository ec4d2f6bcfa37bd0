#!/usr/bin/env python3
"""vorn.exe's outputs that fail, under Wine: the NABU PC headless on
hello.npz.

- A WAV file and an AVI movie over a file that is there, on a disk that
  fills part-way through the recording (a small tmpfs): the output is
  written in place, so the run ends with status 11, says that the
  recording stopped for the full disk and that the file holds what reached
  it of the new output and what it held is gone; and so it is: the file
  begins as the new output does and holds none of the old bytes.
- -wavwrite /dev/tty in a process with no terminal: status 11 and the
  host's reason in words ("No such device"), never a bare number or
  "Unknown error code".

The disk is a tmpfs mounted in a mount namespace of the test's own (it
starts itself again under unshare), so nothing of the host's is mounted
over.  The test needs root for that.  Wine's server opens the program's
files, so it must run in that namespace too: the test waits for a server
started before it to end, and for its own to end before it returns.

Usage: failing_outputs_test.py WINE VORN_EXE BUILD_FOLDER
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "osd", "program"))
from program_test_support import check, run_checks  # noqa: E402

LIMIT = 240  # each run's
IN_NAMESPACE = "VORN_TEST_OWN_MOUNTS"
OLD = b"the old bytes of the file, which the new output replaces\n" * 16
# the disk's size: a WAV file takes 192,000 bytes an emulated second, an
# uncompressed AVI far more, so three seconds fill it part-way
DISK = "256k"


def run(wine, exe, build, folder, options, seconds, new_session=False):
    npz = os.path.join(build, "nabupc", "hello.npz")
    rompath = os.path.join(build, "roms") + ";" + build
    args = wine.split() + [exe, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz,
                           "-video", "none", "-sound", "none", "-noreadconfig", "-nothrottle",
                           "-seconds_to_run", str(seconds)] + options
    try:
        done = subprocess.run(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=LIMIT, start_new_session=new_session)
    except subprocess.TimeoutExpired:
        return None, ""
    return done.returncode, done.stderr.decode(errors="replace").replace("\r\n", "\n")


def full_disk(wine, exe, build):
    # (what, the options, the line of the recording's failure, how the new
    # output begins); a movie's name is one in the snapshot folder
    cases = [("WAV", ["-wavwrite"], "WAV recording stopped (No space left on device)", b"RIFF"),
             ("AVI", ["-snapshot_directory", ".", "-aviwrite"], "Error recording movie", b"RIFF")]
    for what, options, stopped, begins in cases:
        with tempfile.TemporaryDirectory() as folder:
            disk = os.path.join(folder, "disk")
            os.mkdir(disk)
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + DISK, "tmpfs", disk], check=True)
            try:
                name = os.path.join("disk", "out." + what.lower())
                with open(os.path.join(folder, name), "wb") as old:
                    old.write(OLD)
                how = "%s over a file on a disk that fills part-way" % what
                status, err = run(wine, exe, build, folder, options + [name], 3)
                check(status == 11, "%s: status 11, not %s: %r" % (how, status, err[-400:]))
                check(stopped in err, "%s: the recording's failure is said: %r" % (how, err[-400:]))
                said = "%s holds what reached it of the new output: it was written in place, and what it held is gone" % name
                check(err.count(said) == 1, "%s: the line says once that what the file held is gone: %r" % (how, err[-400:]))
                with open(os.path.join(folder, name), "rb") as made:
                    held = made.read()
                check(held.startswith(begins) and OLD[:40] not in held,
                      "%s: the file holds the new output's %d bytes, none of the old: %r" % (how, len(held), held[:40]))
                print("%s: status %s, %d bytes kept" % (how, status, len(held)), flush=True)
            finally:
                subprocess.run(["umount", disk], check=True)


def no_terminal(wine, exe, build):
    how = "-wavwrite /dev/tty with no terminal"
    with tempfile.TemporaryDirectory() as folder:
        status, err = run(wine, exe, build, folder, ["-wavwrite", "/dev/tty"], 1, new_session=True)
        check(status == 11, "%s: status 11, not %s: %r" % (how, status, err[-400:]))
        check("Unable to create WAV file '/dev/tty' (No such device)" in err,
              "%s: the reason in words: %r" % (how, err[-400:]))
        print("%s: status %s" % (how, status), flush=True)


def wine_server_ended(wine):
    """Waits until the prefix's Wine server, if one runs, has ended."""
    server = os.path.join(os.path.dirname(wine.split()[0]), "wineserver")
    subprocess.run([server if os.path.exists(server) else "wineserver", "-w"], timeout=LIMIT)


def main():
    wine, exe, build = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    try:
        full_disk(wine, exe, build)
        no_terminal(wine, exe, build)
    finally:
        wine_server_ended(wine)


if __name__ == "__main__":
    if IN_NAMESPACE not in os.environ:
        os.environ[IN_NAMESPACE] = "1"
        wine_server_ended(sys.argv[1])
        sys.exit(subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                                 os.path.abspath(__file__)] + sys.argv[1:]).returncode)
    run_checks(main)
