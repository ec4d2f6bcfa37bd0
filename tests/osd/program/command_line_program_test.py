#!/usr/bin/env python3
"""What the program makes of its command line, as a user meets it:

- No system named and no display (none at all, or -video none): the system
  selection menu cannot be shown, so the program says that a system must be
  named, prints the usage line and ends with the exit code of a system that
  cannot be found (5), instead of waiting on a menu nobody sees.  A short
  timed run of the empty system still runs.
- An integer option given a value that is not a whole number ("0.5", "1e3")
  is refused with the message that "abc" gets, not read as its whole part:
  -seconds_to_run 0.5 would otherwise run for ever without a word.

Usage: command_line_program_test.py VORN_PROGRAM ROMPATH

Every run ends on its own or at SIGTERM after the line it waits for; the
time limits only turn a hang into a failure.
"""

import os
import subprocess
import sys
import tempfile

from program_test_support import check, finish, read_until, run_checks, terminate

LIMIT = 60
USAGE = "Usage:  vorn [machine] [media] [software] [options]"
NAMED = "No system was named, and without a display the system selection menu cannot be shown: name the system to run"


def start(program, folder, args, display=True):
    env = dict(os.environ)
    if not display:
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
    return subprocess.Popen([program, "-noreadconfig", "-sound", "none"] + args, cwd=folder, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def no_system(program):
    for name, args, display in [("no display", [], False), ("-video none", ["-video", "none"], True),
                                ("a long timed run", ["-video", "none", "-seconds_to_run", "300"], True)]:
        with tempfile.TemporaryDirectory() as folder:
            status, output = finish(start(program, folder, args, display), LIMIT)
            check(status == 5, "no system, %s: exit code 5, not %s: %s" % (name, status, output[-600:]))
            check(NAMED in output and USAGE in output, "no system, %s: a system must be named, with the usage line: %s" % (name, output[-600:]))

    # a short timed run of the empty system is a scripted one, and runs
    with tempfile.TemporaryDirectory() as folder:
        status, output = finish(start(program, folder, ["-video", "none", "-seconds_to_run", "1", "-nothrottle"], False), LIMIT)
        check(status == 0 and NAMED not in output, "no system, a short timed run: exit 0: %s %s" % (status, output[-600:]))


def not_whole(program, rompath):
    nabupc = ["nabupc", "-rompath", rompath, "-video", "none", "-nothrottle", "-bitbanger", "/dev/null"]
    # the value is refused and the run goes on without a bound, as with
    # "abc", until SIGTERM once a script says the machine runs
    # ("0x10" would read as 0, a negative count of seconds as none)
    illegal = 'Illegal integer value for seconds_to_run: "%s"; reverting to 0'
    negative = 'Out-of-range integer value for seconds_to_run: "%s" (must be no less than 0); reverting to 0'
    for value, said in (("0.5", illegal), ("abc", illegal), ("0x10", illegal), ("-5", negative)):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "running.lua"), "w") as f:
                f.write('print("vorn-running")\n')
            proc = start(program, folder, nabupc + ["-seconds_to_run", value, "-autoboot_script", "running.lua"])
            message = said % value
            running, seen = read_until(proc, "vorn-running", LIMIT)
            check(running, "-seconds_to_run %s: the machine runs: %s" % (value, seen[-600:]))
            check(message in seen, "-seconds_to_run %s: %s: %s" % (value, message, seen[-600:]))
            status, output = terminate(proc, running, LIMIT)
            check(status == 0, "-seconds_to_run %s: SIGTERM ends the run with status 0, not %s: %s" % (value, status, output[-600:]))
    # any integer option: the run ends at its bound, the frame skip refused
    with tempfile.TemporaryDirectory() as folder:
        status, output = finish(start(program, folder, nabupc + ["-frameskip", "1e3", "-seconds_to_run", "1"]), LIMIT)
        check(status == 0 and 'Illegal integer value for frameskip: "1e3"; reverting to 0' in output,
              "-frameskip 1e3 is refused: %s %s" % (status, output[-600:]))


def main():
    program, rompath = sys.argv[1:3]
    no_system(program)
    not_whole(program, rompath)


run_checks(main)
