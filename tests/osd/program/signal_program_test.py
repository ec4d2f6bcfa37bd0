#!/usr/bin/env python3
"""Debugger command files that would run for ever, in the program itself:
vorn runs the NABU PC headless with -debug, a command file and -debuglog.

- A command file that sources itself is refused once files have been
  opened one from another 16 deep, and the run goes on to its end.
- SIGTERM while a long command file runs ends the program in order (status
  0) before the file's last line: the exit request reaches the command
  loop.
- A hard reset in the command file runs the file's remaining lines on the
  new machine, once: the file is not read again from its first line, and
  the run ends at its -seconds_to_run.
- A trace being written when the run ends (at its -seconds_to_run, at
  SIGTERM, at a script's os.exit, which ends the process at once) holds
  whole lines only, the last one ended, from the first instruction on.

Usage: signal_program_test.py VORN_PROGRAM ROMPATH

Every step waits for an event (a line in the debug log, an exit); the time
limits only turn a hang into a failure.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

from program_test_support import check, finish, run_checks, terminate, wait_until

LIMIT = 120


def start(program, folder, rompath, script, extra):
    args = [program, "nabupc", "-rompath", rompath, "-bitbanger", "e.bin", "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-debug", "-debugscript", script, "-debuglog"] + extra
    return subprocess.Popen(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def debug_log(folder):
    try:
        with open(os.path.join(folder, "debug.log"), errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def wait_for_log(proc, folder, text):
    """Waits until the debug log holds the text; False when the program ends first."""
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        if text in debug_log(folder):
            return True
        if proc.poll() is not None:
            return text in debug_log(folder)
        time.sleep(0.01)
    return False


def write_files(folder, name, commands):
    """The empty bitbanger file and the command file in the folder."""
    open(os.path.join(folder, "e.bin"), "wb").close()
    with open(os.path.join(folder, name), "w") as f:
        f.write(commands)


def self_sourcing(program, rompath):
    with tempfile.TemporaryDirectory() as folder:
        write_files(folder, "self.txt", "print 1\nsource self.txt\n")
        status, output = finish(start(program, folder, rompath, "self.txt", ["-seconds_to_run", "1"]), LIMIT)
        check(status == 0, "self-sourcing file: the run ends with status 0, not %s: %s" % (status, output))
        log = debug_log(folder)
        check(">source self.txt\nCommand file 'self.txt' not opened: command files opened one from another more than 16 deep\n" in log,
              "self-sourcing file: refused at depth 16: %s" % log[-400:])
        # the first file and the 16 it opened printed once each
        check(log.count(">print 1\n1\n") == 17, "self-sourcing file: 17 prints, not %d" % log.count(">print 1\n1\n"))


def terminated_command_file(program, rompath):
    with tempfile.TemporaryDirectory() as folder:
        write_files(folder, "long.txt", "print 1111\n" + "print 2\n" * 1000000 + "print 3333\n")
        proc = start(program, folder, rompath, "long.txt", [])
        started = wait_for_log(proc, folder, ">print 1111\n")
        check(started, "long command file: its first line runs")
        status, output = terminate(proc, started, LIMIT)
        check(status == 0, "long command file: SIGTERM ends the run with status 0, not %s: %s" % (status, output))
        check("Caught shutdown, exit requested" in output and "did not take the exit request" not in output,
              "long command file: the machine takes the exit request: %s" % output)
        check(">print 3333" not in debug_log(folder), "long command file: the lines after the signal do not run")


def hard_reset_in_file(program, rompath):
    with tempfile.TemporaryDirectory() as folder:
        write_files(folder, "reset.txt", 'gtime #200\nhardreset\ngtime #100\nprintf "frame %d", frame\nprint 77\ngo\n')
        status, output = finish(start(program, folder, rompath, "reset.txt", ["-seconds_to_run", "5"]), LIMIT)
        check(status == 0, "hard reset in the command file: the run ends at its 5 seconds with status 0, not %s: %s" % (status, output[-400:]))
        # the debug log is the new machine's: it stops 100 ms into its own
        # time (at 59.94 frames a second, its fifth or sixth frame), not
        # 100 ms after the old machine's 200
        log = debug_log(folder)
        check(">hardreset" not in log and ">gtime #100\nStopped at time interval 0.1\n" in log,
              "hard reset in the command file: the lines after it run on the new machine: %s" % log[-400:])
        frame = re.search(r"\nframe (\d+)\n", log)
        check(frame is not None and 4 <= int(frame.group(1)) <= 7, "hard reset in the command file: the new machine's frame: %s" % log[-400:])
        check(log.count(">print 77\n77\n") == 1, "hard reset in the command file: 77 printed once: %s" % log[-400:])


# a line of a trace: an instruction's address and its text, a folded
# loop's count, or the empty line on each side of that count
TRACE_LINE = re.compile(r"([0-9A-F]{4}: \S.*|   \(loops for \d+ instructions\)|)")


def traces_at_each_end(program, rompath):
    ends = [("-seconds_to_run", ["-seconds_to_run", "1"], False, None),
            ("SIGTERM", [], True, None),
            ("os.exit", ["-autoboot_script", "exit.lua"], False, 0)]
    for what, extra, signalled, expected in ends:
        label = "trace at %s" % what
        with tempfile.TemporaryDirectory() as folder:
            write_files(folder, "t.txt", "trace t.log\ngo\n")
            with open(os.path.join(folder, "exit.lua"), "w") as f:
                f.write('emu.register_frame_done(function() if manager.machine.time:as_double() >= 1 then os.exit(0) end end)\n')
            proc = start(program, folder, rompath, "t.txt", extra)
            trace = os.path.join(folder, "t.log")
            if signalled:
                grown = wait_until(proc, lambda: os.path.exists(trace) and os.path.getsize(trace) > 4096, LIMIT)
                check(grown, "%s: the trace grows" % label)
                status, output = terminate(proc, grown, LIMIT)
            else:
                status, output = finish(proc, LIMIT)
            check(status == 0, "%s: the run ends with status 0, not %s: %s" % (label, status, output[-400:]))
            with open(trace, errors="replace") as f:
                text = f.read()
            lines = text.split("\n")
            cut = [line for line in lines[:-1] if not TRACE_LINE.fullmatch(line)]
            check(text.startswith("0001: ") and text.endswith("\n") and not cut and len(lines) > 100,
                  "%s: the trace holds whole lines from the first instruction, the last one ended: %d lines, %r, ending %r"
                  % (label, len(lines) - 1, cut[:2], text[-80:]))


def main():
    program, rompath = sys.argv[1:3]
    traces_at_each_end(program, rompath)
    self_sourcing(program, rompath)
    terminated_command_file(program, rompath)
    hard_reset_in_file(program, rompath)


if __name__ == "__main__":
    run_checks(main)
