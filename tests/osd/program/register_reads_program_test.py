#!/usr/bin/env python3
"""A register read from a script changes nothing a later look sees: vorn
runs the NABU PC headless on programs whose picture changes amid every
frame (the command engine's fill, in NTSC and PAL; the name table and
border moved on every frame in PAL interlace), with a frame callback that
reads the processor's PC (and writes back the value it read) every frame
and takes a snapshot at frame 301, its first look at the pixels.  The
snapshot is that of the same script in a run whose screens drew every
frame (-burnin), and so is the snapshot of a script that reads nothing.

Usage: register_reads_program_test.py VORN_PROGRAM ROMPATH NPZ...

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import concurrent.futures
import os
import sys
import tempfile

from program_test_support import check, picture_difference, run_checks, scripted_run, snapshots_in

LIMIT = 240

SCRIPT = '''local cpu = manager.machine.devices[':maincpu']
local frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  if %(read)s then
    local pc = cpu.state['PC'].value
    if %(write)s then cpu.state['PC'].value = pc end
  end
  if frames == 301 then
    manager.machine.video:snapshot()
    manager.machine:exit()
  end
end)
'''

# (what the script does, reads, writes back)
CASES = [("reads PC every frame", True, False), ("reads PC and writes it back every frame", True, True),
         ("reads nothing", False, False)]


def snapshot(program, rompath, npz, folder, read, write, burnin):
    status, output = scripted_run(program, rompath, npz, folder, SCRIPT % {"read": "true" if read else "false",
                                  "write": "true" if write else "false"},
                                  ["-snapshot_directory", "snap"] + (["-burnin"] if burnin else []), limit=LIMIT)
    check(status == 0, "%s: status %s, not 0: %s" % (folder, status, output[-400:]))
    shots = snapshots_in(folder)
    check(len(shots) == 1, "%s: %d snapshots, not 1" % (folder, len(shots)))
    return shots[0] if shots else None


def main():
    program, rompath, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    with tempfile.TemporaryDirectory() as work:
        # three runs at a time (the test's PROCESSORS)
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            jobs = {(npz, case, burnin): pool.submit(snapshot, program, rompath, npz,
                                                      os.path.join(work, "%s_%d_%s" % (os.path.basename(npz), k, "drawn" if burnin else "late")),
                                                      read, write, burnin)
                    for npz in programs for k, (case, read, write) in enumerate(CASES) for burnin in (False, True)}
            shots = {key: job.result() for key, job in jobs.items()}
        for npz in programs:
            drawn = shots.get((npz, "reads nothing", True))
            for case, _, _ in CASES:
                for burnin in (False, True):
                    shot = shots.get((npz, case, burnin))
                    check(shot is not None and shot == drawn,
                          "%s, a script that %s%s: the snapshot at frame 301 against a run that drew every frame: %s"
                          % (os.path.basename(npz), case, " (-burnin)" if burnin else "", picture_difference(shot, drawn)))


if __name__ == "__main__":
    run_checks(main)
