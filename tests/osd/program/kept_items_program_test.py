#!/usr/bin/env python3
"""Save-state items a plugin keeps past the machine they came from: vorn runs
the NABU PC headless with a plugin bootstrap script (-pluginspath with a
boot.lua) that takes `emu.item(1)` and the video chip's picture rows item at
the first frame, uses them every frame, and hard-resets at frame 5.

- While their machine runs, both items read, write and read blocks as
  items do.
- After the hard reset every use of a kept item (read, write, read_block,
  size, count) raises "object belongs to a machine that has ended", as a
  kept device object does, and touches nothing: the run ends with status 0
  (a sanitizer build would end it with a report on a read of freed memory).
- An item taken from the new machine reads as before.

Usage: kept_items_program_test.py VORN_PROGRAM ROMPATH

The run ends when its script has seen what it waits for; the time limit
only turns a hang into a failure.
"""

import os
import subprocess
import sys
import tempfile

from program_test_support import capped, check, run_checks

LIMIT = 120

BOOT = r'''
local out = assert(io.open(%(out)s, 'w'))
local function say(text) out:write(text, '\n') out:flush() end
local machines, frames = 0, 0
local kept
-- each use of an item, with what it gave or the error it raised
local uses = {
  read = function(item) return item:read(0) end,
  write = function(item) item:write(0, item:read(0)) return 'done' end,
  read_block = function(item) return #item:read_block(0, item.size) end,
  size = function(item) return item.size end,
  count = function(item) return item.count end,
}
local order = { 'read', 'write', 'read_block', 'size', 'count' }
local function use_all(label, item)
  for _, name in ipairs(order) do
    local ok, result = pcall(uses[name], item)
    if not ok then result = tostring(result):gsub('^.-:%%d+: ', '') end
    say(string.format('%%s\t%%s\t%%s\t%%s', label, name, ok and 'ok' or 'error', tostring(result)))
  end
end
emu.register_start(function() machines = machines + 1 frames = 0 end)
emu.register_frame_done(function()
  frames = frames + 1
  if machines == 1 and frames == 1 then
    local index = manager.machine.devices[':v9938'].items['0/m_state_picture_rows']
    kept = { first = emu.item(1), rows = emu.item(index) }
  end
  if kept and machines == 1 and frames == 4 then
    use_all('first', kept.first)
    use_all('rows', kept.rows)
  elseif kept and machines == 1 then
    -- used every frame, as a plugin that watches them does
    kept.first:read(0) kept.rows:read(0)
  end
  if machines == 1 and frames == 5 then
    manager.machine:hard_reset()
  elseif machines == 2 and frames <= 3 then
    use_all('after first', kept.first)
    use_all('after rows', kept.rows)
  end
  if machines == 2 and frames == 3 then
    use_all('new', emu.item(1))
    say('end')
    manager.machine:exit()
  end
end)
'''

ENDED = "object belongs to a machine that has ended"
USES = ("read", "write", "read_block", "size", "count")


def main():
    vorn, rompath = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out")
        with open(os.path.join(folder, "boot.lua"), "w") as f:
            f.write(BOOT % {"out": repr(out)})
        proc = subprocess.run([vorn, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-noreadconfig", "-video", "none",
                               "-sound", "none", "-nothrottle", "-pluginspath", folder, "-seconds_to_run", "60"],
                              cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=capped(LIMIT))
        check(proc.returncode == 0, "the run ends with status %s, not 0: %s" % (proc.returncode, proc.stderr[-2000:]))
        lines = open(out).read().splitlines() if os.path.exists(out) else []
        check(lines[-1:] == ["end"], "the script did not reach its end: %r" % lines[-5:])
        seen = {}
        for line in lines:
            words = line.split("\t")
            if len(words) == 4:
                seen.setdefault(tuple(words[:2]), []).append(tuple(words[2:]))
        # while the machine runs: both items work; the rows item holds 626
        # rows of 544 pixels of 4 bytes
        for label in ("first", "rows", "new"):
            for use in USES:
                got = seen.get((label, use), [])
                check(got and all(outcome == "ok" for outcome, _ in got),
                      "%s item's %s while its machine runs: %r" % (label, use, got))
        check(seen.get(("rows", "size")) == [("ok", "4")] and seen.get(("rows", "count")) == [("ok", str(626 * 544))],
              "the rows item's size and count: %r %r" % (seen.get(("rows", "size")), seen.get(("rows", "count"))))
        check(seen.get(("rows", "read_block")) == [("ok", "4")], "the rows item's block: %r" % seen.get(("rows", "read_block")))
        # after the hard reset: every use of a kept item refuses, every frame
        for label in ("after first", "after rows"):
            for use in USES:
                got = seen.get((label, use), [])
                check(len(got) == 3 and all(outcome == "error" and result == ENDED for outcome, result in got),
                      "%s item's %s after the hard reset: %r, not three times %r" % (label[6:], use, got, ENDED))


if __name__ == "__main__":
    run_checks(main)
