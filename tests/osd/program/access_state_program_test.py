#!/usr/bin/env python3
"""States asked for inside an instruction, in the program itself: vorn runs
the NABU PC headless on the homebrew boot ROM, whose frame interrupt pushes
its return address from SP = BFF0 (the first byte pushed at BFEF) and
counts the frames at C002.

A script's frame callback records the machine's time and the frame count
at every frame; a run without a tap is the original run.

- A write tap on BFEF whose function calls buffer_save() and buffer_load()
  (the latter with a state the frame callback saved at a frame): both are
  refused with a Lua error that says why, and the run goes on as the
  original run did, record for record.
- The same tap asking for machine:save(): the save waits for the end of
  the timeslice; the next run loads it with -state and goes on as the
  original run did from that moment: its records are the original run's of
  the same times.
- In the debugger, a watchpoint action that saves (wp c004,1,w,1,{ss p1}),
  one that loads and one that rewinds: refused with a message on the
  console, no state written; help statesave and help stateload say so.
  A breakpoint's action that saves (bp 0c,1,{ss p3;bpclear}) runs before
  its instruction: the state is written.
  A save whose name is a folder with a file in it (ss d) says the host's
  reason in the console, as on the error channel, and leaves the folder.

Usage: access_state_program_test.py VORN_PROGRAM ROMPATH

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import errno
import os
import sys
import tempfile

from program_test_support import check, run_checks, scripted_run

LIMIT = 120
FRAMES = 60

RECORDER = """
local frames = 0
local sp = manager.machine.devices[':maincpu'].spaces.program
emu.register_frame_done(function()
  frames = frames + 1
  print(string.format("rec t=%%.12f c002=%%d", manager.machine.time:as_double(), sp:read_u8(0xc002)))
  if frames == 2 then kept = manager.machine:buffer_save() end
  if frames == %d then manager.machine:exit() end
end)
"""

TAP_AT_ONCE = """
local done = false
tap = sp:install_write_tap(0xbfef, 0xbfef, "push", function(offset, data, mask)
  if done or not kept then return end
  done = true
  local ok, message = pcall(function() return manager.machine:buffer_save() end)
  print("tap save", ok, message)
  ok, message = pcall(function() return manager.machine:buffer_load(kept) end)
  print("tap load", ok, message)
end)
"""

TAP_ASKS = """
local done = false
tap = sp:install_write_tap(0xbfef, 0xbfef, "push", function(offset, data, mask)
  if done or frames < 5 then return end
  done = true
  manager.machine:save("t")
  print(string.format("asked at %.12f", manager.machine.time:as_double()))
end)
"""

DEBUGGER = """
local dbg = manager.machine.debugger
local shown = 0
emu.register_periodic(function()
  local log = dbg.consolelog
  for i = shown + 1, #log do print("con " .. log[i]) end
  shown = #log
end)
"""


def run(program, folder, rompath, script, extra=()):
    status, output = scripted_run(program, rompath, None, folder, script, ["-bitbanger", "e.bin", "-state_directory", "sta"] + list(extra), LIMIT)
    return status, output, [line for line in output.splitlines() if line.startswith("rec ")]


def main():
    program, rompath = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as folder:
        open(os.path.join(folder, "e.bin"), "wb").close()
        recorder = RECORDER % FRAMES

        status, output, original = run(program, folder, rompath, recorder)
        check(status == 0 and len(original) == FRAMES, "original run: status %s, %d records: %s" % (status, len(original), output[-400:]))
        counts = [int(line.split("c002=")[1]) for line in original]
        check(len(set(counts)) > 10, "original run: the frame count moves: %s" % counts)

        # refused at once, and the run is the original one
        status, output, records = run(program, folder, rompath, recorder + TAP_AT_ONCE)
        check(status == 0, "buffer_save in a tap: status %s: %s" % (status, output[-400:]))
        check("tap save\tfalse\t" in output and "buffer_save: a state cannot be saved inside an instruction" in output,
              "buffer_save in a tap: refused with its reason: %s" % output[-600:])
        check("tap load\tfalse\t" in output and "buffer_load: a state cannot be loaded inside an instruction" in output,
              "buffer_load in a tap: refused with its reason: %s" % output[-600:])
        check(records == original, "buffer_save in a tap: the run goes on as the original run:\n  %s\nnot\n  %s"
              % ("\n  ".join(records[:12]), "\n  ".join(original[:12])))

        # asked for in a tap, saved at the end of the timeslice: loaded, the
        # run goes on as the original one from there
        status, output, records = run(program, folder, rompath, recorder + TAP_ASKS)
        saved = os.path.join(folder, "sta", "nabupc", "t.sta")
        check(status == 0 and "asked at" in output and os.path.exists(saved), "machine:save in a tap: status %s, saved %s: %s"
              % (status, os.path.exists(saved), output[-400:]))
        check(records == original, "machine:save in a tap: the run goes on as the original run")
        status, output, loaded = run(program, folder, rompath, recorder, ["-state", "t"])
        check(status == 0 and "t.sta was" not in output, "-state t: status %s: %s" % (status, output[-400:]))
        # the loaded run makes its FRAMES frames from the load on: those up
        # to the original run's last are the original run's of their times
        def time_of(line):
            return float(line.split()[1][2:])
        last = time_of(original[-1]) if original else 0.0
        within = [line for line in loaded if time_of(line) <= last]
        after_save = original[len(original) - len(within):]
        check(len(within) > 20 and within == after_save,
              "-state t: the frames after the load are the original run's:\n  %s\nnot\n  %s"
              % ("\n  ".join(within[:8]), "\n  ".join(after_save[:8])))

        # the debugger's ss and sl in a watchpoint's action
        commands = ["bp 0c,1,{ss p3;bpclear}", "g", "help statesave", "help stateload", "wp c004,1,w,1,{ss p1}", "g", "wpclear", "ss p2",
                    "wp bfef,1,w,1,{sl p2}", "g", "wpclear", "wp bfef,1,w,1,{rewind}", "g", "wpclear", "ss d", "quit"]
        with open(os.path.join(folder, "d.txt"), "w") as f:
            f.write("\n".join(commands) + "\n")
        # a state whose name is a folder with a file in it: refused before
        # anything is made
        os.makedirs(os.path.join(folder, "sta", "nabupc", "d.sta"))
        open(os.path.join(folder, "sta", "nabupc", "d.sta", "kept"), "w").close()
        status, output, _ = run(program, folder, rompath, DEBUGGER, ["-debug", "-debugscript", "d.txt", "-seconds_to_run", "5"])
        console = [line[4:] for line in output.splitlines() if line.startswith("con ")]
        # the console wraps its lines: the words are compared
        text = " ".join(" ".join(console).split())
        # the state d, whose name is a folder, is a lost file: status 11
        check(status == 11, "debugger: status %s: %s" % (status, output[-400:]))
        check("Inside an instruction (a watchpoint's action, or a script's memory tap) the save is refused" in text
              and "Inside an instruction (a watchpoint's action, or a script's memory tap) the load is refused" in text,
              "debugger: help statesave and help stateload say when they are refused: %s" % text)
        check(text.count("State not saved: a state cannot be saved inside an instruction") == 1,
              "debugger: ss in a watchpoint's action is refused once: %s" % text)
        check(text.count("State not loaded: a state cannot be loaded inside an instruction") == 1,
              "debugger: sl in a watchpoint's action is refused once: %s" % text)
        check(text.count("Rewind refused: a state cannot be loaded inside an instruction") == 1,
              "debugger: rewind in a watchpoint's action is refused once: %s" % text)
        check(not os.path.exists(os.path.join(folder, "sta", "nabupc", "p1.sta")), "debugger: the refused save writes no state")
        check(os.path.exists(os.path.join(folder, "sta", "nabupc", "p2.sta")), "debugger: ss at the stop saves: %s" % text)
        # a breakpoint's action runs in the hook before the instruction
        check(os.path.exists(os.path.join(folder, "sta", "nabupc", "p3.sta")), "debugger: ss in a breakpoint's action saves: %s" % text)
        # the console gives the host's reason, as the error channel does
        reason = os.strerror(errno.EISDIR)
        check("Failed to open file for save operation (%s)." % reason in text and "write error" not in text,
              "debugger: ss onto a folder says why: %s" % text)
        check(("state %s was not saved: %s" % (os.path.join("nabupc", "d.sta"), reason)) in output,
              "debugger: ss onto a folder, the error channel says why: %s" % output[-600:])
        check(os.listdir(os.path.join(folder, "sta", "nabupc", "d.sta")) == ["kept"]
              and not os.path.exists(os.path.join(folder, "sta", "nabupc", "d.sta.tmp")),
              "debugger: ss onto a folder leaves the folder as it was and no .tmp")


if __name__ == "__main__":
    run_checks(main)
