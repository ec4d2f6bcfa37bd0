#!/usr/bin/env python3
"""Names that are folders, links to folders, and links another user planted,
met by the configuration, a script's state and a WAV file through the
program itself: vorn runs the NABU PC headless for a second.

- The configuration's name (cfg/nabupc.cfg), a state's (a script's
  machine:save) and a WAV file's a folder with a file in it, or a link to
  such a folder: the run says the host's reason ("Is a directory") for the
  read and for the write, ends with the status of a lost file (11), the
  link stays the link, the folder keeps what it held, and nothing is made
  beside the name, not even for a moment (the opens under a tracer).
- As root and as uid 65534: a configuration reached through a link
  another user planted in a sticky folder every user may write (the
  configuration folder's link, and the file's own link in such a folder)
  is not read: a line says why, and what it names is not taken as
  settings; the runner's own such link is read.

The cases with links of other users need root; those as uid 65534 also
need the program to be reachable by that user: without either they are
skipped and said so.

Usage: folder_names_program_test.py VORN_PROGRAM ROMPATH

Every step waits for the program's end; the time limit only turns a hang
into a failure.
"""

import errno
import os
import shutil
import subprocess
import sys
import tempfile

from program_test_support import NOBODY, check, finish, run_checks

LIMIT = 60
IS_A_DIRECTORY = os.strerror(errno.EISDIR)
# a script's save of the state "x" at frame 20, then the end
SAVE = ('local n = 0\nemu.register_frame_done(function() n = n + 1\n'
        '  if n == 20 then manager.machine:save("x") end\n'
        '  if n == 40 then manager.machine:exit() end end)\n')
# what a configuration that is read but does not parse says
UNPARSED = "Error parsing XML configuration file"


def say(text):
    print(text, flush=True)


def traced():
    """strace's opens, written to the file given, where strace runs here."""
    try:
        ok = subprocess.run(["strace", "-qq", "-o", os.devnull, "true"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        ok = False
    return ok


def run(program, rompath, folder, extra, trace=None, who=()):
    args = list(who) + [program, "nabupc", "-rompath", rompath, "-video", "none", "-sound", "none", "-nothrottle",
            "-bitbanger", "/dev/null", "-seconds_to_run", "1", "-cfg_directory", "cfg", "-state_directory", "sta"] + extra
    if trace:
        args = ["strace", "-f", "-qq", "-e", "trace=openat,open,creat,mkdir,rename,renameat,renameat2", "-o", trace,
                "-E", "ASAN_OPTIONS=%s:detect_leaks=0" % os.environ.get("ASAN_OPTIONS", "")] + args
    return finish(subprocess.Popen(args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT), LIMIT)


def folder_with_a_file(path):
    os.makedirs(path)
    with open(os.path.join(path, "kept"), "w") as f:
        f.write("kept")


def held(folder):
    """What the folder holds: its names and the kept file's text."""
    try:
        with open(os.path.join(folder, "kept")) as f:
            return sorted(os.listdir(folder)), f.read()
    except OSError:
        return None


def folders(program, rompath):
    tracing = traced()
    if not tracing:
        say("SKIP: no strace here: what is made for a moment is not looked for")
    # what has the name, what it is named by on the command line, and the
    # line that says the write was refused
    kinds = [
        ("configuration", os.path.join("cfg", "nabupc.cfg"), [],
         ["Error opening configuration file nabupc.cfg (%s)" % IS_A_DIRECTORY,
          "Configuration file nabupc.cfg was not written: %s" % IS_A_DIRECTORY]),
        ("state", os.path.join("sta", "nabupc", "x.sta"), ["-autoboot_script", "save.lua"],
         ["Error: state %s was not saved: %s" % (os.path.join("nabupc", "x.sta"), IS_A_DIRECTORY)]),
        ("WAV file", "o.wav", ["-wavwrite", "o.wav"],
         ["Unable to create WAV file 'o.wav' (%s)" % IS_A_DIRECTORY]),
    ]
    for what, name, extra, lines in kinds:
        for linked in (False, True):
            case = "%s named by %s" % (what, "a link to a folder" if linked else "a folder")
            with tempfile.TemporaryDirectory() as folder:
                with open(os.path.join(folder, "save.lua"), "w") as f:
                    f.write(SAVE)
                os.makedirs(os.path.join(folder, "cfg"), exist_ok=True)
                path = os.path.join(folder, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                target = os.path.join(folder, "elsewhere") if linked else path
                folder_with_a_file(target)
                if linked:
                    os.symlink(os.path.relpath(target, os.path.dirname(path)), path)
                before = held(target)
                trace = os.path.join(folder, "trace") if tracing else None
                status, output = run(program, rompath, folder, extra, trace)
                say("%s: %s" % (case, status))
                check(status == 11 and all(line in output for line in lines),
                      "%s: status 11 and the host's reason said (%s): %s" % (case, status, output[-800:]))
                check(os.path.isdir(path) and (os.path.islink(path) == linked) and held(target) == before,
                      "%s: the name is as it was, the folder keeps what it held (%r)" % (case, held(target)))
                base = os.path.basename(name)
                left = sorted(n for n in os.listdir(os.path.dirname(path)) + os.listdir(target) if n.startswith(base + "."))
                made = []
                if trace:
                    with open(trace) as f:
                        made = [line.strip() for line in f if (base + ".") in line and "O_CREAT" in line]
                check(not left and not made, "%s: nothing is made beside the name (%r, %r)" % (case, left, made[:3]))


def plant_link(target, path, owner):
    """A link at path to target, owned by the given user."""
    os.symlink(target, path)
    os.lchown(path, owner, owner)


def planted_links(program, rompath, who=()):
    """The cases as root, or as uid 65534 (who, NOBODY)."""
    runner = 65534 if who else 0
    top = tempfile.mkdtemp()
    try:
        os.chmod(top, 0o777 if who else 0o755)
        own = os.path.join(top, "own")
        os.mkdir(own)
        os.chown(own, runner, runner)
        sticky = os.path.join(top, "sticky")
        os.mkdir(sticky)
        os.chmod(sticky, 0o1777)
        # what the planted links name: a file that, read, says so
        victim = os.path.join(own, "nabupc.cfg")
        cases = [
            # the configuration folder a link in the sticky folder
            ("a planted link as the configuration folder", os.path.join(sticky, "dl"), own, os.path.join(sticky, "dl")),
            # the file's own name a link in a sticky configuration folder
            ("a planted link as the configuration file", os.path.join(sticky, "nabupc.cfg"), victim, sticky),
        ]
        for what, link, target, configurations in cases:
            for planted in (True, False):
                with open(victim, "w") as f:
                    f.write("not a configuration")
                os.chown(victim, runner, runner)
                plant_link(target, link, 1234 if planted else runner)
                status, output = run(program, rompath, top, ["-cfg_directory", configurations], who=who)
                case = (what if planted else what.replace("a planted", "the runner's own")) + (" as uid 65534" if who else " as root")
                say("%s: %s" % (case, status))
                if planted:
                    check("Configuration file %s is not read: it is reached through a link that another user made"
                          % os.path.join(configurations, "nabupc.cfg") in output and "not followed" in output and UNPARSED not in output,
                          "%s: not read, and a line says why: %s" % (case, output[-800:]))
                    with open(victim) as f:
                        check(status == 11 and f.read() == "not a configuration",
                              "%s: status 11, the file it names as it was (%s)" % (case, status))
                else:
                    check(UNPARSED in output and "not followed" not in output,
                          "%s: read (the file it names does not parse): %s" % (case, output[-800:]))
                os.unlink(link)
    finally:
        shutil.rmtree(top)


def main():
    program, rompath = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    folders(program, rompath)
    if os.geteuid() != 0:
        say("SKIP: links of another user need root")
        return
    planted_links(program, rompath)
    reachable = subprocess.run(list(NOBODY) + ["test", "-x", program, "-a", "-x", rompath], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    if reachable:
        planted_links(program, rompath, NOBODY)
    else:
        say("SKIP: the program cannot be reached by uid 65534 here")


if __name__ == "__main__":
    run_checks(main)
