#!/usr/bin/env python3
"""What consumes the pixels, in the program itself: vorn runs the NABU PC
headless on the hello program.

- The image of a timed run is the same byte for byte whether or not a movie
  is recorded or a Lua script that reads nothing is attached: the burn-in
  map takes every frame's pixels itself.
- A run ended by SIGTERM writes its image too (the test waits for a frame
  callback's line before it sends the signal).
- A script that first reads the screen's pixels late gets the pixels of a
  script that looked at the screen from its start, in the frame it first
  reads them (without -burnin: nothing else takes the pixels).
- Whatever first takes the pixels late gets the frame it asks for, the one
  a run whose screens drew every frame (-burnin takes the pixels from the
  start) gives: a script's snapshots at frames 402 and 403 of hello's still
  picture, of the NABU PC's screen and of the RS-232 terminal's, the first
  frame of a movie a script starts at frame 402, and the debugger's
  snapshot after six emulated seconds.
- The same on pictures that change: busy and busy in TEXT 1 at frames 402
  and 403 (snapshots and a movie begun at 402, which starts with frame
  402), hello under the genuine BIOS's stand-in at frames 1 and 2, busy
  and hello with the RS-232 terminal at frames where its cursor blinks;
  and a timed run's final snapshots with the terminal, whose last second
  alone is drawn.
- Consumers that first look in the middle of a frame, on busy's changing
  picture: a coroutine woken at points a few lines apart through a whole
  frame, a tap on the video chip's data port, a periodic callback, the
  debugger stopped at points through a frame; each snapshot (and the one
  at the next frame's end) is that of a run whose screens drew every frame.
- A timed run loaded from a state saved just before its end, or at or past
  it, takes the final snapshot a run whose screens drew every frame takes.
- A state saved by a script that reads nothing (nobody hears the mix, its
  speakers' sources behind) loads into a run whose WAV file takes the mix.
- On the changing pictures of busy, tiles and the streaming programs: the
  pixels a script reads first at a frame's end; snapshots with a frame
  skip; the debugger's snapshots right after a state load and 5 ms later;
  the snapshots after a state load or a soft reset a script asks for from
  a port write in mid-frame (and in its next run's main chunk), and after
  the load of a state it asked for from a port write in mid-frame; snapshots
  around switches to PAL and back, and in interlace with alternating pages
  the pixels read first in mid-frame: each is that of a run whose screens
  drew every frame (every frame the skip left).
- The video chip's log of what it did not draw stays bounded while a
  paused machine's video memory is written to from a script.

Usage: consumers_program_test.py VORN_PROGRAM ROMPATH HELLO_NPZ [PART...]
(PART: a key of PARTS below; all of them when none is named)

Every step waits for an event (a line of output, an exit); the time limits,
drawn from one budget inside the test's CTest TIMEOUT, only turn a hang
into a failure.  Each case is printed as it begins and ends.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

from program_test_support import check, failures, picture_frames, test_steps, wait_for_line
from silent_sound_program_test import ROM_NAME, genuine_bios_stand_in

LIMIT = 120
STEPS = test_steps(270)
# programs whose picture changes, the last three by streams of changed VRAM
# bytes (a name table after each frame interrupt; 6 KiB a pass by OTIR and
# by unrolled OUTI)
CHANGING = ("busy", "busy_text1", "tiles", "stream_otir", "stream_outi")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def start(program, folder, rompath, npz, extra, burnin=True, env=None):
    args = [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-snapshot_directory", "snap"] + (["-burnin"] if burnin else []) + extra
    return subprocess.Popen(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)


def burnin_image(folder):
    try:
        with open(os.path.join(folder, "snap", "nabupc", "burnin-screen.png"), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def timed_runs(program, rompath, npz):
    with tempfile.TemporaryDirectory() as top:
        with open(os.path.join(top, "empty.lua"), "w") as f:
            f.write("-- reads nothing\n")
        cases = [("plain", []), ("empty script", ["-autoboot_script", os.path.join(top, "empty.lua")]), ("movie", ["-mngwrite", "movie.mng"])]
        images = {}
        for name, extra in cases:
            folder = os.path.join(top, name.replace(" ", "_"))
            os.mkdir(folder)
            proc = start(program, folder, rompath, npz, ["-seconds_to_run", "3"] + extra)
            output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
            check(proc.returncode == 0, "%s: the run ends with status 0, not %d: %s" % (name, proc.returncode, output[-400:]))
            images[name] = burnin_image(folder)
            check(images[name] is not None and images[name].startswith(PNG_SIGNATURE), "%s: a burn-in PNG is written" % name)
        for name, _ in cases[1:]:
            check(images[name] == images["plain"], "%s: the burn-in image is the plain run's" % name)


def terminated_run(program, rompath, npz):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "frames.lua"), "w") as f:
            f.write("local frames = 0\n"
                    "emu.register_frame_done(function()\n"
                    "  frames = frames + 1\n"
                    "  if frames == 120 then print('two seconds run') end\n"
                    "end)\n")
        proc = start(program, folder, rompath, npz, ["-autoboot_script", "frames.lua"])
        reached = wait_for_line(proc, "two seconds run", STEPS.limit(LIMIT))
        check(reached, "SIGTERM run: the frame callback's line is seen")
        proc.send_signal(signal.SIGTERM)
        try:
            output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            check(False, "SIGTERM run: the program ends")
            return
        check(proc.returncode == 0, "SIGTERM run: status 0, not %d: %s" % (proc.returncode, output[-400:]))
        image = burnin_image(folder)
        check(image is not None and image.startswith(PNG_SIGNATURE), "SIGTERM run: a burn-in PNG is written")


# the pixels at frame 200, with the screen looked at from the start or first
# at the given frame
PIXELS_SCRIPT = """
local first = %s
local frames = 0
local screen = (first == 0) and manager.machine.screens[":screen"] or nil
emu.register_frame_done(function()
  frames = frames + 1
  if frames == first then screen = manager.machine.screens[":screen"] screen:pixels() end
  if frames == 200 then
    local f = io.open("pixels.bin", "wb") f:write((screen:pixels())) f:close()
    manager.machine:exit()
  end
end)
"""


def script_pixels(program, rompath, npz, script, what, drawn):
    """The pixels.bin the script writes, None when it writes none."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "pixels.lua"), "w") as f:
            f.write(script)
        proc = start(program, folder, rompath, npz, ["-autoboot_script", "pixels.lua"], burnin=drawn)
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        check(proc.returncode == 0, "%s: status 0, not %d: %s" % (what, proc.returncode, output[-400:]))
        try:
            with open(os.path.join(folder, "pixels.bin"), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None


def pixels_at_frame_200(program, rompath, npz, first):
    return script_pixels(program, rompath, npz, PIXELS_SCRIPT % first, "pixels read first at frame %d" % first, False)


def late_pixel_reads(program, rompath, npz):
    early = pixels_at_frame_200(program, rompath, npz, 0)
    check(early is not None and len(set(early[i:i + 4] for i in range(0, len(early), 4))) > 1,
          "pixels read from the start: the screen shows more than one colour")
    for first in (190, 198, 200):
        check(pixels_at_frame_200(program, rompath, npz, first) == early,
              "pixels read first at frame %d: at frame 200 they are those read from the start" % first)


# the pixels a script reads as its first look, at the end of frame AT
FIRST_PIXELS_SCRIPT = """
local frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  if frames == %d then
    local f = io.open("pixels.bin", "wb") f:write((manager.machine.screens[":screen"]:pixels())) f:close()
    manager.machine:exit()
  end
end)
"""


def first_pixels(program, rompath, npz, at, drawn):
    return script_pixels(program, rompath, npz, FIRST_PIXELS_SCRIPT % at, "pixels read first at frame %d" % at, drawn)


def late_pixel_reads_of_changing_pictures(program, rompath, npz):
    """The pixels a script reads as its first look at a frame's end, on the
    changing pictures: those a run whose screens drew every frame reads."""
    for name in CHANGING:
        image = os.path.join(os.path.dirname(npz), name + ".npz")
        for at in (308, 338, 368):
            drawn = first_pixels(program, rompath, image, at, drawn=True)
            check(drawn is not None and first_pixels(program, rompath, image, at, drawn=False) == drawn,
                  "%s: the pixels read first at frame %d are those of a run whose screens drew every frame" % (name, at))


# snapshots of every screen (one file each) at frames FIRST and FIRST + 1,
# and a movie between them; the script looks at nothing before
LATE_SCRIPT = """
local frames = 0
local first = %(first)d
local movie = %(movie)s
emu.register_frame_done(function()
  frames = frames + 1
  if frames == first then
    manager.machine.video:snapshot()
    if movie then manager.machine.video:begin_recording('movie.mng', 'mng') end
  end
  if frames == first + 1 then
    manager.machine.video:snapshot()
    if movie then manager.machine.video:end_recording() end
    manager.machine:exit()
  end
end)
"""

TERMINAL = ["-option1", "rs232", "-option1:rs232:rs232", "terminal"]


def pictures(folder, names):
    """The decoded pictures of the files, None for one not written."""
    result = []
    for name in names:
        try:
            with open(os.path.join(folder, name), "rb") as f:
                result.append(picture_frames(f.read()))
        except FileNotFoundError:
            result.append(None)
    return result


def late_script_run(program, rompath, npz, extra, drawn, movie=False, first=402, rom=None):
    """The snapshots at frames FIRST and FIRST + 1 (of each screen) and the
    movie's frames; drawn: with -burnin, whose map takes the pixels from the
    start; rom: a boot ROM in place of the homebrew one."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "late.lua"), "w") as f:
            f.write(LATE_SCRIPT % {"first": first, "movie": "true" if movie else "false"})
        if rom is not None:
            os.makedirs(os.path.join(folder, "roms", "nabupc"))
            with open(os.path.join(folder, "roms", "nabupc", ROM_NAME), "wb") as f:
                f.write(rom.ljust(0x1000, b"\0"))
            rompath = os.path.join(folder, "roms")
        proc = start(program, folder, rompath, npz, ["-autoboot_script", "late.lua"] + extra, burnin=drawn)
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        check(proc.returncode == 0, "late snapshots: status 0, not %d: %s" % (proc.returncode, output[-400:]))
        shots = sorted(os.listdir(os.path.join(folder, "snap", "nabupc")))
        shots = [os.path.join("snap", "nabupc", name) for name in shots if not name.startswith("burnin")]
        return pictures(folder, shots), pictures(folder, [os.path.join("snap", "movie.mng")])[0] if movie else None


def late_snapshots(program, rompath, npz):
    for what, extra, screens in (("the NABU PC's screen", [], 1), ("each screen with the RS-232 terminal", TERMINAL + ["-snapview", "native"], 2)):
        late, movie = late_script_run(program, rompath, npz, extra, drawn=False, movie=(screens == 1))
        drawn, _ = late_script_run(program, rompath, npz, extra, drawn=True)
        if not check(len(late) == 2 * screens and len(drawn) == 2 * screens, "%s: %d snapshots written, not %d and %d" % (what, 2 * screens, len(late), len(drawn))):
            continue
        for screen in range(screens):
            at402, at403 = late[screen], late[screens + screen]
            # the NABU PC's picture is still; the terminal's cursor blinks
            if screen == 0:
                check(at402 is not None and len(set(at402[0][2][i:i + 3] for i in range(0, len(at402[0][2]), 3))) > 1,
                      "%s: the first snapshot (frame 402) of screen %d shows more than one colour" % (what, screen))
                check(at402 == at403, "%s: screen %d's snapshots at frames 402 and 403 of the still picture are the same" % (what, screen))
            check(at402 == drawn[screen], "%s: screen %d's first snapshot is that of a run whose screens drew every frame" % (what, screen))
        if screens == 1:
            check(movie is not None and len(movie) >= 1 and movie[0] == drawn[0][0],
                  "a movie started at frame 402: its first frame is that of a run whose screens drew every frame")


def late_snapshots_of_changing_pictures(program, rompath, npz):
    """Pictures that change from frame to frame, or between the frames a
    late consumer asks for: each snapshot and movie frame of a script that
    first looks late is that of a run whose screens drew every frame."""
    programs = os.path.dirname(npz)
    busy, busy_text1 = os.path.join(programs, "busy.npz"), os.path.join(programs, "busy_text1.npz")
    stand_in = genuine_bios_stand_in(rompath)
    check(stand_in is not None, "the genuine BIOS's stand-in: its patterns are in the homebrew ROM")
    # what, program, options, ROM, first frame, screens, whether the
    # picture changes between the two frames
    cases = [("busy", busy, [], None, 402, 1, True),
             ("busy in TEXT 1", busy_text1, [], None, 402, 1, True),
             ("hello under the genuine BIOS's stand-in", npz, [], stand_in, 1, 1, False),
             ("busy with the RS-232 terminal", busy, TERMINAL + ["-snapview", "native"], None, 402, 2, True),
             # the terminal's cursor blinks eight of its frames on, eight
             # off, at 50 Hz: other phases at other frames
             ("hello with the RS-232 terminal at frame 410", npz, TERMINAL + ["-snapview", "native"], None, 410, 2, False),
             ("hello with the RS-232 terminal at frame 418", npz, TERMINAL + ["-snapview", "native"], None, 418, 2, False)]
    for what, image, extra, rom, first, screens, changes in cases:
        if "stand-in" in what and rom is None:
            continue
        movie = screens == 1
        late, late_movie = late_script_run(program, rompath, image, extra, drawn=False, movie=movie, first=first, rom=rom)
        drawn, drawn_movie = late_script_run(program, rompath, image, extra, drawn=True, movie=movie, first=first, rom=rom)
        if not check(len(late) == 2 * screens and len(drawn) == 2 * screens, "%s: %d snapshots written, not %d and %d" % (what, 2 * screens, len(late), len(drawn))):
            continue
        for screen in range(screens):
            for at in (0, 1):
                shot = late[at * screens + screen]
                check(shot is not None and shot == drawn[at * screens + screen],
                      "%s: screen %d's snapshot at frame %d is that of a run whose screens drew every frame" % (what, screen, first + at))
        if changes:
            check(drawn[0] != drawn[screens], "%s: the picture changes from frame %d to %d" % (what, first, first + 1))
        if movie:
            check(drawn_movie is not None and len(drawn_movie) >= 1 and drawn_movie[0] == drawn[0][0],
                  "%s: the movie of the run that drew every frame starts with its frame %d" % (what, first))
            check(late_movie is not None and late_movie == drawn_movie,
                  "%s: a movie started at frame %d holds the frames of the run that drew every frame" % (what, first))


def late_snapshots_with_frameskip(program, rompath, npz):
    """With a frame skip the screens draw only some frames; a script's late
    snapshots show what a run whose screens drew every frame it did not
    skip shows: the frame drawn last."""
    busy = os.path.join(os.path.dirname(npz), "busy.npz")
    for skip in (2, 8):
        for first in range(402, 414):
            late, _ = late_script_run(program, rompath, busy, ["-frameskip", str(skip)], drawn=False, first=first)
            drawn, _ = late_script_run(program, rompath, busy, ["-frameskip", str(skip)], drawn=True, first=first)
            check(len(drawn) == 2 and late == drawn,
                  "busy with -frameskip %d: the snapshots at frames %d and %d are those of a run whose screens drew the frames it did not skip" % (skip, first, first + 1))


def final_snapshots(program, rompath, npz, seconds, extra, drawn):
    """The pictures a timed run leaves (one per screen)."""
    with tempfile.TemporaryDirectory() as folder:
        proc = start(program, folder, rompath, npz, ["-seconds_to_run", str(seconds)] + extra, burnin=drawn)
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        check(proc.returncode == 0, "final snapshots: status 0, not %d: %s" % (proc.returncode, output[-400:]))
        shots = sorted(name for name in os.listdir(os.path.join(folder, "snap", "nabupc")) if not name.startswith("burnin"))
        return pictures(folder, [os.path.join("snap", "nabupc", name) for name in shots])


def late_final_snapshots(program, rompath, npz):
    """A timed run's final snapshot takes the pixels for its last second
    only: what it shows is what a run whose screens drew every frame shows,
    the RS-232 terminal's cursor too (it blinks by the frames of its screen,
    drawn or not)."""
    busy = os.path.join(os.path.dirname(npz), "busy.npz")
    for what, image, seconds in (("hello", npz, 4), ("hello", npz, 5), ("busy", busy, 4)):
        extra = TERMINAL + ["-snapview", "native"]
        late = final_snapshots(program, rompath, image, seconds, extra, drawn=False)
        drawn = final_snapshots(program, rompath, image, seconds, extra, drawn=True)
        check(len(late) == 2 and late == drawn,
              "%s with the RS-232 terminal, %d s: the final snapshots of each screen are those of a run whose screens drew every frame" % (what, seconds))


# the debugger's snapshot six emulated seconds in, in a run without a
# display; the slow path's run takes the pixels from the start (-burnin)
def debugger_snapshot(program, rompath, npz, drawn):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "s.txt"), "w") as f:
            f.write("gtime #6000\nsnap late\nquit\n")
        proc = start(program, folder, rompath, npz, ["-debug", "-debugscript", "s.txt"], burnin=drawn)
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        check(proc.returncode == 0, "debugger snapshot: status 0, not %d: %s" % (proc.returncode, output[-400:]))
        return pictures(folder, [os.path.join("snap", "late.png")])[0]


def late_debugger_snapshot(program, rompath, npz):
    late = debugger_snapshot(program, rompath, npz, drawn=False)
    check(late is not None and late == debugger_snapshot(program, rompath, npz, drawn=True),
          "the debugger's first snapshot after six seconds is that of a run whose screens drew every frame")


# a snapshot when the script first looks (at the moment the way given
# chooses) and another at the next frame's end; nothing is looked at before
MIDFRAME_SCRIPT = """
local how = "%(how)s"
local at = %(at).6f
local shots = 0
local function shoot()
  manager.machine.video:snapshot()
  shots = shots + 1
end
local ends = 0
emu.register_frame_done(function()
  if shots == 0 then return end
  ends = ends + 1
  if ends == 1 then shoot() end
  if ends == 2 then manager.machine:exit() end
end)
if how == "wait" then
  waiting = coroutine.create(function() emu.wait(at) shoot() end)
  coroutine.resume(waiting)
elseif how == "tap" then
  local io = manager.machine.devices[':maincpu'].spaces.io
  tap = io:install_write_tap(0xa0, 0xa0, "vdp data", function(offset, data, mask)
    if shots == 0 and manager.machine.time:as_double() >= at then shoot() end
  end)
elseif how == "periodic" then
  emu.register_periodic(function()
    if shots == 0 and manager.machine.time:as_double() >= at then shoot() end
  end)
end
"""


def script_snapshots(program, rompath, npz, script, extra, what, drawn):
    """The snapshots the script takes (its own, not the burn-in image)."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "script.lua"), "w") as f:
            f.write(script)
        proc = start(program, folder, rompath, npz, ["-autoboot_script", "script.lua"] + extra, burnin=drawn)
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        check(proc.returncode == 0, "%s: status 0, not %d: %s" % (what, proc.returncode, output[-400:]))
        folder_shots = os.path.join(folder, "snap", "nabupc")
        shots = sorted(name for name in os.listdir(folder_shots) if not name.startswith("burnin")) if os.path.isdir(folder_shots) else []
        return pictures(folder, [os.path.join("snap", "nabupc", name) for name in shots])


def midframe_run(program, rompath, npz, how, at, drawn):
    return script_snapshots(program, rompath, npz, MIDFRAME_SCRIPT % {"how": how, "at": at}, [], "%s at %.4f s" % (how, at), drawn)


def midframe_consumers(program, rompath, npz):
    """Consumers joining at points through a frame of busy's changing
    picture (a frame lasts about 16.7 ms; the points lie 2 ms apart, some
    30 lines), by a coroutine's wait, a tap and a periodic callback, after
    six seconds nobody watched."""
    busy = os.path.join(os.path.dirname(npz), "busy.npz")
    cases = [("wait", 6.0 + 0.002 * k) for k in range(9)] + [("tap", 6.0051), ("tap", 6.0123), ("periodic", 6.0)]
    for how, at in cases:
        late = midframe_run(program, rompath, busy, how, at, drawn=False)
        drawn = midframe_run(program, rompath, busy, how, at, drawn=True)
        check(len(drawn) == 2 and late == drawn,
              "busy, %s at %.4f s: the snapshot when the script first looks and at the next frame's end are those of a run whose screens drew every frame" % (how, at))


def late_debugger_stops(program, rompath, npz):
    """The debugger stopped at points 2 ms apart through a frame of busy's
    changing picture (a frame lasts about 16.7 ms), in its lines and in its
    blanking: its first snapshot is that of a run whose screens drew every
    frame, the stop's own redraw of the lines that have run included."""
    busy = os.path.join(os.path.dirname(npz), "busy.npz")
    for at in range(5990, 6010, 2):
        shots = []
        for drawn in (False, True):
            with tempfile.TemporaryDirectory() as folder:
                with open(os.path.join(folder, "s.txt"), "w") as f:
                    f.write("gtime #%d\nsnap late\nquit\n" % at)
                proc = start(program, folder, rompath, busy, ["-debug", "-debugscript", "s.txt"], burnin=drawn)
                output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
                check(proc.returncode == 0, "debugger stop at %d ms: status 0, not %d: %s" % (at, proc.returncode, output[-400:]))
                shots.append(pictures(folder, [os.path.join("snap", "late.png")])[0])
        check(shots[0] is not None and shots[0] == shots[1],
              "busy, the debugger stopped at %d ms: its snapshot is that of a run whose screens drew every frame" % at)


# a state saved from the frame callback once the machine's time reaches the
# given second
SAVE_AT_SCRIPT = """
local saved = false
emu.register_frame_done(function()
  if not saved and manager.machine.time:as_double() >= %(at).6f then
    saved = true
    manager.machine:save("late")
  elseif saved then
    manager.machine:exit()
  end
end)
"""


def late_state_final_snapshots(program, rompath, npz):
    """A timed run loaded from a state saved just before its end (6.99 s of
    a 7 s run) takes the final snapshot a continuous run whose screens drew
    every frame takes; one loaded from a state at or past its end, that of
    the same run with -burnin."""
    busy = os.path.join(os.path.dirname(npz), "busy.npz")
    with tempfile.TemporaryDirectory() as top:
        states = os.path.join(top, "sta")
        continuous = final_snapshots(program, rompath, busy, 7, [], drawn=True)
        for at in (6.99, 6.5, 7.0, 7.3):
            folder = os.path.join(top, "save%.2f" % at)
            os.mkdir(folder)
            with open(os.path.join(folder, "save.lua"), "w") as f:
                f.write(SAVE_AT_SCRIPT % {"at": at})
            for name in os.listdir(states) if os.path.isdir(states) else []:
                shutil.rmtree(os.path.join(states, name))
            proc = start(program, folder, rompath, busy, ["-state_directory", states, "-autoboot_script", "save.lua"], burnin=False)
            output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
            check(proc.returncode == 0, "state at %.2f s: the saving run ends with status 0, not %d: %s" % (at, proc.returncode, output[-400:]))
            loaded = ["-state_directory", states, "-state", "late"]
            late = final_snapshots(program, rompath, busy, 7, loaded, drawn=False)
            drawn = final_snapshots(program, rompath, busy, 7, loaded, drawn=True)
            check(len(late) == 1 and late == drawn,
                  "busy loaded from a state at %.2f s, 7 s run: the final snapshot is that of the loaded run with -burnin" % at)
            if at < 7:
                check(late == continuous, "busy loaded from a state at %.2f s, 7 s run: the final snapshot is that of a continuous run with -burnin" % at)


def debugger_files(program, rompath, npz, commands, files, drawn, extra=()):
    """The pictures a debugger command file leaves (None for one not written)."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "s.txt"), "w") as f:
            f.write(commands)
        proc = start(program, folder, rompath, npz, ["-debug", "-debugscript", "s.txt"] + list(extra), burnin=drawn)
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        check(proc.returncode == 0, "debugger file: status 0, not %d: %s" % (proc.returncode, output[-400:]))
        return pictures(folder, [os.path.join("snap", name) for name in files])


def late_after_debugger_loads(program, rompath, npz):
    """A state saved at 3 s and loaded at 3.2 s from the debugger: its
    snapshot right after the load shows what a run whose screens drew every
    frame shows (the picture before the load), and 5 ms later the lines run
    since the load over it."""
    commands = "gtime #3000\nss a\ngtime #200\nsl a\nsnap l1\ngtime #5\nsnap l2\nquit\n"
    for name in CHANGING:
        image = os.path.join(os.path.dirname(npz), name + ".npz")
        late = debugger_files(program, rompath, image, commands, ["l1.png", "l2.png"], drawn=False)
        drawn = debugger_files(program, rompath, image, commands, ["l1.png", "l2.png"], drawn=True)
        check(None not in drawn and late == drawn,
              "%s, a state loaded in the debugger: the snapshots right after the load and 5 ms later are those of a run whose screens drew every frame" % name)


# a script that looks at nothing until it asks for something from a tap on
# the video chip's ports, once the machine's time reaches AT: a state load
# (of a state it saved at a frame's end half a second before) or a soft
# reset; or a load of a state it asked for from the tap itself, half a
# second before or at AT (the load then asked at the next port write); then
# snapshots at the next SHOTS frame ends.  The script runs again after a
# reset (_G.gen tells its runs apart), and its second run snapshots in its
# main chunk too.
ASK_SCRIPT = """
local what = "%(what)s"
local at = %(at).6f
local shots = %(shots)d
_G.gen = (_G.gen or 0) + 1
local ends, asked, saved = 0, false, false
local function shoot() manager.machine.video:snapshot() end
if _G.gen == 2 then
  shoot()
  asked = true
end
emu.register_frame_done(function()
  if what == "load" and not saved and manager.machine.time:as_double() >= at - 0.5 then
    saved = true
    manager.machine:save("s")
  end
  if asked then
    ends = ends + 1
    if ends <= shots then shoot() else manager.machine:exit() end
  end
end)
if _G.gen == 1 then
  local io = manager.machine.devices[':maincpu'].spaces.io
  tap = io:install_write_tap(0xa0, 0xa1, "vdp", function()
    local now = manager.machine.time:as_double()
    if what == "save" or what == "save at once" then
      if not saved and now >= at - (what == "save" and 0.5 or 0) then
        saved = true
        manager.machine:save("s")
      elseif saved and not asked and (what == "save at once" or now >= at) then
        asked = true
        manager.machine:load("s")
      end
    elseif not asked and now >= at and (what ~= "load" or saved) then
      asked = true
      if what == "load" then manager.machine:load("s") else manager.machine:soft_reset() end
    end
  end)
end
"""


def asked_run(program, rompath, npz, what, at, shots, drawn):
    return script_snapshots(program, rompath, npz, ASK_SCRIPT % {"what": what, "at": at, "shots": shots},
                            ["-state_directory", "sta", "-seconds_to_run", "8"], "%s at %.4f s" % (what, at), drawn)


def late_after_asked_loads_and_resets(program, rompath, npz, names=CHANGING):
    """A state load and a soft reset asked from a write to the video chip's
    ports in mid-frame, by a script that looked at nothing before: the
    snapshot at the next frame end (after the reset also the one the
    script's next run takes in its main chunk) is that of a run whose
    screens drew every frame.  So are the snapshots at the two frame ends
    after the load of a state the script asked for from a port write in
    mid-frame (inside an OTIR on tiles and the OTIR stream), loaded half a
    second later or at the next port write: asked for while the processor
    runs, the state is that of the same moment whether or not anything
    draws the lines."""
    for name in names:
        image = os.path.join(os.path.dirname(npz), name + ".npz")
        for what, at, frames, shots in (("load", 3.0051, 1, 1), ("load", 3.0123, 1, 1), ("reset", 3.0051, 1, 2), ("reset", 3.0123, 1, 2),
                                        ("save", 3.0051, 2, 2), ("save", 3.0123, 2, 2), ("save at once", 3.0051, 2, 2), ("save at once", 3.0123, 2, 2)):
            late = asked_run(program, rompath, image, what, at, frames, drawn=False)
            drawn = asked_run(program, rompath, image, what, at, frames, drawn=True)
            check(len(drawn) == shots and late == drawn,
                  "%s, a %s asked at %.4f s from a port write: the snapshots after it are those of a run whose screens drew every frame" % (name, what, at))


# the video standard switched by the script at frame 100 (R#9: PAL, with
# interlace and alternating pages when asked) and back at frame 110, and a
# first look at frame SHOT: a snapshot, or the screen's pixels read from a
# tap on the video chip's ports half a frame after the end of the frame
# before
STANDARD_SCRIPT = """
local shot, how, r9 = %(shot)d, "%(how)s", %(r9)d
local frames = 0
local io = manager.machine.devices[':maincpu'].spaces.io
local function r9_to(value) io:write_u8(0xa1, value) io:write_u8(0xa1, 0x89) end
local done, middle = false, 1e9
emu.register_frame_done(function()
  frames = frames + 1
  -- half a frame after this frame's end
  if frames == shot - 1 then middle = manager.machine.time:as_double() + 0.008 end
  if frames == 100 then r9_to(r9) end
  if frames == 110 then r9_to(0) end
  if frames == shot and how == "snapshot" then manager.machine.video:snapshot() end
  if frames == shot + 1 then manager.machine:exit() end
end)
if how == "pixels" then
  tap = io:install_write_tap(0xa0, 0xa1, "vdp", function()
    if frames == shot - 1 and not done and manager.machine.time:as_double() >= middle then
      done = true
      local out = _G.io.open("pixels.bin", "wb") out:write((manager.machine.screens[":screen"]:pixels())) out:close()
    end
  end)
end
"""


def standard_run(program, rompath, npz, shot, how, r9, drawn):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "std.lua"), "w") as f:
            f.write(STANDARD_SCRIPT % {"shot": shot, "how": how, "r9": r9})
        proc = start(program, folder, rompath, npz, ["-autoboot_script", "std.lua"], burnin=drawn)
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        check(proc.returncode == 0, "standard switch: status 0, not %d: %s" % (proc.returncode, output[-400:]))
        if how == "pixels":
            try:
                with open(os.path.join(folder, "pixels.bin"), "rb") as f:
                    return f.read()
            except FileNotFoundError:
                return None
        folder_shots = os.path.join(folder, "snap", "nabupc")
        shots = sorted(name for name in os.listdir(folder_shots) if not name.startswith("burnin")) if os.path.isdir(folder_shots) else []
        return pictures(folder, [os.path.join("snap", "nabupc", name) for name in shots])


def late_after_standard_switches(program, rompath, npz):
    """The video standard switched to PAL and back: a first snapshot at the
    end of the frame the chip switches after, and of the frames around it,
    is that of a run whose screens drew every frame; in interlace with
    alternating pages, the pixels a script reads first in mid-frame too."""
    busy = os.path.join(os.path.dirname(npz), "busy.npz")
    for image in (npz, busy):
        for shot in (100, 101, 102, 110, 111, 112):
            late = standard_run(program, rompath, image, shot, "snapshot", 0x02, drawn=False)
            drawn = standard_run(program, rompath, image, shot, "snapshot", 0x02, drawn=True)
            check(len(drawn) == 1 and late == drawn,
                  "%s, PAL from frame 100 to 110: the first snapshot at frame %d is that of a run whose screens drew every frame" % (os.path.basename(image), shot))
    for shot in (103, 104):
        late = standard_run(program, rompath, busy, shot, "pixels", 0x0c, drawn=False)
        drawn = standard_run(program, rompath, busy, shot, "pixels", 0x0c, drawn=True)
        check(drawn is not None and late == drawn,
              "busy in interlace with alternating pages: the pixels read first in mid-frame %d are those of a run whose screens drew every frame" % (shot - 1))


# a paused machine whose video memory a script writes from each periodic
# callback, 4,096 changed bytes a call; the resident size after 200 and
# after 2,200 calls
PAUSED_WRITES_SCRIPT = """
local calls = 0
local vram = manager.machine.devices[':v9938'].spaces.vram
local function resident()
  for line in io.lines("/proc/self/status") do
    local kb = line:match("^VmRSS:%s+(%d+)")
    if kb then return tonumber(kb) end
  end
end
local sizes = {}
emu.register_frame_done(function()
  if not manager.machine.paused and calls == 0 then emu.pause() end
end)
emu.register_periodic(function()
  if not manager.machine.paused then return end
  calls = calls + 1
  for a = 0, 4095 do vram:write_u8(a, (a + calls) & 0xff) end
  if calls == 200 or calls == 2200 then sizes[#sizes + 1] = resident() end
  if calls == 2200 then
    print(string.format("resident %d %d", sizes[1], sizes[2]))
    manager.machine:exit()
  end
end)
"""


def bounded_log_while_paused(program, rompath, npz):
    """What the video chip keeps for a consumer who comes late is bounded:
    a paused machine written to from a script (4,096 changed VRAM bytes in
    each of 2,000 periodic callbacks, nine million changes) grows by no
    more than a few megabytes."""
    busy = os.path.join(os.path.dirname(npz), "busy.npz")
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "paused.lua"), "w") as f:
            f.write(PAUSED_WRITES_SCRIPT)
        # a sanitized build holds what is freed in a quarantine that would
        # count as resident: the run has none (other builds ignore this)
        proc = start(program, folder, rompath, busy, ["-autoboot_script", "paused.lua"], burnin=False,
                     env=dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0"))
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT * 5))
        text = output.decode(errors="replace")
        check(proc.returncode == 0, "paused writes: status 0, not %d: %s" % (proc.returncode, text[-400:]))
        found = [line.split() for line in text.splitlines() if line.startswith("resident ")]
        if check(len(found) == 1, "paused writes: the script reports its resident sizes: %s" % text[-400:]):
            before, after = int(found[0][1]), int(found[0][2])
            check(after - before < 16 * 1024, "paused writes: the resident size grows by %d KB, under 16 MB" % (after - before))


def unheard_state_loads_heard(program, rompath, npz):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "save.lua"), "w") as f:
            f.write("local frames = 0\n"
                    "emu.register_frame_done(function()\n"
                    "  frames = frames + 1\n"
                    "  if frames == 150 then manager.machine:save('s1') end\n"
                    "  if frames == 160 then manager.machine:exit() end\n"
                    "end)\n")
        proc = start(program, folder, rompath, npz, ["-state_directory", "sta", "-autoboot_script", "save.lua"], burnin=False)
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        check(proc.returncode == 0, "unheard state: the saving run ends with status 0, not %d: %s" % (proc.returncode, output[-400:]))
        proc = start(program, folder, rompath, npz, ["-state_directory", "sta", "-state", "s1", "-wavwrite", "out.wav", "-seconds_to_run", "4"], burnin=False)
        output, _ = proc.communicate(timeout=STEPS.limit(LIMIT))
        check(proc.returncode == 0, "unheard state: the heard run that loads it ends with status 0, not %d: %s" % (proc.returncode, output[-400:]))
        check(os.path.exists(os.path.join(folder, "out.wav")), "unheard state: the heard run writes its WAV file")


def asked_on(name):
    """The loads and resets asked from a port write, on one program."""
    def case(program, rompath, npz):
        late_after_asked_loads_and_resets(program, rompath, npz, (name,))
    case.__name__ = "late after asked loads and resets on " + name
    return case


# The cases in parts that run side by side, each a test of its own.  The
# changing pictures' cases and the asked loads and resets, program by
# program, are parts of their own: together they take minutes in a
# sanitizer build, which runs each several times slower.
PARTS = {
    "still": (timed_runs, terminated_run, late_pixel_reads, late_snapshots, late_final_snapshots, late_debugger_snapshot,
              late_state_final_snapshots, unheard_state_loads_heard),
    "changing_snapshots": (late_snapshots_of_changing_pictures,),
    "changing_midframe": (midframe_consumers,),
    "changing_debugger_stops": (late_debugger_stops,),
    "changing_pixel_reads": (late_pixel_reads_of_changing_pictures,),
    "changing_debugger_loads": (late_after_debugger_loads,),
    "changing_standard_switches": (late_after_standard_switches,),
    "skips": (late_snapshots_with_frameskip, bounded_log_while_paused),
}
for _name in CHANGING:
    PARTS["asked_" + _name] = (asked_on(_name),)


def main():
    program, rompath, npz = sys.argv[1:4]
    parts = sys.argv[4:] or list(PARTS)
    for part in parts:
        for case in PARTS[part]:
            with STEPS.step(case.__name__.replace("_", " ")):
                case(program, rompath, npz)
    if failures:
        print("%d failure(s)" % len(failures), flush=True)
        return 1
    print("all passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
