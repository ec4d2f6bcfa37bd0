#!/usr/bin/env python3
"""scripts/run.sh as a user without a display runs it, on a copy of the
checkout's layout: its own scripts, the built program and the build's
nabupc/ files, and a roms/ folder that each case fills.  The set-up and
build steps it calls are stand-ins that do nothing (the build is there).

Each case checks the start message (the boot ROM the run will use), what
the printer printed, and that the run ended when the printout was complete
or at its bound:
- roms/nabupc.zip without the default BIOS: the homebrew boot ROM loads the
  program over the HCCA port, which prints its line;
- roms/nabupc/ with a boot ROM that stays silent for about eleven emulated
  seconds before it prints (as the genuine BIOS waits about ten before it
  talks on the HCCA port): its line is printed, after those seconds;
- roms/nabupc.7z holding a boot ROM that prints nothing: the run ends at
  its bound and says so.

Usage: run_sh_test.py SOURCE_DIR BUILD_DIR LATE_ROM SEVEN_ZIP

Every step waits for the script to end; the time limit only turns a hang
into a failure.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "osd", "program"))
from program_test_support import check, run_checks  # noqa: E402

LIMIT = 240
BIOS = "nabupc-u53-90020060-reva-2732.bin"
HELLO = "HELLO FROM THE NABU PC!\r\n"


def rom_image(code):
    """A 4 KiB boot ROM image of the code, padded with zeros."""
    return code + bytes(4096 - len(code))


def make_checkout(folder, source, build):
    scripts = os.path.join(folder, "scripts")
    os.makedirs(scripts)
    for name in ("run.sh", "until_printed.lua"):
        shutil.copy(os.path.join(source, "scripts", name), scripts)
    for name in ("setup.sh", "build.sh"):
        with open(os.path.join(scripts, name), "w") as f:
            f.write("exit 0\n")
    os.makedirs(os.path.join(folder, "build", "nabupc"))
    os.symlink(os.path.join(build, "vorn"), os.path.join(folder, "build", "vorn"))
    os.symlink(os.path.join(build, "bgfx"), os.path.join(folder, "build", "bgfx"))
    for name in (BIOS, "hello.npz"):
        os.symlink(os.path.join(build, "nabupc", name), os.path.join(folder, "build", "nabupc", name))


def run_script(folder, cwd=None, npz=None):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "NABU_NPZ")}
    if npz:
        env["NABU_NPZ"] = npz
    try:
        done = subprocess.run(["bash", os.path.join(folder, "scripts", "run.sh")], cwd=cwd or folder, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
    except subprocess.TimeoutExpired:
        return None, ""
    return done.returncode, done.stdout.decode(errors="replace")


def completed_at(output):
    found = re.search(r"The printout was complete at ([0-9.]+) emulated seconds\.", output)
    return float(found.group(1)) if found else None


def main():
    source, build, late_rom, seven_zip = sys.argv[1:5]
    with open(late_rom, "rb") as f:
        late = rom_image(f.read())
    silent = rom_image(bytes([0xf3, 0x76, 0x18, 0xfe]))  # di; halt; jr to itself

    with tempfile.TemporaryDirectory() as folder:
        make_checkout(folder, source, build)
        roms = os.path.join(folder, "roms")
        printout = os.path.join(folder, "build", "nabupc", "printout.txt")
        homebrew = "Starting with the homebrew boot ROM built into build/nabupc/"
        found = "Starting with the boot ROM %s found in %s, which is not the genuine BIOS" % (BIOS, roms)

        # a ROM set archive without the default BIOS: the homebrew boot ROM
        os.makedirs(roms)
        with zipfile.ZipFile(os.path.join(roms, "nabupc.zip"), "w") as z:
            z.writestr("nabupc-u53-ver14-2732.bin", rom_image(b"\x76"))
        status, output = run_script(folder)
        check(status == 0, "homebrew: exit status %s: %s" % (status, output))
        check(homebrew in output, "homebrew: the start names the homebrew boot ROM: %s" % output)
        check("The printer printed:\n" + HELLO in output, "homebrew: the printout is shown: %s" % output)
        with open(printout, "rb") as f:
            check(f.read() == HELLO.encode(), "homebrew: the printout holds the program's line")
        at = completed_at(output)
        check(at is not None and at < 10, "homebrew: the run ends once printed, not at its bound: %s" % at)

        # NABU_NPZ relative to the folder the user runs the script from,
        # which is not the checkout the script changes to
        with tempfile.TemporaryDirectory() as user:
            os.makedirs(os.path.join(user, "images"))
            shutil.copy(os.path.join(build, "nabupc", "hello.npz"), os.path.join(user, "images", "mine.npz"))
            os.remove(printout)
            status, output = run_script(folder, cwd=user, npz=os.path.join("images", "mine.npz"))
            check(status == 0, "relative NABU_NPZ: exit status %s: %s" % (status, output))
            check("serves %s." % os.path.join(user, "images", "mine.npz") in output, "relative NABU_NPZ: the image is named where the user has it: %s" % output)
            check("The printer printed:\n" + HELLO in output, "relative NABU_NPZ: the image is served: %s" % output)

        # a boot ROM in roms/nabupc/ that prints only after about 11 seconds
        shutil.rmtree(roms)
        os.makedirs(os.path.join(roms, "nabupc"))
        with open(os.path.join(roms, "nabupc", BIOS), "wb") as f:
            f.write(late)
        status, output = run_script(folder)
        check(status == 0, "late: exit status %s: %s" % (status, output))
        check(found in output, "late: the start names the ROM in roms/: %s" % output)
        check("The printer printed:\nPRINTED LATE\r\n" in output, "late: the printout is shown: %s" % output)
        at = completed_at(output)
        check(at is not None and 11 < at < 13, "late: the run waits for the printout and ends with it: %s" % at)

        # a 7-Zip ROM set holding the default BIOS, one that prints nothing
        shutil.rmtree(roms)
        os.makedirs(roms)
        bios = os.path.join(folder, BIOS)
        with open(bios, "wb") as f:
            f.write(silent)
        subprocess.run([seven_zip, "a", "-bd", os.path.join(roms, "nabupc.7z"), bios], stdout=subprocess.DEVNULL, check=True)
        os.remove(bios)
        status, output = run_script(folder)
        check(status == 0, "silent: exit status %s: %s" % (status, output))
        check(found in output, "silent: the start names the ROM in roms/nabupc.7z: %s" % output)
        check(output.endswith("The printer printed:\n(nothing)\n"), "silent: an empty printout is said: %s" % output)
        check(completed_at(output) is None, "silent: the run goes to its bound: %s" % output)


if __name__ == "__main__":
    run_checks(main)
