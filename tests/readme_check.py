#!/usr/bin/env python3
"""Every folder under src/ with more than five files has a README.md that
names each of its files.

A file is named by its whole name ("osdfile.cpp") or by a stem and ".*"
("osdfile.*" names osdfile.cpp and osdfile.h), not inside a longer name
("posixosdfile.cpp" does not name "osdfile.cpp").  Files are counted in the
folder itself, not in its subfolders; the README does not count.

Usage: readme_check.py SRC_DIR.  Prints one line per folder without a README
and per file its README does not name, and exits 1 if there is any.
readme_check.py --self-test runs the check over a small tree of its own.
"""

import fnmatch
import os
import re
import sys
import tempfile

# Families of files that a generator writes and that the README describes as
# one: (folder relative to src, file pattern).
# None today: a generator's output committed beside its maps (the uPD7810's
# tables) is named like any other file.
GENERATED = []

MIN_FILES = 6


def names(text, filename):
    """Whether the README text names the file, whole or as stem.*"""
    forms = [re.escape(filename)]
    parts = filename.split(".")
    for i in range(1, len(parts)):
        forms.append(re.escape(".".join(parts[:i]) + ".*"))
    pattern = r"(?<![A-Za-z0-9_./-])(?:%s)(?![A-Za-z0-9_])" % "|".join(forms)
    return re.search(pattern, text) is not None


def generated(folder, filename):
    return any(folder == f and fnmatch.fnmatch(filename, p) for f, p in GENERATED)


def check(src):
    faults = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        folder = os.path.relpath(root, src).replace(os.sep, "/")
        own = sorted(f for f in files if f != "README.md" and not f.startswith("."))
        if len(own) < MIN_FILES:
            continue
        readme = os.path.join(root, "README.md")
        if not os.path.isfile(readme):
            faults.append("src/%s has %d files and no README.md" % (folder, len(own)))
            continue
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        for name in own:
            if not generated(folder, name) and not names(text, name):
                faults.append("src/%s/README.md does not name %s" % (folder, name))
    return faults


def self_test():
    """The check over a tree whose faults are known: a folder of six files
    whose README misses one (and names another only inside a longer name),
    a folder of six without a README, and one of five, which needs none."""
    with tempfile.TemporaryDirectory() as src:
        def write(path, text=""):
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        for name in ("chip.cpp", "chip.h", "chipdasm.cpp", "chipdasm.h", "table.ipp", "notes.txt"):
            write("cpu/" + name)
        write("cpu/README.md", "| `chip.*` | the device |\n| `chipdasm.cpp` | the disassembler |\n"
              "the tables (`table.ipp`); see `oldnotes.txt`\n")
        for n in range(6):
            write("bare/f%d.cpp" % n)
        for n in range(5):
            write("small/f%d.cpp" % n)
        expected = [
            "src/bare has 6 files and no README.md",
            "src/cpu/README.md does not name chipdasm.h",
            "src/cpu/README.md does not name notes.txt",
        ]
        got = check(src)
        if got != expected:
            print("FAIL: the check found %r, not %r" % (got, expected))
            return 1
    print("the check finds what is missing")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print("usage: readme_check.py SRC_DIR", file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for line in faults:
        print(line)
    if faults:
        print("%d faults: name each file in its folder's README.md, as `name.cpp` or `stem.*`" % len(faults))
        return 1
    print("every folder's README names its files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
