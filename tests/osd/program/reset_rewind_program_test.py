#!/usr/bin/env python3
"""Rewind right after a soft reset, in the program itself: vorn runs the NABU
PC headless under the debugger with -rewind on programs whose picture
changes from frame to frame (drawing nothing, and with -burnin drawing
every frame; under the homebrew boot ROM, and drawing nothing under the
genuine BIOS's stand-in, which leaves the video chip's registers as the
genuine BIOS does), runs to 2 s, soft-resets in mid-frame, steps
400 times (each step captures a state) and rewinds 400 times.

- At least 250 of the rewinds go back (the states of the first frame after
  the reset hold the changes that draw the picture it began with, not the
  picture's rows, and are as small as any other).
- The debugger's snapshots after 1, 150 and 250 rewinds are those of a run
  that stepped to the same moment without rewinding (a rewind loads the
  state captured before the step that many steps back, and the first
  goes back to the state before the last step's).

Usage: reset_rewind_program_test.py VORN_PROGRAM ROMPATH NPZ...

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import concurrent.futures
import os
import subprocess
import sys
import tempfile

from program_test_support import _run_ended, capped, check, picture_difference, run_checks
from silent_sound_program_test import ROM_NAME, genuine_bios_stand_in

LIMIT = 240
STEPS = 400
DEPTH = 250
# the rewinds after which a snapshot is taken, and the steps that moment follows
SHOTS = {1: STEPS - 2, 150: STEPS - 151, 250: STEPS - 251}


def run(program, rompath, npz, folder, commands, burnin):
    """vorn under the debugger in FOLDER with the command file: its status,
    output, and the snapshots by name."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "commands.txt"), "w") as f:
        f.write(commands)
    args = [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-debug", "-debugger", "none", "-debugscript", "commands.txt", "-rewind",
            "-snapshot_directory", "snap", "-seconds_to_run", "10"] + (["-burnin"] if burnin else [])
    proc = subprocess.run(args, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=capped(LIMIT))
    _run_ended(proc, proc.returncode)
    shots = {}
    # (-burnin's picture goes into a folder of its own there)
    for name in os.listdir(os.path.join(folder, "snap")) if os.path.isdir(os.path.join(folder, "snap")) else []:
        if not name.endswith(".png"):
            continue
        with open(os.path.join(folder, "snap", name), "rb") as f:
            shots[name] = f.read()
    return proc.returncode, proc.stdout + proc.stderr, shots


def rewinding(program, rompath, npz, folder, burnin):
    commands = "gtime #2000\nsoftreset\n" + "step\n" * STEPS
    for k in range(1, STEPS + 1):
        commands += "rewind\n" + ("snap r%d\n" % k if k in SHOTS else "")
    return run(program, rompath, npz, folder, commands + "quit\n", burnin)


def stepping(program, rompath, npz, folder, burnin):
    commands = "gtime #2000\nsoftreset\n"
    moments = {steps: k for k, steps in SHOTS.items()}
    for step in range(1, max(moments) + 1):
        commands += "step\n" + ("snap s%d\n" % moments[step] if step in moments else "")
    return run(program, rompath, npz, folder, commands + "quit\n", burnin)


def main():
    program, rompath, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    with tempfile.TemporaryDirectory() as work:
        # each drawing nothing, and drawing every frame (-burnin); and under
        # the genuine BIOS's stand-in
        stand_in = genuine_bios_stand_in(rompath)
        check(stand_in is not None, "the boot ROM lacks a pattern the genuine BIOS's stand-in replaces")
        bios = os.path.join(work, "roms")
        os.makedirs(os.path.join(bios, "nabupc"))
        with open(os.path.join(bios, "nabupc", ROM_NAME), "wb") as f:
            f.write((stand_in or b"").ljust(0x1000, b"\0"))
        cases = [(npz, burnin, rompath) for npz in programs for burnin in (False, True)] + [(npz, False, bios) for npz in programs]
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            jobs = {(case, kind): pool.submit(how, program, case[2], case[0],
                                              os.path.join(work, "%s_%s_%s_%s" % (os.path.basename(case[0]), case[1], case[2] == bios, kind)),
                                              case[1])
                    for case in cases for kind, how in (("rewinding", rewinding), ("stepping", stepping))}
            results = {key: job.result() for key, job in jobs.items()}
        for case in cases:
            name = os.path.basename(case[0]) + (" (-burnin)" if case[1] else "") + (" under the genuine BIOS's stand-in" if case[2] == bios else "")
            status, output, rewound = results[(case, "rewinding")]
            check(status == 0, "%s, rewinding: status %s, not 0: %s" % (name, status, output[-400:]))
            refused = output.count("Rewind error")
            check(STEPS - refused >= DEPTH, "%s: %d of %d rewinds after a soft reset went back, not %d or more"
                  % (name, STEPS - refused, STEPS, DEPTH))
            status, output, stepped = results[(case, "stepping")]
            check(status == 0, "%s, stepping: status %s, not 0: %s" % (name, status, output[-400:]))
            for k in SHOTS:
                a, b = rewound.get("r%d.png" % k), stepped.get("s%d.png" % k)
                check(a is not None and a == b, "%s: the snapshot after %d rewinds against the run that stepped there: %s"
                      % (name, k, picture_difference(a, b)))

if __name__ == "__main__":
    run_checks(main)
