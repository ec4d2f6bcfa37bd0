#!/usr/bin/env python3
"""vorn.exe on Wine's console on a terminal (a pty holding standard input,
output and error, as a shell's terminal does), the NABU PC headless on
hello.npz:

- The line editor at a prompt: a script asks for lines in a loop
  (`require('linenoise').linenoise`) with `-debug -debugger none`; each
  line typed as a terminal sends it, ended by Return ("\\r") or by Ctrl+J
  ("\\n"), is taken as it is when its end is typed, with nothing more
  typed after it.
- Both streams on the console: a script writing `o1`, `e1`, `o2`, `e2` ...
  through `io.stdout:write` and `io.stderr:write`: the terminal gets every
  line whole and in the order written.

What the console sends the terminal is Wine's rendering of its screen: the
lines with cursor moves and cursor hiding between them, which are taken
out before the lines are read.

Usage: console_terminal_test.py WINE VORN_EXE BUILD_FOLDER
"""

import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "osd", "program"))
from program_test_support import capped, check, run_checks  # noqa: E402

LIMIT = 60
# the terminal's control sequences that Wine's console writes around text
CONTROL = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")

LINE_EDITOR = ('local ln = require("linenoise")\n'
               'while true do\n'
               '  local line = ln.linenoise("dbg> ")\n'
               '  if not line or line == "quit" then break end\n'
               '  print("got [" .. line .. "]")\n'
               'end\n'
               'manager.machine:exit()\n')

ORDER_LINES = 2000
BOTH_STREAMS = ('for i = 1, %d do\n'
                '  io.stdout:write("o" .. i .. "\\n")\n'
                '  io.stderr:write("e" .. i .. "\\n")\n'
                'end\n'
                'manager.machine:exit()\n') % ORDER_LINES


class Terminal:
    """vorn.exe with its three streams on one pty, run on a script in a
    folder of its own; what it writes is gathered as it comes."""

    def __init__(self, program, rompath, npz, script, folder, extra=()):
        with open(os.path.join(folder, "s.lua"), "w") as f:
            f.write(script)
        self.master, slave = pty.openpty()
        self.data = b""
        self.proc = subprocess.Popen(list(program) + ["nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz,
                                                      "-video", "none", "-sound", "none", "-noreadconfig",
                                                      "-autoboot_script", "s.lua", *extra],
                                     cwd=folder, stdin=slave, stdout=slave, stderr=slave)
        os.close(slave)

    def read_until(self, found, limit=LIMIT):
        """Gathers output until found(output) holds or the terminal's last
        writer closes it; whether it held."""
        end = time.monotonic() + capped(limit)
        while not found(self.data):
            left = end - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                continue
            try:
                got = os.read(self.master, 65536)
            except OSError:
                got = b""
            if not got:
                return found(self.data)
            self.data += got
        return True

    def type(self, text):
        os.write(self.master, text)

    def end(self):
        """Reads to the end; the status (None when killed at the limit)."""
        self.read_until(lambda data: False)
        try:
            status = self.proc.wait(capped(LIMIT))
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            status = None
        os.close(self.master)
        return status

    def text(self):
        return CONTROL.sub(b"", self.data)


def line_editor(program, rompath, npz):
    with tempfile.TemporaryDirectory() as folder:
        term = Terminal(program, rompath, npz, LINE_EDITOR, folder, ["-debug", "-debugger", "none"])
        check(term.read_until(lambda data: b"dbg>" in data), "line editor: the prompt shows: %r" % term.data[-200:])
        # Return's "\r" and Ctrl+J's "\n" end a line alike; Return again
        # after a line that Ctrl+J ended
        for n, (ending, name) in enumerate([(b"\r", "Return")] * 3 + [(b"\n", "Ctrl+J"), (b"\r", "Return")], 1):
            line = b"line%d" % n
            start = len(term.data)
            term.type(line)
            echoed = term.read_until(lambda data: line in data[start:])
            start = len(term.data)
            term.type(ending)
            got = term.read_until(lambda data: b"got [" in data[start:] and b"]" in data[data.index(b"got [", start):])
            said = re.findall(rb"got \[([^\]]*)\]", CONTROL.sub(b"", term.data[start:]))
            check(echoed and got and said == [line],
                  "line editor: line %d (%s) echoed, then %s ends it at once as it is: %s, %r (last output %r)"
                  % (n, line.decode(), name, "echoed" if echoed else "no echo", said, term.data[-160:]))
            if not got:
                break
        term.type(b"quit\r")
        status = term.end()
        check(status == 0, "line editor: quit ends the run, status 0, not %s" % status)


def both_streams(program, rompath, npz):
    with tempfile.TemporaryDirectory() as folder:
        term = Terminal(program, rompath, npz, BOTH_STREAMS, folder)
        status = term.end()
        check(status == 0, "both streams: the run ends with status 0, not %s" % status)
        lines = [line for line in re.split(rb"[\r\n]+", term.text()) if re.fullmatch(rb"[oe]\d+", line)]
        want = [line for i in range(1, ORDER_LINES + 1) for line in (b"o%d" % i, b"e%d" % i)]
        first = next((k for k, (a, b) in enumerate(zip(lines, want)) if a != b), None)
        check(lines == want, "both streams on the console: %d lines whole and in the order written, not %d lines%s"
              % (len(want), len(lines), "" if first is None else ", the first out of place at %d: %r"
                 % (first, lines[max(0, first - 2):first + 4])))


def main():
    wine, exe, folder = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    program = wine.split() + [exe]
    npz = os.path.join(folder, "nabupc", "hello.npz")
    line_editor(program, folder, npz)
    both_streams(program, folder, npz)


if __name__ == "__main__":
    run_checks(main)
