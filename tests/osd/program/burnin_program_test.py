#!/usr/bin/env python3
"""The burn-in image in the program itself: vorn runs the NABU PC headless
on the hello program with -burnin.

- The image of a timed run is the same byte for byte whether or not a movie
  is recorded or a Lua script that reads nothing is attached: the burn-in
  map takes every frame's pixels itself.
- A run ended by SIGTERM writes its image too (the test waits for a frame
  callback's line before it sends the signal).

Usage: burnin_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ

Every step waits for an event (a line of output, an exit); the time limits
only turn a hang into a failure.
"""

import os
import signal
import subprocess
import sys
import tempfile

from program_test_support import check, failures, wait_for_line

LIMIT = 120
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def start(program, folder, rompath, npz, extra):
    args = [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-burnin", "-snapshot_directory", "snap"] + extra
    return subprocess.Popen(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def burnin_image(folder):
    try:
        with open(os.path.join(folder, "snap", "nabupc", "burnin-screen.png"), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def timed_runs(program, rompath, npz):
    with tempfile.TemporaryDirectory() as top:
        with open(os.path.join(top, "empty.lua"), "w") as f:
            f.write("-- reads nothing\n")
        cases = [("plain", []), ("empty script", ["-autoboot_script", os.path.join(top, "empty.lua")]), ("movie", ["-mngwrite", "movie.mng"])]
        images = {}
        for name, extra in cases:
            folder = os.path.join(top, name.replace(" ", "_"))
            os.mkdir(folder)
            proc = start(program, folder, rompath, npz, ["-seconds_to_run", "3"] + extra)
            output, _ = proc.communicate(timeout=LIMIT)
            check(proc.returncode == 0, "%s: the run ends with status 0, not %d: %s" % (name, proc.returncode, output[-400:]))
            images[name] = burnin_image(folder)
            check(images[name] is not None and images[name].startswith(PNG_SIGNATURE), "%s: a burn-in PNG is written" % name)
        for name, _ in cases[1:]:
            check(images[name] == images["plain"], "%s: the burn-in image is the plain run's" % name)


def terminated_run(program, rompath, npz):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "frames.lua"), "w") as f:
            f.write("local frames = 0\n"
                    "emu.register_frame_done(function()\n"
                    "  frames = frames + 1\n"
                    "  if frames == 120 then print('two seconds run') end\n"
                    "end)\n")
        proc = start(program, folder, rompath, npz, ["-autoboot_script", "frames.lua"])
        reached = wait_for_line(proc, "two seconds run", LIMIT)
        check(reached, "SIGTERM run: the frame callback's line is seen")
        proc.send_signal(signal.SIGTERM)
        try:
            output, _ = proc.communicate(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            check(False, "SIGTERM run: the program ends")
            return
        check(proc.returncode == 0, "SIGTERM run: status 0, not %d: %s" % (proc.returncode, output[-400:]))
        image = burnin_image(folder)
        check(image is not None and image.startswith(PNG_SIGNATURE), "SIGTERM run: a burn-in PNG is written")


def main():
    program, rompath, npz = sys.argv[1:4]
    timed_runs(program, rompath, npz)
    terminated_run(program, rompath, npz)
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
