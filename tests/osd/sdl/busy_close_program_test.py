#!/usr/bin/env python3
"""SIGTERM to the NABU PC in a window (OpenGL and GDI) with every core of
the host kept busy beside it: the program ends with status 0, well inside
the exit's forced end (5 s, three times as long in a sanitized build).  The window's close joins every thread the
GL driver started as its display closes, so none of them may run at the
lowest priority (nice 19, or the idle policy), which a busy host leaves
waiting for seconds: Mesa's shader cache writer is such a thread, and the
program runs without it.

Usage (under tests/osd/sdl/xvfb_test.sh):
    busy_close_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ [--sanitized]

The time limits only turn a hang into a failure.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
from program_test_support import (FRAME_SCRIPT, busy_beside, check, program_output, program_window,  # noqa: E402
                                  run_checks)

LIMIT = 120
# the program's bounds are three times as long in a sanitized build, whose
# way out (its leak check among it) is slower too
SLOWDOWN = 3 if "--sanitized" in sys.argv[4:] else 1
# well inside the forced end of 5 s; the close takes a fraction of a second
# on a busy host when nothing waits for a thread the host starves
ENDED_WITHIN = 3.0 * SLOWDOWN
# runs of each video, every one beside the busy loops
RUNS = 3
SCHED_IDLE = 5


def starved_threads(pid):
    """The process's threads that run at the lowest priority: their names
    with the policy and nice value (/proc/PID/task/TID/stat)."""
    found = []
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                stat = f.read()
        except OSError:
            continue  # the thread ended meanwhile
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        # the fields after the name, from the third (the state) on
        fields = stat[stat.rindex(")") + 2:].split()
        nice, policy = int(fields[16]), int(fields[38])
        if nice >= 19 or policy == SCHED_IDLE:
            found.append("%s (policy %d, nice %d)" % (name, policy, nice))
    return found


def main():
    program, roms, npz = sys.argv[1:4]
    # a user's own setting of the cache would keep its thread
    env = dict(os.environ)
    env.pop("MESA_SHADER_CACHE_DISABLE", None)
    for video in ("opengl", "gdi"):
        for run in range(1, RUNS + 1):
            what = "%s, run %d" % (video, run)
            with tempfile.TemporaryDirectory() as folder:
                with open(os.path.join(folder, "script.lua"), "w") as f:
                    f.write(FRAME_SCRIPT)
                os.makedirs(os.path.join(folder, "ini"))
                with open(os.path.join(folder, "ini", "ui.ini"), "w") as ini:
                    ini.write("skip_warnings 1\n")
                proc = subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz,
                                         "-video", video, "-window", "-sound", "none", "-skip_gameinfo",
                                         "-inipath", "ini", "-seconds_to_run", "299",
                                         "-autoboot_script", "script.lua", "-noreadconfig"],
                                        cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                output = program_output(proc)
                program_window(proc, LIMIT)
                ready = output.frames_drawn(10, LIMIT)
                check(ready, "%s: the window drew no frames" % what)
                if ready:
                    starved = starved_threads(proc.pid)
                    check(not starved, "%s: threads at the lowest priority, which a busy host starves: %s"
                          % (what, ", ".join(starved)))
                with busy_beside(os.cpu_count() or 1):
                    signalled = time.monotonic()
                    status, text = output.end(ready, LIMIT)
                    took = time.monotonic() - signalled
                if ready:
                    check(status == 0, "%s: SIGTERM beside busy loops ends the program with status 0, not %s: %s"
                          % (what, status, text[-1500:]))
                    check(took < ENDED_WITHIN, "%s: SIGTERM beside busy loops took %.2f s to end the program"
                          % (what, took))
                    print("%s: SIGTERM beside busy loops ended the program in %.2f s" % (what, took), flush=True)


if __name__ == "__main__":
    run_checks(main)
