#!/usr/bin/env python3
"""What a script lets go of, in the program itself: vorn runs the NABU PC
headless with an autoboot script.

- A tap whose own function removes it, drops the last reference to it and
  collects it (a read tap, a write tap, a tap called again from inside its
  own function, one dropped without a remove) ends that call cleanly and is
  never called again; a change notifier that drops its own subscription and
  subscribes anew the same way.  In a sanitizer build a freed tap touched
  after its call ends the run with a report.
- The autoboot script runs again after every reset: what its earlier run
  registered (frame functions, taps, waiting coroutines, its globals) is let
  go first, through soft resets and through hard resets, so that one run's
  functions alone are called and the Lua heap does not grow with the resets.

Usage: script_lifetime_program_test.py VORN_PROGRAM ROMPATH [--sanitized]

Every run ends when its script has seen what it waits for; the time limit
only turns a hang into a failure.
"""

import os
import re
import subprocess
import sys
import tempfile

from program_test_support import check, run_checks

LIMIT = 120

# (name, the tap's kind, whether its first call reads the tapped range, the
# call at which its function lets it go, the statements that do it, the
# calls expected in all)
TAP_CASES = [
    ("read tap removed and collected", "read", False, 1, "tap:remove() tap = nil collectgarbage()", 1),
    ("read tap dropped after 100 calls", "read", False, 100, "tap = nil collectgarbage() collectgarbage()", 100),
    ("write tap removed and collected", "write", False, 1, "tap:remove() tap = nil collectgarbage() collectgarbage()", 1),
    # the second call comes from inside the first
    ("read tap dropped inside its own nested call", "read", True, 2, "tap = nil collectgarbage() collectgarbage()", 2),
]

# the end of each script: the count of calls after three frames, and the exit
END_AFTER_THREE_FRAMES = '''emu.register_frame_done(function()
  frames = frames + 1
  if frames == 3 then
    print("calls " .. calls)
    manager.machine:exit()
  end
end)
'''

TAP_SCRIPT = '''local space = manager.machine.devices[":maincpu"].spaces["program"]
calls, frames = 0, 0
tap = space:install_%s_tap(0, 0xffff, "self", function(o, d, m)
  calls = calls + 1
  if %s and calls == 1 then space:read_u8(0x10) end
  if calls == %d then %s end
  return d
end)
''' + END_AFTER_THREE_FRAMES

NOTIFIER_SCRIPT = '''local space = manager.machine.devices[":maincpu"].spaces["program"]
calls, frames = 0, 0
subscription = space:add_change_notifier(function(mode)
  calls = calls + 1
  subscription = nil
  collectgarbage()
  collectgarbage()
  other = space:add_change_notifier(function(mode) end)
end)
local tap = space:install_read_tap(0, 0xff, "change", function(o, d, m) return d end)
tap:remove()
''' + END_AFTER_THREE_FRAMES

# each run: a frame function, a tap, a waiting coroutine and a global of its
# own; after three frames it resets the machine, and the last run reports
# whose functions were called during it
RESET_SCRIPT = '''_G.runs = (_G.runs or 0) + 1
local run = _G.runs
print("kept " .. tostring(kept))
kept = run
frames = 0
_G.called = {}
local space = manager.machine.devices[":maincpu"].spaces["program"]
tap = space:install_read_tap(0, 0xffff, "run", function(o, d, m) _G.called["tap" .. run] = true return d end)
local waiter = coroutine.create(function()
  while true do
    emu.wait(0.005)
    _G.called["wait" .. run] = true
  end
end)
coroutine.resume(waiter)
emu.register_frame_done(function()
  _G.called["frame" .. run] = true
  frames = frames + 1
  if frames == 3 then
    if run == %d then
      local names = {}
      for name in pairs(_G.called) do names[#names + 1] = name end
      table.sort(names)
      print("called " .. table.concat(names, " "))
      manager.machine:exit()
    else
      manager.machine:%s()
    end
  end
end)
'''

# each run keeps a saved state in its environment at every frame; the heap
# is measured at the start of the 4th run and after the last
HEAP_SCRIPT = '''_G.runs = (_G.runs or 0) + 1
local run = _G.runs
if run == 4 then collectgarbage() _G.base = math.floor(collectgarbage("count")) end
frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  kept = manager.machine:buffer_save()
  if frames == 2 then
    if run == %d then
      collectgarbage()
      print(string.format("heap %%d %%d %%d", _G.base, math.floor(collectgarbage("count")), #kept // 1024))
      manager.machine:exit()
    else
      manager.machine:hard_reset()
    end
  end
end)
'''


def run_script(program, rompath, script, label):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "script.lua"), "w") as f:
            f.write(script)
        args = [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-noreadconfig",
                "-nothrottle", "-bitbanger", "/dev/null", "-autoboot_script", "script.lua"]
        try:
            run = subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
        except subprocess.TimeoutExpired:
            check(False, "%s: the run ends" % label)
            return None
        output = run.stdout.decode(errors="replace")
        if not check(run.returncode == 0, "%s: status 0, not %d: %s" % (label, run.returncode, output[-1500:])):
            return None
        check("[LUA ERROR]" not in output, "%s: no script error: %s" % (label, output[-1500:]))
        return output


def taps_letting_themselves_go(program, rompath):
    for name, kind, nested, at, statements, expected in TAP_CASES:
        output = run_script(program, rompath, TAP_SCRIPT % (kind, "true" if nested else "false", at, statements), name)
        if output is not None:
            check(("calls %d\n" % expected) in output, "%s: called %d times: %s" % (name, expected, output[-600:]))
    output = run_script(program, rompath, NOTIFIER_SCRIPT, "change notifier dropped in its call")
    if output is not None:
        check("calls 1\n" in output, "change notifier dropped in its call: called once: %s" % output[-600:])


def resets(program, rompath, kind, count):
    label = "%d %ss" % (count - 1, kind)
    output = run_script(program, rompath, RESET_SCRIPT % (count, kind), label)
    if output is None:
        return
    kept = re.findall(r"^kept (\S+)$", output, re.M)
    check(kept == ["nil"] * count, "%s: every run starts with an environment of its own: %s" % (label, kept))
    expected = "called frame%d tap%d wait%d\n" % (count, count, count)
    check(expected in output, "%s: only the last run's functions are called: %s, not %s" % (label, expected.strip(), output[-600:]))


def heap_through_hard_resets(program, rompath):
    runs = 40
    output = run_script(program, rompath, HEAP_SCRIPT % runs, "kept states through hard resets")
    if output is None:
        return
    heap = re.search(r"^heap (\d+) (\d+) (\d+)$", output, re.M)
    if not check(heap, "kept states through hard resets: the heap is printed: %s" % output[-600:]):
        return
    base, last, state = int(heap.group(1)), int(heap.group(2)), int(heap.group(3))
    # each run's saved state is more than 100 KB: 36 runs kept would add
    # many of them; what one run keeps is all that may remain
    check(state > 100 and last - base < state + 512,
          "kept states through hard resets: the heap stays (%d KB, then %d KB; a state is %d KB)" % (base, last, state))


def main():
    program, rompath = sys.argv[1:3]
    taps_letting_themselves_go(program, rompath)
    resets(program, rompath, "soft_reset", 25)
    resets(program, rompath, "hard_reset", 10)
    heap_through_hard_resets(program, rompath)


if __name__ == "__main__":
    run_checks(main)
