#!/usr/bin/env python3
"""States saved while the video processor's command engine works, in the
program itself: vorn runs the NABU PC headless on vdp_commands.npz, whose
program runs every kind of command each frame (the fills, copies and
moves, LINE, SRCH, PSET, POINT, and the transfers the processor feeds and
reads), with the vertical scroll and the display adjust changed amid the
frame.

A script's frame callback records, at every frame end from a moment on,
the machine's time, a CRC of the whole VRAM, one of the screen's pixels,
the program's round count and sum and the processor's PC.  In the saving
run a write tap on the video processor's control port asks for a state
(machine:save) at a port write of every other frame, each a few writes
further into the frame's round than the one before, so that the states
fall amid every command kind.  Each state is loaded with -state into a
run of its own: its records are the saving run's of the same times, the
pixels from the second frame end after the load on (the first reads the
screen's other frame bitmap, which holds the frame before the state's);
VRAM, the counts and the PC from the first on.

A second pair of runs takes only the snapshots a user takes: none but two
screen reads, at the first frame end after 17 ms and after 190 ms from a
state saved amid the round; the loaded run's two are the saving run's.

Usage: vdp_command_state_program_test.py VORN_PROGRAM ROMPATH NPZ

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import os
import re
import sys
import tempfile

from program_test_support import check, run_checks, scripted_run

LIMIT = 120
# the records begin, and the saves, after the program's first second
FIRST = 1.0
STATES = 26
# the port writes between one state and the next within the round (each
# round writes 762 times to the control port)
STRIDE = 29
# the frames each loaded run records
FRAMES_AFTER = 14
# the frame end after the load from which the pictures are compared: the
# state carries the lines its frame had drawn, but a script's read of the
# screen at the first frame end after a load gets the screen's other frame
# bitmap, which holds the frame before the state's (the loading machine's;
# a matter of the screen, the same with any program)
PICTURE_FROM = 1

COMMANDS = {0x4: "POINT", 0x5: "PSET", 0x6: "SRCH", 0x7: "LINE", 0x8: "LMMV", 0x9: "LMMM", 0xa: "LMCM",
            0xb: "LMMC", 0xc: "HMMV", 0xd: "HMMM", 0xe: "YMMM", 0xf: "HMMC"}

RECORDER = """
local m = manager.machine
local sp = m.devices[':maincpu'].spaces.program
local vram = m.devices[':v9938'].spaces.vram
local screen = m.screens[':screen']
local crc = require('zlib').crc32
local every, stop = %s, %.9f
local looks = {}
function look_at(t) looks[#looks + 1] = t end
local function say(text) io.stdout:write(text, '\\n') io.stdout:flush() end
emu.register_frame_done(function()
  local t = m.time:as_double()
  if t < %.9f then return end
  local pix = 'none'
  if every or (#looks > 0 and t >= looks[1]) then
    if not every then table.remove(looks, 1) end
    pix = string.format('%%08x', (crc()(screen:pixels())))
  end
  say(string.format('rec t=%%.9f vram=%%08x pix=%%s round=%%d sum=%%d pc=%%04x', t, (crc()(vram:read_range(0, 0x2ffff, 8))),
      pix, sp:read_u8(0xc000), sp:read_u8(0xc001), m.devices[':maincpu'].state['PC'].value))
  if t >= stop then m:exit() end
end)
"""

# asks for states from a write tap on the control port: the k-th at the
# (1 + k x STRIDE)-th write of the k-th other frame from FIRST on; says the
# last command started before each
SAVER = """
local ports = m.devices[':maincpu'].spaces.io
local writes, first, held, started = 0, true, 0, -1
local frame, state, asked = 0, 0, false
tap = ports:install_write_tap(0xa1, 0xa1, 'save', function(offset, data)
  writes = writes + 1
  if first then held = data elseif data == 0x80 + 46 then started = held >> 4 end
  first = not first
  if frame > 0 and frame %% 2 == 0 and not asked and state < %d and writes == 1 + state * %d then
    asked = true
    m:save('s' .. state)
    say(string.format('asked s%%d at %%.9f after %%d', state, m.time:as_double(), started))
    for _, later in ipairs(%s) do look_at(m.time:as_double() + later) end
    state = state + 1
  end
end)
emu.register_frame_done(function()
  writes = 0
  asked = false
  if m.time:as_double() >= %.9f then frame = frame + 1 end
end)
"""


def run(program, folder, rompath, npz, script, extra=()):
    status, output = scripted_run(program, rompath, npz, folder, script, ["-state_directory", "sta"] + list(extra), LIMIT)
    records = {}
    for line in output.splitlines():
        if line.startswith("rec "):
            records[line.split()[1]] = line
    return status, output, records


def recorder(every, stop, first):
    return RECORDER % ("true" if every else "false", stop, first)


def main():
    program, rompath, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "sta", "nabupc"))
        frame = 1 / 59.922743
        stop = FIRST + (2 * STATES + FRAMES_AFTER + 2) * frame
        script = recorder(True, stop, FIRST) + SAVER % (STATES, STRIDE, "{}", FIRST)
        status, output, original = run(program, folder, rompath, npz, script)
        asked = re.findall(r"asked s(\d+) at ([0-9.]+) after (-?\d+)", output)
        check(status == 0 and len(asked) == STATES, "saving run: status %s, %d of %d states asked: %s"
              % (status, len(asked), STATES, output[-600:]))
        started = set(COMMANDS.get(int(cmd), cmd) for _, _, cmd in asked)
        check(started >= set(COMMANDS.values()), "the states fall after every kind of command: %s" % sorted(started))
        rounds = set(line.split()[4] for line in original.values())
        check(len(rounds) > STATES, "saving run: the program's rounds go on: %s" % sorted(rounds)[:8])

        for name, at, cmd in asked:
            state = "s" + name
            if not check(os.path.exists(os.path.join(folder, "sta", "nabupc", state + ".sta")), "%s is saved" % state):
                continue
            status, output, loaded = run(program, folder, rompath, npz,
                                         recorder(True, float(at) + FRAMES_AFTER * frame, float(at)), ["-state", state])
            label = "%s (asked at %s s, after %s)" % (state, at, COMMANDS.get(int(cmd), cmd))
            check(status == 0 and "%s.sta was" % state not in output, "%s: -state runs: status %s: %s"
                  % (label, status, output[-400:]))
            times = sorted(loaded)
            check(len(times) >= FRAMES_AFTER - 1, "%s: %d frames recorded after the load" % (label, len(times)))
            for i, t in enumerate(times):
                want = original.get(t, "(no frame at %s)" % t)
                got = loaded[t]
                if i < PICTURE_FROM:
                    want = re.sub(r"pix=\S+", "", want)
                    got = re.sub(r"pix=\S+", "", got)
                if not check(got == want, "%s: frame %d after the load is the saving run's:\n  %s\nnot\n  %s"
                             % (label, i, got, want)):
                    break

        # the user's snapshots only: two screen reads after a state saved
        # amid the round, and none before
        script = recorder(False, FIRST + 16 * frame, FIRST) + SAVER % (1, 300, "{0.017, 0.19}", FIRST)
        status, output, original = run(program, folder, rompath, npz, script)
        asked = re.findall(r"asked s(\d+) at ([0-9.]+)", output)
        looked = [line for line in original.values() if "pix=none" not in line]
        check(status == 0 and len(asked) == 1 and len(looked) == 2, "snapshots only: status %s, %d saved, %d looks: %s"
              % (status, len(asked), len(looked), output[-600:]))
        if asked:
            at = float(asked[0][1])
            status, output, loaded = run(program, folder, rompath, npz,
                                         recorder(False, FIRST + 16 * frame, at) + "look_at(%.9f) look_at(%.9f)\n" % (at + 0.017, at + 0.19),
                                         ["-state", "s0"])
            for t, line in sorted(loaded.items()):
                check(line == original.get(t), "snapshots only: the frame at %s is the saving run's:\n  %s\nnot\n  %s"
                      % (t, line, original.get(t)))
            check(len([line for line in loaded.values() if "pix=none" not in line]) == 2, "snapshots only: the loaded run looks twice")


if __name__ == "__main__":
    run_checks(main)
