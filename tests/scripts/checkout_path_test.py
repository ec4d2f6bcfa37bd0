#!/usr/bin/env python3
"""The configuration does not depend on where the checkout lies: a copy of
the tree (its files linked, not copied) under a folder named "windows", and
under "posix/windows", configures as a copy elsewhere does, with the same
programs and the same sources in each of them.

Usage: checkout_path_test.py SOURCE_DIR CMAKE GENERATOR

The configure runs end on their own; the time limit only turns a hang into a
failure.
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "osd", "program"))
from program_test_support import check, run_checks  # noqa: E402

LIMIT = 240
# what the tree holds besides its sources: build folders and version control
SKIPPED = re.compile(r"^(build.*|\.git)$")
BUILD_TYPE = "RelWithDebInfo"


def mirror(source, target):
    """The tree's folders made again under target, each file a link to its own."""
    for folder, folders, files in os.walk(source):
        relative = os.path.relpath(folder, source)
        if relative == ".":
            folders[:] = [f for f in folders if not SKIPPED.match(f)]
        os.makedirs(os.path.join(target, relative), exist_ok=True)
        for name in files:
            os.symlink(os.path.join(folder, name), os.path.join(target, relative, name))


def configure(cmake, generator, tree, build):
    """The configure's exit status and output, and the build's sources by program."""
    run = subprocess.run([cmake, "-S", tree, "-B", build, "-G", generator, "-DCMAKE_BUILD_TYPE=" + BUILD_TYPE], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=LIMIT)
    sources = {}
    if run.returncode == 0:
        # every compile line of build.ninja, "build <object>: <rule> <source>",
        # where the rule names the program ("CXX_COMPILER__vorn_osd_<type>")
        with open(os.path.join(build, "build.ninja")) as f:
            for line in f:
                m = re.match(r"build \S+: (?:CXX|C)_COMPILER__(\S+) (\S+)", line)
                if m:
                    sources.setdefault(m.group(1), set()).add(os.path.relpath(m.group(2), tree))
    return run.returncode, run.stdout.decode(errors="replace"), sources


def main():
    source, cmake, generator = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        plain = os.path.join(folder, "plain")
        mirror(source, os.path.join(plain, "vorn"))
        status, output, expected = configure(cmake, generator, os.path.join(plain, "vorn"), os.path.join(plain, "build"))
        if not check(status == 0, "the copy configures: %s" % output[-1500:]):
            return
        osd = expected.get("vorn_osd_" + BUILD_TYPE, set())
        check(any(s.startswith("src/osd/base/posix/") for s in osd), "the host basics' own platform folder is built: %s" % sorted(osd))
        check(not any("/windows/" in s for program in expected.values() for s in program),
              "no Windows folder of the tree is built")
        for parent in ("windows", os.path.join("posix", "windows")):
            tree = os.path.join(folder, parent, "vorn")
            mirror(source, tree)
            status, output, sources = configure(cmake, generator, tree, os.path.join(folder, parent, "build"))
            if check(status == 0, "a checkout under %s/ configures: %s" % (parent, output[-1500:])):
                check(sources == expected, "a checkout under %s/ builds the same: programs %s, sources differing %s" % (
                    parent, sorted(set(sources) ^ set(expected)),
                    sorted({s for p in set(sources) | set(expected) for s in sources.get(p, set()) ^ expected.get(p, set())})[:20]))


run_checks(main)
