#!/usr/bin/env python3
"""SIGTERM to the NABU PC in a window (OpenGL and GDI) with every core of
the host kept busy beside it from its start, in the user's own graphics
environment: the GL driver's shader cache on, in a cold cache folder, so
that the cache's writer threads, which the driver runs at the lowest
priority (nice 19 or the idle policy), still have their writes to do when
the exit comes, and a busy host leaves them waiting for seconds.  The
program ends with status 0, its own end (its main thread's exit) well
inside the exit's forced end (5 s, three times as long in a sanitized
build): nothing of its close waits for those threads, neither the
display's close nor the process's end.  The process is gone once the
system has given each of them a turn to end; that time is printed.

The program sets nothing of the graphics environment: the programs it
starts (a script's io.popen) see the MESA_ variables the user set, and
only those.  The software renderer's window (GDI) loads no GL driver: SDL
would otherwise copy its surface to the window through an OpenGL renderer
of its own, and the window's close would wait for that driver's teardown.

Usage (under tests/osd/sdl/xvfb_test.sh):
    busy_close_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ [--sanitized]

The time limits only turn a hang into a failure.
"""

import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
from program_test_support import (FRAME_SCRIPT, busy_beside, check, program_output, program_window,  # noqa: E402
                                  run_checks)

# a wait's limit only turns a hang into a failure: the first frames of a
# sanitized build's window beside busy loops may take minutes, and every
# wait is cut to what is left of the test's own time in any case
LIMIT = 600
# the program's bounds are three times as long in a sanitized build, whose
# way out (its leak check among it) is slower too
SLOWDOWN = 3 if "--sanitized" in sys.argv[4:] else 1
# well inside the forced end of 5 s; the close takes a fraction of a second
# on a busy host when nothing waits for a thread the host starves
ENDED_WITHIN = 3.0 * SLOWDOWN
# runs of each video, every one beside the busy loops
RUNS = 3
SCHED_IDLE = 5

# the MESA_ variables a program the script starts sees, one line each
ENVIRONMENT_SCRIPT = """
local pipe = io.popen('env')
for line in pipe:lines() do
  if line:sub(1, 5) == 'MESA_' then io.stdout:write('child ', line, '\\n') end
end
pipe:close()
io.stdout:write('child seen\\n')
io.stdout:flush()
"""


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


def gl_drivers(pid):
    """The GL drivers (Mesa's *_dri.so) the process has loaded."""
    with open("/proc/%d/maps" % pid) as f:
        return sorted({os.path.basename(line.split()[-1]) for line in f if line.rstrip().endswith("_dri.so")})


def main_thread_ended(pid):
    """Whether the process's main thread has exited (the process may still
    wait for its other threads to end): its state is Z, or the process is
    gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return True
    return stat[stat.rindex(")") + 2] in "ZX"


class end_watch:
    """Watches for the main thread's exit from the moment it is made: the
    time it came, on a thread of its own (the test waits for the whole
    process's end meanwhile)."""

    def __init__(self, pid):
        self.pid = pid
        self.began = time.monotonic()
        self.at = None
        self.done = threading.Event()
        threading.Thread(target=self._watch, daemon=True).start()

    def _watch(self):
        while not self.done.is_set():
            if main_thread_ended(self.pid):
                self.at = time.monotonic() - self.began
                return
            self.done.wait(0.005)


def main():
    program, roms, npz = sys.argv[1:4]
    # the user's own setting of the cache: on, where the user chose it to be
    user = {"MESA_GLSL_CACHE_DISABLE": "false"}
    for video in ("opengl", "gdi"):
        for run in range(1, RUNS + 1):
            what = "%s, run %d" % (video, run)
            with tempfile.TemporaryDirectory() as folder:
                env = {name: value for name, value in os.environ.items() if not name.startswith("MESA_")}
                given = dict(user, MESA_SHADER_CACHE_DIR=os.path.join(folder, "shader cache"))
                env.update(given)
                with open(os.path.join(folder, "script.lua"), "w") as f:
                    f.write(ENVIRONMENT_SCRIPT + FRAME_SCRIPT)
                os.makedirs(os.path.join(folder, "ini"))
                with open(os.path.join(folder, "ini", "ui.ini"), "w") as ini:
                    ini.write("skip_warnings 1\n")
                # busy from the start: the cache's writes of the shaders the
                # start compiles are still to be done at the exit
                with busy_beside(os.cpu_count() or 1):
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
                        seen = {line[6:].split("=", 1)[0]: line[6:].split("=", 1)[1]
                                for line in output.text().splitlines() if line.startswith("child MESA_")}
                        check("child seen" in output.text().splitlines() and seen == given,
                              "%s: a program the script started saw the MESA_ variables %s, not the user's %s"
                              % (what, seen, given))
                        if video == "opengl":
                            # what the close must not wait for is there
                            check(starved_threads(proc.pid), "%s: the GL driver runs no thread at the lowest priority "
                                  "with its shader cache on: the case is not met" % what)
                        else:
                            # the software renderer's window needs no GL
                            # driver, nor its threads and their teardown
                            drivers = gl_drivers(proc.pid)
                            check(not drivers, "%s: the software-drawn window loaded the GL driver %s" % (what, ", ".join(drivers)))
                        proc.send_signal(signal.SIGTERM)
                        watch = end_watch(proc.pid)
                    status, text = output.end(False, LIMIT)
                    took = time.monotonic() - watch.began if ready else None
                    if ready:
                        watch.done.set()
                if ready:
                    check(status == 0, "%s: SIGTERM beside busy loops ends the program with status 0, not %s: %s"
                          % (what, status, text[-1500:]))
                    own = watch.at if watch.at is not None else took
                    check(own < ENDED_WITHIN, "%s: SIGTERM beside busy loops took %.2f s to end the program's main thread"
                          % (what, own))
                    print("%s: SIGTERM beside busy loops ended the program's main thread in %.2f s, the process in %.2f s"
                          % (what, own, took), flush=True)


if __name__ == "__main__":
    run_checks(main)
