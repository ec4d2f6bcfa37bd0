#!/usr/bin/env python3
"""SIGTERM where the machine is held away from its frames, or its way out
loops, in the program itself: vorn runs the NABU PC headless, the test
waits for the event that shows the case is reached, then sends one SIGTERM.

- A Lua script in an endless loop: at the top of the autoboot script, in a
  frame callback, in a coroutine resumed by emu.wait, in one the script
  resumes itself (plain and wrapped), in a read tap's function, in a stop
  callback, in a finalizer run as the script state closes, in a message
  handler of xpcall, and in string.find, gmatch and gsub on a pattern that
  backtracks, and in a SQLite statement without end; a loop, a pattern
  and a message handler under a recursion 150,000 levels deep; a script
  that sets hooks of its own over and over (of each kind, in a coroutine,
  on another coroutine) or once before a plain loop (many runs of each);
  and a stop callback that ends, which still runs.
- Work that ends by itself within a second and a half of the signal: a
  frame callback, a stop callback and a finalizer that work 1.2 s and then
  write a file finish and write it.
- A stop callback that begins 1.2 s after the signal (a frame callback at
  work holds the run's end): it has a whole grace of its own, and the
  signal's line comes before its first.
- Exits no signal asked for (a timed run's end, a script's machine:exit()),
  with a stop callback or a finalizer at the close that loops, and a stop
  callback that works 1.2 s: the bounds of a signal's exit.
- A finalizer the collector runs while the machine runs, which loops: no
  hook reaches it, and the process ends at the forced exit (status 3).
- A script that hard-resets the machine every three frames: one SIGTERM
  ends every run, whichever machine takes it.
- Ctrl+C (SIGINT) and SIGQUIT during -wavwrite: an orderly exit that
  completes the WAV file and writes the configuration.
- An -autoboot_script or -debugscript FIFO that nobody opens for writing,
  and a -debugscript one whose writer sent a line and then stays silent.
- The remote network adapter's download from a server that accepts the
  connection and never answers (the download's own timeout is 600 s).

Each must end in order within two seconds (a stop callback's case, whose
grace counts from its start after the run's own end, before the forced
exit), not at the forced exit that comes when the machine has not ended
after five seconds; what the program's threads waited for a core past the
grace (a host kept busy beside it) is not counted as its time; the status
says
whether the run ended whole: 0, or 10 where the exit stopped a script
(every endless loop above) or gave up the close (the looping finalizer,
at 1.8 s).  A Ctrl+C (or SIGQUIT) while a stop callback loops after a
first exit request stops it at once, and the files are still completed;
one more ends the process at once (status 3), the WAV file's lengths
completed all the same: the exit is watched apart from the signals.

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
import struct
import tempfile
import threading
import time

from program_test_support import check, core_waits, finish, run_checks, terminate, wait_for_line, wait_until

LIMIT = 60
# the program's bounds are three times as long in a sanitized build
SANITIZED = "--sanitized" in sys.argv[3:]
SLOWDOWN = 3 if SANITIZED else 1
# from SIGTERM to the program's end: the grace (1.5 s) and room; a
# sanitized build's own way out (its leak check among it) takes longer,
# still short of the forced exit
ROOM = 2.5 if SANITIZED else 0.5
BOUND = 1.5 * SLOWDOWN + ROOM
# a close given up at the closing bound (1.8 s), with the same room
CLOSING = 1.8 * SLOWDOWN
CLOSING_BOUND = CLOSING + ROOM + 0.2
# the forced exit
LIMIT_BOUND = 5.0 * SLOWDOWN
# the grace, which the program counts on the clock: the time its threads
# wait for a core after it (a host kept busy beside) is not the program's
GRACE = 1.5 * SLOWDOWN
FORCED = ("did not take the exit request", "did not end after the exit request")
# the status of a run whose exit stopped a script or gave up the close
CUT = 10


def start(program, folder, rompath, extra):
    args = [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-noreadconfig", "-nothrottle"] + extra
    return subprocess.Popen(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def orderly_exit(name, proc, reached, sig=signal.SIGTERM, caught="Caught shutdown", expected=0, bound=BOUND):
    """The signal once the case is reached; checks the orderly exit within
    the bound, not counting what the program's threads waited for a core
    past the grace, and its status; gives the output and the time from the
    signal to the end."""
    check(reached, "%s: the case is reached" % name)
    sent = time.monotonic()
    with core_waits(proc, GRACE) as host:
        status, output = terminate(proc, reached, LIMIT, sig)
    took = time.monotonic() - sent
    if status is None:
        check(False, "%s: the program ends after the signal" % name)
        return "", took
    check(status == expected, "%s: the signal ends the run with status %d, not %s: %s" % (name, expected, status, output[-600:]))
    check(caught + ", exit requested" in output and not any(f in output for f in FORCED),
          "%s: the machine ends in order: %s" % (name, output[-600:]))
    check(took - host.waited <= bound, "%s: the program ends %.2f s after the signal (%.2f s of it its threads waited for a core), not within %.1f s"
          % (name, took, host.waited, bound))
    return output, took


def cpu_seconds(proc):
    """The processor time the program has used, user and system."""
    try:
        with open("/proc/%d/stat" % proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def busy_for(proc, seconds):
    """Waits until the program has used the processor for the seconds more:
    the loop a line announced is under way, not about to start."""
    begun = cpu_seconds(proc)
    return begun is not None and wait_until(proc, lambda: (cpu_seconds(proc) or 0) >= begun + seconds, LIMIT)


def in_parallel(work, items, at_once=6):
    """work(item) for each item, each on a thread of its own, at most
    at_once of them running together."""
    slots = threading.Semaphore(at_once)

    def one(item):
        with slots:
            work(item)
    threads = [threading.Thread(target=one, args=(item,)) for item in items]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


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
        # the interrupt raised in a message handler calls the handler again,
        # with hooks off
        ("xpcall message handler",
         'xpcall(function() error("x") end, function() print("looping") while true do end end)\n',
         "looping", "Autoboot script loop.lua stopped: " + interrupted),
        # matching that backtracks for hours, in C: the first match is
        # quick and says so, the next one backtracks
        ("string.find", 'print("looping")\nstring.find(string.rep("a", 100000), ".-.-.-.-b")\n',
         "looping", "Autoboot script loop.lua stopped: loop.lua:2: " + interrupted),
        ("string.gmatch",
         'for _ in ("b" .. string.rep("a", 100000)):gmatch(".-.-.-.-b") do print("looping") end\n',
         "looping", "Autoboot script loop.lua stopped: loop.lua:1: " + interrupted),
        ("string.gsub",
         'string.gsub("b" .. string.rep("a", 100000), ".-.-.-.-b", function() print("looping") end)\n',
         "looping", "Autoboot script loop.lua stopped: loop.lua:1: " + interrupted),
        # a statement that runs inside SQLite without end
        ("SQLite statement",
         'emu.register_frame_done(function()\n'
         '  if not busy and manager.machine.time:as_double() > 0.2 then busy = true print("looping")\n'
         '    require("lsqlite3").open_memory():exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c")\n'
         '  end\n'
         'end)\n', "looping", "[LUA ERROR] in execute_function: loop.lua:3: " + interrupted),
    ]

    # under a recursion 150,000 levels deep: a loop, a pattern that
    # backtracks, a looping message handler of xpcall.  What the interrupt
    # does costs the stack's depth at most once, not once for each level
    deep = ('emu.register_frame_done(function()\n'
            '  if manager.machine.time:as_double() > 0.2 then\n'
            '    local function r(n) if n == 0 then return bottom() end return 1 + r(n - 1) end\n'
            '    r(150000)\n'
            '  end\n'
            'end)\n')
    cases += [
        # (the error names where bottom was called from, r on line 4)
        ("loop under a deep recursion", 'function bottom() print("looping") while true do end end\n' + deep,
         "looping", "[LUA ERROR] in execute_function: loop.lua:4: " + interrupted),
        ("pattern under a deep recursion",
         'function bottom() print("looping") string.find(string.rep("a", 100000), ".-.-.-.-b") end\n' + deep,
         "looping", "[LUA ERROR] in execute_function: loop.lua:1: " + interrupted),
        ("xpcall handler under a deep recursion",
         'function bottom() xpcall(function() error("x") end, function() print("looping") while true do end end) end\n' + deep,
         "looping", "[LUA ERROR] in execute_function: loop.lua:4: " + interrupted),
        # a script's own hooks, which take the place of the interrupt's:
        # set again and again, of each kind, and a coroutine's own.  A
        # coroutine may be stopped a moment before the thread that resumed
        # it: the error may come back from resume, whose results are printed
        ("count hook set in a loop",
         'emu.register_frame_done(function()\n'
         '  if manager.machine.time:as_double() > 0.2 then print("looping")\n'
         '    while true do debug.sethook(function() end, "", 1000) end\n'
         '  end\n'
         'end)\n', "looping", "[LUA ERROR] in execute_function: " + interrupted),
        ("line and call hooks set in a loop",
         'emu.register_frame_done(function()\n'
         '  if manager.machine.time:as_double() > 0.2 then print("looping")\n'
         '    while true do debug.sethook(function() end, "l") debug.sethook(function() end, "cr") end\n'
         '  end\n'
         'end)\n', "looping", "[LUA ERROR] in execute_function: " + interrupted),
        ("coroutine setting its own hook",
         'local co = coroutine.create(function() print("looping") while true do debug.sethook(function() end, "", 1000) end end)\n'
         'emu.register_frame_done(function()\n'
         '  if manager.machine.time:as_double() > 0.2 then print(coroutine.resume(co)) end\n'
         'end)\n', "looping", interrupted),
        ("coroutine given a hook",
         'local co = coroutine.create(function() print("looping") while true do end end)\n'
         'debug.sethook(co, function() end, "", 1)\n'
         'emu.register_frame_done(function()\n'
         '  if manager.machine.time:as_double() > 0.2 then print(coroutine.resume(co)) end\n'
         'end)\n', "looping", interrupted),
        ("coroutine setting a hook on the one that resumed it",
         'local outer\n'
         'local inner = coroutine.create(function() while true do debug.sethook(outer, function() end, "", 1000) coroutine.yield() end end)\n'
         'outer = coroutine.create(function() print("looping") while true do coroutine.resume(inner) end end)\n'
         'emu.register_frame_done(function()\n'
         '  if manager.machine.time:as_double() > 0.2 then print(coroutine.resume(outer)) end\n'
         'end)\n', "looping", interrupted),
    ]
    # these write the configuration as a whole run does
    with_configuration = set(case[0] for case in cases[-8:])

    # these loop where the interrupt could reach them only in their first
    # steps: the signal comes once they have run a while
    in_c = ("xpcall message handler", "string.find", "string.gmatch", "string.gsub", "SQLite statement",
            "pattern under a deep recursion", "xpcall handler under a deep recursion")

    def run(case):
        name, script, reached, stopped = case
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "loop.lua"), "w") as f:
                f.write(script)
            proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "loop.lua"])
            reached = wait_for_line(proc, reached, LIMIT) and (name not in in_c or busy_for(proc, 0.3))
            # the stop callback that ends is the one whole run; the looping
            # finalizer holds the close, which is given up at its bound
            expected = 0 if name == "ending stop callback" else CUT
            # a stop callback's grace counts from its start, after the
            # machine's own end, which a loaded host stretches: the forced
            # exit is the bound there
            bound = CLOSING_BOUND if name == "finalizer" else LIMIT_BOUND if "stop callback" in name else BOUND
            output, took = orderly_exit("Lua " + name, proc, reached, expected=expected, bound=bound)
            check(stopped in output, "Lua %s: the script is stopped with its reason: %s" % (name, output[-1500:]))
            if name in with_configuration:
                check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), "Lua %s: the configuration is written" % name)
            if name == "finalizer":
                check("The program did not finish closing after the exit request, exiting" in output and took >= CLOSING - 0.1,
                      "Lua finalizer: the close is given up at its bound, %.2f s after the signal: %s" % (took, output[-600:]))
    in_parallel(run, cases)



def hooks_set_once(program, rompath):
    """A line or count hook the script set once, before the signal, and a
    plain loop: the script's thread counts its hook down as the exit's
    watch sets the interrupt's, which must reach the loop all the same.
    The two meet at a moment no run chooses, so each kind runs many times."""
    loop = ('emu.register_frame_done(function()\n'
            '  if manager.machine.time:as_double() > 0.2 then print("looping") debug.sethook(function() end, %s)\n'
            '    while true do local a = 1 end\n'
            '  end\n'
            'end)\n')
    kinds = [("line hook", '"l"'), ("count hook", '"", 100'), ("line and count hook", '"l", 7')]
    runs = [(name, mask, index) for name, mask in kinds for index in range(12)]

    def run(item):
        name, mask, index = item
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "hook.lua"), "w") as f:
                f.write(loop % mask)
            proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "hook.lua"])
            reached = wait_for_line(proc, "looping", LIMIT) and busy_for(proc, 0.2)
            output, _ = orderly_exit("%s set once, run %d" % (name, index), proc, reached, expected=CUT)
            check("[LUA ERROR] in execute_function: interrupted: the program is asked to exit" in output,
                  "%s set once, run %d: the loop is interrupted: %s" % (name, index, output[-600:]))
    in_parallel(run, runs, 8)


# 1.2 s of work by the host's clock, then a file written
WORK = ('local t = emu.osd_ticks() while emu.osd_ticks() - t < 1.2 * emu.osd_ticks_per_second() do end '
        'io.open("done.txt", "w"):close()')


def finite_work(program, rompath):
    """Work that ends by itself within the grace after the signal finishes:
    its file is written, the exit is orderly and within the bound, and it
    took the work's time (the work was not cut short)."""
    cases = [
        ("frame callback",
         'emu.register_frame_done(function()\n'
         '  if not busy and manager.machine.time:as_double() > 0.2 then busy = true print("working") ' + WORK + ' end\n'
         'end)\n', "working"),
        ("stop callback", 'emu.register_stop(function() ' + WORK + ' end)\nprint("ready")\n', "ready"),
        ("finalizer", 'keep = setmetatable({}, {__gc = function() ' + WORK + ' end})\nprint("ready")\n', "ready"),
    ]

    def run(case):
        name, script, reached = case
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "work.lua"), "w") as f:
                f.write(script)
            proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "work.lua"])
            output, took = orderly_exit("1.2 s " + name, proc, wait_for_line(proc, reached, LIMIT))
            check(os.path.exists(os.path.join(folder, "done.txt")) and "interrupted" not in output,
                  "1.2 s %s: the work finishes and writes its file: %s" % (name, output[-600:]))
            check(took >= 1.0, "1.2 s %s: the program ends after the work, not %.2f s after the signal" % (name, took))
    in_parallel(run, cases)


def late_stop_callbacks(program, rompath):
    """The run's own end comes 1.2 s after the signal (a frame callback at
    work when it comes), so a stop callback begins with most of the grace
    gone from the signal: it still has a whole grace of its own.  One that
    works 1.2 s finishes (status 0); one that loops is stopped no sooner
    than the grace after its start, which its own lines show by the host's
    clock (status 10).  The signal's line comes before the callback's
    first."""
    frame_work = ('emu.register_frame_done(function()\n'
                  '  if not busy and manager.machine.time:as_double() > 0.2 then busy = true print("working") ' + WORK + ' end\n'
                  'end)\n')
    stop_work = 'emu.register_stop(function() print("stopping") ' + WORK + ' print("stopped") end)\n'
    # every 0.05 s how long the callback has run, by the host's clock
    stop_loop = ('emu.register_stop(function() print("stopping")\n'
                 '  local t, last = emu.osd_ticks(), 0\n'
                 '  while true do\n'
                 '    local ran = (emu.osd_ticks() - t) / emu.osd_ticks_per_second()\n'
                 '    if ran - last >= 0.05 then last = ran print(string.format("ran %.2f", ran)) end\n'
                 '  end\n'
                 'end)\n')
    cases = [("stop callback working 1.2 s", stop_work, 0), ("looping stop callback", stop_loop, CUT)]

    def run(case):
        name, script, expected = case
        name = "after 1.2 s of the run's end, " + name
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "late.lua"), "w") as f:
                f.write(frame_work + script)
            proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "late.lua"])
            output, took = orderly_exit(name, proc, wait_for_line(proc, "working", LIMIT), expected=expected, bound=LIMIT_BOUND)
            lines = output.splitlines()
            caught = [i for i, line in enumerate(lines) if "Caught shutdown, exit requested" in line]
            stopping = [i for i, line in enumerate(lines) if line == "stopping"]
            check(caught and stopping and caught[0] < stopping[0],
                  "%s: the signal's line comes before the stop callback's first: %s" % (name, output[-800:]))
            if expected == 0:
                check("stopped" in lines and os.path.exists(os.path.join(folder, "done.txt")) and "interrupted" not in output,
                      "%s: the work finishes and writes its file: %s" % (name, output[-800:]))
            else:
                ran = [float(line.split()[1]) for line in lines if line.startswith("ran ")]
                check(ran and ran[-1] >= 1.5 * SLOWDOWN - 0.3 and "[LUA ERROR] in execute_function: interrupted" in output,
                      "%s: stopped after a grace of its own, not after %.2f s of it: %s"
                      % (name, ran[-1] if ran else 0.0, output[-800:]))
    in_parallel(run, cases)


def other_exits(program, rompath):
    """An exit no signal asked for (a timed run's end, a script's
    machine:exit()) has the bounds of a signal's: a stop callback that
    loops is stopped once the grace has passed, a finalizer that loops as
    the state closes is given up at the closing bound, both with the status
    of a cut run; a stop callback that works 1.2 s finishes, status 0."""
    timed = ["-seconds_to_run", "1"]
    by_script = 'emu.register_frame_done(function() if manager.machine.time:as_double() > 0.5 then manager.machine:exit() end end)\n'
    stop_loop = 'emu.register_stop(function() print("stopping") while true do end end)\n'
    finalizer = 'keep = setmetatable({}, {__gc = function() print("finalizing") while true do end end})\n'
    stop_work = 'emu.register_stop(function() print("stopping") ' + WORK + ' end)\n'
    # name, extra options, script, the line the exit prints as it begins
    # to hold, the status, the bound from that line, the text after it that
    # shows how it ended
    cases = [("timed run, looping stop callback", timed, stop_loop, "stopping", CUT, BOUND,
              "[LUA ERROR] in execute_function: interrupted"),
             ("timed run, looping finalizer", timed, finalizer, "finalizing", CUT, CLOSING_BOUND,
              "The program did not finish closing after the exit request, exiting"),
             ("machine:exit(), looping stop callback", [], by_script + stop_loop, "stopping", CUT, BOUND,
              "[LUA ERROR] in execute_function: interrupted"),
             ("timed run, stop callback working 1.2 s", timed, stop_work, "stopping", 0, BOUND, "")]

    def run(case):
        name, extra, script, line, expected, bound, text = case
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "exit.lua"), "w") as f:
                f.write(script)
            proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "exit.lua"] + extra)
            reached = wait_for_line(proc, line, LIMIT)
            begun = time.monotonic()
            with core_waits(proc, GRACE) as host:
                status, output = finish(proc, LIMIT)
            took = time.monotonic() - begun
            check(reached and status == expected and text in output and not any(f in output for f in FORCED),
                  "%s: the exit ends with status %d, not %s: %s" % (name, expected, status, output[-600:]))
            check(took - host.waited <= bound, "%s: the program ends %.2f s after the exit began to hold (%.2f s of it its threads waited for a core), not within %.1f s"
                  % (name, took, host.waited, bound))
            if expected == 0:
                check(os.path.exists(os.path.join(folder, "done.txt")), "%s: the work finishes and writes its file" % name)
    in_parallel(run, cases)


def collected_finalizer(program, rompath):
    """A finalizer the collector runs while the machine runs loops with
    hooks off: the forced exit ends it, after five seconds, and still
    gives the WAV file being recorded the lengths of what reached it."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "gc.lua"), "w") as f:
            f.write('emu.register_frame_done(function()\n'
                    '  if not made and manager.machine.time:as_double() > 0.2 then made = true\n'
                    '    setmetatable({}, {__gc = function() print("finalizing") while true do end end})\n'
                    '    collectgarbage()\n'
                    '  end\n'
                    'end)\n')
        proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "gc.lua", "-wavwrite", "w.wav"])
        reached = wait_for_line(proc, "finalizing", LIMIT)
        check(reached, "collected finalizer: it loops")
        sent = time.monotonic()
        with core_waits(proc, LIMIT_BOUND - 0.5) as host:
            status, output = terminate(proc, reached, LIMIT)
        took = time.monotonic() - sent
        check(status == 3 and "The running machine did not take the exit request, exiting" in output,
              "collected finalizer: the forced exit ends it with status 3, not %s: %s" % (status, output[-600:]))
        check(LIMIT_BOUND - 0.5 <= took and took - host.waited <= LIMIT_BOUND + BOUND,
              "collected finalizer: it ends at the forced exit, not %.2f s after the signal (%.2f s of it its threads waited for a core)"
              % (took, host.waited))
        check(wav_complete(os.path.join(folder, "w.wav")), "collected finalizer: the WAV file's lengths are those of its length: %s"
              % (wav_sizes(os.path.join(folder, "w.wav")),))


def hard_resets(program, rompath):
    """A script hard-resets the machine every three frames, and its stop
    callback works 50 ms: one SIGTERM, wherever it falls among the machines,
    ends every run in order within the bound."""
    script = ('local frames = 0\n'
              'emu.register_frame_done(function()\n'
              '  frames = frames + 1\n'
              '  if frames % 3 == 0 then manager.machine:hard_reset() end\n'
              'end)\n'
              'emu.register_stop(function() local t = os.clock() while os.clock() - t < 0.05 do end end)\n'
              'print("machine started")\n')

    def run(index):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "reset.lua"), "w") as f:
                f.write(script)
            proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "reset.lua"])
            # the second machine has started: resets are under way
            reached = wait_for_line(proc, "machine started", LIMIT) and wait_for_line(proc, "machine started", LIMIT)
            orderly_exit("hard resets, run %d" % index, proc, reached)
    in_parallel(run, range(24), 8)


def wav_sizes(path):
    """The RIFF size, the data chunk's size and the size the file's length
    gives each; None when the file is no WAV file."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return None
    riff = struct.unpack("<I", data[4:8])[0]
    at = 12
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"data":
            return riff, len(data) - 8, size, len(data) - at - 8
        at += 8 + size
    return None


def wav_complete(path, least=0):
    """Whether the WAV file's RIFF and data lengths are those its length
    gives, with at least the bytes of samples given."""
    sizes = wav_sizes(path)
    return sizes is not None and sizes[0] == sizes[1] and sizes[2] == sizes[3] and sizes[2] >= least


def temporary_files(folder):
    """The files below the folder whose names end in .tmp."""
    return [os.path.join(top, name) for top, _, names in os.walk(folder) for name in names if name.endswith(".tmp")]


def interactive_exit(program, rompath):
    """Ctrl+C and SIGQUIT during a recording: the orderly exit of SIGTERM,
    the WAV file complete and the configuration written."""
    cases = [("Ctrl+C", signal.SIGINT, "Caught Ctrl+C"), ("SIGQUIT", signal.SIGQUIT, "Caught Ctrl+break")]

    def run(case):
        name, sig, caught = case
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "time.lua"), "w") as f:
                f.write('emu.register_frame_done(function()\n'
                        '  if not said and manager.machine.time:as_double() > 1 then said = true print("recorded") end\n'
                        'end)\n')
            proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "time.lua",
                                                    "-wavwrite", "w.wav"])
            output, _ = orderly_exit(name + " during -wavwrite", proc, wait_for_line(proc, "recorded", LIMIT), sig, caught)
            sizes = wav_sizes(os.path.join(folder, "w.wav"))
            # a second of samples at least
            check(sizes is not None and sizes[0] == sizes[1] and sizes[2] == sizes[3] and sizes[2] >= 44100,
                  "%s during -wavwrite: the WAV file is complete: RIFF, file, data, rest %s" % (name, sizes))
            check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")),
                  "%s during -wavwrite: the configuration is written" % name)
    in_parallel(run, cases)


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
    """The exit is watched apart from the signals.  A Ctrl+C (or SIGQUIT)
    while a stop callback loops after a first request stops the callback
    at once, and the exit still completes the WAV file and writes the
    configuration (status 10: a script was cut).  While a finalizer the
    collector runs loops, which nothing stops, a third one ends the process
    at once (status 3), with the WAV file's lengths completed and no
    temporary file left."""
    looping_stop = 'emu.register_stop(function() print("stopping") while true do end end)\nprint("ready")\n'
    looping_gc = ('emu.register_frame_done(function()\n'
                  '  if not made and manager.machine.time:as_double() > 0.5 then made = true\n'
                  '    setmetatable({}, {__gc = function() print("finalizing") while true do end end})\n'
                  '    collectgarbage()\n'
                  '  end\n'
                  'end)\n')
    # the signals, the script, the line after the first signal that shows
    # the script loops, the status, the last signal's text
    cases = [((signal.SIGTERM, signal.SIGINT), looping_stop, "stopping", CUT, "Caught Ctrl+C, scripts stopped"),
             ((signal.SIGINT, signal.SIGINT), looping_stop, "stopping", CUT, "Caught Ctrl+C, scripts stopped"),
             ((signal.SIGQUIT, signal.SIGQUIT), looping_stop, "stopping", CUT, "Caught Ctrl+break, scripts stopped"),
             ((signal.SIGINT, signal.SIGINT, signal.SIGINT), looping_gc, "Caught Ctrl+C, scripts stopped", 3, "Caught Ctrl+C, exiting"),
             ((signal.SIGTERM, signal.SIGQUIT, signal.SIGINT), looping_gc, "Caught Ctrl+break, scripts stopped", 3,
              "Caught Ctrl+C, exiting")]

    def run(case):
        signals, script, looping, expected, text = case
        name = " then ".join(signal.Signals(sig).name for sig in signals) + (" on the way out" if expected == CUT else " in a finalizer")
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "loop.lua"), "w") as f:
                f.write(script)
            proc = start(program, folder, rompath, ["-bitbanger", "/dev/null", "-autoboot_script", "loop.lua", "-wavwrite", "w.wav"])
            reached = wait_for_line(proc, "ready" if expected == CUT else "finalizing", LIMIT)
            # every signal but the last once the one before it is seen
            for index, sig in enumerate(signals[:-1]):
                if reached:
                    proc.send_signal(sig)
                    reached = wait_for_line(proc, looping if index == len(signals) - 2 else "exit requested", LIMIT)
            check(reached, "%s: the script loops" % name)
            sent = time.monotonic()
            status, output = terminate(proc, reached, LIMIT, signals[-1])
            check(status == expected and text in output,
                  "%s: it ends the process with status %d, not %s: %s" % (name, expected, status, output[-600:]))
            # before the exit's own interrupt could have ended the loop
            check(time.monotonic() - sent <= 1.0, "%s: the process ends at once" % name)
            wav = os.path.join(folder, "w.wav")
            check(wav_complete(wav), "%s: the WAV file's lengths are those of its length: %s" % (name, wav_sizes(wav)))
            check(not temporary_files(folder), "%s: no temporary file is left: %s" % (name, temporary_files(folder)))
            if expected == CUT:
                check("[LUA ERROR] in execute_function: interrupted" in output and os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")),
                      "%s: the stop callback is stopped and the configuration written: %s" % (name, output[-600:]))
    in_parallel(run, cases)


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
            output, _ = orderly_exit(name, proc, wait_until(proc, lambda: waits_to_open(proc, fifo), LIMIT))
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
            orderly_exit("silent FIFO writer", proc, wait_until(proc, printed, LIMIT))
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
        output, _ = orderly_exit("silent segment server", proc, request.startswith(b"GET /cycle"))
        check("not served: Operation canceled" in output,
              "silent segment server: the download is given up: %s" % output[-600:])
        if connection:
            connection.close()


def main():
    program, rompath = sys.argv[1:3]
    endless_scripts(program, rompath)
    hooks_set_once(program, rompath)
    finite_work(program, rompath)
    late_stop_callbacks(program, rompath)
    other_exits(program, rompath)
    collected_finalizer(program, rompath)
    hard_resets(program, rompath)
    interactive_exit(program, rompath)
    signals_on_the_way_out(program, rompath)
    command_fifos(program, rompath)
    silent_segment_server(program, rompath)


if __name__ == "__main__":
    run_checks(main)
