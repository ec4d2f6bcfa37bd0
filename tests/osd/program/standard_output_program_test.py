#!/usr/bin/env python3
"""Every output of a run named as standard output, through the program
itself: vorn runs the NABU PC headless on hello.npz for one emulated second.

For each kind of output (-wavwrite, -aviwrite, -mngwrite, the final snapshot
through -snapname, -log's error.log and -debuglog's debug.log as links to
/dev/stdout, -record, the printout) and each way standard output is given
(a pipe, a regular file the shell redirected to):

- standard output carries the output byte for byte: what a file of that
  name gets when standard output is a file, what a FIFO's reader gets when
  it is a pipe (a stream has no lengths filled in at its end);
- the program's own lines go to standard error, and nothing of the output
  does;
- no file is made beside the device ("/dev/stdout.avi"), nor in a folder
  of the run ("snap/dev/stdout").

Usage: standard_output_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ

Every step waits for the program's end; the time limit only turns a hang
into a failure.
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile
import threading

from program_test_support import check, read_bytes, run_checks

LIMIT = 120


def command(program, rompath, npz, extra):
    return [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none",
            "-sound", "none", "-noreadconfig", "-nothrottle", "-seconds_to_run", "1"] + extra


def same_recording(data, wanted):
    """An input recording holds the host's time at its start, and its
    compressed frames differ with it by a byte or so: the same header
    otherwise, and as long within a few bytes."""
    header = 0x40
    return (len(data) >= header and data[:8] == wanted[:8] and data[16:header] == wanted[16:header]
            and abs(len(data) - len(wanted)) <= 16)


# (what, the options naming the output `name`, the extension the program
# adds to a file of that name or the file a link in the run's folder names,
# whether it is such a link, how two outputs compare)
CASES = [
    ("WAV", lambda name: ["-wavwrite", name], None, False, bytes.__eq__),
    ("AVI", lambda name: ["-aviwrite", name], ".avi", False, bytes.__eq__),
    ("MNG", lambda name: ["-mngwrite", name], ".mng", False, bytes.__eq__),
    ("final snapshot", lambda name: ["-snapname", name], ".png", False, bytes.__eq__),
    ("error.log", lambda name: ["-log"], "error.log", True, bytes.__eq__),
    ("debug.log", lambda name: ["-debug", "-debugger", "none", "-debuglog"], "debug.log", True, bytes.__eq__),
    ("input recording", lambda name: ["-record", name], None, False, same_recording),
    ("printout", lambda name: ["-centronics", "printer", "-printout", name], None, False, bytes.__eq__),
]


def run(args, folder, stdout):
    done = subprocess.run(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE,
                          timeout=LIMIT)
    return done.returncode, done.stderr


# the names a file beside the device would have: /dev/stdout with the
# extension an output adds; another program may make or remove anything
# else in /dev while the test runs
BESIDE = sorted({"stdout" + case[2] for case in CASES if case[2] and not case[3]})


def made_beside_devices():
    return sorted(name for name in BESIDE if os.path.lexists(os.path.join("/dev", name)))


def reference(o, case, stream):
    """What the output's own file gets (a FIFO's reader with `stream`)."""
    what, options, placed, linked, _ = case
    with tempfile.TemporaryDirectory() as folder:
        if linked:
            path = os.path.join(folder, placed)
            name = path
        else:
            name = os.path.join(folder, "out")
            path = name + (placed or "")
        got = bytearray()
        taking = None
        if stream:
            os.mkfifo(path)

            def take():
                with open(path, "rb") as f:
                    while True:
                        piece = f.read(65536)
                        if not piece:
                            break
                        got.extend(piece)
            taking = threading.Thread(target=take)
            taking.start()
        status, _ = run(command(o.program, o.rompath, o.npz, options(name)), folder, subprocess.DEVNULL)
        if taking:
            # a run that never opened the FIFO leaves its reader waiting
            try:
                os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
            except OSError:
                pass
            taking.join(LIMIT)
            return status, bytes(got)
        return status, read_bytes(path) or b""


def to_standard_output(o, case, piped):
    """What standard output gets with the output named as it, and what
    standard error got."""
    what, options, placed, linked, _ = case
    with tempfile.TemporaryDirectory() as folder:
        if linked:
            os.symlink("/dev/stdout", os.path.join(folder, placed))
        args = command(o.program, o.rompath, o.npz, options("/dev/stdout"))
        out = os.path.join(folder, "standard.out")
        if piped:
            proc = subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE)
            got = bytearray()

            def take():
                while True:
                    piece = proc.stdout.read(65536)
                    if not piece:
                        break
                    got.extend(piece)
            taking = threading.Thread(target=take)
            taking.start()
            err = proc.stderr.read()
            proc.wait(LIMIT)
            taking.join(LIMIT)
            status, data = proc.returncode, bytes(got)
        else:
            with open(out, "wb") as f:
                status, err = run(args, folder, f)
            data = read_bytes(out) or b""
        stray = [os.path.relpath(os.path.join(top, name), folder) for top, _, names in os.walk(folder)
                 for name in names if name == "stdout" or name.startswith("stdout.")]
        return status, data, err, stray


def main():
    class o:
        pass
    o.program, o.rompath, o.npz = (os.path.abspath(a) for a in sys.argv[1:4])
    before = made_beside_devices()

    def one(job):
        case, piped = job
        what = "%s to standard output %s" % (case[0], "on a pipe" if piped else "redirected to a file")
        ref_status, wanted = reference(o, case, piped)
        status, data, err, stray = to_standard_output(o, case, piped)
        return what, case[4], ref_status, wanted, status, data, err, stray

    jobs = [(case, piped) for case in CASES for piped in (True, False)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for what, same, ref_status, wanted, status, data, err, stray in pool.map(one, jobs):
            check(ref_status == 0 and wanted, "%s: the run with a file of its own ends with 0 and writes it (%d, %d bytes)"
                  % (what, ref_status, len(wanted)))
            check(status == 0, "%s: the run ends with status 0, not %s: %r" % (what, status, err[-600:]))
            check(same(data, wanted), "%s: standard output carries the output byte for byte (%d bytes, %d wanted; first %r)"
                  % (what, len(data), len(wanted), data[:40]))
            # the program's own lines only: a few hundred bytes of text
            check(len(err) < 4096 and (not wanted[:8] or wanted[:8] not in err),
                  "%s: nothing of the output on standard error (%d bytes): %r" % (what, len(err), err[:200]))
            check(not stray, "%s: no file named after standard output is made: %r" % (what, stray))
    after = made_beside_devices()
    check(set(after) <= set(before), "no file is made beside /dev/stdout: %r" % sorted(set(after) - set(before)))


if __name__ == "__main__":
    run_checks(main)
