#!/usr/bin/env python3
"""SIGTERM where the machine is held away from its frames, or its way out
loops, in the program itself: vorn runs the NABU PC headless, the test
waits for the event that shows the case is reached, then sends one SIGTERM.

- A Lua script in an endless loop: at the top of the autoboot script, in a
  frame callback, in a coroutine resumed by emu.wait, in one the script
  resumes itself (plain and wrapped), in a read tap's function, in a stop
  callback and in a finalizer run as the script state closes; and a stop
  callback that ends, which still runs.
- An -autoboot_script or -debugscript FIFO that nobody opens for writing,
  and a -debugscript one whose writer sent a line and then stays silent.
- The remote network adapter's download from a server that accepts the
  connection and never answers (the download's own timeout is 600 s).

Each must end in order within two seconds: status 0, not the forced exit
that comes when the machine has not ended after five seconds.  And a
Ctrl+C while a stop callback loops after the SIGTERM still ends the
process at once: the exit is watched apart from the signals.

Usage: exit_request_program_test.py VORN_PROGRAM ROMPATH [--sanitized]

Every step waits for an event (a line of output, the FIFO among the
program's open files or waited for in its open, a line in the debug log,
the server's connection); the time limits only turn a hang into a failure.
"""

import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

from program_test_support import check, run_checks, terminate, wait_for_line

LIMIT = 60
# from SIGTERM to the program's end; a sanitized build's own way out (its
# leak check among it) takes longer, still short of the forced exit
BOUND = 4.0 if "--sanitized" in sys.argv[3:] else 2.0
FORCED = ("did not take the exit request", "did not end after the exit request")


def start(program, folder, rompath, extra):
    args = [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-noreadconfig", "-nothrottle"] + extra
    return subprocess.Popen(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def wait_until(proc, condition):
    """Polls the condition until it holds; False when the program ends first."""
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        if condition():
            return True
        if proc.poll() is not None:
            return condition()
        time.sleep(0.01)
    return False


def orderly_exit(name, proc, reached):
    """SIGTERM once the case is reached; checks the orderly exit within the bound."""
    check(reached, "%s: the case is reached" % name)
    sent = time.monotonic()
    status, output = terminate(proc, reached, LIMIT)
    took = time.monotonic() - sent
    if status is None:
        check(False, "%s: the program ends after SIGTERM" % name)
        return ""
    check(status == 0, "%s: SIGTERM ends the run with status 0, not %s: %s" % (name, status, output[-600:]))
    check("Caught shutdown, exit requested" in output and not any(f in output for f in FORCED),
          "%s: the machine ends in order: %s" % (name, output[-600:]))
    check(took <= BOUND, "%s: the program ends %.2f s after SIGTERM, not within %.1f s" % (name, took, BOUND))
    return output


# the line comes from the tap's function, at the first read after it is
# installed
LOOPING_TAP = ('emu.register_frame_done(function()\n'
               '  if not tap and manager.machine.time:as_double() > 0.2 then\n'
               '    tap = manager.machine.devices[":maincpu"].spaces["program"]:install_read_tap(0, 0xffff, "e",\n'
               '      function(o, d, m) print("looping") while true do end end)\n'
               '  end\n'
               'end)\n')


def endless_scripts(program, rompath):
    # name, script, the line that shows the case is reached, the text that
    # shows the script was stopped (or ran)
    interrupted = "interrupted: the program is asked to exit"
    cases = [
        ("autoboot script", 'print("looping")\nwhile true do end\n', "looping", "Autoboot script loop.lua stopped"),
        ("frame callback",
         'emu.register_frame_done(function()\n'
         '  if manager.machine.time:as_double() > 0.2 then print("looping") while true do end end\n'
         'end)\n', "looping", "[LUA ERROR]"),
        ("waiting coroutine",
         'local co = coroutine.create(function() emu.wait(0.2) print("looping") while true do end end)\n'
         'coroutine.resume(co)\n', "looping", "[LUA ERROR] in resume"),
        # created before the signal, resumed by the script's own call
        ("resumed coroutine",
         'local co = coroutine.create(function() print("looping") while true do end end)\n'
         'emu.register_frame_done(function()\n'
         '  if manager.machine.time:as_double() > 0.2 then coroutine.resume(co) end\n'
         'end)\n', "looping", "[LUA ERROR] in execute_function: " + interrupted),
        ("wrapped coroutine",
         'local f = coroutine.wrap(function() print("looping") while true do end end)\n'
         'emu.register_frame_done(function()\n'
         '  if manager.machine.time:as_double() > 0.2 then f() end\n'
         'end)\n', "looping", "[LUA ERROR] in execute_function: loop.lua:3: " + interrupted),
        ("read tap", LOOPING_TAP, "looping", '[LUA ERROR] in read tap "e": ' + interrupted),
        # these two loop only on the way out, after the request is taken
        ("stop callback",
         'emu.register_stop(function() print("stopping") while true do end end)\nprint("ready")\n',
         "ready", "stopping\n[LUA ERROR] in execute_function: " + interrupted),
        ("finalizer",
         'keep = setmetatable({}, {__gc = function() print("finalizing") while true do end end})\nprint("ready")\n',
         "ready", "finalizing\n"),
        # a stop callback that ends runs as ever
        ("ending stop callback", 'emu.register_stop(function() print("stopped in order") end)\nprint("ready")\n',
         "ready", "stopped in order\n"),
    ]
    for name, script, reached, stopped in cases:
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "loop.lua"), "w") as f:
                f.write(script)
            proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "loop.lua"])
            output = orderly_exit("Lua " + name, proc, wait_for_line(proc, reached, LIMIT))
            check(stopped in output, "Lua %s: the script is stopped with its reason: %s" % (name, output[-600:]))


def program_has_open(proc, path):
    try:
        for fd in os.listdir("/proc/%d/fd" % proc.pid):
            try:
                if os.readlink("/proc/%d/fd/%s" % (proc.pid, fd)) == path:
                    return True
            except OSError:
                pass
    except OSError:
        pass
    return False


def signals_on_the_way_out(program, rompath):
    """The exit is watched apart from the signals: a Ctrl+C while a stop
    callback loops still ends the process at once."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "loop.lua"), "w") as f:
            f.write('emu.register_stop(function() print("stopping") while true do end end)\nprint("ready")\n')
        proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "loop.lua"])
        reached = wait_for_line(proc, "ready", LIMIT)
        if reached:
            proc.send_signal(signal.SIGTERM)
            reached = wait_for_line(proc, "stopping", LIMIT)
        check(reached, "Ctrl+C on the way out: the stop callback loops")
        sent = time.monotonic()
        status, output = terminate(proc, reached, LIMIT, signal.SIGINT)
        check(status == 3 and "Caught Ctrl+C, exiting" in output,
              "Ctrl+C on the way out: it ends the process with status 3, not %s: %s" % (status, output[-600:]))
        check(time.monotonic() - sent <= BOUND, "Ctrl+C on the way out: the process ends at once")


def waits_to_open(proc, path):
    """Whether the program has the FIFO open, or a thread of it waits in
    the open for a writer."""
    if program_has_open(proc, path):
        return True
    try:
        for task in os.listdir("/proc/%d/task" % proc.pid):
            with open("/proc/%d/task/%s/wchan" % (proc.pid, task)) as f:
                if "wait_for_partner" in f.read():
                    return True
    except OSError:
        pass
    return False


def command_fifos(program, rompath):
    debug = ["-bitbanger", "/dev/null", "-debug", "-debugscript", "commands", "-debuglog"]

    # nobody ever opens it for writing: a debugger command file, an
    # autoboot script
    for name, extra in [("unwritten FIFO", debug),
                        ("unwritten autoboot script FIFO", ["-bitbanger", "/dev/null", "-autoboot_script", "commands"])]:
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(os.path.realpath(folder), "commands")
            os.mkfifo(fifo)
            proc = start(program, folder, rompath, extra)
            output = orderly_exit(name, proc, wait_until(proc, lambda: waits_to_open(proc, fifo)))
            if "-autoboot_script" in extra:
                check("Autoboot script commands not run: the program is asked to exit" in output,
                      "%s: the script is not run: %s" % (name, output[-600:]))

    # a writer sends one line, then stays silent with the FIFO open
    with tempfile.TemporaryDirectory() as folder:
        fifo = os.path.join(folder, "commands")
        os.mkfifo(fifo)
        proc = start(program, folder, rompath, debug)
        writer = os.open(fifo, os.O_WRONLY)
        try:
            os.write(writer, b"print 1111\n")

            def printed():
                try:
                    with open(os.path.join(folder, "debug.log"), errors="replace") as f:
                        return ">print 1111\n1111\n" in f.read()
                except FileNotFoundError:
                    return False
            orderly_exit("silent FIFO writer", proc, wait_until(proc, printed))
        finally:
            os.close(writer)


def silent_segment_server(program, rompath):
    with tempfile.TemporaryDirectory() as folder, socket.socket() as server:
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        server.settimeout(LIMIT)
        port = server.getsockname()[1]
        proc = start(program, folder, rompath, ["-hcca", "hcca_remote", "-segment_server", "127.0.0.1:%d" % port,
                                                "-segment_key", "133457799BBCDFF1", "-segment_iv", "0011223344556677",
                                                "-segment_timeout", "600"])
        request = b""
        connection = None
        try:
            connection, _ = server.accept()
            connection.settimeout(LIMIT)
            while b"\r\n\r\n" not in request:
                chunk = connection.recv(4096)
                if not chunk:
                    break
                request += chunk
        except OSError:
            pass
        output = orderly_exit("silent segment server", proc, request.startswith(b"GET /cycle"))
        check("not served: Operation canceled" in output,
              "silent segment server: the download is given up: %s" % output[-600:])
        if connection:
            connection.close()


def main():
    program, rompath = sys.argv[1:3]
    endless_scripts(program, rompath)
    signals_on_the_way_out(program, rompath)
    command_fifos(program, rompath)
    silent_segment_server(program, rompath)


if __name__ == "__main__":
    run_checks(main)
