#!/usr/bin/env python3
"""State files with times far ahead, loaded by the program itself: vorn
saves the NABU PC's state through a Lua script, the test writes it back as
state files with one item changed, and vorn runs each with -state for a
second of emulated time.  A state whose machine time, or whose screen's
VBLANK timer, lies hours ahead must be refused, and the run must end on
time; the unchanged state is loaded.

Usage: state_program_test.py VORN_PROGRAM STATE_FUZZ ROMPATH

The item names come from the state harness's list (the same items in the
same order); the program's own item sizes place them in its state.  Every
step waits for the program to end; the time limit only turns a hang into
a failure.
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

from program_test_support import check, failures

LIMIT = 120

# the sizes of the program's items, and its state saved between timeslices
SAVE_SCRIPT = """
local saved = false
emu.register_periodic(function()
  if saved or manager.machine.time:as_double() < 0.3 then return end
  saved = true
  local sizes = io.open("sizes.txt", "w")
  local n = 0
  while emu.item(n).size > 0 do
    local item = emu.item(n)
    sizes:write(item.size .. " " .. item.size * item.count .. "\\n")
    n = n + 1
  end
  sizes:close()
  manager.machine:save("base")
end)
"""


def run(program, folder, rompath, extra):
    args = [program, "nabupc", "-rompath", rompath, "-bitbanger", "e.bin", "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-state_directory", "sta"] + extra
    try:
        done = subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
    except subprocess.TimeoutExpired:
        return None, ""
    return done.returncode, done.stdout.decode(errors="replace")


def main():
    program, harness, rompath = sys.argv[1:4]
    listed = subprocess.run([harness, "list"], stdout=subprocess.PIPE, check=True).stdout.decode().splitlines()
    names = [line.split(" ", 3)[3] for line in listed]

    with tempfile.TemporaryDirectory() as folder:
        open(os.path.join(folder, "e.bin"), "wb").close()
        os.makedirs(os.path.join(folder, "sta", "nabupc"))
        with open(os.path.join(folder, "save.lua"), "w") as script:
            script.write(SAVE_SCRIPT)
        status, output = run(program, folder, rompath, ["-seconds_to_run", "1", "-autoboot_script", "save.lua"])
        saved = os.path.join(folder, "sta", "nabupc", "base.sta")
        check(status == 0 and os.path.exists(saved), "the state is saved: %s %s" % (status, output))
        if failures:
            return
        with open(saved, "rb") as f:
            saved = f.read()
        state = saved[:32] + zlib.decompress(saved[32:])
        with open(os.path.join(folder, "sizes.txt")) as f:
            sizes = [tuple(int(v) for v in line.split()) for line in f]
        check(len(sizes) >= len(names), "the program saves at least the harness's %d items, not %d" % (len(names), len(sizes)))

        def offset_of(name):
            index = names.index(name)
            return 32 + sum(length for _, length in sizes[:index]), sizes[index][0]

        def write_state(name, patches):
            body = bytearray(state[32:])
            for item, value in patches:
                offset, size = offset_of(item)
                check(size == 4, "%s is stored in 4 bytes, not %d" % (item, size))
                body[offset - 32:offset - 32 + 4] = struct.pack("<i", value)
            with open(os.path.join(folder, "sta", "nabupc", name + ".sta"), "wb") as f:
                f.write(state[:32] + zlib.compress(bytes(body), 6))

        cases = [
            ("unchanged", [], True),
            ("far_base_time", [("global/0/m_basetime.seconds", 0x10000)], False),
            ("far_vblank", [("timer/screen_device::vblank_begin/0/m_expire.seconds", 0x10000)], False),
        ]
        for name, patches, loads in cases:
            write_state(name, patches)
            status, output = run(program, folder, rompath, ["-state", name, "-seconds_to_run", "1"])
            check(status is not None, "%s: the run ends after its second" % name)
            check(status in (None, 0), "%s: exit status %s: %s" % (name, status, output))
            refused = re.search(r"state nabupc/%s\.sta was (not loaded|refused)" % name, output) is not None
            check(refused != loads, "%s: %s: %s" % (name, "loaded" if loads else "refused", output))


if __name__ == "__main__":
    main()
    if not failures:
        print("all passed")
    sys.exit(1 if failures else 0)
