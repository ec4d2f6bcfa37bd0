#!/usr/bin/env python3
"""The debugger front end "-debug" gets when none is named ("-debugger
auto"), in the real program's window on two X servers of the test's own:
one with OpenGL (GLX) and one without it, where every OpenGL renderer falls
back to the software one.
- With OpenGL, "-video bgfx" and "-video d3d" (which fall back to OpenGL)
  and "-video opengl": the ImGui debugger holds the machine at its first
  instruction.
- With OpenGL, "-video gdi": the software renderer cannot draw the ImGui
  debugger, so "auto" takes none, which runs the machine, and says why once
  (also across a hard reset, which starts the machine again).
- With OpenGL, "-video soft", a word of no renderer here: gdi is taken, and
  the reason names the word, not a display without OpenGL.
- Without OpenGL, "-video bgfx", "opengl" and "auto": nothing can draw the
  ImGui debugger, so "auto" takes none, which runs the machine and says why
  once; a timed run ends with status 0.
- Without OpenGL, "-debugger imgui" named: a fatal error at start, status 3.
A script of the program's own prints the PC at each of its periodic calls,
which run in the ImGui debugger's wait loop too.

Usage: debugger_choice_program_test.py VORN_PROGRAM ROM_FOLDER

Every step waits for an event (the X server's display number, the
program's lines, its end); the one limit, a budget inside the test's CTest
TIMEOUT that every step draws from, only turns a hang into a failure.
"""

import contextlib
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "program"))
from program_test_support import check, program_output, run_checks, test_steps  # noqa: E402
# the periodic tick that says the machine runs, as the host keys' test has it
sys.path.insert(0, os.path.dirname(__file__))
from debugger_host_keys_program_test import TICK_SCRIPT  # noqa: E402

# what the program does comes however slow the host: each wait is bounded
# only by the test's own time (its CTest TIMEOUT, told to it), so a run that
# is merely slow (the sanitizer build beside a loaded host) fails no step
LIMIT = 900
# the ticks, and a hard reset ten frames in; a mark file says it was made,
# since the script's state starts again with the machine
RESET_SCRIPT = TICK_SCRIPT + """
local mark = io.open('reset.mark')
if mark then
  mark:close()
  print('reset done')
else
  local frames = 0
  emu.register_frame_done(function()
    frames = frames + 1
    if frames == 10 then
      io.open('reset.mark', 'w'):close()
      manager.machine:hard_reset()
    end
  end)
end
"""
STEPS = test_steps(float(os.environ.get("VORN_TEST_TIMEOUT", "300")) * 0.75)


REFUSAL = "Error: ImGui debugger requires the BGFX renderer."
NO_DEBUGGER = "Warning: -debug starts no debugger: the ImGui debugger draws with the OpenGL renderer, and "
# the reason "-debug" gives, by the -video word, on each server
GDI_REASON = NO_DEBUGGER + "-video gdi draws the window with the software renderer"
FALLBACK_REASON = NO_DEBUGGER + "-video %s fell back to the software renderer: this display has no OpenGL"
UNKNOWN_REASON = NO_DEBUGGER + ("-video %s names no renderer of this host (auto, d3d, bgfx, opengl, gdi or none), "
                                "so the window is drawn by gdi, the software renderer")


@contextlib.contextmanager
def x_server(extra):
    """An X server of the test's own (Xvfb, with the extra arguments) while
    the with block runs: its display, once it takes clients."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"]
                              + extra, pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not check(number != "", "the X server %r did not start" % extra):
            raise RuntimeError("no X server")
        yield ":" + number
    finally:
        server.kill()
        server.wait()


def start(program, roms, folder, display, extra):
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", LIBGL_ALWAYS_SOFTWARE="1")
    return subprocess.Popen([program, "nabupc", "-rompath", roms, "-hcca", "hcca_local", "-debug", "-window", "-sound", "none",
                             "-autoboot_script", "script.lua", "-noreadconfig", "-skip_gameinfo"] + extra,
                            cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def pcs(output, count):
    """The PCs of the next count periodic lines (fewer when the program ends
    or the limit passes first)."""
    seen = []
    for _ in range(count):
        if not output.line("tick ", STEPS.limit(LIMIT)):
            break
        with output.news:
            line = output.lines[output.looked_at - 1]
        seen.append(line.split()[3])
    return seen


def held_in_the_debugger(program, roms, folder, display, video):
    name = "OpenGL, -video %s" % video
    proc = start(program, roms, folder, display, ["-video", video])
    output = program_output(proc)
    seen = pcs(output, 10)
    check(len(seen) == 10 and len(set(seen)) == 1,
          "%s: the ImGui debugger holds the machine at one PC, not %r: %s" % (name, seen, output.text()[-400:]))
    status, text = output.end(True, STEPS.limit(LIMIT))
    check(REFUSAL not in text and NO_DEBUGGER not in text, "%s: %s" % (name, text[-400:]))


def run_without_a_debugger(program, roms, folder, display, video, reason, extra=()):
    name = "%s, -video %s" % ("OpenGL" if video in ("gdi", "soft") else "no OpenGL", video)
    proc = start(program, roms, folder, display, ["-video", video, "-seconds_to_run", "2"] + list(extra))
    output = program_output(proc)
    status, text = output.end(False, STEPS.limit(LIMIT))
    check(status == 0 and REFUSAL not in text, "%s: the machine runs to its end with status 0, not %r: %s" % (name, status, text[-400:]))
    ticks = [line.split()[3] for line in text.split("\n") if line.startswith("tick ")]
    check(len(set(ticks)) > 1, "%s: the PC moves while the run goes on: %r" % (name, ticks[:8]))
    said = [line for line in text.split("\n") if line.startswith(NO_DEBUGGER)]
    check(said == [reason], "%s: -debug says once why it starts no debugger, not %r" % (name, said))
    return text


def imgui_named(program, roms, folder, display):
    proc = start(program, roms, folder, display, ["-video", "opengl", "-debugger", "imgui", "-seconds_to_run", "2"])
    output = program_output(proc)
    status, text = output.end(False, STEPS.limit(LIMIT))
    check(status == 3 and REFUSAL in text, "no OpenGL, -debugger imgui: the fatal error at start, not %r: %s" % (status, text[-400:]))


def main():
    program, roms = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "script.lua"), "w") as f:
            f.write(TICK_SCRIPT)
        with open(os.path.join(folder, "reset.lua"), "w") as f:
            f.write(RESET_SCRIPT)
        with x_server([]) as display:
            for video in ("bgfx", "d3d", "opengl"):
                with STEPS.step("OpenGL, -video %s -debug" % video):
                    held_in_the_debugger(program, roms, folder, display, video)
            with STEPS.step("OpenGL, -video gdi -debug, a hard reset"):
                text = run_without_a_debugger(program, roms, folder, display, "gdi", GDI_REASON, ["-autoboot_script", "reset.lua"])
                check("reset done" in text, "-video gdi: the hard reset was made: %s" % text[-400:])
            with STEPS.step("OpenGL, -video soft -debug"):
                run_without_a_debugger(program, roms, folder, display, "soft", UNKNOWN_REASON % "soft")
        with x_server(["-extension", "GLX"]) as display:
            for video in ("bgfx", "opengl", "auto"):
                with STEPS.step("no OpenGL, -video %s -debug" % video):
                    run_without_a_debugger(program, roms, folder, display, video, FALLBACK_REASON % video)
            with STEPS.step("no OpenGL, -debugger imgui"):
                imgui_named(program, roms, folder, display)


if __name__ == "__main__":
    run_checks(main)
