#!/usr/bin/env python3
"""A state saved in a silent run by the build before the one that skips
unheard sound, loaded into a run that hears the sound: vorn runs the NABU
PC's hello program.

The fixture (tests/data/nabupc/hello_silent_frame300.sta) was saved by
that build at frame 300 of hello (about 5 s) with -video none -sound none
and manager.machine:save from a frame callback.  Its streams end where
that build left them, seconds behind the machine's time: more than the
second of samples a stream keeps.  Loaded with -state, or by a script's
machine:load, into a run that writes a WAV file, the run goes on to its
end: exit 0, and the WAV file holds the sound of every emulated second
after the load, at 48,000 stereo frames of 4 bytes a second.

Usage: old_state_sound_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ STATE

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

from program_test_support import check, finish, read_bytes, run_checks

LIMIT = 120
BYTES_PER_SECOND = 48000 * 4
# the mix is handed out in updates of 20 ms
UPDATE_BYTES = BYTES_PER_SECOND // 50

# loads the state once the run has made a few frames of its own
LOAD_SCRIPT = """
local frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  if frames == 10 then
    print(string.format("load at %.6f", manager.machine.time:as_double()))
    manager.machine:load("old")
  end
end)
"""


def run(program, folder, rompath, npz, extra):
    args = [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-state_directory", "sta", "-seconds_to_run", "8", "-wavwrite", "o.wav"] + extra
    proc = subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return finish(proc, LIMIT)


def wav_data_length(path):
    """The data chunk's length as its header gives it, None when the file
    is no WAV file with the whole of its data."""
    data = read_bytes(path)
    if not data or len(data) < 44 or data[:4] != b"RIFF" or data[36:40] != b"data":
        return None
    length = struct.unpack("<I", data[40:44])[0]
    return length if len(data) == 44 + length else None


def main():
    program, rompath, npz, state = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "sta", "nabupc"))
        shutil.copy(state, os.path.join(folder, "sta", "nabupc", "old.sta"))
        with open(os.path.join(folder, "load.lua"), "w") as f:
            f.write(LOAD_SCRIPT)

        # the state's machine time is about 5 s: 8 - 5 seconds of sound
        # follow the load (the state holds its time to the frame, so a
        # frame's time either way)
        for name, extra, before in (("-state", ["-state", "old"], 0.0), ("machine:load", ["-autoboot_script", "load.lua"], None)):
            status, output = run(program, folder, rompath, npz, extra)
            check(status == 0 and "Fatal error" not in output, "%s: the run ends with status 0, not %s: %s" % (name, status, output[-600:]))
            check("was not loaded" not in output and "was refused" not in output, "%s: the state is loaded: %s" % (name, output[-600:]))
            length = wav_data_length(os.path.join(folder, "o.wav"))
            if before is None:
                loads = [line for line in output.splitlines() if line.startswith("load at ")]
                check(len(loads) == 1, "%s: one load: %s" % (name, output[-600:]))
                before = float(loads[0].split()[2]) if loads else 0.0
            # 3 s after the load at 5 s, with what came before it
            expected = int((3.0 + before) * BYTES_PER_SECOND)
            frame = BYTES_PER_SECOND // 60 + UPDATE_BYTES
            check(length is not None and abs(length - expected) <= frame,
                  "%s: the WAV file holds %s bytes of sound, not about %d" % (name, length, expected))
            if os.path.exists(os.path.join(folder, "o.wav")):
                os.remove(os.path.join(folder, "o.wav"))


if __name__ == "__main__":
    run_checks(main)
