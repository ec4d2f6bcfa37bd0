#!/usr/bin/env python3
"""The program's WebSocket endpoint end to end: vorn runs the empty system
with -http, a raw socket checks the exact handshake and frames, and the
python3-websockets client checks behaviour, keepalive included.

Usage: ws_program_test.py VORN_PROGRAM

Every step waits for an event (a line from the program, a reply, a frame,
a close), except the one minute the client's keepalive must survive and
the pace of the clients that read late or slowly.  The steps' limits come
out of one budget well inside the test's CTest TIMEOUT (300 s), and each
step is printed as it ends.
"""

import asyncio
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

import websockets

from program_test_support import check, exchange, failures, free_port, test_steps, wait_for_line

# the longest any one wait may take, cut to what is left of the budget
LIMIT = 120
KEEPALIVE_SPAN = 60
STEPS = test_steps(250)


def read_exact(s, count):
    data = b""
    while len(data) < count:
        chunk = s.recv(count - len(data))
        if not chunk:
            break
        data += chunk
    return data


def masked(first, payload):
    key = b"\x11\x22\x33\x44"
    n = len(payload)
    if n < 126:
        head = bytes([first, 0x80 | n])
    elif n < 65536:
        head = bytes([first, 0x80 | 126]) + n.to_bytes(2, "big")
    else:
        head = bytes([first, 0x80 | 127]) + n.to_bytes(8, "big")
    return head + key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))


# set from the command line: the program is a sanitizer build
SANITIZED = False


def resident_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) // 1024
    return 0


def upgraded(port):
    s = socket.create_connection(("127.0.0.1", port), timeout=STEPS.limit(LIMIT))
    s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
    read_exact(s, len(ANSWER) + len(GREETING))
    return s


ANSWER = (b"HTTP/1.1 101 Web Socket Protocol Handshake\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          b"Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n")
GREETING = b"\x81\x0eupdate_machine"


def raw_checks(port):
    answer, greeting = ANSWER, GREETING
    with socket.create_connection(("127.0.0.1", port), timeout=STEPS.limit(LIMIT)) as s:
        s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
        check(read_exact(s, len(answer) + len(greeting)) == answer + greeting, "raw handshake and greeting")
        # nothing comes between the greeting and the answer to a ping
        s.sendall(masked(0x89, b"abc"))
        check(read_exact(s, 5) == b"\x8a\x03abc", "raw ping")
        s.sendall(masked(0x88, b"\x03\xe9bye"))
        check(read_exact(s, 7) == b"\x88\x05\x03\xe9bye", "raw close echo")
        check(s.recv(100) == b"", "closed after the close echo")
    # a ping longer than a control frame may be: refused with status 1002
    # before its payload is read, not echoed
    for length in (126, 1 << 20):
        with upgraded(port) as s:
            try:
                s.sendall(masked(0x89, b"p" * length))
            except OSError:
                pass        # refused before the client had sent it all
            check(read_exact(s, 26) == b"\x88\x18\x03\xeacontrol frame too long", "a ping of %d bytes refused" % length)
    # another path: closed without an answer
    with socket.create_connection(("127.0.0.1", port), timeout=STEPS.limit(LIMIT)) as s:
        s.sendall(b"GET /x HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
        check(s.recv(100) == b"", "no answer for another path")
    # no key, a key that is not 16 bytes of Base64, a version other than 13:
    # refused, then closed
    refusal = b"HTTP/1.1 400 Bad Request\r\nSec-WebSocket-Version: 13\r\nContent-Length: 0\r\n\r\n"
    upgrade = b"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    for request in [upgrade + b"Sec-WebSocket-Version: 13\r\n\r\n",
                    upgrade + b"Sec-WebSocket-Key: c2hvcnQ=\r\nSec-WebSocket-Version: 13\r\n\r\n",
                    upgrade + b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 8\r\n\r\n",
                    upgrade + b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"]:
        check(exchange(port, request, limit=STEPS.limit(LIMIT)) == refusal, "refused: %r" % request)
    # requests the server cannot read as HTTP/1.x
    for request in [b"GET / HTTP/9.9\r\n\r\n", b"GET / HTTP/1.x\r\n\r\n", b"GET / HTTP/1.1\n\n",
                    b"GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n"]:
        check(exchange(port, request, limit=STEPS.limit(LIMIT)) == b"HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n", "refused: %r" % request)


def flood_checks(proc, port):
    """A client that floods pings of 125 bytes before it reads a single pong:
    the program gives up on it once its queue is full, and the client then
    finds the pongs that were on their way, the close with status 1008 and
    the end of the connection.  The program is as small afterwards as
    before, and serves on."""
    before = resident_mib(proc.pid)
    frames = masked(0x89, b"f" * 125) * 1000
    with upgraded(port) as s:
        try:
            # 200,000 pings, whose pongs are some 25 MB; what the program
            # reads after it has given up it drops
            for _ in range(200):
                s.sendall(frames)
            # a program that had answered every ping would now echo this
            s.sendall(masked(0x88, b"\x03\xe8"))
        except OSError:
            pass
        pongs = 0
        head = read_exact(s, 2)
        while head == b"\x8a\x7d" and read_exact(s, 125) == b"f" * 125:
            pongs += 1
            head = read_exact(s, 2)
        check(pongs > 0, "no pong came before the close")
        close = head + read_exact(s, 23)
        check(close == b"\x88\x17\x03\xf0client too far behind", "after %d pongs: %r" % (pongs, close[:32]))
        check(s.recv(100) == b"", "closed after the close")
    after = resident_mib(proc.pid)
    # a sanitizer build keeps freed memory in quarantine: there the size
    # says nothing of what the program holds
    if not SANITIZED:
        check(after < before + 64, "resident %d MiB before the flood, %d MiB after" % (before, after))
    with upgraded(port) as s:
        s.sendall(masked(0x89, b"after"))
        check(read_exact(s, 7) == b"\x8a\x05after", "a ping after the flood")


def checked(function, *args):
    """Runs function on a thread of its own: what it raises is a failure."""
    try:
        function(*args)
    except Exception as error:
        check(False, "%s: %r" % (function.__name__, error))


def largest_send_buffer():
    """The most a socket's send buffer may grow to on this system."""
    try:
        with open("/proc/sys/net/ipv4/tcp_wmem") as f:
            return int(f.read().split()[2])
    except (OSError, ValueError, IndexError):
        return 4 << 20


def flooded_round(port, name, payload, count, slow_span=0):
    """One client with a 4 KiB receive buffer: it sends count pings carrying
    the payload before it reads anything, then reads to the end (for the
    first slow_span seconds 4 KiB each half second, a client that reads
    slowly), and every frame the program sends must arrive whole: the
    greeting, the pongs, the close with status 1008 and the end of the
    connection."""
    pong = bytes([0x8a, len(payload)]) + payload
    close = b"\x88\x17\x03\xf0client too far behind"
    flood = masked(0x89, payload) * count
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        # set before connecting, so that the window the client offers
        # stays small
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.settimeout(STEPS.limit(LIMIT))
        s.connect(("127.0.0.1", port))
        s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
        if not check(read_exact(s, len(ANSWER) + len(GREETING)) == ANSWER + GREETING, "%s: handshake and greeting" % name):
            return False
        try:
            s.sendall(flood)
        except OSError:
            pass
        STEPS.say("%s: the pings sent" % name)
        slow_until = time.monotonic() + slow_span
        chunks = []
        while True:
            slow = time.monotonic() < slow_until
            chunk = s.recv(4096 if slow else 1 << 20)
            if not chunk:
                break
            chunks.append(chunk)
            if slow:
                time.sleep(0.5)
    received = b"".join(chunks)
    body = received[:-len(close)] if received.endswith(close) else received
    first = 0
    if body != pong * (len(body) // len(pong)):
        # the first frame that is not a whole pong
        size = len(pong)
        while body[first * size:(first + 1) * size] == pong:
            first += 1
        return check(False, "%s: after %d pongs: %r" % (name, first, body[first * size:first * size + 24]))
    if not check(received.endswith(close), "%s: no close at the end, after %d pongs: %r" % (name, len(body) // len(pong), received[-32:])):
        return False
    if not check(len(body) > 0, "%s: no pong came before the close" % name):
        return False
    STEPS.say("%s: %d pongs, then the close" % (name, len(body) // len(pong)))
    return True


# the most the program queues for a client beside its socket (its
# MAX_QUEUED_OUTPUT); each pong costs the queue more than its bytes
QUEUED_OUTPUT = 1 << 20


def ping_floods(port, payload, rounds):
    """A client with a 4 KiB receive buffer sends as many pings carrying
    the payload as the program's socket and queue can hold the pongs of,
    and some more, before it reads anything, then reads to the end, rounds
    times over.  The program gives up on it while the answer to some ping
    is on its way to the socket; every frame it sends must still arrive
    whole."""
    # the pongs overflow what the program's socket may take (its send
    # buffer grows up to the system's largest), its queue and the client's
    # receive buffer, with a margin; no more, for the pings sent after the
    # program gave up are only read and dropped, and a client still
    # sending them when its linger time ends has its connection reset
    # (on a busy host that is some seconds of sending)
    count = (largest_send_buffer() + QUEUED_OUTPUT + (256 << 10)) // (2 + len(payload))
    for number in range(rounds):
        if not flooded_round(port, "flood %d" % number, payload, count):
            return


# how long a client that fell behind may take nothing before the program
# shuts its socket (its BEHIND_WRITE_LIMIT)
TAKES_NOTHING_LIMIT = 60


def slow_reader_checks(port):
    """A client that falls behind and then reads slowly: pings of 125 bytes
    whose pongs are twice what the program's socket may hold, then 4 KiB
    each half second, for longer than the program gives a client that
    takes nothing, then the rest at once.  It reads all along, so it keeps
    its socket until the close has gone out, and gets the close after the
    pongs (where the socket's bytes take longer than that to read at its
    pace, a program that counted the limit from the fall would shut it
    with the close unsent)."""
    payload = b"s" * 125
    flooded_round(port, "slow reader", payload, 2 * largest_send_buffer() // (2 + len(payload)),
                  slow_span=TAKES_NOTHING_LIMIT + 10)


# the web server's linger time: how long a client that fell behind has to
# close its side once the server's close has gone out
LINGER = 5


async def late_reader_checks(port):
    """The client itself on a socket with a 4 KiB receive window: it stops
    reading, floods pings of 125 bytes, and reads again only well after the
    linger time.  It still finds whole frames: the pongs that were on their
    way, then the close with status 1008 "client too far behind"; a frame
    cut short would end the connection abnormally (1006)."""
    loop = asyncio.get_running_loop()
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.setblocking(False)
    await loop.sock_connect(s, ("127.0.0.1", port))
    async with websockets.connect("ws://127.0.0.1:%d/" % port, sock=s, open_timeout=STEPS.limit(LIMIT), close_timeout=STEPS.limit(LIMIT),
                                  ping_interval=None) as ws:
        check(await asyncio.wait_for(ws.recv(), STEPS.limit(LIMIT)) == "update_machine", "late reader: the greeting")
        ws.transport.pause_reading()
        # some 7.5 MB of pongs: past the program's queue and what the two
        # sockets hold
        waiters = []
        try:
            for i in range(60000):
                waiters.append(await ws.ping(b"%0125d" % i))
        except websockets.exceptions.ConnectionClosed:
            pass
        await asyncio.sleep(LINGER + 2)
        ws.transport.resume_reading()
        await asyncio.wait_for(ws.wait_closed(), STEPS.limit(LIMIT))
        answered = sum(1 for w in waiters if w.done() and not w.cancelled() and w.exception() is None)
        check(ws.close_code == 1008 and ws.close_reason == "client too far behind",
              "late reader: after %d pongs the close is %r %r" % (answered, ws.close_code, ws.close_reason))
        check(answered > 0, "late reader: no pong came before the close")


async def client_checks(port):
    # the client itself, asking for a version the server does not speak
    try:
        async with websockets.connect("ws://127.0.0.1:%d/" % port, open_timeout=STEPS.limit(LIMIT),
                                      extra_headers={"Sec-WebSocket-Version": "8"}):
            check(False, "a second version was accepted")
    except websockets.exceptions.InvalidStatusCode as refused:
        check(refused.status_code == 400, "status %r" % refused.status_code)
    async with websockets.connect("ws://127.0.0.1:%d/" % port, open_timeout=STEPS.limit(LIMIT), close_timeout=STEPS.limit(LIMIT)) as ws:
        check(await asyncio.wait_for(ws.recv(), STEPS.limit(LIMIT)) == "update_machine", "greeting through the client")
        await ws.send("dropped")
        pong = await ws.ping(b"abc")
        await asyncio.wait_for(pong, STEPS.limit(LIMIT))
        # the client matches each pong to its ping by the payload
        pongs = [await ws.ping(b"%d" % i) for i in range(2000)]
        await asyncio.wait_for(asyncio.gather(*pongs), STEPS.limit(LIMIT))
        # the library pings every 20 s and gives up 20 s after an unanswered one
        await asyncio.sleep(KEEPALIVE_SPAN)
        check(ws.open, "still open after the keepalive span")
        await ws.close()
        check(ws.close_code == 1000, "close code %r" % ws.close_code)
        try:
            extra = await ws.recv()
            check(False, "a message after the greeting: %r" % extra)
        except websockets.exceptions.ConnectionClosedOK:
            pass


def main():
    global SANITIZED
    SANITIZED = "--sanitized" in sys.argv[2:]
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "started.lua")
        with open(script, "w") as f:
            # the script reads nothing: the placeholder's frames, which
            # nobody takes, are paced all the same, so the timed run lasts
            # past the keepalive span
            f.write('io.stdout:write("vorn-started\\n")\nio.stdout:flush()\n')
        port = free_port()
        # a short timed run: the system selection menu leaves the placeholder
        # machine running, so the script that says it runs can run
        proc = subprocess.Popen([program, "-http", "-http_port", str(port), "-http_root", folder,
                                 "-video", "none", "-sound", "none", "-seconds_to_run", "299", "-autoboot_script", script],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            with STEPS.step("start"):
                check(wait_for_line(proc, "vorn-started", STEPS.limit(LIMIT)), "the program started")
            with STEPS.step("raw frames"):
                raw_checks(port)
            with STEPS.step("a flood of pings of 125 bytes"):
                flood_checks(proc, port)
            with STEPS.step("a reader that reads after the linger time"):
                asyncio.run(late_reader_checks(port))
            # the floods of one-byte pings and the slow reader go on while
            # the client below waits through its keepalive span.  The
            # rounds of floods look for a fall that comes while a pong is
            # being written; a few show it as well as many, and a sanitizer
            # build, several times slower, floods once
            with STEPS.step("the client's keepalive beside floods and a slow reader"):
                beside = [threading.Thread(name="floods", target=checked, args=(ping_floods, port, b"x", 1 if SANITIZED else 3)),
                          threading.Thread(name="slow reader", target=checked, args=(slow_reader_checks, port))]
                for thread in beside:
                    thread.start()
                asyncio.run(client_checks(port))
                for thread in beside:
                    thread.join(STEPS.left())
                    check(not thread.is_alive(), "%s: not done within the test's time" % thread.name)
            check(proc.poll() is None, "the program kept running")
        finally:
            proc.kill()
            proc.wait()

    if failures:
        print("%d failures" % len(failures), flush=True)
        return 1
    print("all passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
