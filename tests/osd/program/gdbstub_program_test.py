#!/usr/bin/env python3
"""The GDB stub end to end: vorn runs the NABU PC on the homebrew boot ROM
with -debug -debugger gdbstub, and a raw TCP client and then the real GDB
client (gdb-multiarch) talk to it on 127.0.0.1.

Usage: gdbstub_program_test.py VORN_PROGRAM ROM_FOLDER [GDB_PROGRAM]

The ROM begins 0000 di / 0001 ld sp,$BFF0 / 0004 jp $0007 /
0007 ld hl,$C000 / 000A ld b,$10 / 000C ld (hl),$00 / 000E inc hl.

Every step waits for an event (a line from the program, a reply, a closed
connection, an exit); the time limits only turn a hang into a failure.
"""

import os
import select
import socket
import subprocess
import sys
import tempfile
import time

from program_test_support import check, failures, free_port

LIMIT = 60


def frame(text):
    data = text.encode("latin-1") if isinstance(text, str) else text
    return b"$" + data + b"#%02x" % (sum(data) % 256)


class output_reader:
    """Collects the program's output; waits for a text to appear in it."""

    def __init__(self, proc):
        self.proc = proc
        self.seen = b""

    def wait_for(self, text):
        deadline = time.monotonic() + LIMIT
        while text.encode() not in self.seen and time.monotonic() < deadline:
            ready, _, _ = select.select([self.proc.stdout], [], [], 1.0)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 4096)
                if not chunk:
                    break
                self.seen += chunk
        return text.encode() in self.seen


class client:
    """A raw protocol client: each read waits for whole replies."""

    def __init__(self, port):
        self.s = socket.create_connection(("127.0.0.1", port), timeout=LIMIT)
        self.pending = b""

    def close(self):
        self.s.close()

    def send(self, data):
        self.s.sendall(data)

    def read_until(self, done):
        while not done(self.pending):
            chunk = self.s.recv(65536)
            if not chunk:
                raise EOFError("closed")
            self.pending += chunk

    def ack(self):
        """The acknowledgement: '+' or '-'."""
        self.read_until(lambda p: len(p) >= 1)
        a, self.pending = self.pending[:1], self.pending[1:]
        return a.decode()

    def reply(self):
        """One framed reply's data, its checksum checked."""
        def whole(p):
            start = p.find(b"$")
            end = p.find(b"#", start + 1) if start >= 0 else -1
            return end >= 0 and len(p) >= end + 3
        self.read_until(whole)
        start = self.pending.find(b"$")
        end = self.pending.find(b"#", start + 1)
        data = self.pending[start + 1:end]
        check(self.pending[end + 1:end + 3] == b"%02x" % (sum(data) % 256), "reply checksum of %r" % data)
        self.pending = self.pending[end + 3:]
        return data.decode("latin-1")

    def ask(self, text):
        self.send(frame(text))
        a = self.ack()
        check(a == "+", "acknowledgement of %r: %r" % (text, a))
        return self.reply()

    def closed_unanswered(self):
        """True when the server closes the connection without sending a byte."""
        try:
            chunk = self.s.recv(65536)
        except ConnectionResetError:
            return True
        return chunk == b""


def hexs(text):
    return text.encode().hex()


def raw_session(port, out):
    c = client(port)
    # the exact bytes of the first exchanges
    c.send(b"$?#3f")
    c.read_until(lambda p: len(p) >= 8)
    check(c.pending[:8] == b"+$T05#b9", "stop reply bytes %r" % c.pending[:8])
    c.pending = c.pending[8:]
    c.send(b"$qSupported#37")
    c.read_until(lambda p: b"#cf" in p)
    check(c.pending == b"+$PacketSize=4000;qXfer:features:read+#cf", "supported bytes %r" % c.pending)
    c.pending = b""
    c.send(b"$g#67")
    c.read_until(lambda p: len(p) >= 8)
    check(c.pending == b"+$E01#a6", "registers before the description %r" % c.pending)
    c.pending = b""

    check(c.ask("qXfer:features:read:target.xml:0,10") == 'm<?xml version="1', "description start")
    description = c.ask("qXfer:features:read:target.xml:0,2d5")
    check(description.startswith("l<?xml") and len(description) == 726, "whole description %d" % len(description))
    for name in ["af", "bc", "de", "hl", "af'", "bc'", "de'", "hl'", "ix", "iy"]:
        check('<reg name="%s" bitsize="16" type="int"/>' % name in description, "register %s" % name)
    check('<reg name="sp" bitsize="16" type="data_ptr"/>' in description, "sp")
    check('<reg name="pc" bitsize="16" type="code_ptr"/>' in description, "pc")

    registers = c.ask("g")
    check(len(registers) == 48 and all(ch in "0123456789abcdef" for ch in registers), "48 digits %r" % registers)
    for n in range(12):
        check(c.ask("p%x" % n) == registers[n * 4:n * 4 + 4], "register %d alone" % n)
    check(c.ask("pb") == "0000", "pc at reset")
    check(c.ask("m0,7") == "f331f0bfc30700", "ROM bytes")

    # a breakpoint, continue and the stop reply with sp and pc
    check(c.ask("Z0,c,1") == "OK", "Z0")
    c.send(frame("c"))
    check(c.ack() == "+", "c acknowledged")
    check(c.reply() == "T050a:f0bf;0b:0c00;", "stop at the breakpoint")
    check(c.ask("z0,c,1") == "OK", "z0")
    check(c.ask("z0,c,1") == "E01", "z0 again")
    for packet, expected in [("Z5,0,0", ""), ("T1", "OK"), ("T2", "E01"), ("Hg0", "OK"), ("Hg2", ""),
                             ("qC", "QC1"), ("M0,2:11", "E01"), ("m0,0", "")]:
        check(c.ask(packet) == expected, "%s gives %r" % (packet, expected))

    # a write watchpoint: the instruction at 000c writes c000
    check(c.ask("Z2,c000,1") == "OK", "Z2")
    c.send(frame("c"))
    check(c.ack() == "+", "c acknowledged")
    check(c.reply() == "T05watch:c000;0a:f0bf;0b:0e00;", "stop at the watchpoint")
    check(c.ask("z2,c000,1") == "OK", "z2")

    # a step, and the console through qRcmd
    c.send(frame("s"))
    check(c.ack() == "+", "s acknowledged")
    check(c.reply() == "T050a:f0bf;0b:0f00;", "one step")
    check(c.ask("qRcmd," + hexs("print 1+1")) == "320A", "monitor print")
    check(c.ask("qRcmd,7") == "E01", "odd monitor hex")

    # damaged packets: each message reaches the piped output while the
    # program runs on
    c.send(b"$?#00")
    check(c.ack() == "-", "bad checksum refused")
    check(out.wait_for("gdbstub: bad checksum!\n"), "bad checksum message while running")
    c.send(b"$?#zz")
    check(out.wait_for("gdbstub: invalid checksum!\n"), "invalid checksum message while running")
    c.send(frame("x" * 16385))
    check(out.wait_for("gdbstub: packet buffer overflow!\n"), "overflow message while running")
    check(c.ask("?") == "T050a:f0bf;0b:0f00;", "the receiver works on")

    # the client's interrupt stops the running machine
    c.send(frame("c"))
    check(c.ack() == "+", "c acknowledged")
    c.send(b"\x03")
    check(c.reply().startswith("T050a:"), "stopped by the interrupt")

    # a client that goes without detaching: the next one finds the machine stopped
    pc = c.ask("pb")
    c.close()
    c = connect_again(port)
    check(c.ask("?") == "T05", "a new client's stop reply")
    c.ask("qXfer:features:read:target.xml:0,2d5")
    check(c.ask("pb") == pc, "still stopped at the same place")
    # back to the start, for GDB's breakpoint
    check(c.ask("Pb=0000") == "OK", "pc written")
    c.close()

    # a web request carrying a monitor command is closed unanswered
    w = connect_again(port)
    body = frame("qRcmd," + hexs("bpset 1234"))
    w.send(b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
    check(w.closed_unanswered(), "web request answered")
    w.close()
    c = connect_again(port)
    listing = bytes.fromhex(c.ask("qRcmd," + hexs("bplist"))).decode()
    check("1234" not in listing, "the web request's command ran: %r" % listing)
    c.close()


def connect_again(port):
    """The port listens again soon after a client went: retry until it does."""
    deadline = time.monotonic() + LIMIT
    while True:
        try:
            return client(port)
        except ConnectionRefusedError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


def gdb_session(gdb, port):
    commands = ["target remote 127.0.0.1:%d" % port, "maint packet qSupported", "monitor bplist",
                "x/7xb 0", "break *0xc", "continue", "monitor printf \"at %X\", pc", "stepi",
                "monitor printf \"at %X\", pc", "detach"]
    args = [gdb, "-nx", "-batch"]
    for command in commands:
        args += ["-ex", command]
    result = subprocess.run(["timeout", str(LIMIT)] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT + 10)
    text = result.stdout.decode(errors="replace")
    print(text, flush=True)
    check(result.returncode == 0, "gdb exit code %d" % result.returncode)
    check("PacketSize=4000;qXfer:features:read+" in text, "gdb maint packet")
    check("No breakpoints or watchpoints." in text or "No breakpoints" in text, "gdb monitor bplist")
    check("0xf3\t0x31\t0xf0\t0xbf\t0xc3\t0x07\t0x00" in text, "gdb memory")
    check("Breakpoint 1 at 0xc" in text, "gdb break")
    # this GDB has no Z80: it reads the registers as another machine's, but
    # the stub stopped at the breakpoint and stepped one instruction
    check("SIGTRAP" in text, "gdb continue stopped")
    check("at C\n" in text and "at E\n" in text and text.find("at C\n") < text.find("at E\n"), "gdb stop and step places")
    check("Detaching from program" in text or "detached" in text.lower(), "gdb detach")


def main():
    program, roms = sys.argv[1], sys.argv[2]
    gdb = sys.argv[3] if len(sys.argv) > 3 else None
    folder = tempfile.mkdtemp()
    with open(os.path.join(folder, "e.bin"), "wb"):
        pass
    port = free_port()
    proc = subprocess.Popen([program, "nabupc", "-rompath", roms, "-bitbanger", "e.bin", "-video", "none", "-sound", "none",
                             "-noreadconfig", "-debug", "-debugger", "gdbstub", "-debugger_port", str(port)],
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = output_reader(proc)
    try:
        check(out.wait_for("gdbstub: listening on port %d\n" % port), "listening line")
        raw_session(port, out)
        if gdb:
            gdb_session(gdb, port)
        # after the detach the machine runs; a new client stops it and k ends the run
        c = connect_again(port)
        check(c.ask("?").startswith("T05"), "stopped by a new client")
        # a hard reset makes a new machine: the stub serves it on the same connection
        c.ask("qXfer:features:read:target.xml:0,2d5")
        c.ask("qRcmd," + hexs("hardreset"))
        check(c.ask("?").endswith(";0b:0000;"), "stopped at the new machine's start")
        check(c.ask("m0,7") == "f331f0bfc30700", "the new machine's memory")
        c.send(frame("k"))
        check(c.ack() == "+", "k acknowledged")
        check(proc.wait(timeout=LIMIT) == 0, "exit status after k")
        c.close()
        out.wait_for("\0")  # the rest of the output, up to its end
        for message in ["gdbstub: bad checksum!\n", "gdbstub: packet buffer overflow!\n"]:
            check(message.encode() in out.seen, "message %r" % message)
    except Exception as e:  # a hang or a closed connection is a failure, not a crash of the test
        check(False, "exception %r" % e)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    if failures:
        print(out.seen.decode(errors="replace"))
        print("%d failed" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
