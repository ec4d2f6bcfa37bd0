#!/usr/bin/env python3
"""The file written beside a name, and what every kind of output says of a
file it is written over, through the program itself: vorn runs the NABU PC
headless on hello.npz.

- Every kind of output (a WAV file, an AVI and an MNG movie, a snapshot, a
  script's snapshot, a state, the configuration, the printout) over a file that is there, on
  each way it takes the file's place: a rename (the runner's own file), a
  write in place (a file with a second link), a copy (a file bind-mounted
  over the name): the new bytes under the name, status 0, and no line that
  says the file was not kept, replaced, saved or written.
- The same on a full disk: a rename's file beside cannot be written, a
  copy finds no room for the new bytes (a file bind-mounted from a full
  tmpfs), a state's link names a file on a full file system, a write in
  place stops part-way.  Each line says what the file
  holds then, and it does: what it held, untouched, where nothing was
  written into it.
- A printout over a longer file holds the printed bytes only.
- What lies beside a name: another user's file that the run may lock but
  not remove, and a folder, under the first names beside it, with the run
  as the first process of a PID namespace of its own: the output is made
  under the next name at once.  Another writer's locked file beside a
  state or the configuration keeps its bytes.  A snapshot over a file that
  is there lists no folder.
- A configuration that does not parse, with a second link, is kept as a
  copy of its bytes in NAME.bad, and the other link keeps them too.
- A state, the configuration and an output whose name is a link that names
  nothing yet make the file it names; the link stays.
- Links another user planted in a sticky folder every user may write are
  not followed by an output, a state or the configuration, whether the
  name is the link or a folder on its way is (a WAV file, a state, a
  snapshot, the printout, the snapshot and configuration folders): each is
  refused with a line (status 11), and the files they name stay as they
  were, nothing made beside them.  The runner's own link there is
  followed.
- A file with an access control list and an extended attribute keeps both
  under an output and a state; a configuration keeps its file's mode.
- Every one of the 32 names beside a WAV file and a state held by another
  writer's locked file: refused (status 11) with a line that says why and
  that the file still holds what it held, which it does.
- Under a tight limit on open descriptors, a WAV file, an AVI movie, a
  script's state and snapshot over files that are there, and the
  configuration: all written at the limit the run needs; below it each
  file that cannot be made says the host's reason ("Too many open files"),
  never "busy", and nothing is left beside any name.
- A script's state onto a character device node, as root and as another
  user: refused with "not a regular file" before anything is made beside
  the node (no creation under a tracer).
- A sparse file bind-mounted from a full disk over a WAV file's and a
  state's name: nothing is copied into it, and it holds what it held.

The cases with mounts, other owners and PID namespaces need root: without
it they are skipped and said so.

Usage: beside_files_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ
       (with --inside as its first argument: the parts in a mount
       namespace of their own)

Every step waits for an event (a line of output, the program's end); the
time limits only turn a hang into a failure.
"""

import contextlib
import errno
import fcntl
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

from program_test_support import (NOBODY, again_in_a_mount_namespace, check, own_dev, program_arguments, reachable_by_nobody, read_bytes,
                                  run_checks, through_a_reachable_mount)

LIMIT = 60
OLD = b"O" * 5000
# the line hello prints, with the printer's line end
PRINTED = b"HELLO FROM THE NABU PC!\r\n"
KINDS = ("wav", "avi", "mng", "snapshot", "script snapshot", "state", "configuration", "printout")
# lines that would say a file was not taken over by the new one
FAILURES = ("not kept", "not replaced", "still holds", "was not saved", "was not written", "holds what reached")


def step(text):
    print(text, flush=True)


def command(o, extra, seconds="1"):
    return [o.program, "nabupc", "-rompath", o.rompath, "-hcca", "hcca_local", "-npz", o.npz, "-video", "none",
            "-sound", "none", "-noreadconfig", "-cfg_directory", "cfg", "-state_directory", "sta",
            "-snapshot_directory", "snap", "-seconds_to_run", seconds, "-nothrottle"] + extra


def run(o, extra, folder, prefix=(), seconds="1"):
    try:
        done = subprocess.run(list(prefix) + command(o, extra, seconds), cwd=folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=LIMIT * 2)
    except subprocess.TimeoutExpired:
        return None, "the run did not end within %s s" % (LIMIT * 2)
    return done.returncode, done.stderr.decode(errors="replace")


def write(path, data=OLD):
    with open(path, "wb") as f:
        f.write(data)


def saving(path):
    return ('local n = 0\nemu.register_frame_done(function() n = n + 1\n'
            '  if n == 20 then manager.machine:save("%s") end\n'
            '  if n == 40 then manager.machine:exit() end end)\n' % path)


def shooting(path):
    """A script's snapshot of the screen, then the end of the run (whose
    own final snapshot goes to the snapshot folder)."""
    return ('local n = 0\nemu.register_frame_done(function() n = n + 1\n'
            '  if n == 20 then local failed = manager.machine.screens[":screen"]:snapshot("%s")\n'
            '    if failed then print("snapshot failed: " .. tostring(failed)) end end\n'
            '  if n == 40 then manager.machine:exit() end end)\n' % path)


def produce(o, kind, folder, path, prefix=(), seconds="1"):
    """Runs the program so that it writes the kind of output to path (for
    the configuration, path is cfg/nabupc.cfg in folder): (status, lines)."""
    if kind == "wav":
        return run(o, ["-wavwrite", path], folder, prefix, seconds)
    if kind == "avi":
        return run(o, ["-aviwrite", path], folder, prefix, seconds)
    if kind == "mng":
        return run(o, ["-mngwrite", path], folder, prefix)
    if kind == "snapshot":
        return run(o, ["-snapname", path], folder, prefix)
    if kind == "script snapshot":
        script = os.path.join(o.scratch, "shoot.lua")
        with open(script, "w") as f:
            f.write(shooting(path))
        return run(o, ["-autoboot_script", script], folder, prefix, seconds="5")
    if kind == "state":
        script = os.path.join(o.scratch, "save.lua")
        with open(script, "w") as f:
            f.write(saving(path))
        return run(o, ["-autoboot_script", script], folder, prefix, seconds="5")
    if kind == "configuration":
        return run(o, [], folder, prefix)
    if kind == "printout":
        return run(o, ["-centronics", "printer", "-printout", path], folder, prefix, seconds="30")
    raise ValueError(kind)


def name_for(kind, folder):
    """Where the kind of output is written in folder."""
    if kind == "configuration":
        os.makedirs(os.path.join(folder, "cfg"), exist_ok=True)
        return os.path.join(folder, "cfg", "nabupc.cfg")
    extension = {"wav": ".wav", "avi": ".avi", "mng": ".mng", "snapshot": ".png", "script snapshot": ".png", "state": ".sta",
                 "printout": ".txt"}[kind]
    return os.path.join(folder, "out" + extension)


def is_kind(kind, data):
    """Whether the bytes are a whole output of that kind."""
    if not data:
        return False
    if kind == "wav":
        return data[:4] == b"RIFF" and data[8:12] == b"WAVE"
    if kind == "avi":
        return data[:4] == b"RIFF" and data[8:12] == b"AVI "
    if kind == "mng":
        return data[:8] == b"\x8aMNG\r\n\x1a\n" and data[-8:-4] == b"MEND"
    if kind in ("snapshot", "script snapshot"):
        return data[:8] == b"\x89PNG\r\n\x1a\n" and data[-8:-4] == b"IEND"
    if kind == "state":
        return data[:4] != b"OOOO" and len(data) > 4096
    if kind == "configuration":
        return b"<vornconfig" in data and data.rstrip().endswith(b"</vornconfig>")
    if kind == "printout":
        return data == PRINTED
    raise ValueError(kind)


def beside(folder, name):
    return sorted(n for n in os.listdir(folder) if n.startswith(name + ".") and n.endswith(".tmp"))


def said_a_failure(lines):
    return [line for line in lines.splitlines() if any(text in line for text in FAILURES)]


# ---------------------------------------------------------------- every path

def renamed_and_in_place(o):
    """Over the runner's own file (a rename) and over one with a second
    link (a write in place): the output under the name, nothing said."""
    for kind in KINDS:
        with tempfile.TemporaryDirectory() as folder:
            path = name_for(kind, folder)
            write(path)
            before = os.stat(path).st_ino
            status, lines = produce(o, kind, folder, path)
            data = read_bytes(path)
            step("%s over the runner's own file: %s" % (kind, status))
            check(status == 0 and is_kind(kind, data) and not said_a_failure(lines),
                  "%s over the runner's own file: status 0, the output, nothing said of a failure (%s, %r): %r"
                  % (kind, status, (data or b"")[:12], lines[-300:]))
            check(os.stat(path).st_ino != before and not beside(os.path.dirname(path), os.path.basename(path)),
                  "%s over the runner's own file: a new file took the name, nothing is left beside it" % kind)

        with tempfile.TemporaryDirectory() as folder:
            path = name_for(kind, folder)
            write(path)
            other = os.path.join(folder, "other")
            os.link(path, other)
            status, lines = produce(o, kind, folder, path)
            data = read_bytes(path)
            step("%s over a file with a second link: %s" % (kind, status))
            check(status == 0 and is_kind(kind, data) and read_bytes(other) == data and not said_a_failure(lines),
                  "%s over a file with a second link: status 0, the output under both names, nothing said (%s): %r"
                  % (kind, status, lines[-300:]))


def produce_over_a_mount(o, kind, folder, path, seconds="1"):
    """produce() over the file mounted at path, the mount taken away after:
    (status, lines, what path held while mounted)."""
    try:
        status, lines = produce(o, kind, folder, path, seconds=seconds)
        return status, lines, read_bytes(path)
    finally:
        subprocess.run(["umount", path])


def copied(o):
    """Over a file bind-mounted over the name (the host refuses the rename):
    the bytes copied in, the file mounted there holds them."""
    for kind in KINDS:
        with tempfile.TemporaryDirectory() as folder:
            path = name_for(kind, folder)
            source = os.path.join(folder, "source")
            write(source)
            write(path)
            if subprocess.run(["mount", "--bind", source, path]).returncode != 0:
                check(False, "a file is bind-mounted over another")
                return
            status, lines, data = produce_over_a_mount(o, kind, folder, path)
            step("%s over a bind-mounted file: %s" % (kind, status))
            check(status == 0 and is_kind(kind, data) and read_bytes(source) == data and not said_a_failure(lines),
                  "%s over a bind-mounted file: status 0, the output copied into it, nothing said (%s): %r"
                  % (kind, status, lines[-300:]))


@contextlib.contextmanager
def small_disk(folder, size="1m"):
    """A tmpfs of the size at folder/small for the block's time."""
    small = os.path.join(folder, "small")
    os.makedirs(small, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", small], check=True)
    try:
        yield small
    finally:
        subprocess.run(["umount", small])


def fill(folder):
    """Takes every block left in the folder's file system."""
    with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
        try:
            while True:
                f.write(b"\0" * 4096)
        except OSError:
            pass


def on_a_full_disk(o):
    """Each path on a full disk: the lines say what the file holds, and it
    does."""
    for kind in KINDS:
        # the file beside a rename cannot be written: the old file stays
        with tempfile.TemporaryDirectory() as folder:
            with small_disk(folder) as small:
                target_folder = os.path.join(small, "cfg") if kind == "configuration" else small
                os.makedirs(target_folder, exist_ok=True)
                path = os.path.join(target_folder, os.path.basename(name_for(kind, folder)))
                write(path)
                fill(small)
                status, lines = produce(o, kind, small, path)
                data = read_bytes(path)
            step("%s over the runner's own file on a full disk: %s" % (kind, status))
            check(status == 11 and data == OLD, "%s on a full disk: status 11, the file as it was (%s, %s bytes)"
                  % (kind, status, len(data or b"")))
            check("No space left on device" in lines and "still holds what it held" in lines,
                  "%s on a full disk: the lines say why and that the file still holds what it held: %r" % (kind, lines[-400:]))

    # the host refuses the rename, and the file there has no room for the
    # new bytes (each is longer than the file and the room left together):
    # nothing of it is written
    mounted = b"M" * 300000
    for kind in ("wav", "avi", "state"):
        with tempfile.TemporaryDirectory() as folder, small_disk(folder, "512k") as small:
            path = name_for(kind, folder)
            source = os.path.join(small, "source")
            # a state's few hundred kilobytes: on a file system with no
            # room left at all; a WAV file of 4 s is 768,000 bytes
            old = mounted[:100] if kind == "state" else mounted
            write(source, old)
            if kind == "state":
                fill(small)
            write(path)
            subprocess.run(["mount", "--bind", source, path], check=True)
            status, lines, data = produce_over_a_mount(o, kind, folder, path, seconds="4" if kind == "wav" else "1")
            step("%s over a file bind-mounted from a full disk: %s" % (kind, status))
            check(status == 11 and data == old,
                  "%s over a file bind-mounted from a full disk: status 11, the file as it was (%s, %s bytes)"
                  % (kind, status, len(data or b"")))
            check("No space left on device" in lines and "still holds what it held" in lines,
                  "%s over a file bind-mounted from a full disk: the lines say why and that it still holds what it held: %r"
                  % (kind, lines[-400:]))

    # a sparse file there, longer than each new output: 100 bytes in its
    # first page, then a hole up to the old bytes at its end, which has no
    # blocks on a full disk (a state of hello is longer than a page):
    # nothing of it is written
    for kind in ("wav", "state"):
        with tempfile.TemporaryDirectory() as folder, small_disk(folder, "512k") as small:
            path = name_for(kind, folder)
            source = os.path.join(small, "sparse")
            with open(source, "wb") as f:
                f.write(OLD[:100])
                f.seek(2 * 1024 * 1024 - len(OLD))
                f.write(OLD)
            old = read_bytes(source)
            fill(small)
            write(path)
            subprocess.run(["mount", "--bind", source, path], check=True)
            status, lines, data = produce_over_a_mount(o, kind, folder, path)
            step("%s over a sparse file bind-mounted from a full disk: %s" % (kind, status))
            check(status == 11 and data == old,
                  "%s over a sparse file bind-mounted from a full disk: status 11, the file as it was (%s, %s bytes, %s changed)"
                  % (kind, status, len(data or b""), sum(1 for a, b in zip(data or b"", old) if a != b)))
            check("No space left on device" in lines and "still holds what it held" in lines,
                  "%s over a sparse file from a full disk: the lines say why and that it still holds what it held: %r"
                  % (kind, lines[-400:]))

    # a state whose name is a link into a full file system: the file there
    # stays whole (a state is longer than the page the file there holds)
    for kind in ("state",):
        with tempfile.TemporaryDirectory() as folder:
            with small_disk(folder) as small:
                target = os.path.join(small, "linked")
                write(target, mounted[:100])
                fill(small)
                path = name_for(kind, folder)
                os.symlink(target, path)
                status, lines = produce(o, kind, folder, path)
                data = read_bytes(target)
            step("%s through a link into a full file system: %s" % (kind, status))
            check(status == 11 and data == mounted[:100] and "still holds what it held" in lines,
                  "%s through a link into a full file system: status 11, the file there as it was, and the line says so (%s, %s bytes): %r"
                  % (kind, status, len(data or b""), lines[-400:]))

    # a file with a second link is written in place: a WAV file stops
    # part-way and says that the file holds what reached it; a state is
    # copied in only once complete, and its file beside cannot be written
    for kind, said in (("wav", "holds what reached it of the new output"), ("state", "still holds what it held")):
        with tempfile.TemporaryDirectory() as folder:
            with small_disk(folder, "128k") as small:
                path = os.path.join(small, os.path.basename(name_for(kind, folder)))
                write(path)
                os.link(path, os.path.join(small, "other"))
                fill(small)
                status, lines = produce(o, kind, small, path)
                data = read_bytes(path)
            step("%s over a file with a second link on a full disk: %s" % (kind, status))
            check(status == 11 and said in lines, "%s written in place on a full disk: status 11, and the line says '%s' (%s): %r"
                  % (kind, said, status, lines[-400:]))
            if kind == "state":
                check(data == OLD, "a state written in place on a full disk: the file as it was")


def printout_over_a_longer_file(o):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "p.txt")
        write(path)
        status, lines = produce(o, "printout", folder, path)
        data = read_bytes(path)
        step("printout over a 5,000-byte file: %s, %s bytes" % (status, len(data or b"")))
        check(status == 0 and data == PRINTED, "a printout over a longer file holds the printed bytes only (%s, %r): %r"
              % (status, (data or b"")[:40], lines[-300:]))


# ---------------------------------------------------------------- beside

def beside_the_name(o):
    """Another user's file and a folder under the first names beside an
    output, the run the first process of a PID namespace; another writer's
    locked file beside a state and the configuration."""
    prefix = ("unshare", "--pid", "--fork", "--kill-child")
    if subprocess.run(list(prefix) + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        step("SKIP: no PID namespace of a run's own here")
        return
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as top:
        os.chmod(top, 0o755)
        folder = os.path.join(top, "sticky")
        os.mkdir(folder)
        os.chmod(folder, 0o1777)
        for each in ("cfg", "snap"):
            os.mkdir(os.path.join(folder, each))
            os.chmod(os.path.join(folder, each), 0o777)
        w = os.path.join(folder, "out.wav")
        write(w)
        os.chown(w, 65534, 65534)
        left = os.path.join(folder, "out.wav.0.tmp")
        write(left, b"another user's")
        os.chown(left, 1234, 1234)
        os.chmod(left, 0o644)
        os.mkdir(os.path.join(folder, "out.wav.1.tmp"))
        os.chown(os.path.join(folder, "out.wav.1.tmp"), 1234, 1234)
        who = prefix + ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")
        status, lines = produce(o, "wav", folder, w, who)
        step("WAV beside another user's file and a folder, as PID 1: %s" % status)
        check(status == 0 and is_kind("wav", read_bytes(w)) and not said_a_failure(lines),
              "beside another user's file and a folder, as PID 1: status 0 and the WAV (%s): %r" % (status, lines[-300:]))
        check(read_bytes(left) == b"another user's" and os.path.isdir(os.path.join(folder, "out.wav.1.tmp"))
              and beside(folder, "out.wav") == ["out.wav.0.tmp", "out.wav.1.tmp"],
              "beside another user's file: that file and the folder stay, nothing else is left: %r" % beside(folder, "out.wav"))

    for kind in ("state", "configuration"):
        with tempfile.TemporaryDirectory() as folder:
            path = name_for(kind, folder)
            write(path)
            held = path + ".0.tmp"
            write(held, b"another writer's")
            holder = os.open(held, os.O_RDONLY)
            try:
                fcntl.flock(holder, fcntl.LOCK_EX)
                status, lines = produce(o, kind, folder, path, prefix)
            finally:
                os.close(holder)
            step("%s beside another writer's locked file, as PID 1: %s" % (kind, status))
            check(status == 0 and is_kind(kind, read_bytes(path)), "%s beside another writer's locked file: status 0 and written (%s): %r"
                  % (kind, status, lines[-300:]))
            check(read_bytes(held) == b"another writer's",
                  "%s beside another writer's locked file: its bytes stay (%r)" % (kind, read_bytes(held)))


def no_folder_listed(o):
    """A snapshot over a file that is there opens no folder to list it."""
    with tempfile.TemporaryDirectory() as folder:
        shots = os.path.join(folder, "shots")
        os.mkdir(shots)
        for number in range(50):
            write(os.path.join(shots, "x%s.png" % number), b"")
        path = os.path.join(shots, "out.png")
        write(path)
        trace = os.path.join(folder, "trace")
        # a sanitized build's leak check cannot run under a tracer: the traced
        # run goes without it (the variable means nothing to other builds)
        traced = ("strace", "-f", "-qq", "-e", "trace=openat", "-o", trace,
                  "-E", "ASAN_OPTIONS=%s:detect_leaks=0" % os.environ.get("ASAN_OPTIONS", ""))
        if subprocess.run(list(traced) + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            step("SKIP: no strace to see what the run opens")
            return
        status, lines = produce(o, "snapshot", folder, path, traced)
        with open(trace) as f:
            listed = [line for line in f if shots in line and "O_DIRECTORY" in line]
        step("snapshot over a file beside 50 others: %s, %s listings of its folder" % (status, len(listed)))
        check(status == 0 and is_kind("snapshot", read_bytes(path)), "a snapshot over a file: written (%s): %r" % (status, lines[-300:]))
        check(not listed, "a snapshot over a file lists no folder: %r" % listed[:3])


def broken_configuration_with_a_second_link(o):
    with tempfile.TemporaryDirectory() as folder:
        cfg = os.path.join(folder, "cfg")
        os.mkdir(cfg)
        path = os.path.join(cfg, "nabupc.cfg")
        broken = b"<vornconfig version=\"10\">" + b"x" * 4974
        write(path, broken)
        other = os.path.join(folder, "kept.cfg")
        os.link(path, other)
        status, lines = run(o, ["-readconfig"], folder)
        step("a broken configuration with a second link: %s" % status)
        check(read_bytes(os.path.join(cfg, "nabupc.cfg.bad")) == broken, "a broken configuration: NAME.bad holds its bytes (%r)"
              % (read_bytes(os.path.join(cfg, "nabupc.cfg.bad")) or b"")[:40])
        check(os.stat(os.path.join(cfg, "nabupc.cfg.bad")).st_nlink == 1, "a broken configuration: NAME.bad is a file of its own")
        check(is_kind("configuration", read_bytes(path)), "a broken configuration: the name holds the new settings: %r" % lines[-300:])


def dangling_links(o):
    for kind in ("wav", "state", "configuration"):
        with tempfile.TemporaryDirectory() as folder:
            path = name_for(kind, folder)
            target = os.path.join(folder, "made-" + kind)
            os.symlink(os.path.relpath(target, os.path.dirname(path)), path)
            status, lines = produce(o, kind, folder, path)
            step("%s whose name is a link that names nothing yet: %s" % (kind, status))
            check(status == 0 and os.path.islink(path) and is_kind(kind, read_bytes(target)),
                  "%s over a dangling link: status 0, the link stays, the file it names is made (%s): %r"
                  % (kind, status, lines[-300:]))


def own_and_sticky(top):
    """In top (opened for all to pass through): a folder of the runner's
    own, "own", and a sticky folder all may write in, "sticky"."""
    os.chmod(top, 0o755)
    own = os.path.join(top, "own")
    os.mkdir(own)
    sticky = os.path.join(top, "sticky")
    os.mkdir(sticky)
    os.chmod(sticky, 0o1777)
    return own, sticky


def plant_link(target, path):
    """A link at path (in place of what is there) to target, owned by
    another user, as one that user planted."""
    if os.path.lexists(path):
        os.unlink(path)
    os.symlink(target, path)
    os.lchown(path, 1234, 1234)


def planted_links(o):
    with tempfile.TemporaryDirectory() as top:
        own, sticky = own_and_sticky(top)
        os.mkdir(os.path.join(sticky, "cfg"))
        os.chmod(os.path.join(sticky, "cfg"), 0o1777)
        for kind in ("wav", "state", "configuration"):
            victim = os.path.join(own, kind)
            write(victim)
            path = name_for(kind, sticky)
            plant_link(victim, path)
            status, lines = produce(o, kind, sticky, path)
            step("%s through a link another user planted in a sticky folder: %s" % (kind, status))
            check(status == 11 and read_bytes(victim) == OLD and "not followed" in lines,
                  "%s through a planted link: refused with a line, status 11, the file it names as it was (%s): %r"
                  % (kind, status, lines[-400:]))
            os.unlink(path)
            # the runner's own link there is followed
            os.symlink(victim, path)
            status, lines = produce(o, kind, sticky, path)
            check(status == 0 and is_kind(kind, read_bytes(victim)) and os.path.islink(path),
                  "%s through the runner's own link in a sticky folder: followed, status 0 (%s): %r" % (kind, status, lines[-300:]))
            os.unlink(path)


def tree(folder):
    """Every file under the folder, by its name there, with its bytes."""
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            found[os.path.relpath(path, folder)] = read_bytes(path)
    return found


def planted_folder_links(o):
    """A folder link another user planted in a sticky folder, on the way to
    each output (its folder option too): refused with a line, status 11,
    nothing made or replaced in the folder it names; the runner's own such
    link is followed."""
    with tempfile.TemporaryDirectory() as top:
        own, sticky = own_and_sticky(top)
        link = os.path.join(sticky, "dl")
        # each output through the link, and the file it would replace or
        # make in the folder the link names
        cases = [
            ("wav", lambda: run(o, ["-wavwrite", os.path.join(link, "out.wav")], sticky), "out.wav"),
            ("state", lambda: produce(o, "state", sticky, os.path.join(link, "x.sta")), "x.sta"),
            ("snapshot", lambda: run(o, ["-snapname", os.path.join(link, "out.png")], sticky), "out.png"),
            ("printout", lambda: run(o, ["-centronics", "printer", "-printout", os.path.join(link, "p.txt")], sticky, seconds="30"),
             "p.txt"),
            ("the snapshot folder, with a burn-in image", lambda: run(o, ["-snapshot_directory", link, "-burnin"], sticky),
             os.path.join("nabupc", "0000.png")),
            ("the configuration folder", lambda: run(o, ["-cfg_directory", link], sticky), "nabupc.cfg"),
        ]
        for what, runner, name in cases:
            shutil.rmtree(own)
            os.mkdir(own)
            victim = os.path.join(own, name)
            os.makedirs(os.path.dirname(victim), exist_ok=True)
            write(victim)
            before = tree(own)
            plant_link(own, link)
            status, lines = runner()
            step("%s through a folder link another user planted in a sticky folder: %s" % (what, status))
            check(status == 11 and "not followed" in lines and tree(own) == before,
                  "%s through a planted folder link: refused with a line, status 11, nothing made or replaced in the folder it names "
                  "(%s, %r): %r" % (what, status, sorted(tree(own)), lines[-400:]))
            os.unlink(link)
            # the runner's own link there is followed
            os.symlink(own, link)
            status, lines = runner()
            check(status == 0 and tree(own) != before and "not followed" not in lines,
                  "%s through the runner's own folder link in a sticky folder: followed, status 0 (%s): %r" % (what, status, lines[-300:]))
            os.unlink(link)


def access_control(uid):
    """An access control list that gives the user read and write."""
    entries = [(0x01, 6, 0xffffffff), (0x02, 6, uid), (0x04, 0, 0xffffffff), (0x10, 6, 0xffffffff), (0x20, 0, 0xffffffff)]
    return struct.pack("<I", 2) + b"".join(struct.pack("<HHI", tag, perm, ident) for tag, perm, ident in entries)


def attributes_and_modes(o):
    for kind in ("wav", "state", "configuration"):
        with tempfile.TemporaryDirectory() as folder:
            path = name_for(kind, folder)
            write(path)
            os.chmod(path, 0o600)
            try:
                os.setxattr(path, "system.posix_acl_access", access_control(1234))
                os.setxattr(path, "user.note", b"kept")
            except OSError as err:
                step("SKIP: no access control lists or attributes here (%s)" % err)
                return
            status, lines = produce(o, kind, folder, path)
            names = os.listxattr(path)
            step("%s over a file with an access control list and an attribute: %s, %r" % (kind, status, names))
            check(status == 0 and is_kind(kind, read_bytes(path)),
                  "%s over a file with an ACL: written (%s): %r" % (kind, status, lines[-300:]))
            check("system.posix_acl_access" in names and "user.note" in names and os.getxattr(path, "user.note") == b"kept",
                  "%s over a file with an ACL and an attribute: both stay (%r)" % (kind, names))
            check("system.posix_acl_access" in names and os.getxattr(path, "system.posix_acl_access") == access_control(1234),
                  "%s over a file with an ACL: the named user keeps read and write" % kind)

    for mode in (0o600, 0o444):
        with tempfile.TemporaryDirectory() as folder:
            path = name_for("configuration", folder)
            write(path)
            os.chmod(path, mode)
            status, lines = produce(o, "configuration", folder, path)
            now = stat.S_IMODE(os.stat(path).st_mode)
            step("the configuration over a %o file: %s, mode %o" % (mode, status, now))
            check(status == 0 and is_kind("configuration", read_bytes(path)) and now == mode,
                  "the configuration over a %o file: written, its mode stays (%s, %o): %r" % (mode, status, now, lines[-300:]))


def every_name_beside_held(o):
    """Each of the 32 names beside a WAV file and a state held by another
    writer's locked file: the line says why and what the file holds."""
    for kind in ("wav", "state"):
        with tempfile.TemporaryDirectory() as folder:
            path = name_for(kind, folder)
            write(path)
            holders = []
            try:
                for attempt in range(32):
                    held = "%s.%d.tmp" % (path, attempt)
                    write(held, b"another writer's")
                    holders.append(os.open(held, os.O_RDONLY))
                    fcntl.flock(holders[-1], fcntl.LOCK_EX)
                status, lines = produce(o, kind, folder, path)
            finally:
                for holder in holders:
                    os.close(holder)
            step("%s with all 32 names beside it held: %s" % (kind, status))
            check(status == 11 and read_bytes(path) == OLD, "%s with every name beside it held: status 11, the file as it was (%s)"
                  % (kind, status))
            check("32 names beside it" in lines and "held" in lines and "still holds what it held" in lines
                  and "Device or resource busy" not in lines,
                  "%s with every name beside it held: the line says why and that it still holds what it held: %r" % (kind, lines[-400:]))
            check(len(beside(folder, os.path.basename(path))) == 32
                  and all(read_bytes("%s.%d.tmp" % (path, n)) == b"another writer's" for n in range(32)),
                  "%s with every name beside it held: the 32 files stay as they were, nothing else beside" % kind)


DESCRIPTOR_SCRIPT = ('local n = 0\nemu.register_frame_done(function() n = n + 1\n'
                     '  if n == 20 then manager.machine:save("%s")\n'
                     '    local failed = manager.machine.screens[":screen"]:snapshot("%s")\n'
                     '    if failed then print("snapshot failed: " .. tostring(failed)) end end\n'
                     '  if n == 40 then manager.machine:exit() end end)\n')


def at_a_descriptor_limit(o, descriptors, outputs=True):
    """A WAV file and an AVI movie (with outputs), a script's state and
    snapshot over files that are there, and the configuration, under a
    limit on descriptors: (status, lines, what each file holds, the files
    left beside them)."""
    with tempfile.TemporaryDirectory() as folder:
        kinds = ("wav", "avi", "state", "script snapshot", "configuration") if outputs else ("state", "script snapshot", "configuration")
        names = {kind: name_for(kind, folder) for kind in kinds}
        for kind, path in names.items():
            if kind != "configuration":
                write(path)
        script = os.path.join(o.scratch, "limit.lua")
        with open(script, "w") as f:
            f.write(DESCRIPTOR_SCRIPT % (names["state"], names["script snapshot"]))
        extra = ["-wavwrite", names["wav"], "-aviwrite", names["avi"]] if outputs else []
        status, lines = run(o, extra + ["-autoboot_script", script], folder,
                            ("prlimit", "--nofile=%d:%d" % (descriptors, descriptors)), seconds="5")
        held = {kind: read_bytes(path) for kind, path in names.items()}
        left = [n for each in ("", "cfg") for n in os.listdir(os.path.join(folder, each)) if n.endswith(".tmp")]
    return status, lines, held, left


def lowest_limit(o, outputs):
    """The lowest limit on descriptors that writes every file, looked for
    from 24 down; each limit below it says the host's reason and leaves
    nothing beside a name."""
    enough = None
    with_what = "with" if outputs else "without"
    for descriptors in range(24, 8, -1):
        status, lines, held, left = at_a_descriptor_limit(o, descriptors, outputs)
        written = [kind for kind, data in held.items() if is_kind(kind, data)]
        what = "a limit of %d descriptors %s the WAV and AVI outputs" % (descriptors, with_what)
        step("%s: %s, %s written, %s left beside" % (what, status, ", ".join(written) or "nothing", left))
        check(not left, "%s: nothing is left beside a name: %r" % (what, left))
        check("busy" not in lines, "%s: nothing is said to be busy: %r" % (what, lines[-600:]))
        if status == 0:
            check(len(written) == len(held) and not said_a_failure(lines),
                  "%s, status 0: every file written, nothing said of a failure: %r" % (what, lines[-600:]))
            enough = descriptors
            continue
        # each file not written holds what it held, and its line says why
        for kind, data in held.items():
            check(is_kind(kind, data) or data == (None if kind == "configuration" else OLD),
                  "%s: the %s is either written or as it was (%r)" % (what, kind, (data or b"")[:12]))
        # (lower, the run stops before the machine runs: the ROM or the
        # script cannot be opened)
        if enough is not None and status != 11:
            break
        check(status == 11 and os.strerror(errno.EMFILE) in lines,
              "%s: status 11 and the host's reason (%s): %r" % (what, status, lines[-600:]))
    check(enough is not None, "some limit up to 24 descriptors writes every file %s the outputs" % with_what)
    return enough


def descriptor_limits(o):
    if o.sanitized:
        # its checks need descriptors of their own, and move every limit
        step("SKIP: a sanitized build is not run out of descriptors")
        return
    with_outputs = lowest_limit(o, True)
    without = lowest_limit(o, False)
    # the state is written while the WAV and AVI files are open: each of
    # them holds one descriptor, its file, which carries the lock of a file
    # written beside the one it replaces
    step("every file written from a limit of %s descriptors with the outputs, %s without" % (with_outputs, without))
    check(with_outputs is not None and without is not None and with_outputs - without == 2,
          "the WAV file and the AVI movie take one descriptor each (every file written from %s with them, %s without)"
          % (with_outputs, without))


def state_on_a_device_node(o, who=()):
    """A script's state onto a character node (/dev/null's): refused before
    anything is made beside it, as root and as another user."""
    what = "as another user" if who else "as root"
    folder = tempfile.mkdtemp()
    try:
        os.chmod(folder, 0o777)
        for each in ("cfg", "sta", "snap"):
            os.mkdir(os.path.join(folder, each))
            os.chmod(os.path.join(folder, each), 0o777)
        node = os.path.join(folder, "x.sta")
        os.mknod(node, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        trace = os.path.join(folder, "trace")
        traced = tuple(who) + ("strace", "-f", "-qq", "-e", "trace=openat,open,creat", "-o", trace,
                               "-E", "ASAN_OPTIONS=%s:detect_leaks=0" % os.environ.get("ASAN_OPTIONS", ""))
        if subprocess.run(list(traced) + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            traced = tuple(who)
        status, lines = produce(o, "state", folder, node, traced)
        made = []
        if os.path.exists(trace):
            with open(trace) as f:
                made = [line.strip() for line in f if "x.sta." in line]
        st = os.lstat(node)
        step("a state onto a device node %s: %s, %d opens beside it" % (what, status, len(made)))
        check(status == 11 and "not a regular file" in lines and "Permission denied" not in lines,
              "a state onto a device node %s: status 11, refused as not a regular file (%s): %r" % (what, status, lines[-400:]))
        check(not made and not beside(folder, "x.sta"), "a state onto a device node %s: nothing is made beside it: %r" % (what, made[:3]))
        check(stat.S_ISCHR(st.st_mode) and st.st_rdev == os.makedev(1, 3), "a state onto a device node %s: the node stays" % what)
    finally:
        subprocess.run(["rm", "-rf", folder])


def checked_namespace_first(o):
    """own_dev() in a process that shares its starter's mount namespace
    mounts nothing over /dev and says so."""
    before = os.stat("/dev").st_dev
    done = subprocess.run([sys.executable, "-c", "import sys; sys.path.insert(0, %r)\nimport program_test_support as s\nprint(s.own_dev())"
                           % os.path.dirname(os.path.abspath(__file__))], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    said = done.stdout.decode(errors="replace").strip()
    step("own_dev() in a namespace shared with its starter: %s" % said)
    check(said == "False" and os.stat("/dev").st_dev == before, "own_dev() in a shared namespace: false, and /dev is not mounted over")


# ---------------------------------------------------------------- main

def inside(o):
    checked_namespace_first(o)
    copied(o)
    on_a_full_disk(o)


def main():
    nested, o = program_arguments(("--inside", "--reached"))
    o.sanitized = "--sanitized" in sys.argv[1:]
    # the scripts' own folder, apart from the folders written over (every
    # user may read it)
    scratch = tempfile.TemporaryDirectory()
    o.scratch = scratch.name
    os.chmod(o.scratch, 0o755)
    if nested == "--inside":
        inside(o)
        return
    if nested == "--reached":
        through_a_reachable_mount(o)
        beside_the_name(o)
        state_on_a_device_node(o, NOBODY)
        return

    renamed_and_in_place(o)
    printout_over_a_longer_file(o)
    no_folder_listed(o)
    broken_configuration_with_a_second_link(o)
    dangling_links(o)
    attributes_and_modes(o)
    every_name_beside_held(o)
    descriptor_limits(o)
    if os.geteuid() != 0:
        step("SKIP: the cases with mounts, other owners and PID namespaces need root")
        return
    state_on_a_device_node(o)
    if reachable_by_nobody(o):
        beside_the_name(o)
        state_on_a_device_node(o, NOBODY)
    elif not again_in_a_mount_namespace(os.path.abspath(__file__), ["--reached", o.program, o.rompath, o.npz], LIMIT * 4):
        step("SKIP: the runs as another user cannot reach the program, and no mount namespace can be made")
    planted_links(o)
    planted_folder_links(o)
    # (a case inside that the host cannot hold says SKIP, the others run)
    if not again_in_a_mount_namespace(os.path.abspath(__file__), ["--inside", o.program, o.rompath, o.npz], LIMIT * 20,
                                      skip_said_inside=False):
        step("SKIP: the cases with mounts need a mount namespace of their own")


if __name__ == "__main__":
    run_checks(main)
