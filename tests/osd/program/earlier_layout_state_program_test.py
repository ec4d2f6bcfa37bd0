#!/usr/bin/env python3
"""A state of the NABU PC in the layout of the builds whose states carried
the video chip's frame rows, loaded into this build: vorn runs the NABU
PC's hello program.

The fixture (tests/data/nabupc/hello_pixel_rows_frame30.sta) was saved by
such a build at frame 30 of hello with -video none -sound none and
manager.machine:save from a frame callback.  Loaded with -state, by a
script's machine:load and from the debugger's `sl`, it is refused with a
line that says it was saved by a build whose states this one cannot read,
not that it is a state of another machine; the run goes on to its end
with status 0.  The same file with its layout signature changed is a state
of no layout this build knows: that one still reads as the wrong machine.

Usage: earlier_layout_state_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ STATE

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import os
import shutil
import subprocess
import sys
import tempfile

from program_test_support import check, finish, run_checks

LIMIT = 120
EARLIER = "it was saved by an earlier build whose states this build cannot read"
WRONG_MACHINE = "invalid header. Make sure the save state is correct for this machine"
# the layout signature's place in the header
SIGNATURE_OFFSET = 28

LOAD_SCRIPT = """
local frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  if frames == 10 then manager.machine:load("%s") end
end)
"""


def run(program, folder, rompath, npz, extra):
    args = [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-state_directory", "sta", "-seconds_to_run", "1"] + extra
    proc = subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return finish(proc, LIMIT)


def main():
    program, rompath, npz, state = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as folder:
        states = os.path.join(folder, "sta", "nabupc")
        os.makedirs(states)
        shutil.copy(state, os.path.join(states, "earlier.sta"))
        with open(state, "rb") as f:
            other = bytearray(f.read())
        other[SIGNATURE_OFFSET] ^= 0xff
        with open(os.path.join(states, "other.sta"), "wb") as f:
            f.write(other)
        for name in ("earlier", "other"):
            with open(os.path.join(folder, "load_%s.lua" % name), "w") as f:
                f.write(LOAD_SCRIPT % name)
            with open(os.path.join(folder, "load_%s.txt" % name), "w") as f:
                f.write("gtime #100\nsl %s\ngo\n" % name)

        for name, wanted, unwanted in (("earlier", EARLIER, WRONG_MACHINE), ("other", WRONG_MACHINE, EARLIER)):
            for how, extra in (("-state", ["-state", name]),
                               ("machine:load", ["-autoboot_script", "load_%s.lua" % name]),
                               ("the debugger's sl", ["-debug", "-debugger", "none", "-debugscript", "load_%s.txt" % name])):
                label = "the %s state by %s" % (name, how)
                status, output = run(program, folder, rompath, npz, extra)
                check(status == 0 and "Fatal error" not in output, "%s: the run ends with status 0, not %s: %s" % (label, status, output[-600:]))
                check(wanted in output and unwanted not in output, "%s: the refusal says %r: %s" % (label, wanted, output[-600:]))


if __name__ == "__main__":
    run_checks(main)
