#!/usr/bin/env python3
"""What an output, a state and the configuration leave of the file they are
written over, through the program itself: vorn runs the NABU PC headless on
hello.npz.

- An output over a file that is there replaces it by a rename only where
  the rename keeps what a write in place kept; otherwise it is written in
  place: a file of another owner keeps its owner and mode (root writing
  it), a file with a second link shows the output under both names, a file
  in a folder the runner may not write, another user's file in a sticky
  folder and a name with no room for a suffix are written, and the
  runner's own read-only file is refused ("Permission denied", status 11)
  and kept.
- A run killed while it records leaves a file beside the output; the next
  run removes it, and leaves one whose lock another holds.  Two runs that
  are each the first process of a PID namespace of their own write the same
  output together: both end 0, neither says the file was not replaced.
- The forced exit of a run whose AVI replaces a file says nothing of a
  file not replaced, and the file is the movie.
- A state over a device node or a FIFO is refused with a line and the node
  stays; a state or the configuration over a link keeps the link, and the
  file it names gets the bytes.
- error.log as a link to standard output, with a WAV file there too, is
  refused as two outputs on standard output are.
- In a mount namespace of its own (root): a file bind-mounted over the
  output's name, which the host will not rename over, is written in place;
  the debugger's `ss /dev/null` and a script's save to /dev/full leave the
  namespace's own device nodes as they are.

The cases with other owners, device nodes and mounts need root; without it
they are skipped and said so.  Where the checkout lies below a folder only
its owner may enter (a clone in a fresh mktemp folder), the runs as another
user reach the program through a mount of the build at a folder every user
may enter, in a mount namespace of the test's own.

Usage: replaced_files_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ
       (with --inside or --reached as its first argument: the parts in a
       namespace of their own)

Every step waits for an event (a line of output, a file made, the
program's end); the time limits only turn a hang into a failure.
"""

import fcntl
import os
import stat
import subprocess
import tempfile

from program_test_support import (LOOPING_FINALIZER, NOBODY, again_in_a_mount_namespace, check, finish, own_dev, program_arguments,
                                  reachable_by_nobody, read_bytes, run_checks, terminate, through_a_reachable_mount,
                                  wait_for_line, wait_until)

LIMIT = 60
OLD = b"O" * 5000


def step(text):
    print(text, flush=True)


def command(o, extra, seconds="1", throttled=False):
    return [o.program, "nabupc", "-rompath", o.rompath, "-hcca", "hcca_local", "-npz", o.npz, "-video", "none",
            "-sound", "none", "-noreadconfig", "-cfg_directory", "cfg", "-state_directory", "sta",
            "-snapshot_directory", "snap", "-seconds_to_run", seconds] + ([] if throttled else ["-nothrottle"]) + extra


def run(o, extra, folder, who=(), seconds="1"):
    done = subprocess.run(list(who) + command(o, extra, seconds), cwd=folder, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=LIMIT * 2)
    return done.returncode, done.stdout, done.stderr.decode(errors="replace")


def start(o, extra, folder, prefix=(), seconds="1", throttled=False):
    return subprocess.Popen(list(prefix) + command(o, extra, seconds, throttled), cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def is_wav(data):
    return bool(data) and data[:4] == b"RIFF" and data[8:12] == b"WAVE"


def beside(folder, name):
    return sorted(n for n in os.listdir(folder) if n.startswith(name + ".") and n.endswith(".tmp"))


# ---------------------------------------------------------------- outputs

def written_in_place(o):
    # (owner, mode, what is made, who runs, status, what the file holds)
    with tempfile.TemporaryDirectory() as top:
        os.chmod(top, 0o755)

        folder = os.path.join(top, "other")
        os.mkdir(folder)
        w = os.path.join(folder, "out.wav")
        with open(w, "wb") as f:
            f.write(OLD)
        os.chown(w, 1234, 1234)
        os.chmod(w, 0o640)
        status, _, err = run(o, ["-wavwrite", w], folder)
        st = os.stat(w)
        step("WAV by root over a 0640 file of uid 1234: %d, owner %d, mode %o" % (status, st.st_uid, stat.S_IMODE(st.st_mode)))
        check(status == 0 and is_wav(read_bytes(w)), "root over another's file: status 0 and the WAV, not %d: %r" % (status, err[-300:]))
        check((st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)) == (1234, 1234, 0o640),
              "root over another's file: its owner and mode stay (%d:%d %o)" % (st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)))

        folder = os.path.join(top, "linked")
        os.mkdir(folder)
        w = os.path.join(folder, "out.wav")
        with open(w, "wb") as f:
            f.write(OLD)
        os.link(w, os.path.join(folder, "other.wav"))
        status, _, err = run(o, ["-wavwrite", w], folder)
        step("WAV over a file with a second link: %d" % status)
        check(status == 0 and is_wav(read_bytes(w)) and read_bytes(w) == read_bytes(os.path.join(folder, "other.wav")),
              "a file with a second link: both names show the WAV (%d): %r" % (status, err[-300:]))

        folder = os.path.join(top, "own")
        os.mkdir(folder)
        os.chown(folder, 65534, 65534)
        w = os.path.join(folder, "out.wav")
        with open(w, "wb") as f:
            f.write(OLD)
        os.chown(w, 65534, 65534)
        os.chmod(w, 0o444)
        status, _, err = run(o, ["-wavwrite", w], folder, NOBODY)
        step("WAV over the runner's own read-only file: %d" % status)
        check(status == 11 and "Permission denied" in err and read_bytes(w) == OLD,
              "the runner's own read-only file: refused, status 11, the file kept (%d): %r" % (status, err[-300:]))

        folder = os.path.join(top, "ro")
        os.mkdir(folder)
        os.makedirs(os.path.join(folder, "cfg"))
        w = os.path.join(folder, "out.wav")
        with open(w, "wb") as f:
            f.write(OLD)
        for each in (folder, w, os.path.join(folder, "cfg")):
            os.chown(each, 65534, 65534)
        os.chmod(w, 0o666)
        os.chmod(folder, 0o555)
        # (the timed run's final snapshot goes where the runner may write)
        snap = os.path.join(top, "snap")
        os.mkdir(snap)
        os.chmod(snap, 0o777)
        status, _, err = run(o, ["-wavwrite", w, "-snapshot_directory", snap], folder, NOBODY)
        step("WAV over a writable file in the runner's 0555 folder: %d" % status)
        check(status == 0 and is_wav(read_bytes(w)),
              "a writable file in a read-only folder: written, status 0 (%d): %r" % (status, err[-300:]))

        folder = os.path.join(top, "sticky")
        os.mkdir(folder)
        os.chmod(folder, 0o1777)
        w = os.path.join(folder, "out.wav")
        with open(w, "wb") as f:
            f.write(OLD)
        os.chown(w, 1234, 1234)
        os.chmod(w, 0o666)
        status, _, err = run(o, ["-wavwrite", w], folder, NOBODY)
        st = os.stat(w)
        step("WAV over another user's writable file in a sticky folder: %d, owner %d" % (status, st.st_uid))
        check(status == 0 and is_wav(read_bytes(w)) and st.st_uid == 1234,
              "another's file in a sticky folder: written, its owner kept, status 0 (%d, %d): %r" % (status, st.st_uid, err[-300:]))

        folder = os.path.join(top, "long")
        os.mkdir(folder)
        w = os.path.join(folder, "w" * 246 + ".wav")
        with open(w, "wb") as f:
            f.write(OLD)
        status, _, err = run(o, ["-wavwrite", w], folder)
        step("WAV over a file of a 250-byte name: %d" % status)
        check(status == 0 and is_wav(read_bytes(w)), "a 250-byte name: written, status 0 (%d): %r" % (status, err[-300:]))

        # the ordinary case is still a rename: a new file, nothing beside it
        folder = os.path.join(top, "plain")
        os.mkdir(folder)
        w = os.path.join(folder, "out.wav")
        with open(w, "wb") as f:
            f.write(OLD)
        before = os.stat(w).st_ino
        status, _, err = run(o, ["-wavwrite", w], folder)
        check(status == 0 and is_wav(read_bytes(w)) and os.stat(w).st_ino != before and not beside(folder, "out.wav"),
              "the runner's own file: replaced whole by a new file, nothing beside it (%d): %r" % (status, err[-300:]))


def killed_and_locked(o):
    with tempfile.TemporaryDirectory() as folder:
        w = os.path.join(folder, "out.wav")
        with open(w, "wb") as f:
            f.write(OLD)
        proc = start(o, ["-wavwrite", w], folder, seconds="30", throttled=True)
        made = wait_until(proc, lambda: beside(folder, "out.wav"), LIMIT)
        check(made, "a recording over a file is written beside it")
        proc.kill()
        finish(proc, LIMIT)
        left = beside(folder, "out.wav")
        step("killed mid-recording: %r left" % left)
        check(read_bytes(w) == OLD and left, "a killed recording leaves the old file and its own beside it: %r" % left)

        # one whose lock a running writer holds stays; the killed run's goes
        held = os.path.join(folder, "out.wav.99999999.tmp")
        with open(held, "wb") as f:
            f.write(b"another writer's")
        holder = os.open(held, os.O_RDONLY)
        try:
            fcntl.flock(holder, fcntl.LOCK_EX)
            status, _, err = run(o, ["-wavwrite", w], folder)
            left = beside(folder, "out.wav")
            step("the next run: %d, %r left" % (status, left))
            check(status == 0 and is_wav(read_bytes(w)), "the next run writes the file (%d): %r" % (status, err[-300:]))
            check(left == ["out.wav.99999999.tmp"], "the killed run's file is swept, the locked one stays: %r" % left)
        finally:
            os.close(holder)


def namespaced_pair(o):
    prefix = ("unshare", "--pid", "--fork")
    if subprocess.run(list(prefix) + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        step("SKIP: no PID namespace of a run's own here")
        return
    with tempfile.TemporaryDirectory() as folder:
        w = os.path.join(folder, "out.wav")
        with open(w, "wb") as f:
            f.write(OLD)
        with open(os.path.join(folder, "up.lua"), "w") as f:
            f.write('emu.register_frame_done(function() if not said then said = true print("running") end end)\n')
        procs = [start(o, ["-wavwrite", w, "-autoboot_script", "up.lua"], folder, prefix, seconds="3", throttled=True)
                 for _ in range(2)]
        up = [wait_for_line(proc, "running", LIMIT) for proc in procs]
        check(all(up), "both runs in their own PID namespaces run")
        ends = [finish(proc, LIMIT) for proc in procs]
        step("two runs, each PID 1, one output: %r" % [status for status, _ in ends])
        for index, (status, output) in enumerate(ends):
            check(status == 0 and "was not replaced" not in output,
                  "run %d of two each PID 1: status 0, the file replaced (%s): %r" % (index, status, output[-300:]))
        check(is_wav(read_bytes(w)) and not beside(folder, "out.wav"), "two runs each PID 1: the WAV, nothing beside it: %r"
              % beside(folder, "out.wav"))


def forced_exit_over_a_file(o):
    with tempfile.TemporaryDirectory() as folder:
        a = os.path.join(folder, "out.avi")
        with open(a, "wb") as f:
            f.write(OLD)
        with open(os.path.join(folder, "gc.lua"), "w") as f:
            f.write(LOOPING_FINALIZER)
        proc = start(o, ["-aviwrite", a, "-autoboot_script", "gc.lua"], folder, seconds="30")
        reached = wait_for_line(proc, "finalizing", LIMIT)
        status, output = terminate(proc, reached, LIMIT)
        data = read_bytes(a) or b""
        step("forced exit of an AVI over a file: %s" % status)
        check(status == 3 and data[:4] == b"RIFF" and data[8:12] == b"AVI ",
              "the forced exit: status 3 and the movie in the file (%s, %r)" % (status, data[:12]))
        check("was not replaced" not in output and "not kept" not in output and "still holds" not in output,
              "the forced exit says nothing of a file not replaced or not kept: %r" % output[-400:])


# ---------------------------------------------------------------- states

SAVES = ('local n = 0\nemu.register_frame_done(function() n = n + 1\n'
         '  if n == 20 then manager.machine:save("node") end\n'
         '  if n == 30 then manager.machine:save("fifo") end\n'
         '  if n == 40 then manager.machine:save("linked") end\n'
         '  if n == 60 then manager.machine:exit() end end)\n')


def states_and_configuration(o):
    with tempfile.TemporaryDirectory() as folder:
        states = os.path.join(folder, "sta", "nabupc")
        elsewhere = os.path.join(folder, "elsewhere")
        os.makedirs(states)
        os.mkdir(elsewhere)
        os.mkdir(os.path.join(folder, "cfg"))
        node = os.path.join(states, "node.sta")
        os.mknod(node, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        fifo = os.path.join(states, "fifo.sta")
        os.mkfifo(fifo)
        open(os.path.join(elsewhere, "linked.sta"), "wb").close()
        os.symlink(os.path.join(elsewhere, "linked.sta"), os.path.join(states, "linked.sta"))
        open(os.path.join(elsewhere, "nabupc.cfg"), "wb").close()
        os.symlink("../elsewhere/nabupc.cfg", os.path.join(folder, "cfg", "nabupc.cfg"))
        with open(os.path.join(folder, "save.lua"), "w") as f:
            f.write(SAVES)
        status, _, err = run(o, ["-autoboot_script", "save.lua"], folder, seconds="5")
        step("states over a node, a FIFO and a link, the configuration over a link: %d" % status)
        check(stat.S_ISCHR(os.lstat(node).st_mode) and "nabupc/node.sta was not saved: what has that name is not a regular file" in err,
              "a state over a device node: refused with a line, the node stays: %r" % err[-400:])
        check(stat.S_ISFIFO(os.lstat(fifo).st_mode) and "nabupc/fifo.sta was not saved" in err,
              "a state over a FIFO: refused with a line, the FIFO stays: %r" % err[-400:])
        target = read_bytes(os.path.join(elsewhere, "linked.sta")) or b""
        check(os.path.islink(os.path.join(states, "linked.sta")) and len(target) > 0,
              "a state over a link: the link stays, the file it names holds the state (%d bytes)" % len(target))
        config = read_bytes(os.path.join(elsewhere, "nabupc.cfg")) or b""
        check(os.path.islink(os.path.join(folder, "cfg", "nabupc.cfg")) and b"<vornconfig" in config,
              "the configuration over a link: the link stays, the file it names holds the settings (%d bytes)" % len(config))
        left = [n for n in os.listdir(states) + os.listdir(elsewhere) if n.endswith(".tmp")]
        check(not left, "nothing is left beside them: %r" % left)


def log_on_standard_output(o):
    with tempfile.TemporaryDirectory() as folder:
        os.symlink("/dev/stdout", os.path.join(folder, "error.log"))
        status, out, err = run(o, ["-log", "-wavwrite", "/dev/stdout"], folder)
        step("error.log a link to standard output beside -wavwrite /dev/stdout: %d" % status)
        check(status not in (0, 11) and "-log (error.log)" in err and "standard output" in err and out == b"",
              "error.log on standard output beside a WAV there: refused at start with why (%d, %d bytes): %r"
              % (status, len(out), err[-300:]))


# ---------------------------------------------------------------- inside

def inside(o):
    with tempfile.TemporaryDirectory() as folder:
        # a file bind-mounted over the output's name: the host refuses to
        # rename anything over a mount point
        source = os.path.join(folder, "source.wav")
        w = os.path.join(folder, "out.wav")
        for each in (source, w):
            with open(each, "wb") as f:
                f.write(OLD)
        if subprocess.run(["mount", "--bind", source, w]).returncode != 0:
            check(False, "a file is bind-mounted over another")
            return
        try:
            status, _, err = run(o, ["-wavwrite", w], folder)
            step("WAV over a bind-mounted file: %d" % status)
            check(status == 0 and is_wav(read_bytes(w)) and read_bytes(source) == read_bytes(w),
                  "a bind-mounted file: written in place, status 0 (%d): %r" % (status, err[-300:]))
            check(not beside(folder, "out.wav"), "a bind-mounted file: nothing beside it: %r" % beside(folder, "out.wav"))
        finally:
            subprocess.run(["umount", w])

    if not own_dev():
        print("SKIP: no /dev of this namespace's own", flush=True)
        return
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "commands"), "w") as f:
            f.write("gtime #20\nss /dev/null\nquit\n")
        status, _, err = run(o, ["-debug", "-debugger", "none", "-debugscript", "commands"], folder, seconds="5")
        st = os.lstat("/dev/null")
        step("the debugger's ss /dev/null: %d" % status)
        check(stat.S_ISCHR(st.st_mode) and st.st_rdev == os.makedev(1, 3), "ss /dev/null: /dev/null stays the device node")
        check("not a regular file" in err, "ss /dev/null: refused with a line: %r" % err[-300:])

        with open(os.path.join(folder, "full.lua"), "w") as f:
            f.write('local n = 0\nemu.register_frame_done(function() n = n + 1\n'
                    '  if n == 20 then manager.machine:save("/dev/full") end\n'
                    '  if n == 30 then manager.machine:exit() end end)\n')
        status, _, err = run(o, ["-autoboot_script", "full.lua"], folder, seconds="5")
        st = os.lstat("/dev/full")
        step("a script's save to /dev/full: %d" % status)
        check(stat.S_ISCHR(st.st_mode) and st.st_rdev == os.makedev(1, 7), "a save to /dev/full: the device node stays")
        check(sorted(os.listdir("/dev")) == ["fd", "full", "null", "pts", "random", "shm", "stderr", "stdin", "stdout", "urandom", "zero"],
              "nothing is made in /dev: %r" % sorted(os.listdir("/dev")))


def in_a_namespace_of_its_own(o, flag):
    """This test again with flag, in a mount namespace of its own; its lines
    are printed, and whether it passed is a check.  False where no such
    namespace can be made (the caller skips)."""
    return again_in_a_mount_namespace(os.path.abspath(__file__), [flag, o.program, o.rompath, o.npz], LIMIT * 4)


def main():
    nested, o = program_arguments(("--inside", "--reached"))
    if nested == "--inside":
        inside(o)
        return
    if nested == "--reached":
        through_a_reachable_mount(o)
        as_root(o)
        return

    log_on_standard_output(o)
    killed_and_locked(o)
    forced_exit_over_a_file(o)
    namespaced_pair(o)
    if os.geteuid() != 0:
        step("SKIP: the cases with other owners, device nodes and mounts need root")
        return
    if reachable_by_nobody(o):
        as_root(o)
    elif not in_a_namespace_of_its_own(o, "--reached"):
        step("SKIP: the cases as another user cannot reach the program, and no mount namespace can be made")


def as_root(o):
    """The cases with other owners, device nodes and mounts."""
    written_in_place(o)
    states_and_configuration(o)
    if not in_a_namespace_of_its_own(o, "--inside"):
        step("SKIP: the cases in /dev need a mount namespace of their own")


if __name__ == "__main__":
    run_checks(main)
