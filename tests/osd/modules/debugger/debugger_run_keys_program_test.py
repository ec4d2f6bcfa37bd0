#!/usr/bin/env python3
"""Keys typed into the ImGui debugger of the real program's OpenGL window
while the machine runs and as it stops, as a user types them: the NABU PC
starts under "-debug -debugger imgui -debuglog", stopped at its first
instruction.  Keys a user types are the keys the command line gets, in
order, whatever the machine was doing:
- the break key (`) stops the machine, and its own character is not typed:
  "print N" typed right after it runs as typed, at every break;
- a Return on the empty line while the machine runs steps nothing at the
  next stop (a breakpoint's stop shows its own address);
- a command typed right after a run command ("go 1db"), a key every 5 ms,
  runs as typed, whether the machine still runs or has stopped by then;
- after 30 commands typed the break key stops the machine as soon as in a
  fresh session: within a few of its frames, by its own emulated time;
- keypad Enter runs the line, as Return does.
Every case but the latency runs beside busy loops on every core too, so
slow frames meet fast typing.  debug.log, the console's copy, holds every
command once.

A script of the program's own prints each new line of the debugger's
console and, at each of its periodic calls (which run in the debugger's
wait loop too), whether the machine runs, its emulated time and frame.

Usage (under tests/osd/sdl/xvfb_test.sh):
    debugger_run_keys_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The X server and the program are other processes: the test waits for the
console's lines and the periodic lines, never for a time; the time limits
only turn a hang into a failure.
"""

import contextlib
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "program"))
from program_test_support import busy_beside, check, focused_window, program_output, run_checks  # noqa: E402

sys.path.insert(0, os.path.dirname(__file__))
from debugger_host_keys_program_test import debugger_window  # noqa: E402

# what the program does comes however slow the host: each wait is bounded
# only by the test's own time (its CTest TIMEOUT, told to it), so a run that
# is merely slow (the sanitizer build beside a loaded host) fails no step
LIMIT = 900
BUSY = 2 * (os.cpu_count() or 1)

# the emulated time a break may take after its key, by the machine's own
# clock: the key is read at the frame after it came, and the stop is at the
# frame's next instruction, a frame or two of 1/60 s; the time the key is
# counted from is the last periodic line the test had read, which a loaded
# host may hand it some frames late, and the rest is a margin.  Keys typed
# ahead that held the break back took a second and more
BREAK_BOUND = 0.5

STATE_SCRIPT = """
_G.seen = _G.seen or 0
local cpu = manager.machine.devices[':maincpu']
emu.register_periodic(function()
  local machine = manager.machine
  local debugger = machine.debugger
  if not debugger then return end
  local log = debugger.consolelog
  while _G.seen < #log do
    _G.seen = _G.seen + 1
    io.stdout:write('console: ', log[_G.seen], '\\n')
  end
  io.stdout:write(string.format('state %s time %.6f frame %d pc %04x\\n', debugger.execution_state,
      machine.time:as_double(), machine.screens[':screen']:frame_number(), cpu.state['PC'].value))
  io.stdout:flush()
end)
"""

ECHO = re.compile(r"^console: >(.*)$")
STATE = re.compile(r"^state (\w+) time ([0-9.]+) frame (\d+) pc ([0-9a-f]+)$")


def xdo(*args):
    subprocess.run(["xdotool"] + list(args), check=True)


def type_keys(text, delay=None):
    xdo("type", *(["--delay", str(delay)] if delay is not None else []), text)


class session:
    """One run of the program in the debugger: its console lines and its
    periodic states as they come."""

    def __init__(self, output):
        self.output = output

    def states(self):
        found = []
        with self.output.news:
            lines = list(self.output.lines)
        for line in lines:
            match = STATE.match(line)
            if match:
                found.append((match.group(1), float(match.group(2)), int(match.group(3)), int(match.group(4), 16)))
        return found

    def state_count(self):
        return len(self.states())

    def wait_state(self, wanted, after):
        """Waits for a periodic line past the first `after` ones in the
        state wanted ("run" or "stop"); that line's state tuple."""
        def found():
            for state in self.states()[after:]:
                if state[0] == wanted:
                    return True
            return False
        if not check(self.output._wait(found, LIMIT), "the machine never reached the state %s" % wanted):
            raise IndexError(wanted)
        return next(state for state in self.states()[after:] if state[0] == wanted)

    def last_state(self):
        states = self.states()
        return states[-1] if states else None

    def echoed(self):
        with self.output.news:
            lines = list(self.output.lines)
        return [ECHO.match(line).group(1).strip() for line in lines if ECHO.match(line)]

    def console_after(self, command):
        """The console's lines after the last echo of command, up to the
        next echo."""
        with self.output.news:
            lines = [line[len("console: "):] for line in self.output.lines if line.startswith("console: ")]
        at = max((i for i, line in enumerate(lines) if line.strip() == ">" + command), default=None)
        if at is None:
            return []
        after = []
        for line in lines[at + 1:]:
            if line.startswith(">"):
                break
            after.append(line.strip())
        return after

    def ran(self, command):
        """Waits for the console's echo of command and the line after it."""
        def found():
            return bool(self.console_after(command))
        return self.output._wait(found, LIMIT)

    def run(self, command):
        """A command typed and Return tapped; waits for its answer."""
        type_keys(command)
        xdo("key", "Return")
        return self.ran(command)

    def running(self):
        """F5 at a stop: waits until the machine runs; the count of periodic
        lines then."""
        after = self.state_count()
        xdo("key", "F5")
        self.wait_state("run", after)
        return self.state_count()


@contextlib.contextmanager
def stopped_in_debugger(proc, make_session, typed, ended=None):
    """The session (make_session(output, window)) of the program started
    as proc, once its window is focused and the machine stopped at its
    first instruction; at the end, SIGTERM ends it with status 0 and its
    console echoed the commands typed, and ended(reached, text) checks the
    rest."""
    output = program_output(proc)
    run = None
    reached = False
    try:
        run = make_session(output, focused_window(proc, LIMIT))
        run.wait_state("stop", 0)
        yield run
        reached = True
    except (subprocess.TimeoutExpired, IndexError):
        check(False, "the window never came, or the machine never stopped")
    status, text = output.end(reached, LIMIT)
    check(status == 0, "SIGTERM ends the program with status 0, not %s: %s" % (status, text[-2000:]))
    if reached:
        check(run.echoed() == typed, "the console echoed %s, not the commands typed %s" % (run.echoed(), typed))
    if ended:
        ended(reached, text)


@contextlib.contextmanager
def debugger(program, roms, npz, typed, script=""):
    """The program stopped in the debugger, its window focused, with the
    periodic script and the one given; at the end, its status and
    debug.log checked against the commands typed."""
    with tempfile.TemporaryDirectory() as folder:
        def logged_once(reached, text):
            if not reached:
                return
            log_path = os.path.join(folder, "debug.log")
            logged = []
            if check(os.path.exists(log_path), "no debug.log was written"):
                with open(log_path, errors="replace") as f:
                    logged = [line[1:].strip() for line in f.read().splitlines() if line.startswith(">")]
            check(logged == typed, "debug.log holds %s, not the commands typed %s" % (logged, typed))

        def make_session(output, window):
            run = session(output)
            run.folder = folder
            return run

        proc = debugger_window(program, roms, npz, folder, STATE_SCRIPT + script, debuglog=True)
        with stopped_in_debugger(proc, make_session, typed, logged_once) as run:
            yield run


def break_key(program, roms, npz, busy):
    """F5, the break key, "print N" and Return at once, five times."""
    typed = []
    with debugger(program, roms, npz, typed) as run:
        with busy_beside(busy):
            for n in range(5):
                run.running()
                xdo("key", "grave")
                command = "print %x" % (0x6002 + n)
                typed.append(command)
                answered = run.run(command)
                check(answered and run.console_after(command)[:1] == ["%x" % (0x6002 + n)],
                      "break %d (%d busy loops): \"%s\" typed after the break key gave %s; the console echoed %s"
                      % (n + 1, busy, command, run.console_after(command), run.echoed()[-3:]))
                if not answered:
                    return
                # the break came, whether before the command or after it
                run.wait_state("stop", run.state_count() - 1)


def return_while_running(program, roms, npz, busy):
    """A breakpoint some frames ahead, F5, Return on the empty line while
    the machine runs: the stop is the breakpoint's, no step after it."""
    typed = ["bp 1497,frame>=%d" % 0x100, "print pc"]
    with debugger(program, roms, npz, typed) as run:
        with busy_beside(busy):
            check(run.run(typed[0]), "the breakpoint was not set: the console echoed %s" % run.echoed())
            after = run.running()
            xdo("key", "Return")
            # the Return came while the machine ran: a periodic line after
            # it still shows it running
            pressed = run.last_state()
            stop = run.wait_state("stop", after)
            check(run.states().index(stop) > run.states().index(pressed) + 1, "the machine stopped before the Return came")
            check(run.run("print pc"), "print pc ran nothing")
            check(run.console_after("print pc")[:1] == ["1497"],
                  "Return while the machine ran (%d busy loops; at %.3f s, the stop at %.3f s) then print pc at the breakpoint's stop gave %s, not 1497"
                  % (busy, pressed[1], stop[1], run.console_after("print pc")))
            check(stop[3] == 0x1497, "the machine stopped at %04x, not at the breakpoint 1497" % stop[3])


def after_run_command(program, roms, npz, busy):
    """"go 1db", Return, "print 6101", Return, a key every 5 ms; then the
    same after "gtime 20" (run 20 ms), four times."""
    typed = []
    with debugger(program, roms, npz, typed) as run:
        with busy_beside(busy):
            for n, go in enumerate(["go 1db"] + ["gtime 20"] * 4):
                command = "print %x" % (0x6101 + n)
                typed.extend([go, command])
                type_keys(go + "\r" + command + "\r", delay=5)
                answered = run.ran(command)
                check(answered and run.console_after(command)[:1] == ["%x" % (0x6101 + n)],
                      "\"%s\" typed right after \"%s\" (%d busy loops) gave %s; the console echoed %s"
                      % (command, go, busy, run.console_after(command), run.echoed()[-3:]))
                if not answered:
                    return
                run.wait_state("stop", run.state_count() - 1)


def break_after_commands(program, roms, npz, busy):
    """30 commands typed, then F5 and the break key: the machine stops
    within BREAK_BOUND of its emulated time after the key, as in a fresh
    session; a command typed right after the key runs."""
    typed = []
    with debugger(program, roms, npz, typed) as run:
        with busy_beside(busy):
            for round, commands in enumerate((0, 30)):
                for n in range(commands):
                    command = "print %x" % (0x300 + n)
                    typed.append(command)
                    type_keys(command)
                    xdo("key", "Return")
                if commands:
                    check(run.ran(typed[-1]), "the 30 commands did not all run")
                after = run.running()
                # a few frames run, then the key; the time at the last
                # periodic line before it is no later than the key's
                run.wait_state("run", after + 3)
                before = run.last_state()
                xdo("key", "grave")
                command = "print %x" % (0x7001 + round)
                typed.append(command)
                answered = run.run(command)
                stop = run.wait_state("stop", after)
                late = stop[1] - before[1]
                print("break after %d commands: stopped %.3f s of emulated time after the last periodic line before the key" % (commands, late), flush=True)
                check(late < BREAK_BOUND, "after %d commands the break key stopped the machine %.3f s (emulated) after it was pressed" % (commands, late))
                check(answered and run.console_after(command)[:1] == ["%x" % (0x7001 + round)],
                      "\"%s\" typed right after the break key (after %d commands) gave %s" % (command, commands, run.console_after(command)))


def keypad_enter(program, roms, npz, busy):
    """Two commands, each run with keypad Enter."""
    typed = ["print 5001", "print 5002"]
    with debugger(program, roms, npz, typed) as run:
        with busy_beside(busy):
            for command in typed:
                type_keys(command)
                xdo("key", "KP_Enter")
            check(run.ran(typed[-1]), "keypad Enter ran nothing: the console echoed %s" % run.echoed())
            for command in typed:
                check(run.console_after(command)[:1] == [command.split()[1]],
                      "%s run with keypad Enter gave %s" % (command, run.console_after(command)))


# the script's run waits 30 s from its first periodic call while the
# machine runs (once: a reset runs the script again, and the run's waits go)
WAIT_SCRIPT = """
if not _G.waited then
  _G.waited = true
  emu.register_periodic(function()
    if _G.wait_begun or manager.machine.debugger.execution_state ~= 'run' then return end
    _G.wait_begun = true
    coroutine.resume(coroutine.create(function() emu.wait(30) end))
    io.stdout:write('waiting\\n')
    io.stdout:flush()
  end)
end
"""


def state_lines(program, roms, npz, busy):
    """A save asked for with "ss" while the script's run waits 30 s: the
    console says it is put off, and then, after F5, that it was dropped a
    second on; a second save put off the same way is made once F3's reset
    lets the run's wait go, and the console says that too.  No line says
    the save will not be made."""
    typed = ["ss dropped", "ss made"]
    with debugger(program, roms, npz, typed, WAIT_SCRIPT) as run:
        with busy_beside(busy):
            run.running()
            check(run.output.line("waiting", LIMIT), "the script's wait never began")
            after = run.state_count()
            xdo("key", "grave")
            run.wait_state("stop", after)
            check(run.run(typed[0]), "ss ran nothing")
            said = run.console_after(typed[0])
            check(said[:1] and said[0].startswith("State nabupc/dropped.sta is put off: a script waits (emu.wait)"),
                  "the console said %s after \"ss\" while a script waits" % said)
            xdo("key", "F5")
            check(run.output.line("console: Error: state nabupc/dropped.sta was not saved: a script was still waiting", LIMIT),
                  "the console never said that the save put off was dropped")
            after = run.state_count()
            xdo("key", "grave")
            run.wait_state("stop", after)
            check(run.run(typed[1]), "ss ran nothing")
            said = run.console_after(typed[1])
            check(said[:1] and said[0].startswith("State nabupc/made.sta is put off"), "the second save was not put off: %s" % said)
            xdo("key", "F3")
            check(run.output.line("console: State nabupc/made.sta was saved at ", LIMIT),
                  "the console never said that the save put off was made after the reset let the wait go")
            check(os.path.exists(os.path.join(run.folder, "sta", "nabupc", "made.sta")), "the save said made was not written")
            check(not os.path.exists(os.path.join(run.folder, "sta", "nabupc", "dropped.sta")), "the save said dropped was written")
            check(not any("will not be" in line for line in run.output.lines), "a line said a save will not be made")


def main():
    program, roms, npz = sys.argv[1:4]
    only = os.environ.get("VORN_TEST_CASE")
    cases = [(break_key, 0), (break_key, BUSY), (return_while_running, 0), (return_while_running, BUSY),
             (after_run_command, 0), (after_run_command, BUSY), (break_after_commands, BUSY), (keypad_enter, BUSY),
             (state_lines, BUSY)]
    for case, busy in cases:
        if only and case.__name__ != only:
            continue
        print("case: %s, %d busy loops" % (case.__name__, busy), flush=True)
        case(program, roms, npz, busy)


if __name__ == "__main__":
    run_checks(main)
