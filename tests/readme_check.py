#!/usr/bin/env python3
"""Every folder under src/ with more than five files has a README.md that
names each of its files, and every identifier a README names exists in code.

A file is named by its whole name ("osdfile.cpp") or by a stem and ".*"
("osdfile.*" names osdfile.cpp and osdfile.h), not inside a longer name
("posixosdfile.cpp" does not name "osdfile.cpp").  Files are counted in the
folder itself, not in its subfolders; the README does not count.

An identifier is backticked text of C++ shape: a name or a qualified name
(`device_debug`, `util::string_format`), possibly followed by template
arguments, an argument list or a subscript (`read_data(offset, mask)`,
`m_REGS[n]`), whose names are then the ones looked up.  Other backticked text
(`-bench`, `vorn.ini`, `osd/base/`, `emu.item()`, `bp 0c`) is not an
identifier, nor is a piece of longer names: one that begins with a single
underscore and a lower-case letter or ends with an underscore (`_info`
after `vorn_frontend`, `make_`).  It is defined when each of its names appears as a whole word in
a code file of the tree (C++, CMake, Python, Lua, shell or assembler source)
outside that file's comments (string literals count, since options and
commands are defined by the text they are given as), or is the stem of a
file of the tree (a program built from bench_z80.cpp is `bench_z80`).  Every
README.md of the tree is read, the tree being the folder SRC_DIR sits in.
Names that are not in code and still belong in a guide are in ALLOWED with
their reason.

Usage: readme_check.py SRC_DIR.  Prints one line per folder without a README,
per file its README does not name and per identifier defined nowhere, and
exits 1 if there is any.  readme_check.py --self-test runs the check over a
small tree of its own.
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

# Names a README may give in backticks that no code file of the tree has as a
# word: {name: why it is not in code}.
ALLOWED = {
    "vorn_emu_check": "the build names each layer's check program after the layer (${layer}_check)",
}

# Where a word counts as defined, and how each kind of file writes comments.
C_FAMILY = (".h", ".hpp", ".cpp", ".ipp", ".c", ".inc")
HASH_COMMENTS = (".cmake", ".py", ".sh")
CODE_FILES = C_FAMILY + HASH_COMMENTS + (".lua", ".asm")

WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
C_COMMENT_OR_LITERAL = re.compile(
    r"//[^\n]*|/\*.*?\*/" r'|"(?:\\.|[^"\\\n])*"' r"|'(?:\\.|[^'\\\n])*'", re.S)
LINE_COMMENT = {".lua": re.compile(r"--[^\n]*"), ".asm": re.compile(r";[^\n]*")}
HASH_COMMENT = re.compile(r"#[^\n]*")

# A code span, which may run over a line break, and the C++ shape of an
# identifier in one: a qualified name, then optionally template arguments, an
# argument list and a subscript, each without nesting of its own kind.
CODE_SPAN = re.compile(r"`([^`]+)`")
NAME_PIECE = re.compile(r"_[a-z0-9][A-Za-z0-9_]*|[A-Za-z0-9_]*_")
IDENTIFIER = re.compile(
    r"(?P<name>(?:[A-Za-z_][A-Za-z0-9_]*::)*~?[A-Za-z_][A-Za-z0-9_]*)"
    r"(?:<[^<>]*>)?(?:\([^()]*\))?(?:\[[^\[\]]*\])?")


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


def code_words(text, filename):
    """The words of a code file outside its comments."""
    ext = os.path.splitext(filename)[1]
    if ext in C_FAMILY:
        text = C_COMMENT_OR_LITERAL.sub(lambda m: " " if m.group(0)[0] == "/" else m.group(0), text)
    elif ext in HASH_COMMENTS or filename == "CMakeLists.txt":
        text = HASH_COMMENT.sub(" ", text)
    elif ext in LINE_COMMENT:
        text = LINE_COMMENT[ext].sub(" ", text)
    return WORD.findall(text)


def walk_tree(tree):
    """The tree's READMEs and the words its files define: the words of its
    code and the stems of its file names.  Build folders (build, build-win...)
    and hidden ones are not part of the tree."""
    readmes = []
    words = set()
    for root, dirs, files in os.walk(tree):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        for name in sorted(files):
            path = os.path.join(root, name)
            words.add(name.split(".")[0])
            if name == "README.md":
                readmes.append(path)
            elif name.endswith(CODE_FILES) or name == "CMakeLists.txt":
                with open(path, encoding="utf-8", errors="replace") as f:
                    words.update(code_words(f.read(), name))
    return readmes, words


def identifiers(text):
    """(line, identifier, its names) for each code span of C++ shape."""
    for m in CODE_SPAN.finditer(text):
        span = m.group(1).strip()
        shape = IDENTIFIER.fullmatch(span)
        if shape and not NAME_PIECE.fullmatch(span):
            line = text.count("\n", 0, m.start()) + 1
            yield line, span, [part.lstrip("~") for part in shape.group("name").split("::")]


def check_identifiers(tree, allowed=ALLOWED):
    faults = []
    readmes, words = walk_tree(tree)
    for readme in readmes:
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        where = os.path.relpath(readme, tree).replace(os.sep, "/")
        for line, span, parts in identifiers(text):
            missing = [p for p in parts if p not in words and p not in allowed]
            if missing:
                faults.append("%s:%d: `%s` names %s, which no code file defines"
                              % (where, line, span, ", ".join(missing)))
    return faults


def self_test():
    """The checks over a tree whose faults are known.  Files: a folder of six
    whose README misses one (and names another only inside a longer name), a
    folder of six without a README, and one of five, which needs none.
    Identifiers: a README naming some that code defines or a file is named
    after, one written only in a comment, one only in a build folder, one
    nowhere but allowed, and text that is not an identifier or is a piece of
    longer names."""
    with tempfile.TemporaryDirectory() as tree:
        src = os.path.join(tree, "src")

        def write(path, text=""):
            full = os.path.join(tree, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        for name in ("chip.cpp", "chip.h", "chipdasm.cpp", "chipdasm.h", "table.ipp", "notes.txt"):
            write("src/cpu/" + name)
        write("src/cpu/chip.h", "namespace dev {\n// chip_pending_irq is counted below\n"
              "class chip_device { void run_cycles(int n); int m_regs[8]; };\n/* chip_old_hook\n*/ }\n")
        write("src/cpu/chip.cpp", 'static const char *const options[] = { "warp_speed" };\n')
        write("tests/cpu/test_chip.py", "def run_chip_program(): pass  # chip_trace_hook\n")
        write("benchmarks/bench_chip.cpp")
        write("build/cpu/chip_gen.cpp", "int chip_built_table;\n")
        write("src/cpu/README.md", "| `chip.*` | the device |\n| `chipdasm.cpp` | the disassembler |\n"
              "the tables (`table.ipp`); see `oldnotes.txt`\n"
              "`dev::chip_device` runs `run_cycles(n)` over `m_regs[2]`, keeps\n"
              "`chip_pending_irq` and `chip_old_hook`, the `warp_speed` option, `-warp`,\n"
              "`run_chip_program()`, `chip_trace_hook`, `chip.resume()`, `bp 0c`, `0x1f`,\n"
              "`#include\n\"chip.h\"`, `chip_built_table`, `dev::chip_gone`, `CHIP_DATASHEET`,\n"
              "`bench_chip`, `chip_` and `_irq_gone` (pieces), `__chip_gone`\n")
        for n in range(6):
            write("src/bare/f%d.cpp" % n)
        for n in range(5):
            write("src/small/f%d.cpp" % n)
        expected = [
            "src/bare has 6 files and no README.md",
            "src/cpu/README.md does not name chipdasm.h",
            "src/cpu/README.md does not name notes.txt",
        ]
        got = check(src)
        if got != expected:
            print("FAIL: the file check found %r, not %r" % (got, expected))
            return 1
        expected = [
            "src/cpu/README.md:5: `chip_pending_irq` names chip_pending_irq, which no code file defines",
            "src/cpu/README.md:5: `chip_old_hook` names chip_old_hook, which no code file defines",
            "src/cpu/README.md:6: `chip_trace_hook` names chip_trace_hook, which no code file defines",
            "src/cpu/README.md:8: `chip_built_table` names chip_built_table, which no code file defines",
            "src/cpu/README.md:8: `dev::chip_gone` names chip_gone, which no code file defines",
            "src/cpu/README.md:9: `__chip_gone` names __chip_gone, which no code file defines",
        ]
        got = check_identifiers(tree, allowed={"CHIP_DATASHEET": "the name of a document"})
        if got != expected:
            print("FAIL: the identifier check found %r, not %r" % (got, expected))
            return 1
    print("the checks find what is missing")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print("usage: readme_check.py SRC_DIR", file=sys.stderr)
        return 2
    src = os.path.abspath(sys.argv[1])
    files = check(src)
    names = check_identifiers(os.path.dirname(src))
    for line in files + names:
        print(line)
    if files:
        print("%d faults: name each file in its folder's README.md, as `name.cpp` or `stem.*`" % len(files))
    if names:
        print("%d faults: give each backticked identifier the name the code has now, or drop the "
              "backticks where it is not a name in code (ALLOWED in %s keeps the few that must stay)"
              % (len(names), os.path.basename(__file__)))
    if files or names:
        return 1
    print("every folder's README names its files, and every name a README gives is in code")
    return 0


if __name__ == "__main__":
    sys.exit(main())
