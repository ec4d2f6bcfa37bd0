#!/usr/bin/env python3
"""Block instructions to the video chip's ports, in the program itself: vorn
runs the NABU PC headless on programs that send and read by OTIR and INIR
(stream_otir: 24 OTIRs of 256 changed bytes a pass; game2 and tiles: a
768-byte name table by three OTIRs every frame; short_otir and short_inir:
OTIRs of an address pair to the control port and INIRs of two VRAM bytes,
without a pause), each with a script that holds the screen (every frame
drawn, so that the chip declines the runs it must first run its lines for)
and one that does not.  At the first frame end of every 0.6 s of emulated
time the script prints a digest of
the processor's memory, the video memory, the registers (R among them),
the emulated time and, while it holds the screen, the picture: each is
that of the same run with the debugger attached and running, where the
processor makes every round as an instruction of its own and hands no
rounds to a run.

Usage: block_rounds_program_test.py VORN_PROGRAM ROMPATH NPZ...

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import concurrent.futures
import os
import sys
import tempfile

from program_test_support import check, run_checks, scripted_run

SECONDS = 3
EVERY = 0.6

DIGEST = """
local m = manager.machine
local cpu = m.devices[":maincpu"]
local program = cpu.spaces["program"]
local vram = m.devices[":v9938"].spaces["vram"]
local screen = %s
local function digest(space, top)
  local h = 0
  for a = 0, top do h = (h * 31 + space:read_u8(a)) %% 4294967291 end
  return h
end
local due = %s
emu.register_frame_done(function()
  if m.time:as_double() < due then return end
  due = due + %s
  local line = string.format("digest memory=%%d vram=%%d", digest(program, 0xffff), digest(vram, 0x1ffff))
  for _, r in ipairs({ "PC", "SP", "AF", "BC", "DE", "HL", "IX", "IY", "R", "WZ" }) do
    line = line .. string.format(" %%s=%%x", r, cpu.state[r].value)
  end
  line = line .. " t=" .. tostring(m.time)
  if screen then
    local px, h = screen:pixels(), 0
    for i = 1, #px, 7 do h = (h * 31 + px:byte(i)) %% 4294967291 end
    line = line .. " picture=" .. h
  end
  print(line)
end)
"""


def digests(program, rompath, npz, folder, held, debugger):
    os.makedirs(folder)
    extra = ["-seconds_to_run", str(SECONDS)]
    if debugger:
        with open(os.path.join(folder, "g.txt"), "w") as f:
            f.write("g\n")
        extra += ["-debug", "-debugscript", "g.txt"]
    script = DIGEST % ('m.screens[":screen"]' if held else "nil", EVERY, EVERY)
    status, output = scripted_run(program, rompath, npz, folder, script, extra, limit=600)
    return status, [line for line in output.splitlines() if line.startswith("digest ")], output


def main():
    program, rompath = sys.argv[1:3]
    images = sys.argv[3:]
    with tempfile.TemporaryDirectory() as top, concurrent.futures.ThreadPoolExecutor(4) as pool:
        cases = [(npz, held) for npz in images for held in (False, True)]
        runs = {}
        for npz, held in cases:
            for debugger in (False, True):
                folder = os.path.join(top, "%s-%s-%s" % (os.path.basename(npz), held, debugger))
                runs[npz, held, debugger] = pool.submit(digests, program, rompath, npz, folder, held, debugger)
        for npz, held in cases:
            label = "%s, the screen %s" % (os.path.basename(npz), "held" if held else "not held")
            status, fast, output = runs[npz, held, False].result()
            seen_status, seen, seen_output = runs[npz, held, True].result()
            if not check(status == 0 and seen_status == 0, "%s: status %s and %s with the debugger: %s %s"
                         % (label, status, seen_status, output[-300:], seen_output[-300:])):
                continue
            wanted = int(SECONDS / EVERY)
            check(len(fast) >= wanted, "%s: %d digests of %d" % (label, len(fast), wanted))
            for got, want in zip(fast, seen):
                if not check(got == want, "%s: the run is the debugger's:\n  %s\nnot\n  %s" % (label, got, want)):
                    break
            check(len(fast) == len(seen), "%s: %d digests, %d with the debugger" % (label, len(fast), len(seen)))


if __name__ == "__main__":
    run_checks(main)
