#!/usr/bin/env python3
"""Failures said with their reason, through the program itself: vorn runs
the NABU PC headless, and each failure's line is read from its output.

- A folder option that names a plain file (the configuration folder, the
  snapshot folder, the system's folder of states) is "Not a directory".
  Every file lost this way or on a full disk ends the run with status 11.
  A rooted -snapname below a plain file names that file in its line.
- A printout that cannot be made (its folder is not there, its name is a
  folder) and a WAV file onto /dev/tty without a terminal: a line with the
  host's reason, the run goes on to its end, status 11.
- A configuration written to a full disk is "No space left on device": on
  a small tmpfs in a mount namespace of its own where the host lets the
  test make one (a snapshot there too), and the AVI, MNG and WAV
  recordings onto /dev/full by that name (an AVI that cannot take its
  headers on the full tmpfs says the host's reason).  A link to /dev/full
  that another process put where the settings are first written is
  neither written through nor removed: the settings go under the next
  name beside the file, and take its place.
- Segment servers on loopback that answer with a Content-Length of -5 or
  a chunk size of 2^64 - 1, a port that refuses the connection and a name
  that does not resolve end the run with a fatal error that names the
  server and what failed, never an unhandled C++ exception.  A server
  whose files are under another key is "not found" with the key named,
  and one that sends 13 bytes, no Content-Length, an empty file or a 404
  is "not found" with what it sent; the line comes once however often the
  NABU asks again, and then how many more times it came.
- The name that does not resolve reads alike for the bitbanger's socket,
  and so does the lookup that no name server answers, on a host without a
  network (a network namespace of its own, where the test may make one).

Usage: failure_reason_program_test.py VORN_PROGRAM ROMPATH

Every run ends by itself (a short emulated time, or the failure); the
time limits only turn a hang into a failure.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading

from program_test_support import check, finish, read_until, run_checks

LIMIT = 120
# the status of a run that lost one of its files (a snapshot, the
# configuration, a movie)
LOST = 11
KEY = "0123456789ABCDEF"
IV = "FEDCBA9876543210"
UNRESOLVABLE = "nosuchhost.invalid"


def run(program, rompath, folder, args, script=None, prefix=(), seconds=3):
    """The NABU PC for a few emulated seconds in folder (started through
    prefix, a command that runs the rest); its exit status and everything
    it printed."""
    command = list(prefix) + [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-nothrottle",
               "-seconds_to_run", str(seconds)] + args
    if script is not None:
        with open(os.path.join(folder, "script.lua"), "w") as f:
            f.write(script)
        command += ["-autoboot_script", "script.lua"]
    done = subprocess.run(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
    return done.returncode, done.stdout.decode(errors="replace")


def on_frames(test, action):
    """A script that runs the Lua action on each frame whose number (from
    1) passes the Lua test of `frames`."""
    return ('local frames = 0\n'
            'emu.register_frame_done(function()\n'
            '  frames = frames + 1\n'
            '  if %s then %s end\n'
            'end)\n' % (test, action))


def folders_that_are_files(program, rompath):
    with tempfile.TemporaryDirectory() as folder:
        for name in ["cfg", "snap"]:
            with open(os.path.join(folder, name), "w") as f:
                f.write("a plain file\n")
        os.mkdir(os.path.join(folder, "sta"))
        with open(os.path.join(folder, "sta", "nabupc"), "w") as f:
            f.write("a plain file\n")
        script = on_frames("frames == 5", 'manager.machine.video:snapshot() manager.machine:save("one")')
        status, output = run(program, rompath, folder, ["-bitbanger", "/dev/null"], script)
        check(status == LOST, "folders that are files: the run ends in order with the status of lost files, not %d: %s"
              % (status, output[-600:]))
        for line in ["Configuration file default.cfg was not written: Not a directory",
                     "Configuration file nabupc.cfg was not written: Not a directory",
                     "Error creating snapshot file in snap (Not a directory)",
                     "Error: state nabupc/one.sta was not saved: Not a directory"]:
            check(line in output, "folders that are files: %r in %s" % (line, output[-800:]))
        check("No such file or directory" not in output, "folders that are files: no missing path said: %s" % output[-800:])
        for name in ["cfg", "snap", "sta/nabupc"]:
            with open(os.path.join(folder, name)) as f:
                check(f.read() == "a plain file\n", "folders that are files: %s kept as it was" % name)


def rooted_snapshot_name_refused(program, rompath):
    """A rooted -snapname below a plain file: the line names the file, not
    a folder it is not in."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "plain"), "w") as f:
            f.write("a plain file\n")
        name = os.path.join(folder, "plain", "shot")
        status, output = run(program, rompath, folder, ["-snapname", name, "-noreadconfig", "-bitbanger", "/dev/null"])
        check(status == LOST and "Error creating snapshot file %s.png (Not a directory)" % name in output,
              "a rooted snapshot name below a plain file: status %d and the line names the file (%s): %s" % (LOST, status, output[-600:]))


def outputs_that_cannot_be_made(program, rompath):
    """A printout whose folder is not there, or whose name is a folder, and
    a WAV file onto /dev/tty without a terminal: each line names the
    output, the host's reason and that nothing of it is written; the run
    goes on to its end, status 11, and nothing is made."""
    cases = [
        ("a printout in a folder that is not there", ["-centronics", "printer", "-printout", "nodir/p.txt"],
         "Unable to open printout 'nodir/p.txt' (No such file or directory): nothing of the printout is written"),
        ("a printout named by a folder", ["-centronics", "printer", "-printout", "folder"],
         "Unable to open printout 'folder' (Is a directory): nothing of the printout is written"),
        ("a WAV file onto /dev/tty without a terminal", ["-wavwrite", "/dev/tty"],
         "Unable to create WAV file '/dev/tty' (No such device or address)"),
    ]
    for what, args, line in cases:
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "folder"))
            # a session of its own: no terminal is the run's
            status, output = run(program, rompath, folder, args + ["-noreadconfig", "-bitbanger", "/dev/null"], prefix=("setsid", "-w"))
            print("%s: status %s" % (what, status), flush=True)
            check(status == LOST and line in output and "Average speed" in output,
                  "%s: the run goes on to its end, status %d, and the line %r (%s): %s" % (what, LOST, line, status, output[-600:]))
            # (beside the run's own configuration and final snapshot)
            made = sorted(set(os.listdir(folder)) - {"folder", "cfg", "snap"}) + os.listdir(os.path.join(folder, "folder"))
            check(not made, "%s: nothing is made (%r)" % (what, made))


def full_disks(program, rompath):
    full_disk_lines = ["Configuration file default.cfg was not written: No space left on device",
                       "Configuration file nabupc.cfg was not written: No space left on device"]

    # a tmpfs of 64 KiB, filled, in a mount namespace that ends with the run
    unshare = shutil.which("unshare")
    if unshare and os.geteuid() == 0:
        with tempfile.TemporaryDirectory() as folder:
            disk = os.path.join(folder, "disk")
            os.mkdir(disk)
            # and a snapshot taken there
            script = os.path.join(folder, "snap.lua")
            with open(script, "w") as f:
                f.write(on_frames("frames == 5", "manager.machine.video:snapshot()"))
            shell = ('mount -t tmpfs -o size=64k tmpfs "$1" || exit 99\n'
                     'mkdir "$1/cfg" "$1/snap"\n'
                     'dd if=/dev/zero of="$1/filler" bs=4k count=64 2>/dev/null\n'
                     'shift\n'
                     'exec "$@"\n')
            command = [unshare, "--mount", "--propagation", "private", "sh", "-c", shell, "sh", disk,
                       program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-nothrottle",
                       "-seconds_to_run", "1", "-bitbanger", "/dev/null", "-cfg_directory", os.path.join(disk, "cfg"),
                       "-snapshot_directory", os.path.join(disk, "snap"), "-autoboot_script", script, "-aviwrite", "a.avi"]
            done = subprocess.run(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
            output = done.stdout.decode(errors="replace")
            if done.returncode == 99:
                print("no tmpfs to be mounted here: %s" % output.strip(), flush=True)
            else:
                check(done.returncode == LOST, "full tmpfs: the run ends in order with the status of lost files, not %d: %s"
                      % (done.returncode, output[-600:]))
                # the AVI cannot take its headers: said with the host's reason
                for line in full_disk_lines + ["Error generating PNG for snapshot (No space left on device)\n",
                                               "Error creating AVI: write error: No space left on device\n"]:
                    check(line in output, "full tmpfs: %r in %s" % (line, output[-800:]))
                check("does not read back" not in output, "full tmpfs: no word of reading back: %s" % output[-800:])
    else:
        print("no mount namespace to be had here: the full disk is /dev/full alone", flush=True)

    # the names the settings are first written to (the files' names with
    # the first attempt) are links to /dev/full that another process put
    # there: the run neither writes through them nor removes them, and
    # writes its settings under the next attempt's name
    with tempfile.TemporaryDirectory() as folder:
        cfg = os.path.join(folder, "cfg")
        os.mkdir(cfg)
        with open(os.path.join(cfg, "nabupc.cfg"), "w") as f:
            f.write("the settings that were there\n")
        proc = subprocess.Popen([program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-nothrottle",
                                 "-seconds_to_run", "3", "-bitbanger", "/dev/null", "-cfg_directory", cfg],
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        # the settings are written at the end: the program has started
        # once it has checked its ROM
        started, said = read_until(proc, "WRONG CHECKSUMS", LIMIT)
        for name in ["default.cfg", "nabupc.cfg"]:
            os.symlink("/dev/full", os.path.join(cfg, "%s.0.tmp" % name))
        status, output = finish(proc, LIMIT)
        output = said + output
        check(started and status == 0 and "was not written" not in output,
              "links to /dev/full beside the settings: the run ends 0 and writes them, not %s: %s" % (status, output[-600:]))
        for name in ["default.cfg", "nabupc.cfg"]:
            check(os.readlink(os.path.join(cfg, "%s.0.tmp" % name)) == "/dev/full",
                  "links to /dev/full beside the settings: %s.0.tmp stays the link" % name)
            with open(os.path.join(cfg, name), "rb") as f:
                check(b"<vornconfig" in f.read(), "links to /dev/full beside the settings: %s holds the new settings" % name)

    # movies onto /dev/full say the host's reason as the WAV file does, and
    # the name stays as it is: no /dev/full.avi beside it
    with tempfile.TemporaryDirectory() as folder:
        for option, line in [("-aviwrite", "Error recording movie: write error: No space left on device"),
                             ("-mngwrite", "Error capturing MNG (No space left on device)"),
                             ("-wavwrite", "Unable to create WAV file '/dev/full' (No space left on device)")]:
            extension = option[1:4]
            before = os.path.exists("/dev/full." + extension)
            status, output = run(program, rompath, folder, ["-bitbanger", "/dev/null", option, "/dev/full"])
            check(line in output, "%s /dev/full: %r in %s" % (option, line, output[-600:]))
            check(status == LOST, "%s /dev/full: the status of a lost file, not %s" % (option, status))
            check(before or not os.path.exists("/dev/full." + extension), "%s /dev/full: no /dev/full.%s made" % (option, extension))


class hostile_server:
    """A segment server on loopback that answers every request with the
    same bytes and closes; it counts the requests it read."""

    def __init__(self, answer):
        self.answer = answer
        self.requests = 0
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            with connection:
                connection.settimeout(LIMIT)
                received = b""
                try:
                    while b"\r\n\r\n" not in received:
                        chunk = connection.recv(4096)
                        if not chunk:
                            break
                        received += chunk
                    if b"\r\n\r\n" in received:
                        self.requests += 1
                        connection.sendall(self.answer)
                except OSError:
                    pass

    def close(self):
        self.listener.close()


def remote_args(server):
    return ["-hcca", "hcca_remote", "-segment_server", server, "-segment_key", KEY, "-segment_iv", IV,
            "-segment_connect", "5", "-segment_timeout", "10"]


def lookup_reason(prefix):
    """What vorn says of UNRESOLVABLE where the resolver, asked through
    prefix, says what it says: a name not known, or no name server that
    answered."""
    probe = ("import socket\n"
             "try:\n"
             "    socket.getaddrinfo(%r, 1)\n"
             "    print('resolves')\n"
             "except socket.gaierror as e:\n"
             "    print('again' if e.errno == socket.EAI_AGAIN else 'unknown')\n" % UNRESOLVABLE)
    said = subprocess.run(list(prefix) + [sys.executable, "-c", probe], stdout=subprocess.PIPE, timeout=LIMIT).stdout.decode().strip()
    return {"again": "Temporary failure in name resolution", "unknown": "Host name does not resolve"}.get(said)


def unresolvable_names(program, rompath, folder, prefix=()):
    """A name that does not resolve ends the run alike for the segment
    server and for the bitbanger's socket, in the resolver's own terms."""
    where = " without a network" if prefix else ""
    reason = lookup_reason(prefix)
    if not check(reason is not None, "the resolver%s gives no address for %s" % (where, UNRESOLVABLE)):
        return
    status, output = run(program, rompath, folder, remote_args(UNRESOLVABLE + ":1"), prefix=prefix)
    expected = ("Fatal error: Segment server (-segment_server %s:1) failed on segment 000001: resolving %s: %s\n"
                % (UNRESOLVABLE, UNRESOLVABLE, reason))
    check(status == 3 and expected in output and "Caught unhandled" not in output,
          "unresolvable segment server%s: status %d, %r in %s" % (where, status, expected, output[-600:]))
    status, output = run(program, rompath, folder, ["-hcca", "null_modem", "-bitbanger", "socket.%s:1" % UNRESOLVABLE], prefix=prefix)
    expected = "Fatal error: Device Bitbanger load (-bitbanger socket.%s:1) failed: %s\n" % (UNRESOLVABLE, reason)
    check(status != 0 and expected in output and "No route to host" not in output,
          "unresolvable bitbanger socket%s: status %d, %r in %s" % (where, status, expected, output[-600:]))


def segment_servers(program, rompath):
    with tempfile.TemporaryDirectory() as folder:
        for what, answer, failure in [
                ("negative length", b"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello",
                 'sent an answer to segment 000001 that cannot be read: the Content-Length "-5" is not a number'),
                ("chunk size 2^64 - 1", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nabc",
                 'sent an answer to segment 000001 that cannot be read: the chunk size "ffffffffffffffff" is out of range')]:
            server = hostile_server(answer)
            try:
                address = "127.0.0.1:%d" % server.port
                status, output = run(program, rompath, folder, remote_args(address))
                expected = "Fatal error: Segment server (-segment_server %s) %s\n" % (address, failure)
                check(status == 3 and expected in output and "Caught unhandled" not in output,
                      "%s: status %d, %r in %s" % (what, status, expected, output[-600:]))
                check(server.requests == 1, "%s: one request, not %d" % (what, server.requests))
            finally:
                server.close()

        # a port held bound and not listening refuses the connection
        holder = socket.socket()
        holder.bind(("127.0.0.1", 0))
        address = "127.0.0.1:%d" % holder.getsockname()[1]
        try:
            status, output = run(program, rompath, folder, remote_args(address))
        finally:
            holder.close()
        expected = "Fatal error: Segment server (-segment_server %s) failed on segment 000001: connecting to %s: Connection refused\n" % (address, address)
        check(status == 3 and expected in output and "Caught unhandled" not in output,
              "refused: status %d, %r in %s" % (status, expected, output[-600:]))

        unresolvable_names(program, rompath, folder)
        # on a host without a network no name server answers: said as
        # such, alike for both, where the test may make such a host (a
        # network namespace of its own)
        unshare = shutil.which("unshare")
        if unshare and os.geteuid() == 0:
            unresolvable_names(program, rompath, folder, [unshare, "--net"])
        else:
            print("no network namespace to be had here: the lookup without a network is not tried", flush=True)

        # answers that the NABU is told "not found" for, each said by what
        # the server sent (a file under another key, with the key named),
        # and the machine runs on to its end.  A NABU that asks again and
        # again (the genuine BIOS does; here the boot ROM, which gives up,
        # asks anew after each soft reset) gets the line said once, and
        # then how many more times it came.
        again = on_frames("frames % 60 == 0", "manager.machine:soft_reset()")
        for what, answer, reason in [
                ("another key", b"HTTP/1.1 200 OK\r\nContent-Length: 64\r\n\r\n" + bytes(range(64)),
                 "the server's file could not be read with the key given (-segment_key and -segment_iv): it does not decrypt to packets"),
                ("13 bytes", b"HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n" + bytes(range(13)),
                 "the server's file of 13 bytes is no whole number of 8-byte DES blocks"),
                ("no length", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n01234567\r\n0\r\n\r\n",
                 "the server's answer gives no Content-Length"),
                ("length 0", b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
                 "the server sent an empty file (Content-Length 0)"),
                ("404", b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
                 'the server answered "404 Not Found"')]:
            server = hostile_server(answer)
            try:
                status, output = run(program, rompath, folder, remote_args("127.0.0.1:%d" % server.port), again, seconds=6)
            finally:
                server.close()
            lines = [line for line in output.splitlines() if "not served" in line]
            expected = [":hcca:hcca_remote: segment 000001 not served: " + reason]
            more = server.requests - 1
            if more:
                expected.append(":hcca:hcca_remote: segment 000001 not served %d more %s for the same reason"
                                % (more, "time" if more == 1 else "times"))
            check(status == 0 and lines == expected, "%s: status %d, %d requests: %r, not %r" % (what, status, server.requests, lines, expected))
            check(server.requests >= 3, "%s: the NABU asks again after each reset, not %d times" % (what, server.requests))


def main():
    program = os.path.abspath(sys.argv[1])
    rompath = os.path.abspath(sys.argv[2])
    folders_that_are_files(program, rompath)
    rooted_snapshot_name_refused(program, rompath)
    outputs_that_cannot_be_made(program, rompath)
    full_disks(program, rompath)
    segment_servers(program, rompath)


if __name__ == "__main__":
    run_checks(main)
