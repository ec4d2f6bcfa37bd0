#!/usr/bin/env python3
"""Signals at every point of a run, in the program itself: vorn runs the
NABU PC headless for five emulated seconds with -wavwrite and no script,
and the test sends one signal, or two or three close together, at a moment
an event of the run chooses:

- early and late in the recording (the WAV file has grown so far),
- at the final snapshot, while the configuration files are written, and
  once the WAV file is closed: the machine has ended and the program is
  closing.

Whatever the moment, the run ends whole: status 0, the WAV file's lengths
those of its length and holding at least what it held when the signal
came, the configuration written, no temporary file left.  A second Ctrl+C
(or SIGQUIT) only hurries the exit; a third one may end the process at
once (status 3), which still leaves the WAV file's lengths right and no
temporary file.  Every moment and every set of signals comes in several
runs, so that the signals meet the machine's end, the configuration's
write and the file's close.

Then the exit at once inside the WAV file's completion, as on a loaded host
where the machine's thread loses the processor there: a tracer holds the
thread at its write of the lengths, before it (the write not yet made) or
after it (made, the thread not yet back), and the third Ctrl+C comes while
it is held.  The file's lengths are still those of its length: the exit at
once writes them itself when the completion has not, and never finds one
of the two written and the other not.  Many runs of each, a few at a time.

Usage: exit_status_program_test.py VORN_PROGRAM ROMPATH

Every step waits for an event (the WAV file's length or header, a file
that appears, a line of output); the time limit only turns a hang into a
failure.
"""

import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

from program_test_support import WAV_HEADER, check, run_checks, wait_until, wav_lengths

LIMIT = 60
SECONDS = 5
# the WAV data of the whole run: 48 kHz, two channels of 16 bits
WHOLE = SECONDS * 48000 * 4
HEADER = WAV_HEADER
REPEATS = 3

CAUGHT = {signal.SIGINT: "Caught Ctrl+C", signal.SIGQUIT: "Caught Ctrl+break", signal.SIGHUP: "Caught console close",
          signal.SIGTERM: "Caught shutdown"}


def file_length(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def closed(path):
    lengths = wav_lengths(path)
    return lengths is not None and lengths[1] != 0


# the moments: a name and what holds once it has come, given the folder
MOMENTS = [
    ("early in the recording", lambda folder: file_length(os.path.join(folder, "w.wav")) >= HEADER + WHOLE // 5),
    ("late in the recording", lambda folder: file_length(os.path.join(folder, "w.wav")) >= HEADER + WHOLE * 97 // 100),
    ("at the final snapshot", lambda folder: os.path.isdir(os.path.join(folder, "snap"))),
    ("as the configuration is written", lambda folder: os.path.exists(os.path.join(folder, "cfg", "default.cfg"))),
    ("once the configuration is written", lambda folder: os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg"))),
    ("once the WAV file is closed", lambda folder: closed(os.path.join(folder, "w.wav"))),
]

# the moments that come after the machine ended
AFTER_THE_END = ("once the configuration is written", "once the WAV file is closed")

SIGNALS = [
    (signal.SIGTERM,),
    (signal.SIGINT,),
    (signal.SIGQUIT,),
    (signal.SIGHUP,),
    (signal.SIGTERM, signal.SIGINT),
    (signal.SIGINT, signal.SIGINT),
    (signal.SIGQUIT, signal.SIGINT),
    (signal.SIGTERM, signal.SIGTERM),
    (signal.SIGINT, signal.SIGINT, signal.SIGINT),
]


class output_reader:
    """The program's output, read on a thread of its own as it comes."""

    def __init__(self, proc):
        self.text = ""
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.read, args=(proc,))
        self.thread.start()

    def read(self, proc):
        for chunk in iter(lambda: os.read(proc.stdout.fileno(), 4096), b""):
            with self.lock:
                self.text += chunk.decode(errors="replace")

    def holds(self, text, count):
        with self.lock:
            return self.text.count(text) >= count

    def end(self, proc):
        """Waits for the program's end (it is killed when it outlasts the
        limit): its exit status and all it wrote."""
        try:
            status = proc.wait(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            proc.kill()
            status = proc.wait()
        self.thread.join()
        return status, self.text


landed_after_the_end = []


def one_run(program, rompath, moment, signals, index):
    name, come = moment
    label = "%s %s, run %d" % (" then ".join(signal.Signals(sig).name for sig in signals), name, index)
    with tempfile.TemporaryDirectory() as folder:
        proc = subprocess.Popen([program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-noreadconfig",
                                 "-nothrottle", "-bitbanger", "/dev/null", "-seconds_to_run", str(SECONDS), "-wavwrite", "w.wav"],
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = output_reader(proc)
        wav = os.path.join(folder, "w.wav")
        sent = []
        recorded = 0
        if wait_until(proc, lambda: come(folder), LIMIT, 0.0005):
            recorded = file_length(wav) - HEADER
            # each further signal once the one before it is seen
            for sig in signals:
                before = sum(1 for s in sent if CAUGHT[s] == CAUGHT[sig])
                proc.send_signal(sig)
                sent.append(sig)
                if not wait_until(proc, lambda: output.holds(CAUGHT[sig], before + 1), LIMIT, 0.0005):
                    break
        status, text = output.end(proc)
        caught = any(line in text for line in CAUGHT.values())
        if caught and name in AFTER_THE_END:
            landed_after_the_end.append(label)

        at_once = "Caught Ctrl+C, exiting" in text
        check(status == 0 or (status == 3 and at_once and len(signals) == 3),
              "%s: the run ends with status 0, not %s: %s" % (label, status, text[-600:]))
        check(not any(f in text for f in ("did not take the exit request", "did not end after the exit request",
                                          "did not finish closing")),
              "%s: the exit stays within its bounds: %s" % (label, text[-600:]))
        lengths = wav_lengths(wav)
        check(lengths is not None and lengths[0] == lengths[2] - 8 and lengths[1] == lengths[2] - HEADER,
              "%s: the WAV file's lengths are those of its length: RIFF, data, file %s" % (label, lengths))
        check(lengths is not None and lengths[1] >= recorded,
              "%s: the WAV file keeps the %d bytes it had at the signal: %s" % (label, recorded, lengths))
        if not at_once:
            check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), "%s: the configuration is written" % label)
        leftovers = [os.path.join(top, f) for top, _, files in os.walk(folder) for f in files if f.endswith(".tmp")]
        check(not leftovers, "%s: no temporary file is left: %s" % (label, leftovers))


# The completion's runs: one emulated second, whose WAV file takes its
# header, one write of samples for every 20 ms of emulated sound (the
# sound's update period: 50), then the completion's write of the lengths
TRACED_SECONDS = 1
COMPLETION_WRITE = 1 + TRACED_SECONDS * 50 + 1
# how long the tracer holds the completion's write: the three Ctrl+C come
# within it on a loaded host (each after the line of the one before).  A
# hold that outlasts the exit's closing bound (1.8 s from the timed run's
# end) is given up by it: an exit at once too ("did not finish closing",
# status 10), which must leave the file as whole
HELD_MICROSECONDS = 600000
COMPLETION_RUNS = 12


def traced_program(tracer, program):
    """The process of the program under the tracer, once it runs the
    program (the tracer's own short-lived children are not it)."""
    try:
        with open("/proc/%d/task/%d/children" % (tracer, tracer)) as f:
            children = [int(child) for child in f.read().split()]
    except OSError:
        return []
    found = []
    for child in children:
        try:
            if os.path.samefile(os.readlink("/proc/%d/exe" % child), program):
                found.append(child)
        except OSError:
            pass
    return found


def held_completion_run(program, rompath, where, index, ended_at_once):
    label = "the third Ctrl+C while the WAV file's completion is held %s its write, run %d" % (where, index)
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "w.wav")
        delay = "delay_enter" if where == "before" else "delay_exit"
        # a sanitized build's leak check cannot run under a tracer: the
        # traced run goes without it (the variable means nothing to others)
        traced = ["strace", "-f", "-qq", "-o", "/dev/null", "-P", wav, "-e", "trace=pwrite64",
                  "-e", "inject=pwrite64:%s=%d:when=%d+" % (delay, HELD_MICROSECONDS, COMPLETION_WRITE),
                  "-E", "ASAN_OPTIONS=%s:detect_leaks=0" % os.environ.get("ASAN_OPTIONS", "")]
        proc = subprocess.Popen(traced + [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none",
                                          "-noreadconfig", "-nothrottle", "-bitbanger", "/dev/null",
                                          "-seconds_to_run", str(TRACED_SECONDS), "-wavwrite", "w.wav"],
                                cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = output_reader(proc)
        program_pid = []
        sent = 0
        # the machine has ended and written the configuration: what is left
        # is the files' close, the WAV file's completion among them
        if wait_until(proc, lambda: program_pid or program_pid.extend(traced_program(proc.pid, program)) or False, LIMIT, 0.001) \
                and wait_until(proc, lambda: os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), LIMIT, 0.0005):
            for count in (1, 2, 3):
                if count == 3 and where == "after":
                    # the lengths' write is made: the thread is held after it
                    if not wait_until(proc, lambda: (wav_lengths(wav) or (0,))[0] != 0, LIMIT, 0.0005):
                        break
                try:
                    os.kill(program_pid[0], signal.SIGINT)
                except ProcessLookupError:
                    break
                sent += 1
                if not wait_until(proc, lambda: output.holds("Caught Ctrl+C", count), LIMIT, 0.0005):
                    break
        status, text = output.end(proc)
        at_once = "Caught Ctrl+C, exiting" in text
        given_up = "did not finish closing" in text
        check(sent == 3 or given_up, "%s: the three Ctrl+C were sent (%d): %s" % (label, sent, text[-600:]))
        if at_once or given_up:
            ended_at_once.append(label)
        check(status == 0 or (status == 3 and at_once) or (status == 10 and given_up),
              "%s: the run ends with status 0, or at once with 3 after the third Ctrl+C or 10 at the closing bound, "
              "not %s: %s" % (label, status, text[-600:]))
        lengths = wav_lengths(wav)
        check(lengths is not None and lengths[0] == lengths[2] - 8 and lengths[1] == lengths[2] - HEADER
              and lengths[1] == TRACED_SECONDS * 48000 * 4,
              "%s: the WAV file's lengths are those of its length, the whole second: RIFF, data, file %s"
              % (label, lengths))
        leftovers = [os.path.join(top, f) for top, _, files in os.walk(folder) for f in files if f.endswith(".tmp")]
        check(not leftovers, "%s: no temporary file is left: %s" % (label, leftovers))


def held_completions(program, rompath):
    if subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"], stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode != 0:
        print("SKIP: no strace to hold the WAV file's completion")
        return
    for where in ("before", "after"):
        ended_at_once = []
        runs = list(range(COMPLETION_RUNS))
        slots = threading.Semaphore(4)

        def work(index):
            with slots:
                held_completion_run(program, rompath, where, index, ended_at_once)
        threads = [threading.Thread(target=work, args=(index,)) for index in runs]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        # the exit at once did come while the completion was held
        check(ended_at_once, "the exit at once came in some run held %s the completion's write" % where)
        print("held %s the completion's write: %d runs, %d ended at once" % (where, len(runs), len(ended_at_once)))


def main():
    program, rompath = sys.argv[1:3]
    held_completions(program, rompath)
    runs = [(moment, signals, index) for moment in MOMENTS for signals in SIGNALS for index in range(REPEATS)]
    slots = threading.Semaphore(4)

    def work(run):
        with slots:
            one_run(program, rompath, *run)
    threads = [threading.Thread(target=work, args=(run,)) for run in runs]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    # the signals did meet the program's close, not only the running machine
    check(landed_after_the_end, "a signal lands after the machine ended in some run")
    print("%d runs; a signal landed after the machine ended in %d" % (len(runs), len(landed_after_the_end)))


if __name__ == "__main__":
    run_checks(main)
