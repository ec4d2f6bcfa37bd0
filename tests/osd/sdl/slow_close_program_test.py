#!/usr/bin/env python3
"""SIGTERM to the NABU PC in a window whose X server stalls while the
window closes, as on a loaded host: the machine has ended in order (its
stop callback ran), the X server is stopped, and the window's close waits
on it past the exit's closing bound (1.8 s); that wait is the host's, not
the run's, and the program ends with status 0, not 10 ("did not finish
closing").

Usage (under tests/osd/sdl/xvfb_test.sh, which names its X server's
process in XVFB_PID):
    slow_close_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The script's stop callback says "stopping" and then waits for the file the
test makes once it has stopped the X server, so that the close comes while
the server is stopped; the server is held past the closing bound, then let
go.  The time limits only turn a hang into a failure.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
from program_test_support import STOP_HELD_FILE, STOP_HELD_SCRIPT, check, program_output, program_window, run_checks  # noqa: E402

LIMIT = 120
# past the exit's closing bound of 1.8 s, short of its limit of 5 s
STALLED_FOR = 2.5

def main():
    program, roms, npz = sys.argv[1:4]
    server = int(os.environ["XVFB_PID"])
    for video in ("opengl", "gdi"):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "script.lua"), "w") as f:
                f.write(STOP_HELD_SCRIPT)
            # past the ROM's checksum warning
            os.makedirs(os.path.join(folder, "ini"))
            with open(os.path.join(folder, "ini", "ui.ini"), "w") as ini:
                ini.write("skip_warnings 1\n")
            proc = subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz,
                                     "-video", video, "-window", "-sound", "none", "-skip_gameinfo", "-inipath", "ini",
                                     # a timed run shows no start-up screens
                                     "-seconds_to_run", "299",
                                     "-autoboot_script", "script.lua", "-noreadconfig"],
                                    cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            output = program_output(proc)
            program_window(proc, LIMIT)
            ready = output.frames_drawn(10, LIMIT)
            check(ready, "%s: the window drew no frames" % video)
            if ready:
                proc.send_signal(signal.SIGTERM)
                stopping = output.line("stopping", LIMIT)
                check(stopping, "%s: the stop callback never ran" % video)
                os.kill(server, signal.SIGSTOP)
                try:
                    open(os.path.join(folder, STOP_HELD_FILE), "w").close()
                    time.sleep(STALLED_FOR)
                finally:
                    os.kill(server, signal.SIGCONT)
            status, text = output.end(False, LIMIT)
            check(status == 0, "%s: SIGTERM with the X server stalled in the window's close ends the program "
                  "with status 0, not %s: %s" % (video, status, text[-1500:]))


if __name__ == "__main__":
    run_checks(main)
