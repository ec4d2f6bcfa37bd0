#!/usr/bin/env python3
"""Where the keys typed into the real program's window go while its ImGui
debugger is shown: to the debugger's command line or to the NABU PC's
keyboard, never to both.  The NABU PC starts under "-debug", stopped at its
first instruction; a read tap on the keyboard's data port (I/O 0x90) prints
every byte the NABU reads there.
- At a stop the line takes the keys, and while the machine runs it keeps
  them: "print 77" typed then runs and the NABU reads none of it; nor the
  Return of the "g" that ran it, held as a person holds it (150 ms).
- A click on the machine's screen hands the keys to the machine: a letter
  typed with the click reaches the NABU once, and "exit" and Return typed
  then reach the NABU and run no command (the program does not end).
- The break key stops the machine from there, and a command typed at the
  stop runs; the "g" that runs it again gives the keys back to the machine
  without its Return: a letter typed once it runs reaches the NABU once.
- A click on the debugger's window hands the keys back to the line:
  "print 79" and Return typed with the click run once, and the NABU reads
  none of it.
- Keys typed after the one that runs the machine, in the same pass over
  the host's events: at the first stop "g", Return, "print 81" and keypad
  Enter both run, and the NABU reads none of it; at a stop after the
  machine had the keys "g", Return and a letter: the NABU reads the letter
  once and not the Return.
A key typed with a click is taken in the same pass over the host's events
as the click, where the keys change hands: the program is held (SIGSTOP)
while the click and the keys are made, until the X server has delivered the
last key to the window (a listener of the test's own sees it), as a loaded
host or a quick hand gives them.  Each key is typed once; each letter that
reaches the NABU is read exactly once.  Each step that says the NABU read
nothing ends with such a click on the machine's screen and a letter: the
bytes read before that letter's are the ones checked.  The cases run with
-video opengl and with the default video (no -video, no -debugger), and
beside busy loops on every core.

Usage (under tests/osd/sdl/xvfb_test.sh):
    debugger_keyboard_owner_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The test waits for the program's lines and the X server's events, never for
a time; the time limits only turn a hang into a failure.
"""

import contextlib
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "program"))
from program_test_support import NABU_PORT_SCRIPT, busy_beside, check, geometry, keep_screen, run_checks  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "sdl"))
from x_key_listener import key_listener  # noqa: E402

sys.path.insert(0, os.path.dirname(__file__))
from debugger_run_keys_program_test import LIMIT, STATE_SCRIPT, session, stopped_in_debugger, type_keys, xdo  # noqa: E402

BUSY = 2 * (os.cpu_count() or 1)

# the debugger's main window opens at (60, 60) of the window: its title bar
# is the debugger's, the lower right of the window the machine's screen
DEBUGGER_AT = (300, 68)
# the program's periodic lines (one a frame, after its pass over the host's
# events) after it is let go before a key that confirms a step is typed: by
# then it has taken the click and the keys typed with it, and the confirming
# key comes in a pass of its own; the key typed with the click must be read
# before it
PASSED_AFTER = 2


def hex_bytes(read):
    """The key codes read, for a failure's message."""
    if read is None:
        return "nothing (the key waited for never came)"
    return " ".join("%02x" % b for b in read) if read else "nothing"


class keyboard_session(session):
    def __init__(self, output, window, proc):
        super().__init__(output)
        self.window = window
        self.proc = proc
        self.listener = key_listener(window)

    def break_key(self):
        """The break key pressed while the machine runs, and the stop it
        makes waited for."""
        after = self.state_count()
        xdo("key", "grave")
        self.wait_state("stop", after)

    def key_bytes(self):
        """The key codes the NABU read, in order: bytes below 0x80 (the
        keyboard's status and joystick bytes are above)."""
        with self.output.news:
            lines = list(self.output.lines)
        codes = [int(line.split()[1], 16) for line in lines if line.startswith("port ")]
        return [code for code in codes if code < 0x80]

    def click_and_type(self, where, text, then_return=False):
        """A click into the window ("machine" or "debugger") and the text
        typed right after it (and Return), all taken in one pass over the
        program's events: the program is held until the X server has
        delivered the last key's release to the window.  The count of key
        codes the NABU had read before."""
        if where == "machine":
            _, _, width, height = geometry(self.window)
            x, y = width * 3 // 4, height * 7 // 8
        else:
            x, y = DEBUGGER_AT
        def make():
            xdo("mousemove", "--window", self.window, str(x), str(y), "click", "1")
            type_keys(text)
            if then_return:
                xdo("key", "Return")
        return self.in_one_pass(make, "Return" if then_return else text[-1], "a click on the %s and %s typed" % (where, text))

    def in_one_pass(self, make, last, what):
        """make() run while the program is held, until the X server has
        delivered the release of the last key (by its xdotool name) to the
        window, so that the program takes all it made in one pass over its
        events; then PASSED_AFTER periodic lines.  The count of key codes
        the NABU had read before."""
        before = len(self.key_bytes())
        mark = self.listener.mark()
        os.kill(self.proc.pid, signal.SIGSTOP)
        try:
            make()
            deadline = time.monotonic() + LIMIT
            delivered = self.listener.delivered(mark, last, LIMIT)
            while delivered.startswith("not delivered") and time.monotonic() < deadline:
                delivered = self.listener.delivered(mark, last, LIMIT)
            check(delivered == "delivered", "%s: %s" % (what, delivered))
        finally:
            os.kill(self.proc.pid, signal.SIGCONT)
        self.frames_pass()
        return before

    def frames_pass(self):
        """Waits for PASSED_AFTER periodic lines more."""
        target = self.state_count() + PASSED_AFTER
        check(self.output._wait(lambda: self.state_count() >= target, LIMIT), "the program's frames stopped")

    def read_since(self, before, text):
        """The key codes read after the first `before`, once the last of
        text's characters has come; None when it never comes."""
        last = ord(text[-1])
        def came():
            return last in self.key_bytes()[before:]
        if not self.output._wait(came, LIMIT):
            return None
        return self.key_bytes()[before:]

    def letter_to_machine(self, letter, confirm, before=None):
        """A click on the machine's screen with the letter typed in the
        same pass, then the confirming letter typed: the key codes read
        after the first `before` (those before the click when None) up to
        the confirming letter's, which is waited for; None when it never
        comes."""
        clicked = self.click_and_type("machine", letter)
        before = clicked if before is None else before
        type_keys(confirm)
        read = self.read_since(clicked, confirm)
        return None if read is None else self.key_bytes()[before:clicked] + read[:read.index(ord(confirm))]

    def held_return(self):
        """Return held as a person holds it."""
        xdo("keydown", "Return")
        xdo("sleep", "0.15")
        xdo("keyup", "Return")


@contextlib.contextmanager
def debugger(program, roms, npz, typed, video, letters):
    """The program stopped in the debugger, its window focused; at the end,
    its status, the commands the console echoed, and each of the letters
    read by the NABU exactly once."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "script.lua"), "w") as f:
            f.write(STATE_SCRIPT + NABU_PORT_SCRIPT)
        chosen = ["-video", video, "-debugger", "imgui"] if video else []
        proc = subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-npz", npz, "-debug"] + chosen
                                + ["-window", "-sound", "none", "-autoboot_script", "script.lua", "-noreadconfig"],
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        runs = []

        def ended(reached, text):
            check("Exited via the debugger" not in text, "a line typed to the machine ended the program through the debugger")
            if reached and runs:
                read = runs[0].key_bytes()
                for letter in letters:
                    check(read.count(ord(letter)) == 1, "%s: the NABU read %s %d times, not once (it read %s)"
                          % (video or "default video", letter, read.count(ord(letter)), hex_bytes(read)))
            if runs:
                runs[0].listener.stop()

        def make_session(output, window):
            runs.append(keyboard_session(output, window, proc))
            return runs[0]

        with stopped_in_debugger(proc, make_session, typed, ended) as run:
            yield run


def line_keeps_keys(program, roms, npz, video, busy):
    """"g" and a held Return at the stop, "print 77" while the machine
    runs: the commands run, the NABU reads none of their keys."""
    typed = ["g", "print 77"]
    with debugger(program, roms, npz, typed, video, "za") as run:
        with busy_beside(busy):
            after = run.state_count()
            type_keys("g")
            run.held_return()
            run.wait_state("run", after)
            check(run.run("print 77") and run.console_after("print 77")[:1] == ["77"],
                  "print 77 typed while the machine runs gave %s" % run.console_after("print 77"))
            read = run.letter_to_machine("z", "a", 0)
            check(read == [ord("z")], "%s, %d busy loops: the g, its held Return and print 77 typed into the command line, then z typed with a click on the machine's screen and a: the NABU read %s before the a, not z alone"
                  % (video or "default video", busy, hex_bytes(read)))


def machine_takes_keys(program, roms, npz, video, busy):
    """F5, a click on the machine's screen with a letter, "exit" and
    Return: the NABU reads them and the program runs on; the break key, a
    command at the stop, "g" with a held Return, a letter for the machine;
    a click on the debugger with a command for it."""
    typed = ["print 78", "g", "print 79", "print 80"]
    with debugger(program, roms, npz, typed, video, "qwyubn") as run:
        with busy_beside(busy):
            run.running()
            read = run.letter_to_machine("q", "w")
            check(read == [ord("q")], "%s, %d busy loops: q typed with a click on the machine's screen, then w: the NABU read %s before the w, not q alone"
                  % (video or "default video", busy, hex_bytes(read)))
            if read is None:
                return
            before = len(run.key_bytes())
            type_keys("exit")
            xdo("key", "Return")
            read = run.read_since(before, "\r")
            check(read == [ord(c) for c in "exit\r"], "%s, %d busy loops: \"exit\" and Return typed after a click on the machine's screen: the NABU read %s"
                  % (video or "default video", busy, hex_bytes(read)))
            if read is None:
                return
            # the break key from the machine's keys
            run.break_key()
            check(run.run("print 78") and run.console_after("print 78")[:1] == ["78"],
                  "print 78 typed at the break key's stop gave %s" % run.console_after("print 78"))
            # the run command's Return stays the debugger's; the keys go back
            # to the machine
            before = len(run.key_bytes())
            after = run.state_count()
            type_keys("g")
            run.held_return()
            run.wait_state("run", after)
            type_keys("y")
            run.frames_pass()
            type_keys("u")
            read = run.read_since(before, "u")
            read = None if read is None else read[:read.index(ord("u"))]
            check(read == [ord("y")], "%s, %d busy loops: the break key, print 78, g and a held Return, then y and u: the NABU read %s before the u, not y alone"
                  % (video or "default video", busy, hex_bytes(read)))
            # a click on the debugger gives the line the keys, and the
            # command typed with it runs, before one typed after
            before = run.click_and_type("debugger", "print 79", then_return=True)
            check(run.run("print 80") and run.console_after("print 80")[:1] == ["80"],
                  "print 80 typed after a click on the debugger's window gave %s" % run.console_after("print 80"))
            check(run.console_after("print 79")[:1] == ["79"],
                  "print 79 typed with a click on the debugger's window gave %s" % run.console_after("print 79"))
            read = run.letter_to_machine("b", "n", before)
            check(read == [ord("b")], "%s, %d busy loops: print 79 typed with a click on the debugger's window, print 80, then b typed with a click on the machine's screen and n: the NABU read %s before the n, not b alone"
                  % (video or "default video", busy, hex_bytes(read)))
            keep_screen("debugger_keyboard_owner")


def run_and_letter_in_one_pass(program, roms, npz, video, busy):
    """At the first stop, where the line has the keys and keeps them as
    the machine runs, "g", Return, "print 81" and keypad Enter typed in one
    pass over the program's events: both commands run, and the NABU reads
    none of it.  Then the keys given to the machine (a click on its
    screen), the break key; at the stop "g", Return and a letter typed in
    one pass: the machine runs, and the NABU reads the letter once and not
    the Return, as for a letter typed once it runs."""
    typed = ["g", "print 81", "g"]
    with debugger(program, roms, npz, typed, video, "qk") as run:
        with busy_beside(busy):
            def to_line():
                type_keys("g")
                xdo("key", "Return")
                type_keys("print 81")
                xdo("key", "KP_Enter")
            before = run.in_one_pass(to_line, "KP_Enter", "g, Return, print 81 and keypad Enter typed at the first stop")
            check(run.ran("print 81") and run.console_after("print 81")[:1] == ["81"],
                  "print 81 typed after g and Return in one pass gave %s" % run.console_after("print 81"))
            read = run.letter_to_machine("q", "w", before)
            check(read == [ord("q")], "%s, %d busy loops: g, Return, print 81 and keypad Enter typed at the stop in one pass, then q typed with a click on the machine's screen, then w: the NABU read %s before the w, not q alone"
                  % (video or "default video", busy, hex_bytes(read)))
            if read is None:
                return
            run.break_key()

            def make():
                type_keys("g")
                xdo("key", "Return")
                type_keys("k")
            after = run.state_count()
            before = run.in_one_pass(make, "k", "g, Return and k typed at the stop")
            run.wait_state("run", after)
            type_keys("j")
            read = run.read_since(before, "j")
            read = None if read is None else read[:read.index(ord("j"))]
            check(read == [ord("k")], "%s, %d busy loops: the break key, then g, Return and k typed in one pass over the events, then j: the NABU read %s before the j, not k alone"
                  % (video or "default video", busy, hex_bytes(read)))


def main():
    program, roms, npz = sys.argv[1:4]
    only = os.environ.get("VORN_TEST_CASE")
    cases = [(line_keeps_keys, "opengl", 0), (machine_takes_keys, "opengl", 0), (line_keeps_keys, None, 0),
             (machine_takes_keys, None, 0), (run_and_letter_in_one_pass, "opengl", 0), (run_and_letter_in_one_pass, None, 0),
             (line_keeps_keys, "opengl", BUSY), (machine_takes_keys, "opengl", BUSY), (run_and_letter_in_one_pass, "opengl", BUSY)]
    for case, video, busy in cases:
        if only and case.__name__ != only:
            continue
        print("case: %s, %s, %d busy loops" % (case.__name__, video or "default video", busy), flush=True)
        case(program, roms, npz, video, busy)


if __name__ == "__main__":
    run_checks(main)
