#!/usr/bin/env python3
"""The program's WebSocket endpoint end to end: vorn runs the empty system
with -http, a raw socket checks the exact handshake and frames, and the
python3-websockets client checks behaviour, keepalive included.

Usage: ws_program_test.py VORN_PROGRAM

Every step waits for an event (a line from the program, a reply, a frame,
a close), except the one minute the client's keepalive must survive.
"""

import asyncio
import os
import socket
import subprocess
import sys
import tempfile

import websockets

from program_test_support import check, exchange, failures, free_port, wait_for_line

LIMIT = 120
KEEPALIVE_SPAN = 60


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
    return bytes([first, 0x80 | len(payload)]) + key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))


def raw_checks(port):
    answer = (b"HTTP/1.1 101 Web Socket Protocol Handshake\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              b"Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n")
    greeting = b"\x81\x0eupdate_machine"
    with socket.create_connection(("127.0.0.1", port), timeout=LIMIT) as s:
        s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
        check(read_exact(s, len(answer) + len(greeting)) == answer + greeting, "raw handshake and greeting")
        # nothing comes between the greeting and the answer to a ping
        s.sendall(masked(0x89, b"abc"))
        check(read_exact(s, 5) == b"\x8a\x03abc", "raw ping")
        s.sendall(masked(0x88, b"\x03\xe9bye"))
        check(read_exact(s, 7) == b"\x88\x05\x03\xe9bye", "raw close echo")
        check(s.recv(100) == b"", "closed after the close echo")
    # another path: closed without an answer
    with socket.create_connection(("127.0.0.1", port), timeout=LIMIT) as s:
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
        check(exchange(port, request) == refusal, "refused: %r" % request)
    # requests the server cannot read as HTTP/1.x
    for request in [b"GET / HTTP/9.9\r\n\r\n", b"GET / HTTP/1.x\r\n\r\n", b"GET / HTTP/1.1\n\n",
                    b"GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n"]:
        check(exchange(port, request) == b"HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n", "refused: %r" % request)


async def client_checks(port):
    # the client itself, asking for a version the server does not speak
    try:
        async with websockets.connect("ws://127.0.0.1:%d/" % port, open_timeout=LIMIT,
                                      extra_headers={"Sec-WebSocket-Version": "8"}):
            check(False, "a second version was accepted")
    except websockets.exceptions.InvalidStatusCode as refused:
        check(refused.status_code == 400, "status %r" % refused.status_code)
    async with websockets.connect("ws://127.0.0.1:%d/" % port, open_timeout=LIMIT, close_timeout=LIMIT) as ws:
        check(await asyncio.wait_for(ws.recv(), LIMIT) == "update_machine", "greeting through the client")
        await ws.send("dropped")
        pong = await ws.ping(b"abc")
        await asyncio.wait_for(pong, LIMIT)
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
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        script = os.path.join(folder, "started.lua")
        with open(script, "w") as f:
            f.write('io.stdout:write("vorn-started\\n")\nio.stdout:flush()\n')
        port = free_port()
        # a short timed run: the system selection menu leaves the placeholder
        # machine running, so the script that says it runs can run
        proc = subprocess.Popen([program, "-http", "-http_port", str(port), "-http_root", folder,
                                 "-video", "none", "-sound", "none", "-seconds_to_run", "299", "-autoboot_script", script],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            check(wait_for_line(proc, "vorn-started", LIMIT), "the program started")
            raw_checks(port)
            asyncio.run(client_checks(port))
            check(proc.poll() is None, "the program kept running")
        finally:
            proc.kill()
            proc.wait()

    if failures:
        print("%d failures" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
