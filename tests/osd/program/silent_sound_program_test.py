#!/usr/bin/env python3
"""Sound caught up after a long stretch nobody heard, in the program itself:
vorn runs the NABU PC's hello program with -video none -sound none, so
nothing takes the mix and the sound chip makes no samples.

- A soft reset at 1, 5 and 15 emulated seconds, from a script, under the
  homebrew boot ROM and under the stand-in for the genuine BIOS (the homebrew
  ROM made to leave the printer strobe low and TEXT 1's tables where the
  genuine BIOS leaves them), and at 5 s from the debugger: the program is
  loaded and run again, the greeting printed twice, exit 0.
- The same for a soft reset just after a script started a WAV file (a
  listener that joins between two sound updates), and for one just after a
  state saved at 1 s was loaded at 5 s.
- A WAV file a script starts at 5 s of a silent run holds, sample for
  sample, what the same script records in a run whose sound a script took
  from the start; the script plays a tone and the noise on the chip, their
  periods changed every 1.3 ms from the moment the recording starts.

Usage: silent_sound_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ

Every step waits for an event (a line of output, an exit); the time limits
only turn a hang into a failure.
"""

import os
import subprocess
import sys
import tempfile

from program_test_support import check, finish, read_bytes, run_checks

LIMIT = 120
ROM_NAME = "nabupc-u53-90020060-reva-2732.bin"
GREETING = b"HELLO FROM THE NABU PC!\r\n"


def printed_twice(genuine):
    # the stand-in's first control write lowers the strobe the program left
    # high, so the printer takes the byte still on its lines, the greeting's
    # line feed, once more
    return GREETING + (b"\n" if genuine else b"") + GREETING


def genuine_bios_stand_in(rompath):
    """The homebrew boot ROM with the genuine BIOS's leavings: its first
    control write 0x04 made 0x00, R#2 = 0x02 and R#4 = 0x00; None when a
    pattern is missing."""
    with open(os.path.join(rompath, "nabupc", ROM_NAME), "rb") as f:
        rom = bytearray(f.read())
    control, r2, r4 = rom.find(b"\x3e\x04\xd3\x00"), rom.find(b"\x00\x82"), rom.find(b"\x01\x84")
    if min(control, r2, r4) < 0:
        return None
    rom[control + 1] = 0x00
    rom[r2] = 0x02
    rom[r4] = 0x00
    return bytes(rom)


def run(program, folder, rompath, npz, extra):
    args = [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-centronics", "printer", "-printout", "printout.txt", "-noreadconfig", "-nothrottle",
            "-state_directory", "sta"] + extra
    proc = subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return finish(proc, LIMIT)


def printout(folder):
    return read_bytes(os.path.join(folder, "printout.txt")) or b""


# Soft-resets once the machine's time reaches AT (the program has run by
# then), after BEFORE, and ends the run once the program has run again.  An
# autoboot script runs again after every reset, its earlier run let go: what
# must last through the reset is kept in the global table.
RESET_SCRIPT = """
_G.phase = _G.phase or 'first'
local m = manager.machine
local sp = m.devices[':maincpu'].spaces.program
emu.register_frame_done(function()
  local status = sp:read_u8(0xc006)
  if phase == 'first' and emu.time() >= %(at)s then
    if status ~= 3 then print('status before the reset: ' .. status) end
    %(before)s
    _G.phase = 'reset'
    m:soft_reset()
  elseif phase == 'reset' and status ~= 3 then _G.phase = 'second'
  elseif phase == 'second' and status == 3 then _G.phase = 'done' print('ran twice') m:exit()
  end
end)
"""

# a state saved at 1 s loaded at 5 s, the reset two frames later
LOAD_SCRIPT = """
_G.phase = _G.phase or 'first'
_G.frames = _G.frames or 0
local m = manager.machine
local sp = m.devices[':maincpu'].spaces.program
emu.register_frame_done(function()
  _G.frames = frames + 1
  local status = sp:read_u8(0xc006)
  if frames == 60 then m:save('one') end
  if frames == 300 then m:load('one') end
  if frames == 302 then _G.phase = 'reset' m:soft_reset()
  elseif phase == 'reset' and status ~= 3 then _G.phase = 'second'
  elseif phase == 'second' and status == 3 then _G.phase = 'done' print('ran twice') m:exit()
  end
end)
"""


def reset_case(program, rompath, npz, name, genuine, script=None, debugger_at=None):
    with tempfile.TemporaryDirectory() as folder:
        if genuine:
            rom = genuine_bios_stand_in(rompath)
            if not check(rom is not None, "%s: the stand-in's patterns are in the homebrew ROM" % name):
                return
            os.makedirs(os.path.join(folder, "roms", "nabupc"))
            with open(os.path.join(folder, "roms", "nabupc", ROM_NAME), "wb") as f:
                f.write(rom.ljust(0x1000, b"\0"))
            rompath = os.path.join(folder, "roms")
        if debugger_at is not None:
            with open(os.path.join(folder, "commands.txt"), "w") as f:
                f.write("gtime #%d\nsoftreset\ngo\n" % (debugger_at * 1000))
            extra = ["-debug", "-debugscript", "commands.txt", "-seconds_to_run", str(debugger_at + 5)]
        else:
            with open(os.path.join(folder, "script.lua"), "w") as f:
                f.write(script)
            extra = ["-autoboot_script", "script.lua"]
        status, output = run(program, folder, rompath, npz, extra)
        check(status == 0, "%s: exit status 0, not %s: %s" % (name, status, output[-400:]))
        if debugger_at is None:
            check("ran twice" in output and "status before the reset" not in output, "%s: the program ran before the reset and again after it: %s" % (name, output[-400:]))
        check(printout(folder) == printed_twice(genuine), "%s: the greeting printed twice, not %r" % (name, printout(folder)))


def resets(program, rompath, npz):
    for genuine in (False, True):
        rom = "genuine BIOS stand-in" if genuine else "homebrew ROM"
        for at in (1, 5, 15):
            reset_case(program, rompath, npz, "soft reset at %d s, %s" % (at, rom), genuine, RESET_SCRIPT % {"at": at, "before": ""})
    reset_case(program, rompath, npz, "debugger's softreset at 5 s", False, debugger_at=5)
    reset_case(program, rompath, npz, "soft reset as a WAV file starts at 5 s", False,
               RESET_SCRIPT % {"at": 5, "before": "m.sound:start_recording('late.wav')"})
    reset_case(program, rompath, npz, "soft reset after a state load at 5 s", False, LOAD_SCRIPT)


# A tone on channel A and the noise on channel B from 5 s on, recorded from
# then: the recording starts, the chip's mixer lets tone A and the noise
# through at full volume (its port directions kept), and the tone's and the
# noise's periods change every 1.3 ms, 40 times; the run ends 0.2 s later.
# The noise's shift register ran all through the quiet stretch, so what it
# plays depends on every shift taken while nobody heard.  HEAR_FROM_START
# takes the sound at the script's start.
TONE_SCRIPT = """
if phase then return end
phase = 'first'
local m = manager.machine
if %(hear_from_start)s then local sound = m.sound end
local io = m.devices[':maincpu'].spaces.io
local function reg(r, v) io:write_u8(0x41, r) io:write_u8(0x40, v) end
local co = coroutine.create(function()
  emu.wait(5.003)
  m.sound:start_recording('tone.wav')
  io:write_u8(0x41, 7)
  local mixer = io:read_u8(0x40)
  reg(7, (mixer & 0xc0) | 0x2e)
  reg(8, 15) reg(9, 15)
  for i = 1, 40 do
    reg(0, (i * 37) & 0xff) reg(1, i & 0x03) reg(6, (i * 7) & 0x1f)
    emu.wait(0.0013)
  end
  emu.wait(0.2)
  m:exit()
end)
coroutine.resume(co)
"""


def tone_recording(program, rompath, npz, hear_from_start):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "tone.lua"), "w") as f:
            f.write(TONE_SCRIPT % {"hear_from_start": "true" if hear_from_start else "false"})
        status, output = run(program, folder, rompath, npz, ["-autoboot_script", "tone.lua"])
        check(status == 0, "tone heard %s: exit status 0, not %s: %s" % ("from the start" if hear_from_start else "late", status, output[-400:]))
        return read_bytes(os.path.join(folder, "tone.wav"))


def late_recording(program, rompath, npz):
    heard = tone_recording(program, rompath, npz, True)
    late = tone_recording(program, rompath, npz, False)
    if not check(heard is not None and late is not None, "tone: both runs write their WAV files"):
        return
    # 16-bit stereo frames behind the 44-byte header; more than one value
    samples = heard[44:]
    check(len(set(samples[i:i + 2] for i in range(0, len(samples), 4))) > 2, "tone: the recording heard from the start holds a tone")
    check(len(late) == len(heard), "tone: the late recording is as long as the one heard from the start (%d, %d bytes)" % (len(late), len(heard)))
    first = next((i for i in range(44, min(len(late), len(heard))) if late[i] != heard[i]), None)
    check(first is None, "tone: the late recording is the one heard from the start, not from byte %s on" % first)


def main():
    program, rompath, npz = sys.argv[1:4]
    resets(program, rompath, npz)
    late_recording(program, rompath, npz)


if __name__ == "__main__":
    run_checks(main)
