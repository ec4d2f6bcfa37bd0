#!/usr/bin/env python3
"""The X server going away under the NABU PC in a window (a logout, a lost
ssh -X), drawn by the default video and by the software renderer, with
-wavwrite: the run ends as at a signal.  The program says "Lost the
display, exit requested" and ends with status 12 (not the X library's
"X connection ... broken" and status 1); the WAV file's lengths are those
of its length and it keeps what it held when the server went; the
configuration is written; no temporary file is left.

The server also goes away while the window closes after SIGTERM: the
script's stop callback holds the end until the test has stopped the
server, the close then waits on it (SDL waits for the server's word that
a window it closes is hidden), and the server is killed there.  That wait
would never end: the run ends at once (or in order, when the break is
found before that wait), "Lost the display, exiting", with
status 12, its WAV file complete and its configuration written (both done
before the windows close), not at the forced exit with status 3.

Usage (under tests/osd/sdl/xvfb_test.sh):
    display_lost_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

Each case runs on an X server of its own that the test starts and ends
(the one xvfb_test.sh started stays for the others).  Every step waits for
an event (the server's display number, the window, frames, the WAV file's
growth, the program's end); the time limits only turn a hang into a
failure.
"""

import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
from program_test_support import (FRAME_SCRIPT, STOP_HELD_FILE, STOP_HELD_SCRIPT, WAV_HEADER, check, program_output,  # noqa: E402
                                  program_window, run_checks, start_nabupc_window, wait_until, wav_lengths)

LIMIT = 120
HEADER = WAV_HEADER
# what the WAV file holds at least before the server goes: a tenth of a
# second of 48 kHz stereo, 16 bits a value
RECORDED = 48000 * 4 // 10


def x_server(folder):
    """An X server of the case's own: its process and display, once it
    takes clients (it writes its number then)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=open(os.path.join(folder, "xvfb.log"), "w"))
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as f:
        number = f.readline().strip()
    return server, ":" + number.decode()


def main_thread_blocked(pid):
    """Whether the process's main thread sleeps in a system call (the
    window's close waiting on the stopped server), from /proc."""
    try:
        with open("/proc/%d/task/%d/stat" % (pid, pid)) as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("S", "D")
    except (OSError, IndexError):
        return False


def server_goes(program, roms, npz, video, in_the_close):
    """One case on an X server of its own: the NABU PC in a window with
    -wavwrite, and the server ended while it runs (as at a logout), or
    killed while the window's close waits on it after SIGTERM (as at a lost
    ssh -X)."""
    what = ("the default video" if video is None else "-video " + video) + (", the server gone in the close" if in_the_close else "")
    with tempfile.TemporaryDirectory() as folder:
        server, display = x_server(folder)
        os.environ["DISPLAY"] = display
        wav = os.path.join(folder, "o.wav")
        # a timed run shows no start-up screens; it ends long after the case
        proc = start_nabupc_window(program, roms, npz, folder, STOP_HELD_SCRIPT if in_the_close else FRAME_SCRIPT,
                                   extra=["-seconds_to_run", "299", "-wavwrite", "o.wav"], video=video)
        output = program_output(proc)
        recorded = 0
        try:
            program_window(proc, LIMIT)
            shown = output.frames_drawn(10, LIMIT) and wait_until(
                proc, lambda: (wav_lengths(wav) or (0, 0, 0))[2] >= HEADER + RECORDED, LIMIT)
            check(shown, "%s: the window draws frames and the WAV file grows" % what)
            recorded = max((wav_lengths(wav) or (0, 0, 0))[2] - HEADER, 0)
            if shown and in_the_close:
                proc.send_signal(signal.SIGTERM)
                check(output.line("stopping", LIMIT), "%s: the stop callback runs" % what)
                server.send_signal(signal.SIGSTOP)
                open(os.path.join(folder, STOP_HELD_FILE), "w").close()
                # the close has begun once the main thread waits on the server
                check(wait_until(proc, lambda: main_thread_blocked(proc.pid), LIMIT),
                      "%s: the close waits on the stopped server" % what)
        finally:
            if in_the_close:
                server.kill()
            else:
                server.terminate()
            server.wait()
        print("%s: the X server ended with %d bytes of sound recorded" % (what, recorded), flush=True)
        status, text = output.end(False, LIMIT)
        if in_the_close:
            check(status == 12 and "Lost the display" in text,
                  "%s: the run ends at once with the lost display's line and status 12, not %s: %s" % (what, status, text[-1500:]))
        else:
            check(status == 12 and "Lost the display, exit requested" in text and "exiting" not in text,
                  "%s: the lost display ends the run in order with its line and status 12, not %s: %s" % (what, status, text[-1500:]))
        check("X connection" not in text and "did not finish closing" not in text,
              "%s: the run ends by the lost display, not by the X library or a bound: %s" % (what, text[-1500:]))
        lengths = wav_lengths(wav)
        check(lengths is not None and lengths[0] == lengths[2] - 8 and lengths[1] == lengths[2] - HEADER
              and lengths[1] >= recorded,
              "%s: the WAV file is complete and keeps the %d bytes it had: RIFF, data, file %s" % (what, recorded, lengths))
        check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), "%s: the configuration is written" % what)
        left = [name for top, _, names in os.walk(folder) for name in names if name.endswith(".tmp")]
        check(not left, "%s: no temporary file is left: %r" % (what, left))


def main():
    program, roms, npz = sys.argv[1:4]
    for video in (None, "gdi"):
        server_goes(program, roms, npz, video, False)
    # where in the close the server goes varies from run to run: a few
    # runs of each
    for video in (None, "gdi") * 4:
        server_goes(program, roms, npz, video, True)


if __name__ == "__main__":
    run_checks(main)
