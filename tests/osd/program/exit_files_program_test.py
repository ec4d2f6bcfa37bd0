#!/usr/bin/env python3
"""The files a run leaves when it ends at once or many runs end together,
through the program itself: vorn runs the NABU PC headless.

- A finalizer the collector runs while the machine runs loops where no
  hook reaches it: SIGTERM ends the run at the forced exit (status 3).
  The AVI file recorded meanwhile is complete all the same (its RIFF and
  movi lengths those of the file, its frame and sample counts those of the
  chunks in movi, an idx1 that lists each of them), and so is the WAV file
  beside it; an MNG file ends with its MEND chunk.
- Eight runs that share one configuration folder end at once, round after
  round: each writes its configuration through a file of its own, none
  says that its settings were not written, and the files are whole.
- os.exit from a script ends the program with its status, the files being
  written complete; 0 after a lost output is 11.  A WAV file, an AVI movie
  and a printout over files that were there take their names at os.exit,
  the third Ctrl+C and the forced exit, nothing left beside; a fatal error
  (at the start or once the machine runs) keeps the printout that was
  there.
- Eight runs started together from a broken configuration keep the user's
  broken file whole in nabupc.cfg.bad, and no run's good file as broken.
- The files beside the configuration that killed runs left are swept when
  their writer's lock is free, and left while it is held, also by a run in
  a PID namespace of its own (unshare --pid, where the host allows it).
- Seven runs on the host and one in a PID namespace of its own share a
  configuration folder and end together, round after round: none loses
  its settings to another's sweep.
- An output lost, then a close given up: status 11.
- The streams a script's worker threads opened with io.open and still
  hold at the end (one that wrote its lines and loops on, one that writes
  on line by line) at -seconds_to_run, machine:exit(), os.exit, SIGTERM
  and SIGINT: the first holds every line it wrote, the second whole lines
  in order; a worker blocked reading standard input does not hold the end
  (it costs the end after SIGTERM nothing against a worker that only
  waits); a worker blocked writing into a FIFO nobody reads or into
  standard output on a pipe nobody reads costs no other stream at any end
  (-seconds_to_run, machine:exit(), os.exit, SIGTERM, a fatal error): its
  log holds its lines, and the run ends with its own status;
  a listing written to standard output (-listxml with a pattern that
  matches nothing beside one that does) through a pipe read slowly comes
  out byte for byte as into a file, its status and line the same.
- An exit at once that comes while the machine is held in a script's
  write (the forced exit's cut lets it go): the NVRAM file and the state
  of the run before stay as they were, and no settings, state or file
  beside one is written after it.
- An AVI and an MNG movie named together, in either order: both are
  recorded, whole, at a timed run's end and at the forced exit; both named
  as one FIFO are refused (status 6); an AVI whose reader goes away ends
  alone, with its line and status 11, and the MNG beside it goes on to the
  run's end.

Usage: exit_files_program_test.py VORN_PROGRAM ROMPATH

Every step waits for an event (a line of output, the program's end); the
time limits only turn a hang into a failure.
"""

import fcntl
import os
import select
import threading
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
import zlib

from program_test_support import LOOPING_FINALIZER, capped, check, finish, no_room, run_checks, terminate, wait_for_line, wait_until

LIMIT = 60
# fcntl's request that sets a pipe's capacity (Linux)
F_SETPIPE_SZ = 1031
F_GETPIPE_SZ = 1032
# ioctl's request for the bytes a pipe holds unread (Linux)
FIONREAD = 0x541B


def start(program, folder, rompath, extra, prefix=()):
    args = list(prefix) + [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-noreadconfig",
                           "-nothrottle", "-bitbanger", "/dev/null"] + extra
    return subprocess.Popen(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


# a run in a PID namespace of its own: unshare forks the program as the
# namespace's first process and waits for it
NAMESPACED = ("unshare", "--pid", "--fork")


def program_process(proc, namespaced):
    """The id of the program's own process: for a run in a namespace the
    child unshare started (it runs once the program has printed)."""
    if not namespaced:
        return proc.pid
    with open("/proc/%d/task/%d/children" % (proc.pid, proc.pid)) as f:
        return int(f.read().split()[0])


def chunks(data, at, end):
    """The RIFF chunks between the offsets: (fourcc, offset of the data,
    length, list type or None); the walk stops at a chunk that does not fit."""
    found = []
    while at + 8 <= end:
        kind, length = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if at + 8 + length > end:
            found.append((kind, at + 8, length, None))
            break
        listed = data[at + 8:at + 12] if kind in (b"RIFF", b"LIST") else None
        found.append((kind, at + 8, length, listed))
        at += 8 + length + (length & 1)
    return found


def avi_faults(path):
    """What keeps the AVI file from being complete: an empty list for a
    whole file with at least one frame and some sound."""
    with open(path, "rb") as f:
        data = f.read()
    faults = []
    top = chunks(data, 0, len(data))
    if not top or top[0][0] != b"RIFF" or top[0][3] != b"AVI ":
        return ["no RIFF AVI at the start: %r" % data[:12]]
    riff = top[0]
    if riff[2] != len(data) - 8:
        faults.append("RIFF length %d, the file %d bytes after it" % (riff[2], len(data) - 8))
    inner = chunks(data, riff[1] + 4, riff[1] + riff[2])
    kinds = [(c[0], c[3]) for c in inner]
    hdrl = [c for c in inner if c[3] == b"hdrl"]
    movi = [c for c in inner if c[3] == b"movi"]
    idx1 = [c for c in inner if c[0] == b"idx1"]
    if not hdrl or not movi or not idx1:
        return faults + ["chunks %r: a hdrl, a movi and an idx1 wanted" % kinds]
    headers = chunks(data, hdrl[0][1] + 4, hdrl[0][1] + hdrl[0][2])
    avih = [c for c in headers if c[0] == b"avih"][0]
    total_frames = struct.unpack("<I", data[avih[1] + 16:avih[1] + 20])[0]
    lengths = []
    for strl in [c for c in headers if c[3] == b"strl"]:
        strh = [c for c in chunks(data, strl[1] + 4, strl[1] + strl[2]) if c[0] == b"strh"][0]
        lengths.append((data[strh[1]:strh[1] + 4], struct.unpack("<I", data[strh[1] + 32:strh[1] + 36])[0]))
    entries = chunks(data, movi[0][1] + 4, movi[0][1] + movi[0][2])
    if movi[0][1] + movi[0][2] != idx1[0][1] - 8:
        faults.append("movi ends at %d, idx1 begins at %d" % (movi[0][1] + movi[0][2], idx1[0][1] - 8))
    video = [c for c in entries if c[0] == b"00db"]
    audio = [c for c in entries if c[0] == b"01wb"]
    sound_bytes = sum(c[2] for c in audio)
    if len(video) == 0 or sound_bytes == 0:
        faults.append("%d frames and %d bytes of sound in movi" % (len(video), sound_bytes))
    if total_frames != len(video):
        faults.append("avih counts %d frames, movi holds %d" % (total_frames, len(video)))
    if dict(lengths).get(b"vids") != len(video):
        faults.append("the video stream's length is %r, movi holds %d frames" % (lengths, len(video)))
    # 16-bit stereo: four bytes a sample.  The length counts the samples
    # the run gave: a run that ends inside a sound chunk has that last chunk
    # padded with silence, which the length leaves out
    given = dict(lengths).get(b"auds")
    padded_from = sound_bytes - (audio[-1][2] if audio else 0)
    if given is None or not (padded_from < 4 * given <= sound_bytes):
        faults.append("the sound stream's length is %r, movi holds %d samples, the last chunk from sample %d"
                      % (lengths, sound_bytes // 4, padded_from // 4))
    # each entry of idx1 names a chunk of movi by its offset from the movi
    # list's type field, with its length
    listed = []
    for at in range(idx1[0][1], idx1[0][1] + idx1[0][2], 16):
        kind, _, offset, length = struct.unpack("<4sIII", data[at:at + 16])
        listed.append((kind, movi[0][1] + offset + 8, length))
    wanted = [(c[0], c[1], c[2]) for c in entries if c[0] in (b"00db", b"01wb")]
    if listed != wanted:
        faults.append("idx1 lists %d chunks, movi holds %d%s" % (len(listed), len(wanted), "" if len(listed) != len(wanted) else " at other places"))
    return faults


def mng_faults(path):
    """What keeps the MNG file from being complete: an empty list for one
    whose every chunk is whole with its CRC right, with a frame, that ends
    with MEND."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x8aMNG\r\n\x1a\n":
        return ["no MNG signature: %r" % data[:8]]
    at, kinds = 8, []
    while at + 12 <= len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if at + 12 + length > len(data):
            return ["the chunk %r at %d does not fit the file" % (kind, at)]
        if struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0] != zlib.crc32(kind + body):
            return ["the chunk %r at %d has a wrong CRC" % (kind, at)]
        kinds.append(kind)
        at += 12 + length
    faults = []
    if at != len(data):
        faults.append("%d bytes after the last whole chunk" % (len(data) - at))
    if not kinds or kinds[0] != b"MHDR" or b"IHDR" not in kinds:
        faults.append("chunks %r: MHDR first and a frame wanted" % kinds[:4])
    if not kinds or kinds[-1] != b"MEND":
        faults.append("the last chunk is %r, not MEND" % (kinds[-1:],))
    return faults


def mng_frames(path):
    """How many pictures the MNG file holds (one IHDR each)."""
    with open(path, "rb") as f:
        data = f.read()
    at, count = 8, 0
    while at + 12 <= len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        count += data[at + 4:at + 8] == b"IHDR"
        at += 12 + length
    return count


def avi_frames(path):
    with open(path, "rb") as f:
        return f.read().count(b"00db")


def wav_faults(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE" or data[36:40] != b"data":
        return ["no WAV header: %r" % data[:44]]
    riff, size = struct.unpack("<I", data[4:8])[0], struct.unpack("<I", data[40:44])[0]
    faults = []
    if riff != len(data) - 8 or size != len(data) - 44 or size == 0:
        faults.append("RIFF %d and data %d in a file of %d bytes" % (riff, size, len(data)))
    return faults


def forced_exit_movies(program, rompath):
    for what, extra in [("AVI and WAV", ["-aviwrite", "a.avi", "-wavwrite", "w.wav"]), ("MNG", ["-mngwrite", "m.mng"]),
                        ("MNG and AVI", ["-mngwrite", "m.mng", "-aviwrite", "a.avi"])]:
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "gc.lua"), "w") as f:
                f.write(LOOPING_FINALIZER)
            proc = start(program, folder, rompath, ["-autoboot_script", "gc.lua", "-snapshot_directory", "."] + extra)
            reached = wait_for_line(proc, "finalizing", LIMIT)
            check(reached, "%s: the finalizer loops" % what)
            status, output = terminate(proc, reached, LIMIT)
            if not check(status == 3 and "The running machine did not take the exit request, exiting" in output,
                         "%s: the forced exit ends the run with status 3, not %s: %s" % (what, status, output[-600:])):
                continue
            for name, faults in [("w.wav", wav_faults), ("a.avi", avi_faults), ("m.mng", mng_faults)]:
                if name in extra:
                    found = faults(os.path.join(folder, name)) if os.path.exists(os.path.join(folder, name)) else ["not made"]
                    check(not found, "%s: %s is complete: %s" % (what, name, "; ".join(found)))


def together(program, rompath, runs=8, rounds=4, namespaced=0):
    """Runs that share one configuration folder get SIGTERM at the same
    moment, once every one of them runs its machine, round after round; the
    last ones as many as asked in a PID namespace of their own each."""
    what = "together" if not namespaced else "together with %d in a PID namespace" % namespaced
    with tempfile.TemporaryDirectory() as folder:
        cfg = os.path.join(folder, "cfg")
        script = os.path.join(folder, "started.lua")
        with open(script, "w") as f:
            f.write('emu.register_frame_done(function() if not said then said = true print("running") end end)\n')
        for number in range(rounds):
            kinds = [index >= runs - namespaced for index in range(runs)]
            procs = [start(program, folder, rompath, ["-cfg_directory", cfg, "-autoboot_script", script],
                           NAMESPACED if kind else ()) for kind in kinds]
            ready = [wait_for_line(proc, "running", LIMIT) for proc in procs]
            check(all(ready), "%s, round %d: every run runs its machine" % (what, number))
            targets = [program_process(proc, kind) if up else None for proc, kind, up in zip(procs, kinds, ready)]
            for target in targets:
                if target:
                    os.kill(target, signal.SIGTERM)
            results = [terminate(proc, False, LIMIT) for proc in procs]
            print("%s, round %d: the runs ended (%s)" % (what, number, [status for status, _ in results]), flush=True)
            for index, (status, output) in enumerate(results):
                check(status == 0 and "was not written" not in output,
                      "%s, round %d, run %d: ends with status 0 and its settings written, not %s: %s"
                      % (what, number, index, status, output[-600:]))
            left = sorted(name for name in os.listdir(cfg) if name not in ("default.cfg", "nabupc.cfg"))
            check(not left, "%s, round %d: nothing beside the two configuration files: %r" % (what, number, left))
            for name in ("default.cfg", "nabupc.cfg"):
                try:
                    root = ElementTree.parse(os.path.join(cfg, name)).getroot()
                    whole = root.tag == "vornconfig" and root.find("system") is not None
                except (OSError, ElementTree.ParseError):
                    whole = False
                check(whole, "%s, round %d: %s is a whole configuration" % (what, number, name))


# a script that ends the program with os.exit at the emulated second, with
# the arguments given
def exiting_script(arguments):
    return ('emu.register_frame_done(function()\n'
            '  if manager.machine.time:as_double() >= 1 then os.exit(%s) end\n'
            'end)\n' % arguments)


def script_exits(program, rompath):
    """os.exit from a frame callback ends the program with its status, as an
    exit at once does: the files being written are complete (the WAV file's
    lengths, the AVI's index, the MNG's end), none is left half-written; 0
    after a lost output is the status of a lost output."""
    cases = [("os.exit(7)", "7", 7, ["-wavwrite", "w.wav", "-aviwrite", "a.avi"]),
             ("os.exit()", "", 0, ["-wavwrite", "w.wav", "-mngwrite", "m.mng"]),
             ("os.exit(true)", "true", 0, ["-wavwrite", "w.wav"]),
             ("os.exit(false)", "false", 1, ["-wavwrite", "w.wav"]),
             ("os.exit(0) after a lost output", "0", 11, ["-wavwrite", "w.wav", "-mngwrite", "/dev/full"])]
    for what, arguments, expected, extra in cases:
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "exit.lua"), "w") as f:
                f.write(exiting_script(arguments))
            proc = start(program, folder, rompath, ["-autoboot_script", "exit.lua", "-snapshot_directory", "."] + extra)
            status, output = finish(proc, LIMIT)
            check(status == expected, "%s: the program ends with status %d, not %s: %s" % (what, expected, status, output[-600:]))
            for name, faults in [("w.wav", wav_faults), ("a.avi", avi_faults), ("m.mng", mng_faults)]:
                if name in extra:
                    found = faults(os.path.join(folder, name))
                    check(not found, "%s: %s is complete: %s" % (what, name, "; ".join(found)))
            left = [name for top, _, names in os.walk(folder) for name in names if name.endswith(".tmp")]
            check(not left, "%s: no file is left half-written: %r" % (what, left))


# a stop callback that reads standard input, which stays open: no hook
# stops it, so the third Ctrl+C ends the run at once while it reads
READING_STOP = ('emu.register_stop(function() print("stopping") io.stdout:flush() io.read() end)\n'
                'emu.register_frame_done(function()\n'
                '  if not said and manager.machine.time:as_double() >= 1 then said = true print("running") io.stdout:flush() end\n'
                'end)\n')

OLD = b"what the run before left\n"


def outputs_over_files_at_an_exit_at_once(program, rompath):
    """A WAV file, an AVI movie and a printout over files that were there,
    at each exit at once (os.exit, the third Ctrl+C while a stop callback
    reads, the forced exit): each takes its file's name, complete, and
    nothing is left beside."""
    names = ["-wavwrite", "o.wav", "-aviwrite", "o.avi", "-centronics", "printer", "-printout", "p.txt", "-snapshot_directory", "."]
    for what, script, expected in [("os.exit(7)", exiting_script("7"), 7), ("the third Ctrl+C", READING_STOP, 3),
                                   ("the forced exit", LOOPING_FINALIZER, 3)]:
        label = "outputs over files, %s" % what
        with tempfile.TemporaryDirectory() as folder:
            for name in ("o.wav", "o.avi", "p.txt"):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(OLD)
            with open(os.path.join(folder, "s.lua"), "w") as f:
                f.write(script)
            read_end, write_end = os.pipe()
            try:
                proc = subprocess.Popen([program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-noreadconfig",
                                         "-nothrottle", "-bitbanger", "/dev/null", "-autoboot_script", "s.lua"] + names,
                                        cwd=folder, stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                os.close(read_end)
                if what == "os.exit(7)":
                    status, output = finish(proc, LIMIT)
                elif what == "the forced exit":
                    reached = wait_for_line(proc, "finalizing", LIMIT)
                    check(reached, "%s: the finalizer loops" % label)
                    status, output = terminate(proc, reached, LIMIT)
                else:
                    reached = wait_for_line(proc, "running", LIMIT)
                    for sig, line in ((signal.SIGINT, "stopping"), (signal.SIGINT, "scripts stopped"), (signal.SIGINT, None)):
                        if not reached:
                            break
                        proc.send_signal(sig)
                        reached = wait_for_line(proc, line, LIMIT) if line else True
                    check(reached, "%s: the stop callback reads, and the second Ctrl+C is taken" % label)
                    status, output = finish(proc, LIMIT)
            finally:
                os.close(write_end)
            check(status == expected, "%s: the run ends with status %d, not %s: %s" % (label, expected, status, output[-600:]))
            for name, faults in [("o.wav", wav_faults), ("o.avi", avi_faults)]:
                found = faults(os.path.join(folder, name))
                check(not found, "%s: %s is the new recording, complete: %s" % (label, name, "; ".join(found)))
            with open(os.path.join(folder, "p.txt"), "rb") as f:
                check(f.read() != OLD, "%s: p.txt is the new printout" % label)
            left = sorted(name for name in os.listdir(folder) if name.endswith(".tmp"))
            check(not left, "%s: nothing is left beside: %r" % (label, left))


def fatal_errors_keep_the_printout(program, rompath):
    """A fatal error, as the machine starts (an autoboot script that is not
    there) or once it runs (a segment server's answer that cannot be read),
    leaves the printout that was there as it was, and says so."""
    earlier = bytes(range(32, 96)) * 19  # 1,216 bytes
    for what in ("an autoboot script that is not there", "a segment server that fails once the machine runs"):
        label = "fatal error, %s" % what
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "p.txt"), "wb") as f:
                f.write(earlier)
            server = None
            if what.startswith("an autoboot"):
                extra = ["-autoboot_script", "nosuch.lua"]
            else:
                server = answer_when_told()
                extra = ["-hcca", "hcca_remote", "-segment_server", "127.0.0.1:%d" % server.port,
                         "-segment_key", "0123456789ABCDEF", "-segment_iv", "FEDCBA9876543210", "-segment_connect", "5",
                         "-segment_timeout", "60"]
            try:
                proc = start(program, folder, rompath, ["-centronics", "printer", "-printout", "p.txt"] + extra)
                if server is not None:
                    # the running machine asks for its first segment
                    check(server.connected.wait(capped(LIMIT)), "%s: the machine asks the server" % label)
                    server.told.set()
                status, output = finish(proc, LIMIT)
            finally:
                if server is not None:
                    server.close()
            check(status == 3 and "Fatal error" in output, "%s: status 3 with the error, not %s: %s" % (label, status, output[-600:]))
            with open(os.path.join(folder, "p.txt"), "rb") as f:
                kept = f.read()
            check(kept == earlier, "%s: p.txt holds its %d bytes as they were: %d bytes" % (label, len(earlier), len(kept)))
            check("p.txt still holds what it held" in output, "%s: the run says p.txt holds what it held: %s" % (label, output[-600:]))
            left = sorted(name for name in os.listdir(folder) if name.endswith(".tmp"))
            check(not left, "%s: nothing is left beside: %r" % (label, left))


# a timed run of two emulated seconds: at the NABU's 59.94 frames a second
# the AVI takes 119 frames at least, the MNG (whole frames a second: 59)
# 117 at least
MOVIE_SECONDS = 2
AVI_FRAMES = 119
MNG_FRAMES = 117


def both_movies(program, rompath):
    """-aviwrite beside -mngwrite, in either order: both movies are made and
    whole, each with the run's frames; both named as one FIFO are refused;
    an AVI whose reader goes away ends alone (its line, status 11), and the
    MNG beside it goes on to the end."""
    timed = ["-seconds_to_run", str(MOVIE_SECONDS), "-snapshot_directory", "."]
    for what, extra in [("-mngwrite then -aviwrite", ["-mngwrite", "m.mng", "-aviwrite", "a.avi"]),
                        ("-aviwrite then -mngwrite", ["-aviwrite", "a.avi", "-mngwrite", "m.mng"])]:
        with tempfile.TemporaryDirectory() as folder:
            status, output = finish(start(program, folder, rompath, timed + extra), LIMIT)
            check(status == 0, "%s: the run ends with status 0, not %s: %s" % (what, status, output[-600:]))
            for name, faults in [("a.avi", avi_faults), ("m.mng", mng_faults)]:
                found = faults(os.path.join(folder, name)) if os.path.exists(os.path.join(folder, name)) else ["not made"]
                check(not found, "%s: %s is made and complete: %s" % (what, name, "; ".join(found)))
            if os.path.exists(os.path.join(folder, "a.avi")) and os.path.exists(os.path.join(folder, "m.mng")):
                frames = (avi_frames(os.path.join(folder, "a.avi")), mng_frames(os.path.join(folder, "m.mng")))
                check(frames[0] >= AVI_FRAMES and frames[1] >= MNG_FRAMES,
                      "%s: the AVI and the MNG hold the run's frames (%d and %d at least): %s"
                      % (what, AVI_FRAMES, MNG_FRAMES, frames))

    # both into one FIFO: their bytes would mix there, and the pair is
    # refused, as two outputs to standard output are
    with tempfile.TemporaryDirectory() as folder:
        fifo = os.path.join(folder, "both")
        os.mkfifo(fifo)
        status, output = finish(start(program, folder, rompath, timed + ["-mngwrite", fifo, "-aviwrite", fifo]), LIMIT)
        check(status == 6 and "-mngwrite and -aviwrite both name" in output,
              "both movies into one FIFO: refused with its line and status 6, not %s: %s" % (status, output[-600:]))

    # the AVI into a FIFO whose reader takes its start and goes away
    with tempfile.TemporaryDirectory() as folder:
        fifo = os.path.join(folder, "pipe.avi")
        os.mkfifo(fifo)
        taken = []

        def read_a_part():
            with open(fifo, "rb") as f:
                taken.append(len(f.read(65536)))
        reader = threading.Thread(target=read_a_part)
        reader.start()
        status, output = finish(start(program, folder, rompath, timed + ["-mngwrite", "m.mng", "-aviwrite", fifo]), LIMIT)
        # a reader the run never opened the FIFO for is let go
        try:
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        except OSError:
            pass
        reader.join()
        what = "an AVI whose reader goes away beside an MNG"
        check(status == 11 and "Error recording movie" in output,
              "%s: the AVI's end is said, status 11, not %s: %s" % (what, status, output[-600:]))
        found = mng_faults(os.path.join(folder, "m.mng"))
        check(not found, "%s: the MNG is complete: %s" % (what, "; ".join(found)))
        if not found:
            frames = mng_frames(os.path.join(folder, "m.mng"))
            check(frames >= MNG_FRAMES, "%s: the MNG goes on to the run's end: %d frames (%d at least)"
                  % (what, frames, MNG_FRAMES))


def broken_configuration_together(program, rompath, runs=8, rounds=3):
    """Eight runs started together from a broken configuration file, round
    after round: each puts it aside before writing its own, and the user's
    broken file is kept whole under a name of its own, never replaced by
    another run's good file."""
    broken = b"<vornconfig version=\"10\"><system name=\"nabupc\"> broken"
    with tempfile.TemporaryDirectory() as folder:
        cfg = os.path.join(folder, "cfg")
        os.mkdir(cfg)
        for number in range(rounds):
            for name in os.listdir(cfg):
                os.remove(os.path.join(cfg, name))
            with open(os.path.join(cfg, "nabupc.cfg"), "wb") as f:
                f.write(broken)
            procs = [start(program, folder, rompath, ["-readconfig", "-cfg_directory", cfg, "-seconds_to_run", "1"])
                     for _ in range(runs)]
            results = [finish(proc, LIMIT) for proc in procs]
            for index, (status, output) in enumerate(results):
                check(status == 0, "broken configuration, round %d, run %d: ends with status 0, not %s: %s"
                      % (number, index, status, output[-600:]))
            kept = {}
            for name in sorted(os.listdir(cfg)):
                if name.endswith(".bad"):
                    with open(os.path.join(cfg, name), "rb") as f:
                        kept[name] = f.read()
            check(kept.get("nabupc.cfg.bad") == broken,
                  "broken configuration, round %d: nabupc.cfg.bad holds the user's broken file, not %r"
                  % (number, kept.get("nabupc.cfg.bad", b"")[:80]))
            others = {name: data[:60] for name, data in kept.items() if data != broken}
            check(not others, "broken configuration, round %d: no other run's file is put aside as broken: %r" % (number, others))
            try:
                root = ElementTree.parse(os.path.join(cfg, "nabupc.cfg")).getroot()
                whole = root.tag == "vornconfig" and root.find("system") is not None
            except (OSError, ElementTree.ParseError):
                whole = False
            check(whole, "broken configuration, round %d: nabupc.cfg is a whole configuration now" % number)


def namespaces_allowed():
    """Whether this host lets a run start in a PID namespace of its own
    (unshare --pid needs the privilege)."""
    try:
        return subprocess.run(["unshare", "--pid", "--fork", "true"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=LIMIT).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def left_by_killed_runs(program, rompath):
    """The files beside the configuration that killed runs left are swept by
    the next run that writes it; one whose writer still holds its lock is
    left to it (the run takes the next attempt's name), also by a run in a
    PID namespace of its own, which sees none of the host's processes.  A
    folder of such a name stays, and so does every name that is not one of
    the file's own."""
    where = [("on the host", [])]
    if namespaces_allowed():
        where.append(("in a PID namespace", ["unshare", "--pid", "--fork"]))
    else:
        print("files killed runs left: unshare --pid is refused here: no run in a PID namespace", flush=True)
    for place, prefix in where:
        with tempfile.TemporaryDirectory() as folder:
            cfg = os.path.join(folder, "cfg")
            os.mkdir(cfg)
            # name: (locked as a writer locks it, stays); the names beside
            # a file are its name and an attempt from 0 to 31
            names = {"nabupc.cfg.0.tmp": (False, False), "default.cfg.5.tmp": (False, False),
                     "nabupc.cfg.1.tmp": (True, True), "default.cfg.0.tmp": (True, True),
                     "other.cfg.0.tmp": (False, True), "nabupc.cfg.x1.tmp": (False, True),
                     "nabupc.cfg.32.tmp": (False, True)}
            held = []
            for name, (locked, _) in names.items():
                f = open(os.path.join(cfg, name), "w")
                f.write("half-written\n")
                f.flush()
                if locked:
                    fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                    held.append(f)
                else:
                    f.close()
            os.mkdir(os.path.join(cfg, "default.cfg.1.tmp"))
            try:
                proc = subprocess.Popen(prefix + [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none",
                                                  "-noreadconfig", "-nothrottle", "-bitbanger", "/dev/null",
                                                  "-cfg_directory", cfg, "-seconds_to_run", "1"],
                                        cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                status, output = finish(proc, LIMIT)
            finally:
                for f in held:
                    f.close()
            print("files killed runs left, %s: the run ended (%s)" % (place, status), flush=True)
            check(status == 0, "files killed runs left, %s: the run ends with status 0, not %s: %s" % (place, status, output[-600:]))
            for name, (locked, stays) in names.items():
                check(os.path.exists(os.path.join(cfg, name)) == stays, "files killed runs left, %s: %s%s %s"
                      % (place, name, " (its lock held)" if locked else "", "stays" if stays else "is swept"))
            check(os.path.isdir(os.path.join(cfg, "default.cfg.1.tmp")), "files killed runs left, %s: a folder of such a name stays" % place)
            left = sorted(set(os.listdir(cfg)) - set(names) - {"default.cfg.1.tmp", "nabupc.cfg", "default.cfg"})
            check(not left, "files killed runs left, %s: the run leaves nothing of its own beside the files: %r" % (place, left))


def lost_then_close_given_up(program, rompath):
    """An output lost, then a close given up (a finalizer that loops in the
    Lua state's close, SIGTERM): the status of the lost output, 11, not that
    of the cut close."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "gc.lua"), "w") as f:
            f.write('keep = setmetatable({}, {__gc = function() print("finalizing") while true do end end})\n'
                    'emu.register_frame_done(function() if not said then said = true print("running") end end)\n')
        proc = start(program, folder, rompath, ["-autoboot_script", "gc.lua", "-mngwrite", "/dev/full"])
        reached = wait_for_line(proc, "running", LIMIT)
        status, output = terminate(proc, reached, LIMIT)
        check(reached and status == 11 and "did not finish closing" in output,
              "lost output, then the close given up: status 11, not %s: %s" % (status, output[-600:]))


def ending_frames_later(workers, frames, said):
    """The frame callback of a script whose worker threads each yield once:
    it waits for them all, lets them go on, says so (said, a Lua
    statement) and asks for the ending (the script's %(ending)s) that many
    frames later."""
    return """local frames
emu.register_frame_done(function()
  if frames then
    frames = frames + 1
    if frames == %d then %%(ending)s end
    return
  end
  while not (%s) do end
%s
  frames = 0
  %s
end)
""" % (frames, " and ".join("%s.yield" % w for w in workers), "\n".join('  %s:continue("")' % w for w in workers), said)


# Two worker threads with files of their own: one writes WRITTEN lines and
# loops on, holding its file open; the other writes a line at a time for as
# long as it runs.  The frame callback waits for both (each yields once),
# says "written" and, for machine:exit() and os.exit, ends the run some
# frames later, while the second worker still writes.
WORKERS_SCRIPT = """
local wrote, writes = emu.thread(), emu.thread()
wrote:start([[
  local f = assert(io.open("wrote.txt", "w"))
  for i = 1, %(lines)d do f:write(string.format("line %%d\\n", i)) end
  yield()
  while true do end
]])
writes:start([[
  local f = assert(io.open("writes.txt", "w"))
  local i = 0
  while true do
    i = i + 1
    f:write(string.format("line %%d\\n", i))
    if i == 10 then yield() end
    local t = os.clock() while os.clock() - t < 0.0005 do end
  end
]])
""" + ending_frames_later(["wrote", "writes"], 10, 'print("written")')


def unread(fd):
    """The bytes a pipe or FIFO holds unread."""
    return struct.unpack("i", fcntl.ioctl(fd, FIONREAD, b"\0\0\0\0"))[0]


def numbered_lines(text):
    """The numbers of the text's lines "line N", and whether every line is
    one such whole line (the last one ended too)."""
    lines = text.split("\n")
    whole = lines[-1] == ""
    numbers = []
    for line in lines[:-1]:
        if not line.startswith("line ") or not line[5:].isdigit():
            return numbers, False
        numbers.append(int(line[5:]))
    return numbers, whole


def worker_files(program, rompath):
    """What a script's worker threads wrote to their own files is in the
    files at every end of the run, as the C library's exit left it: every
    line the first wrote before the end, and the second's whole lines from
    the first in order."""
    ends = [("-seconds_to_run", ["-seconds_to_run", "3"], None, ""),
            ("machine:exit()", [], None, "manager.machine:exit()"),
            ("os.exit", [], None, "os.exit(0)"),
            ("SIGTERM", [], signal.SIGTERM, ""),
            ("SIGINT", [], signal.SIGINT, "")]
    for lines in (100, 5000):
        for what, extra, sig, ending in ends:
            label = "worker files, %d lines, %s" % (lines, what)
            with tempfile.TemporaryDirectory() as folder:
                with open(os.path.join(folder, "w.lua"), "w") as f:
                    f.write(WORKERS_SCRIPT % {"lines": lines, "ending": ending})
                proc = start(program, folder, rompath, ["-autoboot_script", "w.lua"] + extra)
                reached = wait_for_line(proc, "written", LIMIT)
                check(reached, "%s: the workers wrote their lines" % label)
                status, output = terminate(proc, reached, LIMIT, sig) if sig else finish(proc, LIMIT)
                check(status == 0, "%s: the run ends with status 0, not %s: %s" % (label, status, output[-600:]))
                with open(os.path.join(folder, "wrote.txt")) as f:
                    numbers, whole = numbered_lines(f.read())
                check(whole and numbers == list(range(1, lines + 1)),
                      "%s: the file of the worker that wrote its lines holds all %d: %d lines, %s"
                      % (label, lines, len(numbers), "whole" if whole else "the last one cut"))
                with open(os.path.join(folder, "writes.txt")) as f:
                    numbers, whole = numbered_lines(f.read())
                check(whole and len(numbers) >= 10 and numbers == list(range(1, len(numbers) + 1)),
                      "%s: the file of the worker still writing holds whole lines from the first in order: %d lines, %s, %s"
                      % (label, len(numbers), "whole" if whole else "the last one cut", numbers[:3] + numbers[-3:]))


# a worker that runs its first part, yields, and then its second; the frame
# callback lets it go on once it has yielded and prints a word
WORKER_SCRIPT = """
local t = emu.thread()
t:start([[
  %(first)s
  yield()
  %(then)s
]])
local said
emu.register_frame_done(function()
  if said then return end
  while not t.yield do end
  t:continue("")
  said = true
  print("%(word)s")
end)
"""

# a worker that writes its lines, then reads standard input, which stays
# open: its read holds the stream's lock to the end
BLOCKED_READER_SCRIPT = WORKER_SCRIPT % {
    "first": 'local f = assert(io.open("wrote.txt", "w"))\n  for i = 1, 100 do f:write(string.format("line %d\\n", i)) end',
    "then": 'return io.read("l")', "word": "written"}


def worker_blocked_in_a_read(program, rompath):
    """A worker blocked in a read of standard input at the end holds that
    stream's lock: the end still comes, with status 0, and the worker's
    own file holds every line it wrote."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "w.lua"), "w") as f:
            f.write(BLOCKED_READER_SCRIPT)
        read_end, write_end = os.pipe()
        proc = subprocess.Popen([program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-noreadconfig",
                                 "-nothrottle", "-bitbanger", "/dev/null", "-autoboot_script", "w.lua", "-seconds_to_run", "3"],
                                cwd=folder, stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        os.close(read_end)
        try:
            reached = wait_for_line(proc, "written", LIMIT)
            check(reached, "worker blocked in a read: the worker wrote its lines")
            status, output = finish(proc, LIMIT)
        finally:
            os.close(write_end)
        check(status == 0, "worker blocked in a read: the run ends with status 0, not %s: %s" % (status, output[-600:]))
        with open(os.path.join(folder, "wrote.txt")) as f:
            numbers, whole = numbered_lines(f.read())
        check(whole and numbers == list(range(1, 101)), "worker blocked in a read: its file holds all 100 lines: %d" % len(numbers))


def end_after_sigterm(program, rompath, body):
    """How long the run took to end after SIGTERM, with the worker running
    body, standard input a pipe that stays open; None when it did not end
    with status 0."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "w.lua"), "w") as f:
            f.write(WORKER_SCRIPT % {"first": "", "then": body, "word": "ready"})
        read_end, write_end = os.pipe()
        proc = subprocess.Popen([program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-noreadconfig",
                                 "-nothrottle", "-bitbanger", "/dev/null", "-autoboot_script", "w.lua"],
                                cwd=folder, stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        os.close(read_end)
        try:
            reached = wait_for_line(proc, "ready", LIMIT)
            began = time.monotonic()
            status, output = terminate(proc, reached, LIMIT)
            took = time.monotonic() - began
        finally:
            os.close(write_end)
        check(reached and status == 0, "a worker reading at the end: status 0, not %s: %s" % (status, output[-600:]))
        return took if reached and status == 0 else None


def worker_reading_at_the_end(program, rompath):
    """A stream that only reads has nothing to flush: a worker blocked in a
    read of standard input costs the end after SIGTERM nothing against a
    worker that only waits.  Each end is the quickest of three, so that a
    busy host's delays, which come and go, fall out; the lock's old cost was
    a whole second every time."""
    reading, waiting = [], []
    for _ in range(3):
        reading.append(end_after_sigterm(program, rompath, 'return io.read("l")'))
        waiting.append(end_after_sigterm(program, rompath, "while true do end"))
    if None in reading or None in waiting:
        return
    check(min(reading) < min(waiting) + 0.5,
          "a worker reading at the end: the end after SIGTERM takes %.3f s, against %.3f s beside a worker that only waits"
          % (min(reading), min(waiting)))


# A worker that opens its log, then a FIFO whose reader reads nothing (or
# uses standard output on a pipe nobody reads), writes its lines to the log,
# then writes into the FIFO (or standard output) until the write waits for
# good, holding that stream's lock.  The frame callback ends the run some
# frames after, when the ending is the script's.  The lines for the test go
# to standard error: standard output is the held stream in one case.
HELD_STREAM_SCRIPT = """
local t = emu.thread()
t:start([[
  local log = assert(io.open("log.txt", "w"))
  local held = %(held)s
  for i = 1, 10 do log:write(string.format("line %%d\\n", i)) end
  yield()
  held:write(string.rep("x", 1048576))
  held:flush()
]])
""" + ending_frames_later(["t"], 30, 'io.stderr:write("written\\n")')


class answer_when_told:
    """A segment server that takes one connection and, once told, answers
    what the program cannot read: a fatal error at that moment."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.told = threading.Event()
        self.connected = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        try:
            connection, _ = self.listener.accept()
        except OSError:
            return
        with connection:
            self.connected.set()
            self.told.wait(LIMIT)
            try:
                connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello")
                connection.recv(1)
            except OSError:
                pass

    def close(self):
        self.told.set()
        self.listener.close()


def held_streams_at_the_end(program, rompath):
    """A worker blocked in a write that holds its stream's lock (into a FIFO
    whose reader reads nothing, into standard output on a pipe nobody
    reads) costs no other stream at any end: the log it wrote before holds
    its 10 lines, and the run ends with its own status, not at the forced
    exit; a fatal error beside it ends the run too."""
    ends = [("-seconds_to_run", ["-seconds_to_run", "2"], None, ""),
            ("machine:exit()", [], None, "manager.machine:exit()"),
            ("os.exit", [], None, "os.exit(0)"),
            ("SIGTERM", [], signal.SIGTERM, ""),
            ("a fatal error", "fatal", None, "")]
    for held, opened in (("FIFO", 'assert(io.open("fifo", "w"))'), ("standard output", "io.stdout")):
        for what, extra, sig, ending in ends:
            label = "held %s, %s" % (held, what)
            with tempfile.TemporaryDirectory() as folder:
                with open(os.path.join(folder, "w.lua"), "w") as f:
                    f.write(HELD_STREAM_SCRIPT % {"held": opened, "ending": ending})
                server = None
                if extra == "fatal":
                    server = answer_when_told()
                    extra = ["-hcca", "hcca_remote", "-segment_server", "127.0.0.1:%d" % server.port, "-segment_key", "0123456789ABCDEF",
                             "-segment_iv", "FEDCBA9876543210", "-segment_connect", "5", "-segment_timeout", "60"]
                reader = None
                if held == "FIFO":
                    os.mkfifo(os.path.join(folder, "fifo"))
                    # a reader that is there and reads nothing
                    reader = os.open(os.path.join(folder, "fifo"), os.O_RDONLY | os.O_NONBLOCK)
                    out_read, out_write = os.pipe()
                    stdout = out_write
                else:
                    out_read, out_write = os.pipe()
                    stdout = out_write
                try:
                    proc = subprocess.Popen([program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none",
                                             "-noreadconfig", "-nothrottle", "-bitbanger", "/dev/null", "-autoboot_script", "w.lua"]
                                            + extra, cwd=folder, stdout=stdout, stderr=subprocess.PIPE)
                    os.close(out_write)
                    # the lines read are standard error's
                    proc.stdout, proc.stderr = proc.stderr, None
                    reached = wait_for_line(proc, "written", LIMIT)
                    check(reached, "%s: the worker wrote its lines" % label)
                    # the worker's write waits once its pipe is full
                    full_end = reader if reader is not None else out_read
                    capacity = fcntl.fcntl(full_end, F_GETPIPE_SZ)
                    blocked = wait_until(proc, lambda: unread(full_end) >= capacity, LIMIT)
                    if sig is None and server is None:
                        status, output = finish(proc, LIMIT)
                    else:
                        check(blocked, "%s: the worker's write waits for its reader" % label)
                        if server is not None:
                            server.told.set()
                            status, output = finish(proc, LIMIT)
                        else:
                            status, output = terminate(proc, reached, LIMIT, sig)
                finally:
                    os.close(out_read)
                    if reader is not None:
                        os.close(reader)
                    if server is not None:
                        server.close()
                wanted = 3 if server is not None else 0
                check(status == wanted, "%s: the run ends with status %d, not %s: %s" % (label, wanted, status, output[-600:]))
                with open(os.path.join(folder, "log.txt")) as f:
                    numbers, whole = numbered_lines(f.read())
                check(whole and numbers == list(range(1, 11)),
                      "%s: the worker's log holds its 10 lines: %d, %s" % (label, len(numbers), "whole" if whole else "the last one cut"))


def listing_through_a_slow_pipe(program):
    """-listxml of a pattern that matches nothing beside one that does ends
    with the status and line of the one that matched nothing; the document
    of the other reaches a pipe read slowly byte for byte, as it reaches a
    file."""
    with tempfile.TemporaryDirectory() as folder:
        into = os.path.join(folder, "listing.xml")
        with open(into, "wb") as f:
            filed = subprocess.run([program, "-listxml", "nosuch", "nabupc", "-noreadconfig"], stdout=f,
                                   stderr=subprocess.PIPE, timeout=LIMIT)
        with open(into, "rb") as f:
            document = f.read()
    try:
        root = ElementTree.fromstring(document)
        listed = [machine.get("name") for machine in root.iter("machine")]
    except ElementTree.ParseError as e:
        listed = ["not a whole document: %s" % e]
    check("nabupc" in listed, "listing into a file: a whole document that lists nabupc: %s" % listed[:4])
    # a pipe of a page, which the document fills many times over
    read_end, write_end = os.pipe()
    try:
        fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
    except OSError:
        pass
    proc = subprocess.Popen([program, "-listxml", "nosuch", "nabupc", "-noreadconfig"], stdout=write_end,
                            stderr=subprocess.PIPE)
    # a reader that takes a kilobyte at a time, once the program has filled
    # the pipe and waits for room
    filled = no_room(write_end, LIMIT)
    os.close(write_end)
    check(filled, "listing through a slow pipe: the program fills the pipe")
    received = b""
    deadline = time.monotonic() + LIMIT
    with os.fdopen(read_end, "rb", buffering=0) as pipe:
        while time.monotonic() < deadline:
            chunk = pipe.read(1024)
            if not chunk:
                break
            received += chunk
            time.sleep(0.002)
    error = proc.stderr.read()
    status = proc.wait(timeout=LIMIT)
    check(received == document, "listing through a slow pipe: every byte, %d of %d" % (len(received), len(document)))
    check(status == filed.returncode and status != 0 and error == filed.stderr and b"nosuch" in error,
          "listing through a slow pipe: the status and line of the pattern that matched nothing, %s and %r (into a file %s and %r)"
          % (status, error, filed.returncode, filed.stderr))


# The SmartBoard's board keeps its position in NVRAM; a state "end" is
# asked for past the first second.  The held run's frame callback then
# makes one write to standard output (two megabytes, no line end) that
# waits for a reader taking a little at a time.
REMEMBERING = ('for tag, port in pairs(manager.machine.ioport.ports) do\n'
               '  for name, field in pairs(port.fields) do\n'
               '    if name == "Remember Position" then field.user_value = 2 end\n'
               '  end\n'
               'end\n')
SAVING = REMEMBERING + ('emu.register_frame_done(function()\n'
                        '  if manager.machine.time:as_double() > 1 and not done then done = true\n'
                        '    manager.machine:save("end")\n'
                        '%s'
                        '  end\n'
                        'end)\n')
HELD_WRITE = ('    print("blocking") io.stdout:flush()\n'
              '    io.stdout:write(string.rep("x", 2000000))\n')


def end_files_at_an_exit_at_once(program, rompath):
    """SIGTERM while the machine is held in a script's write to standard
    output that its reader takes slowly, a state asked for just before:
    the machine takes no exit request, and the forced exit's cut lets the
    write go.  From then on the process ends at once: the machine's end
    writes nothing (NVRAM, the state still asked for, which a state on the
    way out (-autosave) is made as, the configuration), and the files of
    the run before stay as they were."""
    with tempfile.TemporaryDirectory() as folder:
        extra = ["-centronics", "smartboard", "-nvram_directory", "nv", "-state_directory", "sta", "-cfg_directory", "cfg"]
        with open(os.path.join(folder, "before.lua"), "w") as f:
            f.write(SAVING % "")
        status, output = finish(start(program, folder, rompath, extra + ["-autoboot_script", "before.lua", "-seconds_to_run", "2"]),
                                LIMIT)
        kept = {}
        for name in ("nv/nabupc/centronics_smartboard_smartboard_board", "sta/nabupc/end.sta"):
            try:
                info = os.stat(os.path.join(folder, name))
                kept[name] = (info.st_ino, info.st_mtime_ns, info.st_size)
            except OSError:
                pass
        check(status == 0 and len(kept) == 2, "end files at an exit at once: the run before leaves NVRAM and a state: %s, %s: %s"
              % (status, sorted(kept), output[-400:]))
        for name in ("default.cfg", "nabupc.cfg"):
            os.remove(os.path.join(folder, "cfg", name))
        with open(os.path.join(folder, "held.lua"), "w") as f:
            f.write(SAVING % HELD_WRITE)
        proc = start(program, folder, rompath, extra + ["-autoboot_script", "held.lua"])
        reached = wait_for_line(proc, "blocking", LIMIT)
        check(reached, "end files at an exit at once: the script's write waits for its reader")
        if reached:
            proc.send_signal(signal.SIGTERM)
        # a kilobyte every 20 ms: the reader reads, and the write waits on
        # to the forced exit
        deadline = time.monotonic() + LIMIT
        while time.monotonic() < deadline and proc.poll() is None:
            if not select.select([proc.stdout], [], [], 0.02)[0]:
                continue
            if not os.read(proc.stdout.fileno(), 1024):
                break
            time.sleep(0.02)
        status, output = finish(proc, LIMIT)
        check(status == 3, "end files at an exit at once: the forced exit ends the run, status 3, not %s: %s" % (status, output[-300:]))
        for name, before in kept.items():
            try:
                info = os.stat(os.path.join(folder, name))
                now = (info.st_ino, info.st_mtime_ns, info.st_size)
            except OSError:
                now = None
            check(now == before, "end files at an exit at once: %s stays as the run before left it: %s, then %s" % (name, before, now))
        made = sorted(os.path.relpath(os.path.join(top, name), folder) for top, _, names in os.walk(folder) for name in names
                      if name.endswith(".tmp") or name.endswith(".cfg"))
        check(not made, "end files at an exit at once: no settings and no file beside one written: %s" % made)


def main():
    program, rompath = sys.argv[1:3]
    worker_files(program, rompath)
    worker_blocked_in_a_read(program, rompath)
    worker_reading_at_the_end(program, rompath)
    held_streams_at_the_end(program, rompath)
    listing_through_a_slow_pipe(program)
    end_files_at_an_exit_at_once(program, rompath)
    forced_exit_movies(program, rompath)
    both_movies(program, rompath)
    together(program, rompath)
    if namespaces_allowed():
        together(program, rompath, rounds=5, namespaced=1)
    script_exits(program, rompath)
    outputs_over_files_at_an_exit_at_once(program, rompath)
    fatal_errors_keep_the_printout(program, rompath)
    broken_configuration_together(program, rompath)
    left_by_killed_runs(program, rompath)
    lost_then_close_given_up(program, rompath)


if __name__ == "__main__":
    run_checks(main)
