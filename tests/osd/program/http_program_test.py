#!/usr/bin/env python3
"""The program's web server end to end: vorn runs the empty system with
-http, and curl and raw sockets on 127.0.0.1 check what it serves: files,
the machine route from the server's first answer on and through hard
resets, and the methods it does not serve.

Usage: http_program_test.py VORN_PROGRAM [--sanitized]

A sanitizer build is not run out of descriptors: its type checks open a
pipe of their own to read memory, and with no descriptor left they take
every checked call for a fault.

Every step waits for an event (a line from the program, a connection that
is accepted, a reply, an exit); the time limits only turn a hang into a
failure.
"""

import errno
import json
import os
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import time

from program_test_support import check, core_waits, exchange, failures, free_port, wait_for_line

LIMIT = 120
# how long the server's accepting rests when no descriptor is free and
# none of its own connections ends (src/utility/http/README.md)
ACCEPT_RETRY_DELAY = 0.05


def start(program, args, script):
    # without a system the program shows the system selection menu, which
    # pauses the placeholder machine unless the run is a short timed one;
    # the script that says the machine runs needs running emulated time
    return subprocess.Popen([program] + args + ["-video", "none", "-sound", "none", "-seconds_to_run", "299", "-autoboot_script", script],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def stop(proc):
    proc.kill()
    proc.wait()


def read_reply(s, pending):
    """One reply (head and Content-Length body) from a kept connection."""
    while b"\r\n\r\n" not in pending:
        chunk = s.recv(65536)
        if not chunk:
            return None, pending
        pending += chunk
    head, _, rest = pending.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    while len(rest) < length:
        chunk = s.recv(65536)
        if not chunk:
            break
        rest += chunk
    return head + b"\r\n\r\n" + rest[:length], rest[length:]


def curl(port, path, args=()):
    out = subprocess.run(["curl", "-s", "-i", "--max-time", str(LIMIT)] + list(args) + ["http://127.0.0.1:%d%s" % (port, path)],
                         stdout=subprocess.PIPE, check=False)
    return out.stdout


UNAVAILABLE = b"HTTP/1.0 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 21\r\n\r\nNo machine is running"
GET_ONLY = b"HTTP/1.0 405 Method Not Allowed\r\nAllow: GET\r\nContent-Length: 0\r\n\r\n"
GET_ONLY_TO_HEAD = b"HTTP/1.0 405 Method Not Allowed\r\nAllow: GET\r\n\r\n"
NOT_IMPLEMENTED = b"HTTP/1.0 501 Not Implemented\r\nContent-Length: 0\r\n\r\n"


def machine_answer(reply):
    """What a GET of the machine route got: "machine" for the running
    machine's JSON, "unavailable" for the answer between machines, else
    None."""
    if reply == UNAVAILABLE:
        return "unavailable"
    head, _, body = reply.partition(b"\r\n\r\n")
    if head.startswith(b"HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n"):
        try:
            info = json.loads(body)
        except ValueError:
            return None
        if info.get("name") == "___empty" and info.get("devices", [None])[0] == ":":
            return "machine"
    return None


def first_answers(program, script):
    """The machine route asked the moment the server first accepts, in 40
    starts, four at a time so that they load each other: each gets the
    running machine or the answer between machines, never the file
    server's 400 nor silence."""
    def one(index):
        port = free_port()
        proc = start(program, ["-http", "-http_port", str(port)], script)
        try:
            deadline = time.monotonic() + LIMIT
            reply = None
            while reply is None and time.monotonic() < deadline and proc.poll() is None:
                try:
                    s = socket.create_connection(("127.0.0.1", port), timeout=LIMIT)
                except ConnectionRefusedError:
                    time.sleep(0.001)       # not listening yet
                    continue
                with s:
                    s.sendall(b"GET /api/machine HTTP/1.0\r\n\r\n")
                    reply = b""
                    while True:
                        chunk = s.recv(65536)
                        if not chunk:
                            break
                        reply += chunk
            check(machine_answer(reply or b"") is not None, "start %d: the first answer of the machine route: %r" % (index, reply))
            return machine_answer(reply or b"")
        finally:
            stop(proc)

    answers = []
    threads = []
    for first in range(0, 40, 4):
        batch = [threading.Thread(target=lambda i=i: answers.append(one(i))) for i in range(first, first + 4)]
        for thread in batch:
            thread.start()
        for thread in batch:
            thread.join()
    print("first answers: %d unavailable, %d the machine" % (answers.count("unavailable"), answers.count("machine")), flush=True)


def route_through_hard_resets(program, folder):
    """A script hard-resets the machine every 20 frames while requests come
    one after another: each GET gets the machine or the answer between
    machines, and a HEAD its 405, wherever it falls among the machines.
    The requests go on until both answers have been seen many times, so
    that requests and resets have met; then curl asks 300 times more."""
    script = os.path.join(folder, "resets.lua")
    with open(script, "w") as f:
        f.write('local frames = 0\n'
                'emu.register_frame_done(function()\n'
                '  frames = frames + 1\n'
                '  if frames % 20 == 0 then manager.machine:hard_reset() end\n'
                'end)\n'
                'io.stdout:write("vorn-started\\n")\n'
                'io.stdout:flush()\n')
    port = free_port()
    proc = start(program, ["-http", "-http_port", str(port)], script)
    seen = {"machine": 0, "unavailable": 0}
    try:
        check(wait_for_line(proc, "vorn-started", LIMIT), "the resetting program started")
        requests = 0
        while requests < 20000 and (requests < 300 or min(seen.values()) < 20):
            requests += 1
            if requests % 10 == 0:
                reply = exchange(port, b"HEAD /api/machine HTTP/1.1\r\n\r\n")
                if not check(reply == GET_ONLY_TO_HEAD, "HEAD %d amid resets: %r" % (requests, reply)):
                    break
                continue
            reply = exchange(port, b"GET /api/machine HTTP/1.0\r\n\r\n")
            answer = machine_answer(reply)
            if not check(answer is not None, "request %d amid resets: %r" % (requests, reply)):
                break
            seen[answer] += 1
        print("amid resets: %d unavailable, %d the machine in %d requests" % (seen["unavailable"], seen["machine"], requests), flush=True)
        check(min(seen.values()) >= 20, "requests met the resets: %r in %d requests" % (seen, requests))
        # and as curl asks, a new connection each, across many resets
        by_curl = {"machine": 0, "unavailable": 0}
        for index in range(300):
            reply = curl(port, "/api/machine")
            answer = machine_answer(reply)
            if not check(answer is not None, "curl %d amid resets: %r" % (index, reply)):
                break
            by_curl[answer] += 1
            if index % 30 == 0:
                reply = curl(port, "/api/machine", ["-I"])
                if not check(reply == GET_ONLY_TO_HEAD, "curl -I %d amid resets: %r" % (index, reply)):
                    break
        print("curl amid resets: %d unavailable, %d the machine" % (by_curl["unavailable"], by_curl["machine"]), flush=True)
        check(proc.poll() is None, "the resetting program kept running")
    finally:
        stop(proc)


def non_loopback_address():
    """The host's own address on a network, or None when it has none."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))
            address = s.getsockname()[0]
            return None if address.startswith("127.") or address == "0.0.0.0" else address
    except OSError:
        return None


def cpu_seconds(pid):
    """The process's user and system time so far, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def descriptors_used_up(program, script):
    """Under a limit of 128 descriptors, 400 idle connections leave the
    server none to accept with: it must wait for one rather than try again
    at once, and answer once the connections have closed."""
    limit = 128
    idle_count = 400
    # the test's own sockets need more than the limit it sets for the program
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = idle_count + 64
    if soft < wanted and (hard == resource.RLIM_INFINITY or hard >= wanted):
        resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))
    port = free_port()
    proc = subprocess.Popen([program, "-http", "-http_port", str(port), "-video", "none", "-sound", "none",
                             "-seconds_to_run", "299", "-autoboot_script", script],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
    idle = []
    try:
        check(wait_for_line(proc, "vorn-started", LIMIT), "the program under a descriptor limit started")
        check(curl(port, "/missing").startswith(b"HTTP/1.0 400"), "the server answers before its descriptors are used up")
        for _ in range(idle_count):
            idle.append(socket.create_connection(("127.0.0.1", port), timeout=LIMIT))

        # the server has taken connections until no descriptor was left
        fd_folder = "/proc/%d/fd" % proc.pid
        deadline = time.monotonic() + LIMIT
        while len(os.listdir(fd_folder)) < limit and time.monotonic() < deadline:
            time.sleep(0.01)
        check(len(os.listdir(fd_folder)) >= limit, "the server used up its descriptors")

        # over two seconds the program (an empty machine and a server that
        # has nothing it can do) uses little of a core
        before, start = cpu_seconds(proc.pid), time.monotonic()
        while time.monotonic() - start < 2:
            time.sleep(0.1)
        used = cpu_seconds(proc.pid) - before
        elapsed = time.monotonic() - start
        check(used < 0.3 * elapsed, "CPU time while no descriptor is free: %.2f s in %.2f s" % (used, elapsed))

        # once the idle connections close, a request is answered
        for s in idle:
            s.close()
        idle = []
        reply = curl(port, "/missing")
        check(reply.startswith(b"HTTP/1.0 400"), "a request once the connections closed: %r" % reply)
        check(proc.poll() is None, "the program under a descriptor limit kept running")
    finally:
        for s in idle:
            s.close()
        stop(proc)


def descriptors_held_by_slow_readers(program, script, web):
    """Under a limit of 128 descriptors, slow readers of a large file and
    WebSocket clients hold all but one: a GET of a file that exists gets
    the connection's descriptor but none for the file, which is the
    server's failure of the moment ("503 Service Unavailable"), not the
    client's.  Then 400 idle connections wait in the backlog; once they
    close, the server takes them as fast as their descriptors free, and a
    request behind them is answered at once, not after one connection per
    retry delay (some 10 to 20 s)."""
    limit = 128
    idle_count = 400
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = idle_count + limit + 64
    if soft < wanted and (hard == resource.RLIM_INFINITY or hard >= wanted):
        resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))
    port = free_port()
    proc = subprocess.Popen([program, "-http", "-http_port", str(port), "-http_root", web, "-video", "none", "-sound", "none",
                             "-seconds_to_run", "299", "-autoboot_script", script],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
    fd_folder = "/proc/%d/fd" % proc.pid

    def held():
        return len(os.listdir(fd_folder))

    def files_open(name):
        count = 0
        for fd in os.listdir(fd_folder):
            try:
                count += os.readlink(os.path.join(fd_folder, fd)).endswith(name)
            except OSError:
                pass        # closed meanwhile
        return count

    def wait_until_held(count):
        deadline = time.monotonic() + LIMIT
        while held() != count and time.monotonic() < deadline:
            time.sleep(0.01)
        return held() == count

    readme = b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 7\r\n\r\nread me"
    holders = []
    idle = []
    try:
        check(wait_for_line(proc, "vorn-started", LIMIT), "the program under a descriptor limit started")
        check(exchange(port, b"GET /readme HTTP/1.0\r\n\r\n") == readme, "a file before the descriptors are held")

        # slow readers: each holds its connection and the file it is sent
        for count in range(1, 11):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            s.settimeout(LIMIT)
            s.connect(("127.0.0.1", port))
            s.sendall(b"GET /big.bin HTTP/1.1\r\n\r\n")
            holders.append(s)
            deadline = time.monotonic() + LIMIT
            while files_open("big.bin") < count and time.monotonic() < deadline:
                time.sleep(0.01)
            check(files_open("big.bin") == count, "the file is open for %d slow readers" % count)
        # WebSocket clients, which the server keeps without a time limit,
        # hold one each, up to all but one descriptor
        while held() < limit - 1:
            s = socket.create_connection(("127.0.0.1", port), timeout=LIMIT)
            s.sendall(b"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
            greeted = b""
            while b"update_machine" not in greeted:
                chunk = s.recv(4096)
                if not chunk:
                    break
                greeted += chunk
            holders.append(s)
            if not check(b"update_machine" in greeted, "a WebSocket client is greeted"):
                break
        check(held() == limit - 1, "all but one descriptor held: %d" % held())

        busy = exchange(port, b"GET /readme HTTP/1.0\r\n\r\n")
        check(busy == b"HTTP/1.0 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nBusy", "a file without a descriptor for it: %r" % busy)
        check(exchange(port, b"GET /missing HTTP/1.0\r\n\r\n").startswith(b"HTTP/1.0 400"), "a missing file is still the client's fault")

        # room for one request and its file once the idle connections go
        holders.pop().close()
        check(wait_until_held(limit - 2), "a WebSocket client's descriptor freed")
        for _ in range(idle_count):
            idle.append(socket.create_connection(("127.0.0.1", port), timeout=LIMIT))
        check(wait_until_held(limit), "the idle connections took the free descriptors")
        for s in idle:
            s.close()
        idle = []
        start = time.monotonic()
        with core_waits(proc, 0) as host:
            reply = exchange(port, b"GET /readme HTTP/1.0\r\n\r\n")
        elapsed = time.monotonic() - start
        check(reply == readme, "a file behind the closed connections: %r" % reply)
        # one connection per retry delay would rest idle_count delays; what a
        # busy host adds is its wait for a core, which is not the server's
        check(elapsed - host.waited < idle_count * ACCEPT_RETRY_DELAY / 4,
              "the answer behind %d closed connections came after %.1f s (%.2f s of it the program's threads waited for a core)"
              % (idle_count, elapsed, host.waited))
        check(proc.poll() is None, "the program under a descriptor limit kept running")
    finally:
        for s in holders + idle:
            s.close()
        stop(proc)


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        web = os.path.join(folder, "web")
        os.makedirs(os.path.join(web, "dir"))
        files = {
            "index.html": b"<p>home</p>",
            "dir/index.html": b"<p>dir</p>",
            "skin.lay": b"<vornlayout/>",
            "pack.rar": b"Rar!",
            "code.JS": b"var x;",
            "readme": b"read me",
            # more than a slow reader's socket takes
            "big.bin": b"b" * (16 << 20),
        }
        for name, data in files.items():
            with open(os.path.join(web, name), "wb") as f:
                f.write(data)
        # links: out of the root to a system file and to a folder, a chain
        # leading out, and one that stays inside
        with open(os.path.join(folder, "secret.txt"), "wb") as f:
            f.write(b"secret")
        os.symlink("/etc/passwd", os.path.join(web, "passwd.txt"))
        os.symlink(folder, os.path.join(web, "up"))
        os.symlink(os.path.join(web, "passwd.txt"), os.path.join(web, "chain.txt"))
        os.symlink("readme", os.path.join(web, "inside.txt"))
        script = os.path.join(folder, "started.lua")
        with open(script, "w") as f:
            f.write('io.stdout:write("vorn-started\\n")\nio.stdout:flush()\n')

        # without -http nothing listens, even once the machine runs
        port = free_port()
        proc = start(program, ["-http_port", str(port)], script)
        try:
            check(wait_for_line(proc, "vorn-started", LIMIT), "the program without -http started")
            try:
                socket.create_connection(("127.0.0.1", port), timeout=LIMIT).close()
                check(False, "something listens without -http")
            except ConnectionRefusedError:
                pass
        finally:
            stop(proc)

        # a port that is no TCP port stops the program before it runs
        bad = subprocess.run([program, "-http", "-http_port", "70000", "-video", "none", "-sound", "none"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
        check(bad.returncode != 0 and b"http_port" in bad.stdout, "http_port 70000: %d %r" % (bad.returncode, bad.stdout))

        port = free_port()
        proc = start(program, ["-http", "-http_port", str(port), "-http_root", web], script)
        try:
            check(wait_for_line(proc, "vorn-started", LIMIT), "the program with -http started")

            check(curl(port, "/missing") == b"HTTP/1.0 400 Bad Request\r\nContent-Length: 5\r\n\r\nError", "missing file")
            for path, kind, body in [
                    ("/", "text/html", b"<p>home</p>"),
                    ("/dir/", "text/html", b"<p>dir</p>"),
                    ("/skin.lay", "text/xml", b"<vornlayout/>"),
                    ("/pack.rar", "application/x-arj-compressed", b"Rar!"),
                    ("/code.JS", "text/plain", b"var x;"),
                    ("/readme", "text/plain", b"read me")]:
                expected = ("HTTP/1.0 200 OK\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n" % (kind, len(body))).encode() + body
                check(curl(port, path) == expected, "GET " + path)
            for path in ["/passwd.txt", "/up/secret.txt", "/chain.txt"]:
                check(curl(port, path) == b"HTTP/1.0 400 Bad Request\r\nContent-Length: 5\r\n\r\nError", "a link out of the root: " + path)
            # a body curl sends in chunks is read, and the file served
            chunked = subprocess.run(["curl", "-s", "-i", "--max-time", str(LIMIT), "-X", "GET", "-H", "Transfer-Encoding: chunked",
                                      "--data-binary", "x" * 5000, "http://127.0.0.1:%d/readme" % port],
                                     stdout=subprocess.PIPE, check=False).stdout
            check(chunked == b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 7\r\n\r\nread me", "a chunked body: %r" % chunked)
            check(curl(port, "/inside.txt") == b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 7\r\n\r\nread me",
                  "a link inside the root")

            # the machine route, once the machine's loop has begun; before,
            # it is unavailable
            deadline = time.monotonic() + LIMIT
            machine = curl(port, "/api/machine")
            while machine == UNAVAILABLE and time.monotonic() < deadline:
                time.sleep(0.05)
                machine = curl(port, "/api/machine")
            head, _, body = machine.partition(b"\r\n\r\n")
            check(head.startswith(b"HTTP/1.0 200 OK\r\n") and b"Content-Type: application/json" in head, "machine route head %r" % head)
            info = json.loads(body)
            check(info.get("name") == "___empty" and info.get("devices", [None])[0] == ":", "machine route body %r" % body)
            check(curl(port, "/API/MACHINE/").partition(b"\r\n\r\n")[2] == body, "machine route ignores case and a final slash")
            check(curl(port, "/api/machine?x=1").startswith(b"HTTP/1.0 400 Bad Request"), "a query leaves the route")

            # keep-alive, closing, pipelining, other methods
            with socket.create_connection(("127.0.0.1", port), timeout=LIMIT) as s:
                s.sendall(b"GET /readme HTTP/1.1\r\n\r\n")
                first, pending = read_reply(s, b"")
                s.sendall(b"GET /readme HTTP/1.1\r\n\r\n")
                second, pending = read_reply(s, pending)
                check(first is not None and first == second and first.endswith(b"read me"), "two requests on one connection")
            one = b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 7\r\n\r\nread me"
            check(exchange(port, b"GET /readme HTTP/1.0\r\n\r\n") == one, "1.0 closes after its reply")
            check(exchange(port, b"GET /readme HTTP/1.1\r\nConnection: CLOSE\r\n\r\n") == one, "Connection: CLOSE")
            check(exchange(port, b"GET /readme HTTP/1.1\r\n\r\nGET /readme HTTP/1.1\r\nConnection: close\r\n\r\n") == one + one,
                  "two requests in one write")
            # methods the server does not serve are answered, as curl sends them
            for args, path, expected in [
                    (["-X", "POST", "--data-binary", "{}"], "/readme", GET_ONLY),
                    (["-X", "POST", "--data-binary", "{}"], "/api/machine", GET_ONLY),
                    (["-X", "POST", "-H", "Transfer-Encoding: chunked", "--data-binary", "x" * 5000], "/api/machine", GET_ONLY),
                    (["-X", "DELETE"], "/readme", GET_ONLY),
                    (["-I"], "/readme", GET_ONLY_TO_HEAD),
                    (["-I"], "/api/machine", GET_ONLY_TO_HEAD),
                    (["-X", "BREW"], "/readme", NOT_IMPLEMENTED)]:
                got = curl(port, path, args)
                check(got == expected, "%s %s: %r" % (" ".join(args[:2]), path, got))
            check(exchange(port, b"POST /readme HTTP/1.1\r\nContent-Length: 0\r\n\r\n") == GET_ONLY, "POST on a raw socket")

            # a second program on the same port fails to start, with the
            # general fatal error's code and a message that names the port
            # and the reason
            second_run = subprocess.run([program, "-http", "-http_port", str(port), "-video", "none", "-sound", "none"],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
            check(second_run.returncode == 3 and b"port %d" % port in second_run.stdout
                  and os.strerror(errno.EADDRINUSE).encode() in second_run.stdout and b"Caught unhandled" not in second_run.stdout,
                  "second program: %d %r" % (second_run.returncode, second_run.stdout))

            # the host's network address gets no answer
            address = non_loopback_address()
            if address:
                try:
                    socket.create_connection((address, port), timeout=LIMIT).close()
                    check(False, "the server answers on " + address)
                except ConnectionRefusedError:
                    pass
            else:
                print("no non-loopback address to try", flush=True)

            check(proc.poll() is None, "the program kept running")
        finally:
            stop(proc)

        first_answers(program, script)
        route_through_hard_resets(program, folder)

        if "--sanitized" not in sys.argv[2:]:
            descriptors_used_up(program, script)
            descriptors_held_by_slow_readers(program, script, web)

    if failures:
        print("%d failures" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
