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

Usage: exit_status_program_test.py VORN_PROGRAM ROMPATH

Every step waits for an event (the WAV file's length or header, a file
that appears, a line of output); the time limit only turns a hang into a
failure.
"""

import os
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

from program_test_support import check, run_checks, wait_until

LIMIT = 60
SECONDS = 5
# the WAV data of the whole run: 48 kHz, two channels of 16 bits
WHOLE = SECONDS * 48000 * 4
HEADER = 44
REPEATS = 3

CAUGHT = {signal.SIGINT: "Caught Ctrl+C", signal.SIGQUIT: "Caught Ctrl+break", signal.SIGHUP: "Caught console close",
          signal.SIGTERM: "Caught shutdown"}


def file_length(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def wav_lengths(path):
    """The RIFF and data lengths of the header, and the file's length."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if len(data) < HEADER or data[:4] != b"RIFF" or data[36:40] != b"data":
        return None
    return struct.unpack("<I", data[4:8])[0], struct.unpack("<I", data[40:44])[0], len(data)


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
        try:
            status = proc.wait(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            proc.kill()
            status = proc.wait()
        output.thread.join()
        text = output.text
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


def main():
    program, rompath = sys.argv[1:3]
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
