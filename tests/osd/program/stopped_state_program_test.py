#!/usr/bin/env python3
"""States saved while the debugger holds the machine, in the program itself:
vorn runs the NABU PC headless with -debug, and a state saved at a stop
loads at that very moment, so that the machine goes on from there as it
did after the save.

At each stop a Lua script records the processor's PC and total cycles, the
beam's line and pixel, and the machine's time.  Each case saves at a stop,
steps one instruction, runs 30 ms on, loads the state, steps, and runs 30 ms
on again: the stops after the load are the stops after the save, at the
first stop, at a breakpoint and after a run of emulated time; through the
command file (ss and sl) and through the script's buffer_save and
buffer_load; and a state saved at a breakpoint, loaded by the next run
with -state.

The boot ROM begins di / ld sp,$BFF0 / jp $0007 / ld hl,$C000 / ld b,$10,
then clears 16 bytes (ld (hl),$00 / inc hl / djnz, the last djnz 8 cycles)
and goes on at 0011 with ld a,$01: 4 + 10 + 10 + 10 + 7 + 16 * 29 - 5 = 500
cycles to 0011, 507 to 0013, at 3,579,545 cycles a second.

Usage: stopped_state_program_test.py VORN_PROGRAM ROMPATH

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import os
import re
import subprocess
import sys
import tempfile

from program_test_support import check, run_checks

LIMIT = 120
CLOCK = 3579545

# a record at each stop the command file holds the machine at (a repeated
# one is left out), written to the program's output; with a plan, the
# script drives the debugger itself: at each stop it takes the next list of
# actions ("rec", "save", "load" or a debugger command), the last of which
# runs the machine on or ends it
RECORDER = """
local dbg = manager.machine.debugger
local plan = %s
local next_stop = 1
local last = nil
local saved = nil

local function record(always)
  dbg:command('printf "pc=%%X cycles=%%d beam=%%d,%%d", pc, totalcycles, beamy, beamx')
  local log = dbg.consolelog
  local line = string.format("rec %%s time=%%.15f", log[#log], emu.time())
  if always or line ~= last then print(line) end
  last = line
end

emu.register_periodic(function()
  if dbg.execution_state ~= "stop" then return end
  if not plan then record(false) return end
  local actions = plan[next_stop] or { "quit" }
  next_stop = next_stop + 1
  for _, action in ipairs(actions) do
    if action == "rec" then record(true)
    elseif action == "save" then saved = manager.machine:buffer_save()
    elseif action == "load" then manager.machine:buffer_load(saved)
    else dbg:command(action) end
  end
end)
"""


def lua_table(plan):
    if plan is None:
        return "nil"
    return "{ " + ", ".join("{ " + ", ".join('"%s"' % a for a in stop) + " }" for stop in plan) + " }"


def run(program, rompath, folder, commands=None, plan=None, extra=()):
    """Runs the machine in the folder until the debugger quits; the exit
    status and the records of its stops."""
    open(os.path.join(folder, "e.bin"), "wb").close()
    with open(os.path.join(folder, "r.lua"), "w") as f:
        f.write(RECORDER % lua_table(plan))
    args = [program, "nabupc", "-rompath", rompath, "-bitbanger", "e.bin", "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-debug", "-autoboot_script", "r.lua", "-state_directory", "sta"] + list(extra)
    if commands is not None:
        with open(os.path.join(folder, "s.txt"), "w") as f:
            f.write("\n".join(commands + ["quit"]) + "\n")
        args += ["-debugscript", "s.txt"]
    try:
        done = subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
    except subprocess.TimeoutExpired:
        return None, []
    output = done.stdout.decode(errors="replace")
    return done.returncode, [line for line in output.splitlines() if line.startswith("rec ")]


def fields(record):
    match = re.match(r"rec pc=([0-9A-F]+) cycles=(\d+) beam=(-?\d+),(-?\d+) time=([0-9.]+)$", record)
    return (int(match.group(1), 16), int(match.group(2)), int(match.group(3)), int(match.group(4)), float(match.group(5))) if match else None


def expect_replay(name, status, records, save_stop, count):
    """The `count` stops after the stop the state was saved at (the
    record at `save_stop`) come again, in order, after the load."""
    check(status == 0, "%s: the run ends with status 0, not %s" % (name, status))
    after_save = records[save_stop + 1:save_stop + 1 + count]
    rest = records[save_stop + 1 + count:]
    if not check(len(after_save) == count, "%s: %d stops recorded: %s" % (name, len(records), records)):
        return None
    replayed = any(rest[at:at + count] == after_save for at in range(len(rest)))
    check(replayed, "%s: after the load the stops are\n  %s\nnot, as after the save,\n  %s"
          % (name, "\n  ".join(rest), "\n  ".join(after_save)))
    return after_save


def main():
    program, rompath = sys.argv[1:3]
    run_on = ["step", "gtime #30"]

    # the command file: a state saved with ss at a stop, loaded with sl at
    # the stop 30 ms on; the stops after the load are the step and the run
    # of 30 ms after the save.  Where the ROM's cycles are counted by hand,
    # the step after the save stops at that PC, cycle and time
    command_cases = [
        ("first stop", [], (0x1, 4)),
        ("breakpoint", ["go 11"], (0x13, 507)),
        ("after gtime", ["gtime #20"], None),
    ]
    for name, prefix, stepped in command_cases:
        with tempfile.TemporaryDirectory() as folder:
            status, records = run(program, rompath, folder, commands=prefix + ["ss p1"] + run_on + ["sl p1"] + run_on)
        after_save = expect_replay("ss/sl at the " + name, status, records, len(prefix), len(run_on))
        if after_save and stepped:
            step = fields(after_save[0])
            check(step is not None and step[:2] == stepped and abs(step[4] - stepped[1] / CLOCK) < 1e-12,
                  "%s: the step after the save stops at %04X after %d cycles: %s" % (name, stepped[0], stepped[1], after_save[0]))

    # the script's buffer_save and buffer_load, made while the machine is
    # stopped; right after the load the stop reads as it did at the save
    lua_cases = [
        ("first stop", []),
        ("breakpoint", [["go 11"]]),
        ("after gtime", [["gtime #20"]]),
    ]
    for name, prefix in lua_cases:
        plan = prefix + [["rec", "save", "step"], ["rec", "gtime #30"], ["rec", "load", "rec", "step"], ["rec", "gtime #30"], ["rec", "quit"]]
        with tempfile.TemporaryDirectory() as folder:
            status, records = run(program, rompath, folder, plan=plan)
        # recorded at the save, after the step and after 30 ms, then the same
        # three right after the load
        save_stop = len(records) - 6
        check(save_stop >= 0 and records[save_stop] == records[save_stop + 3],
              "buffer_save at the %s: right after the load the stop reads as at the save: %s" % (name, records))
        expect_replay("buffer_save at the " + name, status, records, save_stop, 2)

    # saved at a breakpoint and loaded by the next run with -state, before
    # its first instruction: that run's first stop is the saved one
    with tempfile.TemporaryDirectory() as folder:
        status, saving = run(program, rompath, folder, commands=["go 11", "ss p1"] + run_on)
        check(status == 0 and len(saving) >= 4, "saved for -state: status %s, stops %s" % (status, saving))
        status, loading = run(program, rompath, folder, commands=run_on, extra=["-state", "p1"])
        check(status == 0 and loading[:3] == saving[1:4],
              "-state: the stops of the run that loads the state are\n  %s\nnot, as after the save,\n  %s"
              % ("\n  ".join(loading[:3]), "\n  ".join(saving[1:4])))


if __name__ == "__main__":
    run_checks(main)
