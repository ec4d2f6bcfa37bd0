#!/usr/bin/env python3
"""Failures said without a window, in the program itself: the NABU PC runs
headless under a limit on open descriptors.

- A script that takes every descriptor left, then asks for a state save and
  a snapshot: the save, the snapshot and the configuration files written at
  the exit each fail, and each failure is said with its reason ("Too many
  open files"); the state saved before under that name is kept as it was,
  and the run ends with status 11, that of lost files.
- Limits so low that the boot ROM cannot be opened: the ROM is said to be
  there but not opened, with the reason, never "NOT FOUND" or "missing".
  Every limit from 4 descriptors up ends the run with a status of its own
  (never an abort), and a configuration file that cannot be opened says
  the host's reason alone.

Usage: descriptor_limit_program_test.py VORN_PROGRAM ROMPATH [--sanitized]

A sanitized build runs neither: its type checks need a descriptor of their
own to read memory, and with none left they take every checked call for a
fault; the sanitizer's own descriptors also move the limit the ROM's open
meets.

Every step waits for the program's end; the time limit only turns a hang
into a failure.
"""

import errno
import os
import resource
import subprocess
import sys
import tempfile

from program_test_support import check, finish, read_bytes, run_checks

LIMIT = 120
ROM = "nabupc-u53-90020060-reva-2732.bin"
TOO_MANY = os.strerror(errno.EMFILE)

# at frame 30 the script opens /dev/null until no descriptor is left and
# keeps them all to the end of the run
FILL_SCRIPT = """
local frames = 0
held = {}
emu.register_frame_done(function()
  frames = frames + 1
  if frames == 30 then
    while true do
      local f = io.open("/dev/null")
      if not f then break end
      held[#held + 1] = f
    end
    manager.machine:save("keep")
    manager.machine.video:snapshot()
  end
end)
"""


def run(program, folder, rompath, descriptors, extra):
    def limited():
        resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))

    args = [program, "nabupc", "-rompath", rompath, "-bitbanger", "/dev/null", "-video", "none", "-sound", "none",
            "-nothrottle", "-seconds_to_run", "1"] + extra
    proc = subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            preexec_fn=limited)
    return finish(proc, LIMIT)


def failures_at_the_limit(program, rompath):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "fill.lua"), "w") as f:
            f.write(FILL_SCRIPT)
        kept = os.path.join(folder, "sta", "nabupc", "keep.sta")
        os.makedirs(os.path.dirname(kept))
        with open(kept, "wb") as f:
            f.write(b"the state saved before")

        status, output = run(program, folder, rompath, 64, ["-autoboot_script", "fill.lua"])
        # the state, the snapshot and the configuration are lost files
        check(status == 11, "descriptors used up: the run ends with status 11, not %s: %s" % (status, output[-800:]))
        for said in ["Error: state nabupc/keep.sta was not saved: %s" % TOO_MANY,
                     "Error creating snapshot file in snap (%s)" % TOO_MANY,
                     "Configuration file default.cfg was not written: %s" % TOO_MANY,
                     "Configuration file nabupc.cfg was not written: %s" % TOO_MANY]:
            check(said in output, "descriptors used up: \"%s\" is said: %s" % (said, output[-800:]))
        check(read_bytes(kept) == b"the state saved before",
              "descriptors used up: the earlier state is kept, not %r" % (read_bytes(kept) or b"")[:40])
        check(not os.path.exists(os.path.join(folder, "snap", "nabupc", "0000.png")),
              "descriptors used up: no snapshot is written")


def rom_not_opened(program, rompath):
    # the lowest limits stop the run before the ROM (or let it open it);
    # whichever limits reach the ROM and fail there must say why
    reached = []
    configuration_said = []
    for descriptors in range(4, 17):
        with tempfile.TemporaryDirectory() as folder:
            status, output = run(program, folder, rompath, descriptors, ["-cfg_directory", "cfg"])
        what = "a limit of %d descriptors" % descriptors
        # the program's own statuses: 0, files the machine needs (2), lost
        # files (11); never an abort or a signal
        check(status in (0, 2, 11) and "terminate called" not in output,
              "%s: the run ends with a status of its own, not %s: %s" % (what, status, output[-800:]))
        said = [line for line in output.splitlines() if line.startswith("Error opening configuration file")]
        check(all(line.endswith("(%s)" % TOO_MANY) and line.count("(") == 1 for line in said),
              "%s: a configuration not opened says the host's reason alone: %s" % (what, said))
        if said:
            configuration_said.append(descriptors)
        lines = [line for line in output.splitlines() if line.startswith(ROM + " ") and "CHECKSUMS" not in line]
        if not lines:
            continue
        reached.append(descriptors)
        check(lines == ["%s CANNOT BE OPENED: %s (tried in nabupc)" % (ROM, TOO_MANY)],
              "%s: the ROM is said to be there but not opened, and why: %s" % (what, lines))
        check("Required files could not be opened, the machine cannot be run." in output and "missing" not in output,
              "%s: the run ends on files not opened, not missing: %s" % (what, output[-800:]))
        check(status == 2, "%s: status 2 (files the machine needs), not %s" % (what, status))
    check(reached, "some limit from 4 to 16 descriptors stops the ROM's open")
    check(configuration_said, "some limit from 4 to 16 descriptors stops the configuration's open")


def main():
    program, rompath = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if "--sanitized" in sys.argv[3:]:
        print("a sanitized build is not run out of descriptors")
        return
    failures_at_the_limit(program, rompath)
    rom_not_opened(program, rompath)


if __name__ == "__main__":
    run_checks(main)
