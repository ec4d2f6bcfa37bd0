#!/usr/bin/env python3
"""What a failed output removes, and standard output beside it, through the
program itself: vorn runs the NABU PC headless on hello.npz for one
emulated second.

- A failure removes only a file the run made itself.  Standard output
  (/dev/stdout) whose reader is gone, or closed, and /dev/full stay as they
  are after a snapshot, a WAV file or a movie could not be written there;
  these run in a mount namespace of their own whose /dev is a tmpfs the
  test fills with its own nodes and links, so that a fault removes only
  those (they need root: without it they are skipped, and said so).
- A file that was there stays as it was until its replacement is complete:
  a snapshot, a WAV file or a movie over an existing file on a full disk
  leaves that file and nothing beside it; with room, the file takes the new
  picture, keeping its permissions, and a link to it stays a link.
- Standard output redirected to append (>> f) gets what a pipe gets, after
  what the file held.
- Two outputs named as standard output are refused at start with a line
  that says why.
- A movie's name is judged in the folder it is made in: a link in the
  working folder named like it changes nothing, one in the snapshot folder
  to /dev/stdout is standard output.

Usage: failed_output_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ
       (with --inside as its first argument: the part in the namespace)

Every step waits for the program's end; all runs share one time budget
well inside the test's CTest timeout, which only turns a hang into a
failure.
"""

import os
import stat
import subprocess
import tempfile
import time

from program_test_support import again_in_a_mount_namespace, check, own_dev, program_arguments, read_bytes, run_checks

BUDGET = 240
started = time.monotonic()


def remaining():
    return max(5.0, BUDGET - (time.monotonic() - started))


def step(text):
    print(text, flush=True)


def command(o, extra, seconds="1"):
    return [o.program, "nabupc", "-rompath", o.rompath, "-hcca", "hcca_local", "-npz", o.npz, "-video", "none",
            "-sound", "none", "-noreadconfig", "-nothrottle", "-seconds_to_run", seconds] + extra


def run(args, folder, stdout=subprocess.DEVNULL):
    done = subprocess.run(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE,
                          timeout=remaining())
    return done.returncode, done.stdout, done.stderr.decode(errors="replace")


def closed_standard_output(args):
    """The command with standard output closed, as a shell's >&- does."""
    return ["sh", "-c", 'exec "$@" >&-', "sh"] + args


def piped(o, extra, folder):
    """What standard output on a pipe gets."""
    status, out, err = run(command(o, extra), folder, subprocess.PIPE)
    return status, out, err


# the outputs that fail: (what, options naming `name`, the file's name
# in its folder when the name is "out")
OUTPUTS = [
    ("final snapshot", lambda name: ["-snapname", name], "out.png"),
    ("WAV file", lambda name: ["-wavwrite", name], "out"),
    ("AVI movie", lambda name: ["-aviwrite", name], "out.avi"),
    ("MNG movie", lambda name: ["-mngwrite", name], "out.mng"),
]


# ---------------------------------------------------------------- inside

def stdout_link_kept(what):
    check(os.path.islink("/dev/stdout") and os.readlink("/dev/stdout") == "/proc/self/fd/1",
          "%s: /dev/stdout stays the link it was" % what)
    if not os.path.islink("/dev/stdout"):
        # the next case starts with the link there again
        if os.path.lexists("/dev/stdout"):
            os.remove("/dev/stdout")
        os.symlink("/proc/self/fd/1", "/dev/stdout")


def full_disk(folder):
    """Fills the tmpfs mounted at the folder to its last byte."""
    with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
        for size in (65536, 4096, 1):
            try:
                while True:
                    f.write(b"\0" * size)
            except OSError:
                pass


def inside(o):
    if not own_dev():
        print("SKIP: no /dev of this namespace's own", flush=True)
        return
    with tempfile.TemporaryDirectory() as folder:
        # a reader that is gone: the pipe's read end is closed before the
        # program writes
        reader, writer = os.pipe()
        os.close(reader)
        try:
            status, _, err = run(command(o, ["-snapname", "/dev/stdout"]), folder, writer)
        finally:
            os.close(writer)
        step("snapshot to standard output whose reader is gone: %d" % status)
        check(status == 11, "snapshot to a standard output whose reader is gone: status 11, not %d: %r" % (status, err[-300:]))
        stdout_link_kept("snapshot to a standard output whose reader is gone")

        for what, options, _ in OUTPUTS:
            status, _, err = run(command(o, options("/dev/full")), folder)
            step("%s to /dev/full: %d" % (what, status))
            check(status == 11 and "No space left on device" in err,
                  "%s to /dev/full: status 11 with the host's reason, not %d: %r" % (what, status, err[-300:]))
            st = os.lstat("/dev/full") if os.path.lexists("/dev/full") else None
            check(st and stat.S_ISCHR(st.st_mode) and st.st_rdev == os.makedev(1, 7), "%s to /dev/full: the device node stays" % what)
            if not st:
                os.mknod("/dev/full", 0o666 | stat.S_IFCHR, os.makedev(1, 7))

        for what, options, _ in OUTPUTS:
            status, _, err = run(closed_standard_output(command(o, options("/dev/stdout"))), folder)
            step("%s to a closed standard output: %d" % (what, status))
            check(status == 11 and "Bad file descriptor" in err,
                  "%s to a closed standard output: status 11 with the reason, not %d: %r" % (what, status, err[-300:]))
            stdout_link_kept("%s to a closed standard output" % what)

    # a file that was there, on a full disk: it stays, and nothing is left
    # beside it
    with tempfile.TemporaryDirectory() as mount_point:
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=512k", "vorn-test-full", mount_point]).returncode != 0:
            check(False, "a small tmpfs for the full disk is mounted")
            return
        try:
            old = b"the file that was there\n"
            for _, _, name in OUTPUTS:
                with open(os.path.join(mount_point, name), "wb") as f:
                    f.write(old)
            full_disk(mount_point)
            for what, options, name in OUTPUTS:
                # the run's own folder, and the final snapshot's, have room
                with tempfile.TemporaryDirectory() as folder:
                    status, _, err = run(command(o, ["-snapshot_directory", folder] + options(os.path.join(mount_point, "out"))), folder)
                step("%s over an existing file on a full disk: %d" % (what, status))
                check(status == 11, "%s over an existing file on a full disk: status 11, not %d: %r" % (what, status, err[-300:]))
                check(read_bytes(os.path.join(mount_point, name)) == old,
                      "%s over an existing file on a full disk: the file stays as it was" % what)
                check("%s still holds what it held" % os.path.join(mount_point, name) in err,
                      "%s over an existing file on a full disk: the line says the file still holds what it held: %r" % (what, err[-300:]))
                left = sorted(set(os.listdir(mount_point)) - {"filler"} - {n for _, _, n in OUTPUTS})
                check(not left, "%s over an existing file on a full disk: nothing is left beside it: %r" % (what, left))
        finally:
            subprocess.run(["umount", mount_point])


# ---------------------------------------------------------------- outside

def replaced_with_room(o):
    with tempfile.TemporaryDirectory() as folder:
        snap = os.path.join(folder, "snap")
        os.mkdir(snap)
        real = os.path.join(snap, "real.png")
        with open(real, "wb") as f:
            f.write(b"old picture")
        os.chmod(real, 0o640)
        os.symlink("real.png", os.path.join(snap, "shot.png"))
        status, _, err = run(command(o, ["-snapshot_directory", snap, "-snapname", "shot"]), folder)
        step("snapshot over a link to an existing file: %d" % status)
        check(status == 0, "snapshot over an existing file: status 0, not %d: %r" % (status, err[-300:]))
        check(os.path.islink(os.path.join(snap, "shot.png")), "snapshot over a link: the link stays a link")
        check((read_bytes(real) or b"").startswith(b"\x89PNG\r\n\x1a\n"), "snapshot over a link: the file it names holds the new picture")
        check(stat.S_IMODE(os.stat(real).st_mode) == 0o640, "snapshot over an existing file: its permissions stay (%o)"
              % stat.S_IMODE(os.stat(real).st_mode))
        check(sorted(os.listdir(snap)) == ["real.png", "shot.png"], "snapshot over an existing file: nothing beside it: %r"
              % sorted(os.listdir(snap)))


def appended(o):
    for what, option in (("WAV file", "-wavwrite"), ("AVI movie", "-aviwrite")):
        with tempfile.TemporaryDirectory() as folder:
            status, wanted, err = piped(o, [option, "/dev/stdout"], folder)
            check(status == 0 and wanted, "%s to standard output on a pipe: status 0 and bytes (%d, %d)" % (what, status, len(wanted)))
            out = os.path.join(folder, "f")
            with open(out, "wb") as f:
                f.write(b"there before\n")
            with open(out, "ab") as f:
                status, _, err = run(command(o, [option, "/dev/stdout"]), folder, f)
            got = read_bytes(out) or b""
            step("%s to standard output appended to a file: %d, %d bytes (%d piped)" % (what, status, len(got), len(wanted)))
            check(status == 0, "%s appended: status 0, not %d: %r" % (what, status, err[-300:]))
            check(got == b"there before\n" + wanted, "%s appended: the file holds what it held and then what a pipe gets "
                  "(%d bytes, %d wanted)" % (what, len(got), len(wanted) + 13))


def two_to_standard_output(o):
    with tempfile.TemporaryDirectory() as folder:
        status, out, err = piped(o, ["-wavwrite", "/dev/stdout", "-aviwrite", "/dev/stdout"], folder)
        step("-wavwrite and -aviwrite both to standard output: %d" % status)
        check(status not in (0, 11) and "-wavwrite and -aviwrite" in err and "standard output" in err,
              "two outputs to standard output: refused with a line that says why, not %d: %r" % (status, err[-300:]))
        check(out == b"", "two outputs to standard output: nothing is written there (%d bytes)" % len(out))


def linked_names(o):
    with tempfile.TemporaryDirectory() as folder:
        snap = os.path.join(folder, "snap")
        os.mkdir(snap)
        # a link in the working folder: the movie's name is in the snapshot
        # folder, where it is a movie of its own
        os.symlink("/dev/stdout", os.path.join(folder, "l"))
        status, out, err = piped(o, ["-snapshot_directory", "snap", "-aviwrite", "l"], folder)
        # (snap/nabupc holds the timed run's final snapshot)
        step("-aviwrite l, l a link to /dev/stdout in the working folder: %d, %r" % (status, sorted(os.listdir(snap))))
        check(status == 0 and sorted(os.listdir(snap)) == ["l.avi", "nabupc"]
              and (read_bytes(os.path.join(snap, "l.avi")) or b"")[8:12] == b"AVI ",
              "a link in the working folder: the movie is snap/l.avi (%d, %r)" % (status, sorted(os.listdir(snap))))
        check(out == b"", "a link in the working folder: standard output carries no movie (%d bytes)" % len(out))

        # a link in the snapshot folder: that is standard output
        os.symlink("/dev/stdout", os.path.join(snap, "m"))
        status, out, err = piped(o, ["-snapshot_directory", "snap", "-aviwrite", "m"], folder)
        step("-aviwrite m, snap/m a link to /dev/stdout: %d, %r" % (status, sorted(os.listdir(snap))))
        check(status == 0 and out[:4] == b"RIFF" and out[8:12] == b"AVI ",
              "a link in the snapshot folder: standard output carries the movie (%d, %r)" % (status, out[:12]))
        check(sorted(os.listdir(snap)) == ["l.avi", "m", "nabupc"], "a link in the snapshot folder: no file is made beside it: %r"
              % sorted(os.listdir(snap)))


def main():
    nested, o = program_arguments()
    if nested:
        inside(o)
        return

    replaced_with_room(o)
    appended(o)
    two_to_standard_output(o)
    linked_names(o)

    if os.geteuid() != 0:
        step("SKIP: the cases with /dev nodes and a full disk need root")
        return
    if not again_in_a_mount_namespace(os.path.abspath(__file__), ["--inside", o.program, o.rompath, o.npz], remaining()):
        # a host that gives no mount namespace (a container without the
        # right to mount) cannot hold these cases safely
        step("SKIP: the cases with /dev nodes and a full disk need a mount namespace of their own")


if __name__ == "__main__":
    run_checks(main)
