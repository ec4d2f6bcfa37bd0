#!/usr/bin/env python3
"""Signals while the program's console or a script's stream takes nothing,
in the program itself: vorn runs the NABU PC headless on hello.npz.

- Standard output and error on a terminal nobody reads (a pseudo terminal
  whose other side is never read, a frozen remote session), or on one
  whose output is stopped as Ctrl+S stops it once the script runs, while a
  script prints 50 lines a frame: one SIGTERM ends the run in order (status 0, the WAV
  file's lengths complete, the configuration written).  The main thread is
  in the terminal's write and the signal's own line finds no room: neither
  holds the exit.  A stopped terminal started again (Ctrl+Q) while the
  program ends gets the line that says how much it lost.
- A stop callback blocked in io.read() on a standard input pipe that stays
  open, then one Ctrl+C; a frame callback blocked writing into a FIFO
  whose reader opened it and never reads, then one SIGTERM: nothing stops
  either, so the forced exit ends the process (status 3), though the
  blocked thread holds its stream's lock.

Usage: blocked_console_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ

Every step waits for an event (a line of output, a terminal or pipe that
has no room left, the program's end); the time limit only turns a hang
into a failure.
"""

import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading

from program_test_support import check, finish, no_room, read_bytes, read_until, run_checks, side_by_side, wait_until

LIMIT = 60

# the first frame leaves a file that says the script runs, then every frame
# prints 50 lines
PRINTING = ('local first = true\n'
            'emu.register_frame_done(function()\n'
            '  if first then first = false io.open("running", "w"):close() end\n'
            '  for i = 1, 50 do print(string.rep("x", 60)) end\n'
            'end)\n')


def command(program, rompath, npz, extra):
    return [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-seconds_to_run", "600"] + extra


def wav_whole(path):
    """Whether the WAV file's lengths are those of what it holds (it may hold
    no sample yet: the exit can come within the first frames)."""
    data = read_bytes(path) or b""
    if len(data) < 44 or data[:4] != b"RIFF":
        return False
    riff, size = struct.unpack_from("<I", data, 4)[0], struct.unpack_from("<I", data, 40)[0]
    return riff == len(data) - 8 and size == len(data) - 44


def frozen_terminal(program, rompath, npz, stopped, restarted=False):
    """A terminal nobody reads, or one read whose output is stopped; with
    `restarted`, started again (Ctrl+Q) once the exit has gone past the
    print the terminal held: the line that says what it lost comes."""
    what = ("a terminal stopped, then started again during the exit" if restarted
            else "a terminal whose output is stopped" if stopped else "a terminal nobody reads")
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "print.lua"), "w") as f:
            f.write(PRINTING)
        master, slave = pty.openpty()
        reading = threading.Event()
        drained = []

        def drain():
            # the reader of a stopped terminal reads on and gets nothing
            while not reading.is_set():
                if select.select([master], [], [], 0.05)[0]:
                    try:
                        drained.append(os.read(master, 65536))
                    except OSError:
                        return
        reader = threading.Thread(target=drain)
        if stopped:
            reader.start()
        # a write end of the test's own on the same terminal, to see it fill
        probe = os.open(os.ttyname(slave), os.O_WRONLY | os.O_NONBLOCK | os.O_NOCTTY)
        proc = subprocess.Popen(command(program, rompath, npz, ["-wavwrite", "w.wav", "-autoboot_script", "print.lua"]),
                                cwd=folder, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
        try:
            running = wait_until(proc, lambda: os.path.exists(os.path.join(folder, "running")), LIMIT)
            # the terminal read so far stops taking output, as Ctrl+S stops
            # it: it has no room from then on, and the script's next line
            # waits
            if stopped:
                termios.tcflow(slave, termios.TCOOFF)
            if check(running and no_room(probe, LIMIT), "%s: the script prints and the terminal fills" % what):
                proc.send_signal(signal.SIGTERM)
                # the configuration is written once the print the terminal
                # held has been given up
                if restarted and wait_until(proc, lambda: os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), LIMIT):
                    termios.tcflow(slave, termios.TCOON)
            try:
                status = proc.wait(LIMIT)
            except subprocess.TimeoutExpired:
                proc.kill()
                status = proc.wait()
            check(status == 0, "%s: SIGTERM ends the run in order, status 0, not %s" % (what, status))
            check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), "%s: the configuration is written" % what)
            check(wav_whole(os.path.join(folder, "w.wav")), "%s: the WAV file's lengths are complete" % what)
            if restarted:
                # what the terminal still holds reaches its reader
                reading.set()
                reader.join()
                while select.select([master], [], [], 0.5)[0]:
                    try:
                        drained.append(os.read(master, 65536))
                    except OSError:
                        break
                text = b"".join(drained).decode(errors="replace")
                # what the terminal took before it stopped taking, if anything
                check(re.search(r"\nDropped [0-9,]+ bytes written to standard output and error: its reader took "
                                r"(nothing for 250 ms while the program was exiting|[0-9,]+ bytes during the exit, then nothing for 250 ms)"
                                r"\r?\n", text) is not None,
                      "%s: the terminal gets the line that says what it lost: %r" % (what, text[-400:]))
        finally:
            reading.set()
            if reader.is_alive():
                reader.join()
            if stopped and not restarted:
                termios.tcflow(slave, termios.TCOON)
            for fd in (probe, slave, master):
                os.close(fd)


def blocked_stop_callback(program, rompath, npz):
    """A stop callback reads standard input, a pipe the test holds open and
    never writes."""
    what = "a stop callback blocked in io.read()"
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "read.lua"), "w") as f:
            f.write('emu.register_stop(function() print("reading") io.stdout:flush() io.read() end)\n'
                    'print("ready") io.stdout:flush()\n')
        read_end, write_end = os.pipe()
        proc = subprocess.Popen(command(program, rompath, npz, ["-autoboot_script", "read.lua"]), cwd=folder,
                                stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        os.close(read_end)
        try:
            came, seen = read_until(proc, "ready", LIMIT)
            if check(came, "%s: the script runs: %s" % (what, seen[-600:])):
                proc.send_signal(signal.SIGINT)
            status, output = finish(proc, LIMIT)
            output = seen + output
            check(status == 3, "%s: the forced exit ends the process, status 3, not %s: %s" % (what, status, output[-600:]))
            check("reading" in output and "did not end after the exit request" in output,
                  "%s: the stop callback was reading when the forced exit came: %s" % (what, output[-600:]))
        finally:
            os.close(write_end)


def blocked_fifo_write(program, rompath, npz):
    """A frame callback writes into a FIFO whose reader opened it and never
    reads."""
    what = "a frame callback blocked writing into a FIFO"
    with tempfile.TemporaryDirectory() as folder:
        fifo = os.path.join(folder, "out.fifo")
        os.mkfifo(fifo)
        held = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        probe = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        with open(os.path.join(folder, "write.lua"), "w") as f:
            f.write('local f = io.open("out.fifo", "w")\n'
                    'emu.register_frame_done(function() f:write(string.rep("y", 4096)) end)\n')
        proc = subprocess.Popen(command(program, rompath, npz, ["-autoboot_script", "write.lua"]), cwd=folder,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            if check(no_room(probe, LIMIT), "%s: the FIFO fills" % what):
                proc.send_signal(signal.SIGTERM)
            status, output = finish(proc, LIMIT)
            check(status == 3, "%s: the forced exit ends the process, status 3, not %s: %s" % (what, status, output[-600:]))
            check("the exit request, exiting" in output, "%s: the forced exit says why: %s" % (what, output[-600:]))
        finally:
            os.close(probe)
            os.close(held)


def main():
    program, rompath, npz = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    cases = [lambda: frozen_terminal(program, rompath, npz, False), lambda: frozen_terminal(program, rompath, npz, True),
             lambda: frozen_terminal(program, rompath, npz, True, restarted=True),
             lambda: blocked_stop_callback(program, rompath, npz), lambda: blocked_fifo_write(program, rompath, npz)]
    side_by_side(cases)


if __name__ == "__main__":
    run_checks(main)
