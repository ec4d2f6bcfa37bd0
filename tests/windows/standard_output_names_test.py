#!/usr/bin/env python3
"""vorn.exe given the other hosts' names for standard output as an output,
under Wine: the NABU PC headless on hello.npz for one emulated second.

vorn.exe writes no output to standard output or error.  For each kind of
output that takes a name (-wavwrite, -aviwrite, -mngwrite, the final
snapshot through -snapname, -record, the printout), each name (/dev/stdout,
/dev/fd/1, \\dev\\stdout) and standard output on a pipe or redirected to a
file, and for WAV and AVI each other spelling that Wine takes to a Linux
standard stream (Z:\\dev\\stdout, //?/Z:/dev/stdout, /dev//stdout,
/proc/self/fd/1, /dev/stderr and others), and for every kind each name
that leads to one through Linux links (l_stdout -> /dev/stdout, l_stderr ->
/dev/stderr, l_fd1 -> /proc/self/fd/1, devdir/stdout with devdir -> /dev;
the links in the run's folder and in its snapshot and input folders, where
a name that is not rooted is judged; the snapshot's name rooted):

- the run ends with status 11 (3 for -record, which stops at its start),
  its line on standard error names the
  output and says that standard output is no output of vorn.exe;
- standard output gets nothing of the output;
- no file is made for the name: none in the run's folder nor its snapshot
  folder (beside the run's own: its configuration, its final snapshot), and none beside the Linux device Wine reaches through the name
  ("/dev/stdout.avi").

The runs reach Linux device names, so the test runs them in a private mount
namespace of its own (it starts itself again under unshare) whose /dev is
an overlay of the host's: a file a run made there would land in the
overlay, never in the host's /dev.  The test needs root for that.

Usage: standard_output_names_test.py WINE VORN_EXE BUILD_FOLDER
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "osd", "program"))
from program_test_support import check, run_checks  # noqa: E402

LIMIT = 420  # the whole test's, shared by its runs
REFUSED = "vorn.exe writes no output to standard output or error: name a file"

# (what, the options naming the output, the first words of its line, the
# status: a lost output's 11; an input recording that cannot be made stops
# the run at its start, a fatal error's 3)
CASES = [
    ("WAV", lambda name: ["-wavwrite", name], "Unable to create WAV file", 11),
    ("AVI", lambda name: ["-aviwrite", name], "Error creating", 11),
    ("MNG", lambda name: ["-mngwrite", name], "Error creating", 11),
    ("final snapshot", lambda name: ["-snapname", name], "Error creating snapshot file", 11),
    ("printout", lambda name: ["-centronics", "printer", "-printout", name], "Unable to open printout", 11),
    ("input recording", lambda name: ["-record", name], "", 3),
]
NAMES = ["/dev/stdout", "/dev/fd/1", "\\dev\\stdout"]
# the other spellings of a Linux standard stream, tried for WAV and AVI on a
# pipe
SPELLINGS = ["Z:\\dev\\stdout", "Z:/dev/stdout", "//?/Z:/dev/stdout", "\\\\?\\Z:\\dev\\stdout", "/dev//stdout",
             "/dev/./stdout", "/DEV/STDOUT", "/proc/self/fd/1", "/dev/stderr", "/dev/fd/2"]
# links to a Linux standard stream, made in the run's folder and in its
# snapshot and input folders, and the names that reach a stream through them
LINKS = {"l_stdout": "/dev/stdout", "l_stderr": "/dev/stderr", "l_fd1": "/proc/self/fd/1", "devdir": "/dev"}
LINKED_NAMES = ["l_stdout", "l_stderr", "l_fd1", "devdir/stdout"]
# set in the private namespace: the overlay's upper folder, which holds
# whatever a run made in /dev
PRIVATE_DEV = "VORN_TEST_PRIVATE_DEV"
PRIVATE_DEV_SETUP = r"""set -e
mount -t tmpfs tmpfs /mnt
mkdir /mnt/old /mnt/upper /mnt/work
mount --rbind /dev /mnt/old
mount -t overlay overlay -o lowerdir=/mnt/old,upperdir=/mnt/upper,workdir=/mnt/work /dev
for d in pts shm mqueue; do if [ -d /mnt/old/$d ]; then mount --rbind /mnt/old/$d /dev/$d; fi; done
export %s=/mnt/upper
exec "$@"
""" % PRIVATE_DEV


def beside_devices():
    return sorted(n for n in os.listdir("/dev") if n.startswith("stdout.") or n == "stdout.avi")


def made_files(folder):
    found = []
    for root, _, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, f), folder) for f in files if not os.path.islink(os.path.join(root, f))]
    # the run's own files (its configuration, its final snapshot
    # snap/nabupc/0000.png) are not of the name
    return sorted(f for f in found if "stdout" in f or "dev" in f or "fd" in f.split(os.sep))


def main():
    wine, exe, build = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    npz = os.path.join(build, "nabupc", "hello.npz")
    rompath = os.path.join(build, "roms") + ";" + build
    devices_before = beside_devices()
    deadline = time.monotonic() + LIMIT
    runs = []
    for what, options, first_words, status in CASES:
        every = what in ("WAV", "AVI")
        for name in (NAMES if every else NAMES[:1]):
            for redirected in ((False, True) if every else (False,)):
                runs.append((what, options, first_words, status, name, redirected))
        if every:
            runs += [(what, options, first_words, status, name, False) for name in SPELLINGS]
        runs += [(what, options, first_words, status, name, False) for name in LINKED_NAMES]
    for what, options, first_words, status, name, redirected in runs:
        limit = deadline - time.monotonic()
        if not check(limit > 0, "the runs did not end within %d s" % LIMIT):
            break
        how = "%s %s, standard output %s" % (what, name, "redirected to a file" if redirected else "on a pipe")
        with tempfile.TemporaryDirectory() as folder:
            if name in LINKED_NAMES:
                for place in (folder, os.path.join(folder, "snap"), os.path.join(folder, "inp")):
                    os.makedirs(place, exist_ok=True)
                    for link, target in LINKS.items():
                        os.symlink(target, os.path.join(place, link))
                if what == "final snapshot":
                    # a snapshot's name that is not rooted is a pattern in its folder
                    name = os.path.join(folder, name)
            args = wine.split() + [exe, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz,
                                   "-video", "none", "-sound", "none", "-noreadconfig", "-nothrottle",
                                   "-seconds_to_run", "1"] + options(name)
            out_path = os.path.join(folder, "..", os.path.basename(folder) + ".out")
            with open(out_path, "w+b") as out:
                try:
                    done = subprocess.run(args, cwd=folder, stdin=subprocess.DEVNULL,
                                          stdout=out if redirected else subprocess.PIPE,
                                          stderr=subprocess.PIPE, timeout=limit)
                except subprocess.TimeoutExpired:
                    check(False, "%s: the run did not end within the test's %d s" % (how, LIMIT))
                    continue
                out.seek(0)
                output = out.read() if redirected else done.stdout
            os.unlink(out_path)
            err = done.stderr.decode(errors="replace")
            lines = [line for line in err.splitlines() if REFUSED in line]
            check(done.returncode == status, "%s: status %d, not %d; standard error %r" % (how, done.returncode, status, err[-300:]))
            check(len(lines) == 1 and first_words in lines[0],
                  "%s: no line that refuses the name: %r" % (how, err[-300:]))
            check(len(output) < 200 and b"RIFF" not in output and b"\x89PNG" not in output and b"MNG" not in output,
                  "%s: standard output got %d bytes: %r" % (how, len(output), output[:40]))
            files = made_files(folder)
            check(not files, "%s: files made in the run's folder: %r" % (how, files))
            devices = beside_devices()
            if not check(devices == devices_before, "%s: made beside the device: %r" % (how, devices)):
                # such a file (a whole movie) is not left in /dev
                for name in set(devices) - set(devices_before):
                    path = os.path.join("/dev", name)
                    if os.path.isfile(path) and not os.path.islink(path):
                        os.unlink(path)
            print("%s: status %d, %s" % (how, done.returncode, lines[0] if lines else "no line"), flush=True)
    made = sorted(os.listdir(os.environ[PRIVATE_DEV]))
    check(not made, "files made in /dev (in the test's overlay, not the host's): %r" % made)


def in_a_private_dev():
    """Starts the test again in a mount namespace of its own whose /dev is
    an overlay; false where that cannot be made."""
    done = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", PRIVATE_DEV_SETUP, "sh",
                           sys.executable, os.path.abspath(__file__)] + sys.argv[1:])
    sys.exit(done.returncode)


if __name__ == "__main__":
    if PRIVATE_DEV not in os.environ:
        in_a_private_dev()
    run_checks(main)
