#!/usr/bin/env python3
"""The rewind key and a script's waits, in a real window, as a user gets
there: the NABU PC runs hello with "-rewind"; P pauses it, and a script of
the program's own then starts 20 coroutines that wait 0.05 s to 1 s of
emulated time.  Shift+P twice keeps a rewind state and steps a frame each
time, and Shift+~ (the rewind key) steps back to the second state, which
takes the machine's time back a frame; P lets it run again.  Every wait
wakes, each once the time it had left has passed: the load kept them.

Usage (under tests/osd/sdl/xvfb_test.sh):
    rewind_waits_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

Every step waits for the program's line (the script reports the pauses,
the time going back and the waits that woke); the time limits only turn a
hang into a failure.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import FRAME_SCRIPT, check, held, run_checks, window_run  # noqa: E402

LIMIT = 120

# the pauses, the waits begun at the first one (each checks that it woke
# when the time it had left passed: the rewind took a frame of the
# machine's time back, so it wakes that frame before its first end, and
# never after it), the machine's time going back, and the count of waits
# woken
SCRIPT = FRAME_SCRIPT + """
local function now() return manager.machine.time:as_double() end
local started, woke, off = false, 0, 0
emu.register_pause(function()
  io.stdout:write('paused\\n') io.stdout:flush()
  if started then return end
  started = true
  local from = now()
  for i = 1, 20 do
    coroutine.resume(coroutine.create(function()
      emu.wait(0.05 * i)
      woke = woke + 1
      local early = from + 0.05 * i - now()
      if early < 0 or early > 0.05 then off = off + 1 end
      if woke == 20 then io.stdout:write('20 of 20 waits woke, ', off, ' off their time\\n') io.stdout:flush() end
    end))
  end
end)
emu.register_resume(function() io.stdout:write('resumed\\n') io.stdout:flush() end)
local last
emu.register_periodic(function()
  local t = now()
  if last and t < last then io.stdout:write('time went back\\n') io.stdout:flush() end
  last = t
end)
"""


def main():
    program, roms, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder, window_run(program, roms, npz, folder, SCRIPT, ["-rewind"], LIMIT) as run:
        output = run.output
        run.past_the_warning(lambda: output.frames_drawn(1, LIMIT), "past the warning: the machine never ran")
        # each key held until the program has taken it (held)
        check(held(["p"], lambda: output.line("paused", LIMIT)), "P never paused the machine")
        for n in (1, 2):
            check(held(["Shift_L", "p"], lambda: output.line("resumed", LIMIT) and output.line("paused", LIMIT)),
                  "Shift+P %d never stepped a frame" % n)
        check(held(["Shift_L", "grave"], lambda: output.line("time went back", LIMIT)), "the rewind key never took the time back")
        check(held(["p"], lambda: output.line("resumed", LIMIT)), "P never let the machine run again")
        check(output.line("20 of 20 waits woke, 0 off their time", LIMIT),
              "the waits pending at the rewind woke at their time: %s" % output.text()[-2000:])
        run.reached = True


if __name__ == "__main__":
    run_checks(main)
