#!/usr/bin/env python3
"""The console while the program exits, in the program itself: vorn runs
the NABU PC headless on hello.npz, and a script prints long lines at every
frame (so that the console's reader holds the program back) and a stop
callback prints numbered lines, then "END".

- Standard output and error on a terminal read 1 KiB every 2 ms, or every
  10 ms, or on a pipe read 512 bytes every 0.1 s (5 KB/s), then Ctrl+C:
  the reader gets every line of the stop callback and its "END", the run
  ends with status 0 and the configuration written (status 10 where the
  host gave the reader too little time for the frame callback the signal
  met to finish within the scripts' grace, which stops it there as it
  stops any script still running, and says so once).  The signal's line
  comes whole, on a line of its own, never inside one of the script's
  lines (the runs at 10 ms are made several times, so that the line meets
  a line being written).
- Standard output on a pipe that is open and never read, and full, and
  standard error on a pipe that is read: Ctrl+C ends the run in order
  (status 0, the configuration written), the stop callback's line on
  standard error arrives, and the program says once how many bytes of
  standard output it dropped.

- A finalizer that prints long lines without end, with both streams on a
  pipe read 4 KiB every 5 ms or a terminal read 1 KiB every 2 ms, and
  SIGTERM: the reader gets every line of the stop callback and its END
  (written before the close's bound), and the close is given up at its
  bound all the same (status 10, well within the forced exit's 5 s): what
  the loop goes on printing does not hold the exit.

The forced exit is the outer bound, whatever the console's reader takes:

- A finalizer that the collector runs during the run (a stop callback drops
  a table and calls collectgarbage()) and that prints long lines without
  end, both streams on a pipe read 4 KiB every 5 ms or a terminal read 1 KiB
  every 2 ms, and SIGTERM, two SIGTERMs or SIGHUP: the run ends at the
  forced exit, status 3, 5 s after the first signal.
- One write of 100 MB under way (io.write from a frame callback, a stop
  callback, or a finalizer as the scripts close), standard output on a pipe
  read 4 KiB every 5 ms (standard error on a pipe read as it comes), and
  SIGTERM: the write is cut at the forced exit (status 3, 5 s after the
  signal), and the program says how many bytes standard output dropped:
  with what the reader got of the write, the write's 100,000,000.  The
  configuration is written where the machine ended before the bound (the
  stop callback's and the finalizer's runs), not where its frame callback
  held it.  The stop callback's write on a terminal read 1 KiB every 2 ms
  ends the same way.

Usage: exiting_console_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ [--sanitized]

The readers' paces are the input; every step of the test waits for an
event (a file the script makes, the bytes read, the program's end), and the
time limit only turns a hang into a failure.  The ends' bounds after the
forced exit do not count what the program's threads then waited for a
core: that is a busy host's time, not the program's.
"""

import contextlib
import os
import pty
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

from program_test_support import check, core_waits, no_room, run_checks, side_by_side, wait_until

LIMIT = 120
# a sanitizer build's exit bounds are three times as long
SLOWDOWN = 3 if "--sanitized" in sys.argv[4:] else 1
# the forced exit's bound from the signal, and room for a loaded host
FORCED_EXIT = 5.0 * SLOWDOWN
ROOM = 2.0 * SLOWDOWN
# the forced exit's status
FORCED_STATUS = 3
FRAME_LINE = "frame " + "x" * 150
# the scripts' grace after the exit request, and what a script still running
# then says as it is stopped
GRACE = 1.5 * SLOWDOWN
INTERRUPTED = "interrupted: the program is asked to exit"
CAUGHT = "Caught Ctrl+C, exit requested"


def script(stop_lines, stop_to):
    return ('local first = true\n'
            'emu.register_frame_done(function()\n'
            '  if first then first = false io.open("running", "w"):close() end\n'
            '  for i = 1, 20 do print("%s") end\n'
            'end)\n'
            'emu.register_stop(function()\n'
            '  for i = 1, %d do %s:write("stop " .. i .. "\\n") end\n'
            '  %s:write("END\\n")\n'
            'end)\n') % (FRAME_LINE, stop_lines, stop_to, stop_to)


def command(program, rompath, npz):
    """The run; program is the command that starts vorn (an emulator's and
    the program's path for vorn.exe)."""
    return list(program) + ["nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-seconds_to_run", "600", "-autoboot_script", "s.lua"]


@contextlib.contextmanager
def script_folder(text):
    """A folder of its own for the run, holding the script s.lua."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "s.lua"), "w") as f:
            f.write(text)
        yield folder


def paced_reader(fd, chunk, pause, data):
    """Reads `chunk` bytes at a time with a pause after each, to the end."""
    def read():
        while True:
            try:
                got = os.read(fd, chunk)
            except OSError:
                return  # a terminal whose last writer closed it
            if not got:
                return
            data.append(got)
            time.sleep(pause)
    thread = threading.Thread(target=read, daemon=True)
    thread.start()
    return thread


def reading_console(program, rompath, npz, what, terminal, chunk, pause, stop_lines, split=False):
    """Both streams on one terminal or pipe, read at the pace given; with
    split, standard error on a pipe of its own, read as it comes."""
    with script_folder(script(stop_lines, "io.stdout")) as folder:
        # the script prints and the reader has read a good deal of it: the
        # program's writes wait for the reader
        running, status, took, _, data, errors = run_to_end(command(program, rompath, npz), folder, terminal, chunk, pause,
                                                            [signal.SIGINT], split)
        check(running, "%s: the script prints and the reader reads" % what)
        lines = (data + errors).decode(errors="replace").replace("\r\n", "\n").split("\n")
        # A frame callback that the signal met waits for room its reader
        # makes a page at a time; where the host gives the reader too little
        # time for that within the scripts' grace, the callback is stopped
        # at the grace as any script still running is: status 10, said once,
        # the grace after the signal at the earliest, and nothing else cut.
        interrupted = [line for line in lines if INTERRUPTED in line]
        stopped_at_grace = (status == 10 and len(interrupted) == 1 and took is not None and took >= GRACE
                            and not any("exit request, exiting" in line for line in lines))
        check(status == 0 or stopped_at_grace, "%s: Ctrl+C ends the run in order, status 0 (or 10 with the frame "
              "callback stopped at the grace), not %s after %s s: %s" % (what, status, took and round(took, 2), lines[-5:]))
        check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), "%s: the configuration is written" % what)
        stops = [line for line in lines if line.startswith("stop ") or line == "END"]
        wanted = ["stop %d" % i for i in range(1, stop_lines + 1)] + ["END"]
        check(stops == wanted, "%s: every line of the stop callback and its END arrive, in order: %d of %d, last %r"
              % (what, len(stops), len(wanted), stops[-1:]))
        caught = [line for line in lines if "Caught" in line]
        check(caught == [CAUGHT], "%s: the signal's line comes once, on a line of its own: %r" % (what, caught))
        cut = [line for line in lines if line.startswith("frame") and line != FRAME_LINE]
        check(not cut, "%s: no line of the script is cut: %r" % (what, cut[:3]))


PRINTING_FINALIZER = ('keep = setmetatable({}, {__gc = function()\n'
                      '  while true do print(string.rep("x", 200)) end\n'
                      'end})\n')

# the same loop, each line it printed tallied in a file of its own ("+"
# once print returned), so that what it wrote is known without the program
TALLIED_PRINTING_FINALIZER = ('keep = setmetatable({}, {__gc = function()\n'
                              '  local tally = io.open("tally", "wb")\n'
                              '  tally:setvbuf("no")\n'
                              '  while true do print(string.rep("x", 200)) tally:write("+") end\n'
                              'end})\n')
LOOP_LINE = 201
# how far the count of what the cut dropped may be from what the loop wrote:
# the count is taken while the loop still runs, which goes on writing into
# the relay's pipe (64 KiB), read by nobody from then on; and what the relay
# hands its reader after the count (its queue holds 64 KiB, the piece under
# way 4 KiB) is counted dropped all the same
COUNT_SLACK = 65536 + 4096


def looping_finalizer(program, rompath, npz, what, terminal, chunk, pause, sig=signal.SIGTERM, split=False):
    """Both streams on one terminal or pipe read at the pace given, and a
    finalizer that prints without end once the scripts close; the signal
    (SIGTERM, or Ctrl+C where SIGTERM is no console event).  With split,
    standard error on a pipe of its own, read as it comes."""
    what = "a finalizer printing in a loop, " + what
    with script_folder(script(200, "io.stdout") + (TALLIED_PRINTING_FINALIZER if split else PRINTING_FINALIZER)) as folder:
        running, status, took, waited, data, errors = run_to_end(command(program, rompath, npz), folder, terminal, chunk,
                                                                 pause, [sig], split)
        check(running, "%s: the script prints and the reader reads" % what)
        lines = (data + errors).decode(errors="replace").replace("\r\n", "\n").split("\n")
        said = [line for line in lines if not line.startswith(("frame", "xxxx", "stop "))]
        check(status == 10 and took is not None and took - waited < FORCED_EXIT + ROOM,
              "%s: the close is given up at its bound, status 10 within %.0f s of the signal, not %s after %s s (%.2f s of it "
              "its threads waited for a core): %r" % (what, FORCED_EXIT + ROOM, status, took and round(took, 2), waited, said[-5:]))
        # (a terminal's hangup at the program's end discards what its
        # reader had not read yet, the loop's last lines and this one)
        check(terminal or "The program did not finish closing after the exit request, exiting" in lines,
              "%s: the close given up is said: %r" % (what, said[-5:]))
        stops = [line for line in lines if line.startswith("stop ") or line == "END"]
        wanted = ["stop %d" % i for i in range(1, 201)] + ["END"]
        check(stops == wanted, "%s: every line of the stop callback and its END arrive, in order: %d of %d, last %r"
              % (what, len(stops), len(wanted), stops[-1:]))
        if split:
            # standard error read on its own: what the loop printed that its
            # reader did not get is said at most once, and with what the
            # reader got makes what the loop wrote, its tallied lines and
            # the line under way, within COUNT_SLACK.  A loop that the host
            # gave no time after the cut wrote nothing its reader did not
            # get, and nothing is said; one whose reader lacks more than
            # the slack had bytes dropped before the count, which is said.
            tally = os.path.join(folder, "tally")
            tallied = os.path.getsize(tally) * LOOP_LINE if os.path.exists(tally) else 0
            out = data.replace(b"\r\n", b"\n")
            first = out.find(b"x" * 200)
            got = len(out) - first if first >= 0 else 0
            counts = [int(count.replace(",", "")) for count in
                      re.findall(r"^Dropped ([\d,]+) bytes written to standard output", "\n".join(lines), re.M)]
            check((len(counts) == 1) if got + COUNT_SLACK < tallied else (len(counts) <= 1),
                  "%s: the bytes the cut dropped are said once (the reader got %d of the %d tallied): %r"
                  % (what, got, tallied, said[-5:]))
            written = got + sum(counts)
            check(tallied - COUNT_SLACK <= written <= tallied + LOOP_LINE + COUNT_SLACK,
                  "%s: what the reader got (%d) and the %r said dropped make what the loop wrote (%d tallied, and the line "
                  "under way), within %d" % (what, got, counts, tallied, COUNT_SLACK))


def run_to_end(cmd, folder, terminal, chunk, pause, signals, split):
    """Runs the command in the folder with standard output (and error, unless
    split: a pipe of its own, read as it comes) on a terminal or a pipe read
    `chunk` bytes every `pause` s; once the script made "running" and the
    reader has 64 KiB, sends the signals one after the other, each once the
    program has said the one before.  The status (None when killed at the
    limit), the seconds from the first signal to the end, of those the most
    a thread of the program waited for a core from the forced exit's bound
    on (core_waits: what a busy host added to the end's own time), what the
    reader got and what standard error's reader got."""
    read_end, write_end = pty.openpty() if terminal else os.pipe()
    data, errors = [], []
    if split:
        error_read, error_write = os.pipe()
    proc = subprocess.Popen(cmd, cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=write_end, stderr=error_write if split else write_end)
    os.close(write_end)
    reader = paced_reader(read_end, chunk, pause, data)
    if split:
        os.close(error_write)
        error_reader = paced_reader(error_read, 65536, 0, errors)
    status = took = None
    try:
        running = wait_until(proc, lambda: os.path.exists(os.path.join(folder, "running"))
                             and sum(len(d) for d in data) >= 65536, LIMIT)
        signalled = time.monotonic()
        with core_waits(proc, FORCED_EXIT - 0.1) as host:
            if running:
                for n, sig in enumerate(signals):
                    if n:
                        # the one before has been taken: its line is out
                        wait_until(proc, lambda: b"Caught" in b"".join(errors if split else data), LIMIT)
                    proc.send_signal(sig)
            try:
                status = proc.wait(LIMIT)
                took = time.monotonic() - signalled
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        reader.join(LIMIT)
        if split:
            error_reader.join(LIMIT)
    finally:
        os.close(read_end)
        if split:
            os.close(error_read)
    return running, status, took, host.waited, b"".join(data), b"".join(errors)


COLLECTED_PRINTING_FINALIZER = ('local first = true\n'
                                'emu.register_frame_done(function()\n'
                                '  if first then first = false io.open("running", "w"):close() end\n'
                                '  print("%s")\n'
                                'end)\n'
                                'emu.register_stop(function()\n'
                                '  local t = setmetatable({}, {__gc = function()\n'
                                '    while true do print(string.rep("x", 200)) end\n'
                                '  end})\n'
                                '  t = nil\n'
                                '  collectgarbage()\n'
                                'end)\n') % FRAME_LINE


def collected_finalizer(program, rompath, npz, what, terminal, chunk, pause, signals):
    """A finalizer the collector runs in a stop callback prints without end:
    the forced exit ends the run."""
    what = "a finalizer collected during the run printing in a loop, %s, %s" % (what, "+".join(signal.Signals(s).name for s in signals))
    with script_folder(COLLECTED_PRINTING_FINALIZER) as folder:
        running, status, took, waited, data, _ = run_to_end(command(program, rompath, npz), folder, terminal, chunk, pause, signals,
                                                            False)
        check(running, "%s: the script prints and the reader reads" % what)
        said = [line for line in data.decode(errors="replace").replace("\r\n", "\n").split("\n")
                if not line.startswith(("frame", "xxxx"))]
        check(status == FORCED_STATUS and took is not None and FORCED_EXIT - 0.1 <= took and took - waited < FORCED_EXIT + ROOM,
              "%s: the forced exit ends it, status 3, %.0f s after the first signal, not %s after %s s (%.2f s of it its "
              "threads waited for a core): %r" % (what, FORCED_EXIT, status, took and round(took, 2), waited, said[-5:]))


BIG = 100000000
# each script makes its 100 MB before the machine runs, so that the write
# itself is what is under way when the signal comes, however slow the host
BIG_WRITES = {
    "a frame callback": ('local big = string.rep("y", %d)\n'
                         'local n = 0\n'
                         'emu.register_frame_done(function()\n'
                         '  n = n + 1\n'
                         '  if n == 1 then io.open("running", "w"):close() end\n'
                         '  if n == 5 then io.write(big) end\n'
                         'end)\n') % BIG,
    "a stop callback": ('local big = string.rep("y", %d)\n'
                        'local first = true\n'
                        'emu.register_frame_done(function()\n'
                        '  if first then first = false io.open("running", "w"):close() end\n'
                        '  print("%s")\n'
                        'end)\n'
                        'emu.register_stop(function() io.write(big) end)\n') % (BIG, FRAME_LINE),
    "a finalizer at the close": ('local big = string.rep("y", %d)\n'
                                 'local first = true\n'
                                 'emu.register_frame_done(function()\n'
                                 '  if first then first = false io.open("running", "w"):close() end\n'
                                 '  print("%s")\n'
                                 'end)\n'
                                 'keep = setmetatable({}, {__gc = function() io.write(big) end})\n') % (BIG, FRAME_LINE),
}


# the longest line that says the machine's average speed at its end
SPEED_LINE_LONGEST = "Average speed: 9999999999.99% (1000000000 seconds)\n"


def big_write(program, rompath, npz, writer, terminal=False, sig=signal.SIGTERM, relayed=False):
    """100 MB written at once by the writer, to a slow reader: cut at the
    forced exit after the signal (SIGTERM, or Ctrl+C where SIGTERM is no
    console event).  The bytes said dropped, with the reader's, are the
    write's (relayed, vorn.exe's standard output, with the speed line the
    machine's end may print once the cut let the write return)."""
    what = "100 MB from %s to %s" % (writer, "a terminal read 1 KiB every 2 ms" if terminal else "a pipe read 4 KiB every 5 ms")
    with script_folder(BIG_WRITES[writer]) as folder:
        chunk, pause = (1024, 0.002) if terminal else (4096, 0.005)
        running, status, took, waited, data, errors = run_to_end(command(program, rompath, npz), folder, terminal, chunk,
                                                                 pause, [sig], not terminal)
        check(running, "%s: the script writes and the reader reads" % what)
        text = (data + errors).decode(errors="replace").replace("\r\n", "\n")
        said = [line for line in text.split("\n") if line and not line.startswith(("frame", "yyyy"))]
        check(status == FORCED_STATUS and took is not None and FORCED_EXIT - 0.1 <= took and took - waited < FORCED_EXIT + ROOM,
              "%s: the write is cut at the forced exit, status 3, %.0f s after the signal, not %s after %s s (%.2f s of it "
              "its threads waited for a core): %r" % (what, FORCED_EXIT, status, took and round(took, 2), waited, said[-5:]))
        check((writer != "a frame callback") == os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")),
              "%s: the configuration is written where the machine ended before the bound, and only there" % what)
        if terminal:
            return
        dropped = re.findall(r"^Dropped ([\d,]+) bytes written to standard output: the program's exit ended while its reader "
                             r"was still taking them \(it took [\d,]+ bytes during the exit\)$", errors.decode(errors="replace").replace("\r\n", "\n"), re.M)
        taken = data.count(b"y")
        count = int(dropped[0].replace(",", "")) if len(dropped) == 1 else None
        # relayed, the cut lets the write return at once, and the machine's
        # end may print its speed line before the process ends: dropped too
        extra = (taken + count - BIG) if count is not None else None
        check(extra == 0 or (relayed and extra is not None and 0 < extra <= len(SPEED_LINE_LONGEST)),
              "%s: the bytes cut are said once, and with the %d the reader got make the write's %d%s: %r"
              % (what, taken, BIG, " (and the speed line)" if relayed else "", [line for line in said if "Dropped" in line]))


def unread_output(program, rompath, npz):
    """Standard output on a full pipe nobody reads, standard error read."""
    what = "standard output unread"
    with script_folder(script(20, "io.stderr").replace('io.stderr:write("stop "', 'print("stop "')) as folder:
        read_end, write_end = os.pipe()
        probe = os.open("/proc/self/fd/%d" % write_end, os.O_WRONLY | os.O_NONBLOCK)
        proc = subprocess.Popen(command(program, rompath, npz), cwd=folder, stdin=subprocess.DEVNULL,
                                stdout=write_end, stderr=subprocess.PIPE)
        os.close(write_end)
        try:
            running = wait_until(proc, lambda: os.path.exists(os.path.join(folder, "running")), LIMIT)
            if check(running and no_room(probe, LIMIT), "%s: the script prints and the pipe fills" % what):
                # the last page too: a pipe with no page free may still take
                # a short line into its last one
                try:
                    while True:
                        os.write(probe, b".")
                except BlockingIOError:
                    pass
                proc.send_signal(signal.SIGINT)
            try:
                _, output = proc.communicate(timeout=LIMIT)
                status = proc.returncode
            except subprocess.TimeoutExpired:
                proc.kill()
                _, output = proc.communicate()
                status = None
            output = output.decode(errors="replace").replace("\r\n", "\n")
        finally:
            os.close(probe)
            os.close(read_end)
        check(status == 0, "%s: Ctrl+C ends the run in order, status 0, not %s: %s" % (what, status, output[-600:]))
        check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), "%s: the configuration is written" % what)
        check("\nEND\n" in output, "%s: the stop callback's line on standard error arrives: %s" % (what, output[-600:]))
        dropped = re.findall(r"^Dropped ([\d,]+) bytes written to standard output: its reader took nothing", output, re.M)
        check(len(dropped) == 1 and int(dropped[0].replace(",", "")) > 0,
              "%s: the bytes dropped are said once: %s" % (what, output[-600:]))


def main():
    program, rompath, npz = [os.path.abspath(sys.argv[1])], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    cases = [("a terminal read 1 KiB every 2 ms", True, 1024, 0.002, 4000),
             ("a pipe read 512 bytes every 0.1 s", False, 512, 0.1, 20)]
    cases += [("a terminal read 1 KiB every 10 ms, run %d" % n, True, 1024, 0.01, 200) for n in range(1, 5)]
    runs = [lambda case=case: reading_console(program, rompath, npz, *case) for case in cases]
    runs.append(lambda: unread_output(program, rompath, npz))
    readers = [("a pipe read 4 KiB every 5 ms", False, 4096, 0.005), ("a terminal read 1 KiB every 2 ms", True, 1024, 0.002)]
    for case in readers:
        runs.append(lambda case=case: looping_finalizer(program, rompath, npz, *case))
    for case in readers:
        for signals in ([signal.SIGTERM], [signal.SIGTERM, signal.SIGTERM], [signal.SIGHUP]):
            runs.append(lambda case=case, signals=signals: collected_finalizer(program, rompath, npz, *case, signals))
    for writer in BIG_WRITES:
        runs.append(lambda writer=writer: big_write(program, rompath, npz, writer))
    runs.append(lambda: big_write(program, rompath, npz, "a stop callback", terminal=True))
    side_by_side(runs)


if __name__ == "__main__":
    run_checks(main)
