#!/usr/bin/env python3
"""Memory taps whose Lua function raises an error at every access, in the
program itself: vorn runs the NABU PC headless with a read tap over the
whole program space and a write tap over its upper half, both failing.

- Each tap's first error is printed once, with its message and the
  script's position; how many followed is printed as the machine ends, the
  number the script itself counted less the first.
- The access goes on as if there were no tap: the value read and the value
  written are the memory's own.
- A failing function costs one C++ exception per access: the program's
  exceptions go through the compiler runtime's unwinder, not libunwind's
  (which the crash reports link, and which is ten times slower), as the
  dynamic loader reports its bindings.  Not in a sanitizer build, which
  links libunwind's first (its window tests' full stacks would wait for
  ever on the runtime unwinder's lock).

Usage: tap_error_program_test.py VORN_PROGRAM ROMPATH [--sanitized]

The run ends when the script has seen enough failing accesses; the time
limit only turns a hang into a failure.
"""

import os
import re
import subprocess
import sys
import tempfile

from program_test_support import check, run_checks

LIMIT = 120

# (while taps are in place the direct accessors see no memory: the values
# are compared with one read before)
SCRIPT = '''local space = manager.machine.devices[":maincpu"].spaces["program"]
local reads, writes, first = 0, 0, space:read_u8(0)
rtap = space:install_read_tap(0, 0xffff, "reads", function(o, d, m)
  reads = reads + 1
  error("read boom")
end)
wtap = space:install_write_tap(0x8000, 0xffff, "writes", function(o, d, m)
  writes = writes + 1
  error("write boom")
end)
space:write_u8(0x9000, 0x5a)
print(string.format("as the memory holds: %s %s", tostring(space:read_u8(0) == first), tostring(space:read_u8(0x9000) == 0x5a)))
emu.register_frame_done(function()
  if reads >= 5000 and writes >= 50 then manager.machine:exit() end
end)
emu.register_stop(function() print(string.format("calls %d %d", reads, writes)) end)
'''


def failing_taps(program, rompath):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "taps.lua"), "w") as f:
            f.write(SCRIPT)
        args = [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-noreadconfig",
                "-nothrottle", "-bitbanger", "/dev/null", "-autoboot_script", "taps.lua"]
        try:
            run = subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
        except subprocess.TimeoutExpired:
            check(False, "failing taps: the run ends")
            return
        output = run.stdout.decode(errors="replace")
        check(run.returncode == 0, "failing taps: status 0, not %d: %s" % (run.returncode, output[-600:]))
        check("as the memory holds: true true\n" in output, "failing taps: the accesses go on: %s" % output[-600:])
        counted = re.search(r"^calls (\d+) (\d+)$", output, re.M)
        if not check(counted, "failing taps: the script counts its calls: %s" % output[-600:]):
            return
        # the count names the function by where it was defined, as a frame
        # function's does
        for kind, name, defined, line, calls in [("read", "reads", 3, 5, int(counted.group(1))),
                                                 ("write", "writes", 7, 9, int(counted.group(2)))]:
            prefix = '[LUA ERROR] in %s tap "%s": ' % (kind, name)
            lines = [l for l in output.splitlines() if l.startswith(prefix)]
            expected = [prefix + "taps.lua:%d: %s boom" % (line, kind),
                        prefix + "function <taps.lua:%d>: %d more errors after the first" % (defined, calls - 1)]
            check(lines == expected, "%s tap: the first error, then the count: %s, not %s" % (kind, expected, lines))


def exception_unwinder(program):
    environment = dict(os.environ, LD_BIND_NOW="1", LD_DEBUG="bindings")
    run = subprocess.run([program, "-showusage"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment,
                         timeout=LIMIT)
    bindings = [l for l in run.stderr.decode(errors="replace").splitlines()
                if "`_Unwind_RaiseException'" in l and "libstdc++" in l.split(" to ")[0]]
    check(bindings and all("libgcc_s" in l.split(" to ")[1] for l in bindings),
          "C++ exceptions take the runtime's unwinder: %s" % bindings)


def main():
    program, rompath = sys.argv[1:3]
    failing_taps(program, rompath)
    if "--sanitized" not in sys.argv[3:]:
        exception_unwinder(program)


if __name__ == "__main__":
    run_checks(main)
