#!/usr/bin/env python3
"""Configuration, NVRAM and state files that are not regular files, or are
longer than any the program writes, met as a user meets them: vorn runs
the NABU PC headless for a second with such a file where it reads one.

- A configuration file that is a link to /dev/zero or /dev/urandom, a FIFO
  nobody writes, a socket, or a regular file longer than any
  configuration: the run says that it is not read and why, and ends by
  itself.  The regular file is kept as nabupc.cfg.bad, untouched, and the
  settings go to a new regular nabupc.cfg (status 0); a link to a
  character device stays and the settings are written into the device
  (status 0); the FIFO and the socket stay as they were, nothing is
  written over or beside them, and a line says the settings were not
  written (status 11).
- A configuration file linked to /dev/null, a user's way to keep no
  settings: no line about it at all, status 0, the link stays; one linked
  to /dev/full says that the settings were not written and why (status
  11).
- The NVRAM contents of a printer port's chess board (-centronics
  smartboard) a link to /dev/zero or a FIFO: the run says that the file is
  not a regular file and ends with status 0.
- A state to load at start (-state) a link to /dev/zero, a FIFO, or a
  regular file longer than any state of the system: the run says that the
  state was not loaded and why, and ends with status 0.

Usage: stored_files_program_test.py VORN_PROGRAM ROMPATH

Every step waits for the program's end; the time limit only turns a hang
into a failure.
"""

import errno
import os
import socket
import stat
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from program_test_support import check, finish, run_checks

LIMIT = 20
STEP = 0

# a configuration file far longer than one the program writes (4 MiB is the
# most read) and a state far longer than the system's (its memory is some
# hundred kilobytes)
LONG_CONFIGURATION = 5 * 1024 * 1024
LONG_STATE = 64 * 1024 * 1024


def say(text):
    global STEP
    STEP += 1
    print("step %d: %s" % (STEP, text), flush=True)


def run(program, rompath, folder, extra):
    args = [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-nothrottle",
            "-bitbanger", "/dev/null", "-seconds_to_run", "1", "-cfg_directory", "cfg",
            "-nvram_directory", "nvram", "-state_directory", "sta"] + extra
    return finish(subprocess.Popen(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT), LIMIT)


DEVICES = ("/dev/zero", "/dev/urandom", "/dev/null", "/dev/full")


def make(kind, path):
    """Puts a file of the kind at the path: its description when kept."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if kind in DEVICES:
        os.symlink(kind, path)
    elif kind == "FIFO":
        os.mkfifo(path)
    elif kind == "socket":
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as bound:
            bound.bind(path)
    else:
        # a long regular file of nothing but zeros, made without writing them
        with open(path, "wb") as f:
            f.truncate(kind)


def is_kept(kind, path):
    """Whether the path holds the file of the kind, as it was made."""
    try:
        if kind in DEVICES:
            return os.path.islink(path) and os.readlink(path) == kind
        mode = os.lstat(path).st_mode
        if kind == "FIFO":
            return stat.S_ISFIFO(mode)
        if kind == "socket":
            return stat.S_ISSOCK(mode)
        return stat.S_ISREG(mode) and os.path.getsize(path) == kind
    except OSError:
        return False


def whole_configuration(path):
    try:
        if not stat.S_ISREG(os.lstat(path).st_mode):
            return False
        root = ElementTree.parse(path).getroot()
        return root.tag == "vornconfig" and root.find("system") is not None
    except (OSError, ElementTree.ParseError):
        return False


def reason(kind):
    if isinstance(kind, int):
        return "bytes long"
    # a socket cannot be opened as a file at all
    return "No such device or address" if kind == "socket" else "it is not a regular file"


def configurations(program, rompath):
    for kind in ("/dev/zero", "/dev/urandom", "/dev/null", "/dev/full", "FIFO", "socket", LONG_CONFIGURATION):
        what = "configuration %s" % kind
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "cfg", "nabupc.cfg")
            make(kind, path)
            status, output = run(program, rompath, folder, [])
            say("%s: the run ended (%s)" % (what, status))
            left = sorted(n for n in os.listdir(os.path.dirname(path)) if n.startswith("nabupc.cfg."))
            if kind == "/dev/null":
                check(status == 0 and "nabupc.cfg" not in output,
                      "%s: status 0 and no line about the configuration (%s): %s" % (what, status, output[-800:]))
                check(is_kept(kind, path) and not left, "%s: nabupc.cfg is the link as it was, nothing beside it (%r)" % (what, left))
                continue
            if kind == "socket":
                check("Error opening configuration file nabupc.cfg (%s)" % reason(kind) in output,
                      "%s: a line says that it is not read and why: %s" % (what, output[-800:]))
            else:
                check("Configuration file %s is not read: " % os.path.join("cfg", "nabupc.cfg") in output and reason(kind) in output,
                      "%s: a line says that it is not read and why: %s" % (what, output[-800:]))
            if isinstance(kind, int):
                check(status == 0, "%s: the run ends by itself with status 0, not %s: %s" % (what, status, output[-800:]))
                check(whole_configuration(path), "%s: nabupc.cfg is a new regular configuration file" % what)
                check(is_kept(kind, path + ".bad"), "%s: what was there is kept as nabupc.cfg.bad, as it was" % what)
                continue
            check(is_kept(kind, path) and not left, "%s: nabupc.cfg is the node as it was, nothing beside it (%r)" % (what, left))
            if kind == "/dev/full":
                check(status == 11 and "Configuration file nabupc.cfg was not written: %s" % os.strerror(errno.ENOSPC) in output,
                      "%s: status 11 and a line says the settings were not written and why (%s): %s" % (what, status, output[-800:]))
            elif kind in DEVICES:
                # a character device is written into, as every output is
                check(status == 0 and "was not written" not in output,
                      "%s: the settings are written into the device, status 0, not %s: %s" % (what, status, output[-800:]))
            else:
                # refused before anything is made: the line names the file
                # as the other lines of a configuration that could not be
                # made do
                check(status == 11, "%s: the run ends by itself with the status of a lost file, 11, not %s: %s" % (what, status, output[-800:]))
                check("Configuration file nabupc.cfg was not written: what has that name is not a regular file" in output and "is left as it is" in output,
                      "%s: a line says that the settings were not written and that the node is left as it is: %s" % (what, output[-800:]))


def nvram(program, rompath):
    for kind in ("/dev/zero", "FIFO"):
        what = "NVRAM %s" % kind
        with tempfile.TemporaryDirectory() as folder:
            make(kind, os.path.join(folder, "nvram", "nabupc", "centronics_smartboard_smartboard_board"))
            status, output = run(program, rompath, folder, ["-centronics", "smartboard"])
            say("%s: the run ended (%s)" % (what, status))
            check(status == 0, "%s: the run ends by itself with status 0, not %s: %s" % (what, status, output[-800:]))
            check("Error reading NVRAM file" in output and "it is not a regular file" in output,
                  "%s: a line says that it is not read and why: %s" % (what, output[-800:]))


def states(program, rompath):
    for kind in ("/dev/zero", "FIFO", LONG_STATE):
        what = "state %s" % kind
        with tempfile.TemporaryDirectory() as folder:
            make(kind, os.path.join(folder, "sta", "nabupc", "s.sta"))
            status, output = run(program, rompath, folder, ["-state", "s"])
            say("%s: the run ended (%s)" % (what, status))
            check(status == 0, "%s: the run ends by itself with status 0, not %s: %s" % (what, status, output[-800:]))
            check("Error: state nabupc/s.sta was not loaded: " in output and reason(kind) in output,
                  "%s: a line says that it was not loaded and why: %s" % (what, output[-800:]))


def main():
    program, rompath = sys.argv[1:3]
    configurations(program, rompath)
    nvram(program, rompath)
    states(program, rompath)


if __name__ == "__main__":
    run_checks(main)
