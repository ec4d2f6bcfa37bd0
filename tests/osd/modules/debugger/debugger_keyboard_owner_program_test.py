#!/usr/bin/env python3
"""Where the keys typed into the real program's window go while its ImGui
debugger is shown: to the debugger's command line or to the NABU PC's
keyboard, never to both.  The NABU PC starts under "-debug", stopped at its
first instruction; a read tap on the keyboard's data port (I/O 0x90) prints
every byte the NABU reads there.
- At a stop the line takes the keys, and while the machine runs it keeps
  them: "print 77" typed then runs and the NABU reads none of it; nor the
  Return of the "g" that ran it, held as a person holds it (150 ms).
- A click on the machine's screen hands the keys to the machine: "exit"
  and Return typed then reach the NABU and run no command (the program
  does not end).
- The break key stops the machine from there, and a command typed at the
  stop runs; the "g" that runs it again gives the keys back to the machine
  without its Return.
- A click on the debugger's window hands the keys back to the line.
After a click on the machine's screen, and as the machine runs again with
the keys, a letter is typed until the NABU reads it: a key typed in the
poll that hands the keys over may be lost (never given to both).
Each step that says the NABU read nothing ends with a key typed to the
machine: the bytes read before that key's are the ones checked.  Keys are
typed once a few of the program's frames have passed after a click, as a
person types after clicking.  The cases
run with -video opengl and with the default video (no -video, no
-debugger), and beside busy loops on every core.

Usage (under tests/osd/sdl/xvfb_test.sh):
    debugger_keyboard_owner_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The test waits for the program's lines, never for a time; the time limits
only turn a hang into a failure.
"""

import contextlib
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "program"))
from program_test_support import busy_beside, check, focused_window, geometry, keep_screen, program_output, run_checks  # noqa: E402

sys.path.insert(0, os.path.dirname(__file__))
from debugger_run_keys_program_test import LIMIT, STATE_SCRIPT, session, type_keys, xdo  # noqa: E402

BUSY = 2 * (os.cpu_count() or 1)

# the program's periodic lines after a click until it is taken: the click
# reaches the program at its next poll, which is at a frame, and the
# debugger takes it in that frame; the rest is a margin for the X server
TAKEN_AFTER = 5
# a letter typed for the machine right after a click or a run command, by
# then or in the same poll, may be lost with the keys typed for the line
# that the host's keyboards still hand on (they follow the host at once as
# the machine takes the keys): it is typed again after as many frames, up to
# this many times
LETTER_TRIES = 10

PORT_SCRIPT = """
local ports = manager.machine.devices[':maincpu'].spaces.io
port_tap = ports:install_read_tap(0x90, 0x90, 'port', function(offset, data)
  io.stdout:write(string.format('port %02x', data), '\\n')
  io.stdout:flush()
  return data
end)
"""

# the debugger's main window opens at (60, 60) of the window: its title bar
# is the debugger's, the lower right of the window the machine's screen
DEBUGGER_AT = (300, 68)


class keyboard_session(session):
    def __init__(self, output, window):
        super().__init__(output)
        self.window = window

    def key_bytes(self):
        """The key codes the NABU read, in order: bytes below 0x80 (the
        keyboard's status and joystick bytes are above)."""
        with self.output.news:
            lines = list(self.output.lines)
        codes = [int(line.split()[1], 16) for line in lines if line.startswith("port ")]
        return [code for code in codes if code < 0x80]

    def click(self, where):
        """A click into the window: "machine" or "debugger"."""
        if where == "machine":
            _, _, width, height = geometry(self.window)
            x, y = width * 3 // 4, height * 7 // 8
        else:
            x, y = DEBUGGER_AT
        xdo("mousemove", "--window", self.window, str(x), str(y), "click", "1")
        # the click is taken as the program's poll meets it, at a frame
        target = self.state_count() + TAKEN_AFTER
        check(self.output._wait(lambda: self.state_count() >= target, LIMIT), "the program's frames stopped after a click")

    def read_since(self, before, text):
        """The key codes read after the first `before`, once the last of
        text's characters has come; None when it never comes."""
        last = ord(text[-1])
        def came():
            return last in self.key_bytes()[before:]
        if not self.output._wait(came, LIMIT):
            return None
        return self.key_bytes()[before:]

    def to_machine(self, letter):
        """A click on the machine's screen, then the letter typed until the
        NABU reads it; the count of key codes read before it, None when it
        never comes."""
        self.click("machine")
        return self.typed_until_read(letter)

    def typed_until_read(self, letter):
        """The letter typed until the NABU reads it; the count of key codes
        read before it, None when it never comes."""
        before = len(self.key_bytes())
        for _ in range(LETTER_TRIES):
            type_keys(letter)
            target = self.state_count() + TAKEN_AFTER
            def came():
                return ord(letter) in self.key_bytes()[before:] or self.state_count() >= target
            self.output._wait(came, LIMIT)
            read = self.key_bytes()
            if ord(letter) in read[before:]:
                return read.index(ord(letter), before)
        return None

    def sentinel(self, before, letter):
        """A click on the machine's screen and a letter typed: the key codes
        read after the first `before` up to the letter's, which is waited
        for; None when it never comes."""
        at = self.to_machine(letter)
        return None if at is None else self.key_bytes()[before:at]

    def held_return(self):
        """Return held as a person holds it."""
        xdo("keydown", "Return")
        xdo("sleep", "0.15")
        xdo("keyup", "Return")


@contextlib.contextmanager
def debugger(program, roms, npz, typed, video):
    """The program stopped in the debugger, its window focused; at the end,
    its status and the commands the console echoed."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "script.lua"), "w") as f:
            f.write(STATE_SCRIPT + PORT_SCRIPT)
        chosen = ["-video", video, "-debugger", "imgui"] if video else []
        proc = subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz, "-debug"] + chosen
                                + ["-window", "-sound", "none", "-autoboot_script", "script.lua", "-noreadconfig"],
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = program_output(proc)
        reached = False
        run = None
        try:
            run = keyboard_session(output, focused_window(proc, LIMIT))
            run.wait_state("stop", 0)
            yield run
            reached = True
        except (subprocess.TimeoutExpired, IndexError):
            check(False, "the window never came, or the machine never stopped")
        status, text = output.end(reached, LIMIT)
        check(status == 0, "SIGTERM ends the program with status 0, not %s: %s" % (status, text[-2000:]))
        check("Exited via the debugger" not in text, "a line typed to the machine ended the program through the debugger")
        if reached:
            check(run.echoed() == typed, "the console echoed %s, not the commands typed %s" % (run.echoed(), typed))


def line_keeps_keys(program, roms, npz, video, busy):
    """"g" and a held Return at the stop, "print 77" while the machine
    runs: the commands run, the NABU reads none of their keys."""
    typed = ["g", "print 77"]
    with debugger(program, roms, npz, typed, video) as run:
        with busy_beside(busy):
            after = run.state_count()
            type_keys("g")
            run.held_return()
            run.wait_state("run", after)
            check(run.run("print 77") and run.console_after("print 77")[:1] == ["77"],
                  "print 77 typed while the machine runs gave %s" % run.console_after("print 77"))
            read = run.sentinel(0, "z")
            check(read == [], "%s, %d busy loops: the NABU read %s of the keys typed into the command line (the g, its held Return, print 77)"
                  % (video or "default video", busy, None if read is None else " ".join("%02x" % b for b in read)))


def machine_takes_keys(program, roms, npz, video, busy):
    """F5, a click on the machine's screen, "exit" and Return: the NABU
    reads them and the program runs on; the break key, a command at the
    stop, "g" with a held Return, a letter for the machine; a click on the
    debugger and a command for it."""
    typed = ["print 78", "g", "print 79"]
    with debugger(program, roms, npz, typed, video) as run:
        with busy_beside(busy):
            run.running()
            at = run.to_machine("q")
            check(at is not None, "the NABU never read a q typed after a click on the machine's screen")
            if at is None:
                return
            before = len(run.key_bytes())
            type_keys("exit")
            xdo("key", "Return")
            read = run.read_since(before, "\r")
            check(read == [ord(c) for c in "exit\r"], "%s, %d busy loops: \"exit\" and Return typed after a click on the machine's screen: the NABU read %s"
                  % (video or "default video", busy, None if read is None else " ".join("%02x" % b for b in read)))
            if read is None:
                return
            # the break key from the machine's keys
            after = run.state_count()
            xdo("key", "grave")
            run.wait_state("stop", after)
            check(run.run("print 78") and run.console_after("print 78")[:1] == ["78"],
                  "print 78 typed at the break key's stop gave %s" % run.console_after("print 78"))
            # the run command's Return stays the debugger's; the keys go back
            # to the machine
            before = len(run.key_bytes())
            after = run.state_count()
            type_keys("g")
            run.held_return()
            run.wait_state("run", after)
            at = run.typed_until_read("y")
            read = None if at is None else run.key_bytes()[before:at]
            check(read == [], "%s, %d busy loops: the break key, print 78, g and a held Return, then y: the NABU read %s before the y"
                  % (video or "default video", busy, None if read is None else " ".join("%02x" % b for b in read)))
            # a click on the debugger gives the line the keys
            before = len(run.key_bytes())
            run.click("debugger")
            check(run.run("print 79") and run.console_after("print 79")[:1] == ["79"],
                  "print 79 typed after a click on the debugger's window gave %s" % run.console_after("print 79"))
            read = run.sentinel(before, "x")
            check(read == [], "%s, %d busy loops: print 79 typed after a click on the debugger's window: the NABU read %s"
                  % (video or "default video", busy, None if read is None else " ".join("%02x" % b for b in read)))
            keep_screen("debugger_keyboard_owner")


def main():
    program, roms, npz = sys.argv[1:4]
    only = os.environ.get("VORN_TEST_CASE")
    cases = [(line_keeps_keys, "opengl", 0), (machine_takes_keys, "opengl", 0), (line_keeps_keys, None, 0),
             (machine_takes_keys, None, 0), (line_keeps_keys, "opengl", BUSY), (machine_takes_keys, "opengl", BUSY)]
    for case, video, busy in cases:
        if only and case.__name__ != only:
            continue
        print("case: %s, %s, %d busy loops" % (case.__name__, video or "default video", busy), flush=True)
        case(program, roms, npz, video, busy)


if __name__ == "__main__":
    run_checks(main)
