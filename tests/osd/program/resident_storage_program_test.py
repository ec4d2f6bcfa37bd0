#!/usr/bin/env python3
"""Storage that costs memory only once written stays so through hard
resets: vorn runs the NABU PC headless on the hello program, whose states
never carry the video chip's picture rows (626 rows of 544 pixels of 4
bytes, 1.36 MB), and a script reads the process's resident anonymous
memory (RssAnon of /proc/self/status) at frame 60 of each of four machines,
hard-resetting after each: no machine holds 1 MB more than the one before
(a new machine's rows storage taken from the heap the ended machine freed
is cleared, page by page, and so made resident).

Usage: resident_storage_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ [--sanitized]

A sanitized build runs none of it: its allocator keeps what a machine frees
in quarantine, resident, so every machine holds more than the one before.

The run ends when its script has seen what it waits for; the time limit
only turns a hang into a failure.
"""

import re
import sys
import tempfile

from program_test_support import check, run_checks, scripted_run

LIMIT = 120
MACHINES = 4
# less than the rows' storage, more than a machine's start leaves behind
BOUND_KB = 1024

SCRIPT = '''_G.machines = (_G.machines or 0) + 1
local frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  if frames == 60 then
    local f = assert(io.open('/proc/self/status'))
    local status = f:read('a')
    f:close()
    print(string.format('machine %%d RssAnon %%s', _G.machines, status:match('RssAnon:%%s*(%%d+)')))
    if _G.machines < %(machines)d then manager.machine:hard_reset() else manager.machine:exit() end
  end
end)
'''


def main():
    program, rompath, npz = sys.argv[1:4]
    if "--sanitized" in sys.argv[4:]:
        print("a sanitized build keeps freed memory resident: not measured")
        return
    with tempfile.TemporaryDirectory() as folder:
        status, output = scripted_run(program, rompath, npz, folder, SCRIPT % {"machines": MACHINES}, limit=LIMIT)
        check(status == 0, "status %s, not 0: %s" % (status, output[-400:]))
        resident = [int(kb) for kb in re.findall(r"^machine \d+ RssAnon (\d+)$", output, re.M)]
        check(len(resident) == MACHINES, "RssAnon read at %d machines, not %d: %s" % (len(resident), MACHINES, output[-400:]))
        for k in range(1, len(resident)):
            check(resident[k] - resident[k - 1] < BOUND_KB,
                  "machine %d holds %d KB more resident memory than machine %d (%s KB)" % (k + 1, resident[k] - resident[k - 1], k,
                                                                                          resident))


if __name__ == "__main__":
    run_checks(main)
