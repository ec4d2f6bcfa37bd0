#!/usr/bin/env python3
"""The files the debugger's commands write, from a command file in the real
program: the NABU PC with the homebrew boot ROM, "-debug -debugger none
-debuglog", the console's lines read from debug.log.
- dump, strdump, dasm and save into /dev/full (a disk that is full): the
  console says the write failed and the host's reason, never that the data
  was dumped or saved;
- the same commands into a file that can be written: the success line, and
  the bytes (save of 10 hex bytes writes 16);
- into a folder that is not there: the open's failure and its reason;
- trace into /dev/full: "Tracing" at the start, then, at the first line
  written, the host's reason and that the trace stopped; the run goes on.

Usage:
    debugger_outputs_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "osd", "program"))
from program_test_support import check, run_checks  # noqa: E402

LIMIT = 120

FULL = "No space left on device"
MISSING = "No such file or directory"

# command, what the console says after it
CASES = [
    ("dump /dev/full,0,10000", "Error writing file '/dev/full' (%s): it is incomplete" % FULL),
    ("strdump /dev/full,0,10000", "Error writing file '/dev/full' (%s): it is incomplete" % FULL),
    ("dasm /dev/full,0,10000", "Error writing file '/dev/full' (%s): it is incomplete" % FULL),
    ("save /dev/full,0,10000", "Error writing file '/dev/full' (%s): it is incomplete" % FULL),
    ("dump d.txt,0,10", "Data dumped successfully"),
    ("strdump s.txt,0,10", "Data dumped successfully"),
    ("dasm a.txt,0,10", "Data dumped successfully"),
    ("save b.bin,0,10", "Data saved successfully"),
    ("dump gone/d.txt,0,10", "Error opening file 'gone/d.txt' (%s)" % MISSING),
    ("save gone/b.bin,0,10", "Error opening file 'gone/b.bin' (%s)" % MISSING),
    ("trace gone/t.txt", "Error opening file 'gone/t.txt' (%s)" % MISSING),
    ("trace /dev/full", "Tracing CPU ':maincpu' to file /dev/full"),
]


def answers(log):
    """Each command of the log with the lines after it."""
    found = {}
    command = None
    for line in log.splitlines():
        if line.startswith(">"):
            command = line[1:].strip()
            found[command] = []
        elif command is not None:
            found[command].append(line.strip())
    return found


def main():
    program, roms, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "cmds.txt"), "w") as f:
            f.write("".join(command + "\n" for command, _ in CASES))
            f.write("gtime #200\ntrace off\nquit\n")
        result = subprocess.run([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz, "-debug", "-debugger", "none",
                                 "-debuglog", "-debugscript", "cmds.txt", "-video", "none", "-sound", "none", "-noreadconfig"],
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
        text = result.stdout.decode(errors="replace")
        check(result.returncode == 0 and "Exited via the debugger" in text, "the run ended with status %s: %s" % (result.returncode, text[-1000:]))
        with open(os.path.join(folder, "debug.log"), errors="replace") as f:
            log = f.read()
        said = answers(log)
        for command, wanted in CASES:
            check(said.get(command, [])[:1] == [wanted], "%s: the console said %s, not %s" % (command, said.get(command), wanted))
        check(not any("successfully" in line for command, lines in said.items() if "/dev/full" in command for line in lines),
              "a write into /dev/full said it succeeded: %s" % log)
        check(said.get("gtime #200", [])[:2] == ["Error writing trace file '/dev/full' (%s): tracing of CPU ':maincpu' stopped" % FULL,
                                                "Stopped at time interval 0.2"],
              "the trace into /dev/full as the machine ran: the console said %s" % said.get("gtime #200"))
        check(said.get("trace off", [])[:1] == ["Stopped tracing on CPU ':maincpu'"], "trace off said %s" % said.get("trace off"))
        sizes = {name: os.path.getsize(os.path.join(folder, name)) for name in ("d.txt", "s.txt", "a.txt", "b.bin") if os.path.exists(os.path.join(folder, name))}
        check(sizes.get("b.bin") == 16, "save b.bin,0,10 wrote %s bytes, not 16" % sizes.get("b.bin"))
        check(all(sizes.get(name, 0) > 0 for name in ("d.txt", "s.txt", "a.txt")), "the dumps written: %s" % sizes)
        check(not os.path.exists(os.path.join(folder, "gone")), "a folder was made for a file refused")


if __name__ == "__main__":
    run_checks(main)
