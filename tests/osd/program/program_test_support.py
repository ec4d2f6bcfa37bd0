"""What the end-to-end program tests share: failures collected and printed
as they happen, a free loopback port, reading the program's output up to a
line, and one exchange with a server that closes after its reply.

Every wait ends on an event; the time limit only turns a hang into a failure.
"""

import os
import select
import socket
import time

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def exchange(port, data, address="127.0.0.1", limit=120):
    """Sends data, then reads until the server closes the connection."""
    with socket.create_connection((address, port), timeout=limit) as s:
        s.sendall(data)
        received = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return received
            received += chunk


def wait_for_line(proc, text, limit):
    """Reads the program's output until a line holds text; False when it exits first."""
    deadline = time.monotonic() + limit
    seen = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([proc.stdout], [], [], 1.0)
        if not ready:
            continue
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            return False
        seen += chunk
        if text.encode() in seen:
            return True
    return False
