#!/usr/bin/env python3
"""The picture after a state load and around a switch of the video
standard, in the program itself: vorn runs the NABU PC headless on programs
whose picture changes amid every frame: busy, tiles, vdp_standard
(vdp_standard.asm: a name table moved on every frame, the border colour
changed amid it, and R#9's NTSC/PAL bit flipped amid every 37th frame) and
vdp_fill (vdp_fill.asm: a fill of 20,480 bytes by the command engine every
frame, more changes than a state holds of them).

- A state saved from a tap on the video chip's ports in mid-frame
  (machine:save) holds the picture its frame had drawn: the first frame end
  after its load shows what the saving run, whose screens drew every frame,
  shows at its first frame end after the save.  So for the state loaded
  with -state (with -burnin and without), by a script's machine:load half a
  second later in another run (the same), as the final snapshot of a timed
  run that ends at that frame end, and for the state of a saving run that
  drew nothing.  On busy and tiles at two moments, on vdp_standard in the
  frame before a switch, in the first frame of the other standard, amid a
  PAL stretch (its state loaded into a machine that starts in NTSC) and
  after the switch back; also for states saved from a tap on the
  processor's fetches in the last 2.7 ms of a PAL frame, where the frame
  end shows rows of the chip's frame before, and in interlace (a script
  sets R#9's interlace bit in the program's copy of it), where every other
  row is the field before; and on vdp_fill, whose frames change more than
  a state holds the changes of, for states whose frame's changes are too
  many (the state carries the frame's rows instead) and ones where they
  suffice, also in interlace.
- A state saved at a frame end (the chip's frame has run its last line,
  the next none) by a run that draws and one that draws nothing, each
  loaded by a script that saves again right after the load in the same
  callback, in a run of the same kind: the state saved is the state
  loaded, byte for byte, and the first frame end after the load, and after
  a -state load of the state saved again (drawing and drawing nothing),
  shows what the saving run shows.  On busy, and on vdp_standard in
  interlace, where every other row is the field before.
- The debugger's snapshot right after `sl` of a state saved 1,000 steps
  before is the snapshot of the run that did not load, rows below the
  beam included.
- A state in memory is small: the default rewind buffer holds at least
  280 of busy's.
- On vdp_standard, a script's first snapshot at the frame end of a switch
  or at the one before (and the snapshot at the next frame end) is that of
  a run whose screens drew every frame (-burnin), without a frame skip and
  with -frameskip 1, 2 and 3, at switches that meet every frame of the
  frame skip's cycle.

Usage: state_picture_program_test.py VORN_PROGRAM ROMPATH BUSY_NPZ TILES_NPZ STANDARD_NPZ FILL_NPZ [PART]
(PART: loads or switches, the two lists above; both when none is named)

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import concurrent.futures
import os
import re
import shutil
import sys
import tempfile

from program_test_support import check, picture_difference, run_checks, scripted_run, snapshots_in

# a run's limit only turns a hang into a failure: on a loaded host or in a
# sanitized build a run may take minutes, and every wait is cut to what is
# left of the test's own time in any case
LIMIT = 600
# runs at once
WORKERS = 3

# asks for a state from a write to the video chip's ports once the time
# reaches AT, and snapshots at the first frame end after
SAVE_SCRIPT = """
local at = %(at).6f
local asked, ends = false, 0
local io = manager.machine.devices[':maincpu'].spaces.io
tap = io:install_write_tap(0xa0, 0xa1, "vdp", function()
  if not asked and manager.machine.time:as_double() >= at then
    asked = true
    manager.machine:save("s")
  end
end)
emu.register_frame_done(function()
  if asked then
    ends = ends + 1
    if ends == 1 then manager.machine.video:snapshot() else manager.machine:exit() end
  end
end)
"""

# the same from a tap on the processor's fetches, which comes at any
# moment; with INTERLACE, R#9's interlace bit is set in the program's copy
# of it at 2 s, so that its next switch of the standard turns interlace on
SAVE_ANY_SCRIPT = """
local at, interlace = %(at).6f, %(interlace)s
local asked, set, ends = false, false, 0
local program = manager.machine.devices[':maincpu'].spaces.program
tap = program:install_read_tap(0, 0xffff, "fetch", function(offset, data)
  local now = manager.machine.time:as_double()
  if interlace and not set and now >= 2.0 then
    set = true
    program:write_u8(0xc001, program:read_u8(0xc001) | 0x08)
  end
  if not asked and now >= at then
    asked = true
    manager.machine:save("s")
  end
  return data
end)
emu.register_frame_done(function()
  if asked then
    ends = ends + 1
    if ends == 1 then manager.machine.video:snapshot() else manager.machine:exit() end
  end
end)
"""
# the same on a program that never writes R#9: the script sets its
# interlace bit at the first frame end from 2 s on, while the program polls
# the status register between its frames
SAVE_INTERLACED_SCRIPT = """
local at = %(at).6f
local set, asked, ends = false, false, 0
local machine = manager.machine
local io = machine.devices[':maincpu'].spaces.io
local program = machine.devices[':maincpu'].spaces.program
emu.register_frame_done(function()
  if not set and machine.time:as_double() >= 2.0 then
    set = true
    io:write_u8(0xa1, 0x08)
    io:write_u8(0xa1, 0x80 + 9)
  end
  if asked then
    ends = ends + 1
    if ends == 1 then machine.video:snapshot() else machine:exit() end
  end
end)
tap = program:install_read_tap(0, 0xffff, "fetch", function(offset, data)
  if not asked and machine.time:as_double() >= at then
    asked = true
    machine:save("s")
  end
  return data
end)
"""
# vdp_standard's PAL frame: 313 lines of 1,368 cycles of 21.47727 MHz
PAL_FRAME = 313 * 1368 / 21477270.0

# the debugger's snapshot at step 2,000, and the same after a state saved
# there is loaded 1,000 steps later
SNAP_REFERENCE = "gtime #2000\nsnap r\nquit\n"
SNAP_LOADED = "gtime #2000\nss s1\nstep 1000\nsl s1\nsnap b\nquit\n"

# a snapshot at the first frame end (after a -state load)
FIRST_END_SCRIPT = """
local ends = 0
emu.register_frame_done(function()
  ends = ends + 1
  if ends == 1 then manager.machine.video:snapshot() else manager.machine:exit() end
end)
"""

# loads state s from a frame callback once the time reaches AT, then
# snapshots at the first frame end after the load
LOAD_SCRIPT = """
local at = %(at).6f
local loaded, ends = false, 0
emu.register_frame_done(function()
  if not loaded then
    if manager.machine.time:as_double() >= at then loaded = true manager.machine:load("s") end
    return
  end
  ends = ends + 1
  if ends == 1 then manager.machine.video:snapshot() else manager.machine:exit() end
end)
"""

# asks for a state at the frame end once the time reaches AT (the chip's
# frame has run its last line, the next one none), and snapshots at the
# first frame end after; with INTERLACE as SAVE_ANY_SCRIPT
SAVE_AT_END_SCRIPT = """
local at, interlace = %(at).6f, %(interlace)s
local asked, set, ends = false, false, 0
local program = manager.machine.devices[':maincpu'].spaces.program
emu.register_frame_done(function()
  local now = manager.machine.time:as_double()
  if interlace and not set and now >= 2.0 then
    set = true
    program:write_u8(0xc001, program:read_u8(0xc001) | 0x08)
  end
  if asked then
    ends = ends + 1
    if ends == 1 then manager.machine.video:snapshot() else manager.machine:exit() end
  elseif now >= at then
    asked = true
    manager.machine:save("s")
  end
end)
"""

# loads state s from a frame callback once the time reaches AT and saves
# state e right after it in the same callback, then snapshots at the first
# frame end after
RESAVE_SCRIPT = """
local at = %(at).6f
local loaded, ends = false, 0
emu.register_frame_done(function()
  if not loaded then
    if manager.machine.time:as_double() >= at then loaded = true manager.machine:load("s") manager.machine:save("e") end
    return
  end
  ends = ends + 1
  if ends == 1 then manager.machine.video:snapshot() else manager.machine:exit() end
end)
"""

# the size of a state in memory, amid the program's frames
SIZE_SCRIPT = """
local frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  if frames == 60 then
    print(string.format("state bytes %d", #manager.machine:buffer_save()))
    manager.machine:exit()
  end
end)
"""
# the default rewind buffer (100 MB) holds at least this many states: a
# state keeps what draws the lines its frame drew, not the frame's pixels
# (the frame alone is 626 rows of 544 pixels, 1.36 MB)
REWIND_STATES = 280

# the frame ends where the screen's height changes
PROBE_SCRIPT = """
local frames, height = 0, nil
local screen = manager.machine.screens[":screen"]
emu.register_frame_done(function()
  frames = frames + 1
  if screen.height ~= height then
    height = screen.height
    print(string.format("switch %%d %%d %%.9f", frames, height, manager.machine.time:as_double()))
  end
  if frames == %(frames)d then manager.machine:exit() end
end)
"""

# snapshots at frame ends FIRST and FIRST + 1; nothing is looked at before
LATE_SCRIPT = """
local frames, first = 0, %(first)d
emu.register_frame_done(function()
  frames = frames + 1
  if frames == first then manager.machine.video:snapshot() end
  if frames == first + 1 then manager.machine.video:snapshot() manager.machine:exit() end
end)
"""


def run(program, rompath, npz, folder, script, extra=(), burnin=False):
    """Runs vorn in FOLDER with the script: its status, output and
    snapshots (file bytes, in order)."""
    args = ["-snapshot_directory", "snap"] + (["-burnin"] if burnin else []) + list(extra)
    status, output = scripted_run(program, rompath, npz, folder, script, args, LIMIT)
    return status, output, snapshots_in(folder)


def first_shot(result, what):
    status, output, shots = result
    check(status == 0 and len(shots) >= 1, "%s: status %s, %d snapshots: %s" % (what, status, len(shots), output[-400:]))
    return shots[0] if shots else None


def pictures_after_loads(program, rompath, pool, top, name, npz, at, save=None):
    """A state saved from a port write at AT (or by the script SAVE); the
    pictures at the first frame end after its loads against the saving
    run's."""
    case = os.path.join(top, "%s_%.4f%s" % (re.sub(r"\W+", "_", name), at, "" if save is None else "_any"))
    drawn, undrawn = os.path.join(case, "drawn"), os.path.join(case, "undrawn")
    script = SAVE_SCRIPT % {"at": at} if save is None else save
    saves = [pool.submit(run, program, rompath, npz, folder, script, ["-state_directory", "sta"], burnin)
             for folder, burnin in ((drawn, True), (undrawn, False))]
    continuous = first_shot(saves[0].result(), "%s, saved at %.4f s, drawing" % (name, at))
    first_shot(saves[1].result(), "%s, saved at %.4f s, drawing nothing" % (name, at))
    for folder in (drawn, undrawn):
        check(os.path.exists(os.path.join(folder, "sta", "nabupc", "s.sta")), "%s, saved at %.4f s: the state is written" % (name, at))

    states = lambda folder: ["-state_directory", os.path.join(folder, "sta")]
    loads = {
        "-state, drawing": (FIRST_END_SCRIPT, states(drawn) + ["-state", "s"], True),
        "-state, drawing nothing": (FIRST_END_SCRIPT, states(drawn) + ["-state", "s"], False),
        "-state of the run that drew nothing": (FIRST_END_SCRIPT, states(undrawn) + ["-state", "s"], False),
        # the state lies past the run's end: it ends at its first frame end
        "-state, the final snapshot of -seconds_to_run %d" % int(at):
            ("", states(drawn) + ["-state", "s", "-seconds_to_run", str(int(at))], False),
        "machine:load, drawing": (LOAD_SCRIPT % {"at": at + 0.5}, states(drawn), True),
        "machine:load, drawing nothing": (LOAD_SCRIPT % {"at": at + 0.5}, states(drawn), False),
    }
    jobs = {what: pool.submit(run, program, rompath, npz, os.path.join(case, "load%d" % i), script, extra, burnin)
            for i, (what, (script, extra, burnin)) in enumerate(loads.items())}
    for what, job in jobs.items():
        label = "%s, a state saved at %.4f s%s, %s" % (name, at, "" if save is None else " (any moment)", what)
        shot = first_shot(job.result(), label)
        if continuous is not None and shot is not None:
            check(shot == continuous, "%s: the first frame end after the load is the saving run's: %s"
                  % (label, picture_difference(shot, continuous)))


def pictures_after_resaves(program, rompath, pool, top, name, npz, at, interlace):
    """A state saved at a frame end at AT by a run that draws and by one
    that draws nothing, each loaded and saved again right after (state e)
    by a run of its kind: e is the state loaded, byte for byte, and the
    picture at the first frame end after the load, and after a load of e,
    is the drawing saving run's."""
    case = os.path.join(top, "%s_%.4f_resave" % (re.sub(r"\W+", "_", name), at))
    label = "%s, a state saved at the frame end at %.4f s" % (name, at)
    script = SAVE_AT_END_SCRIPT % {"at": at, "interlace": "true" if interlace else "false"}
    kinds = {burnin: os.path.join(case, "drawn" if burnin else "undrawn") for burnin in (True, False)}
    saves = {burnin: pool.submit(run, program, rompath, npz, folder, script, ["-state_directory", "sta"], burnin)
             for burnin, folder in kinds.items()}
    continuous = first_shot(saves[True].result(), label + ", drawing")
    first_shot(saves[False].result(), label + ", drawing nothing")
    resaves = {}
    for burnin, folder in kinds.items():
        saved = os.path.join(folder, "sta", "nabupc", "s.sta")
        if not check(os.path.exists(saved), "%s: the state is written" % label):
            continue
        place = folder + "_resave"
        os.makedirs(os.path.join(place, "sta", "nabupc"), exist_ok=True)
        shutil.copy(saved, os.path.join(place, "sta", "nabupc", "s.sta"))
        resaves[burnin] = (saved, place, pool.submit(run, program, rompath, npz, place, RESAVE_SCRIPT % {"at": at + 0.5},
                                                     ["-state_directory", "sta"], burnin))
    loads = []
    for burnin, (saved, place, job) in resaves.items():
        what = "%s, %s, saved again right after its load" % (label, "drawing" if burnin else "drawing nothing")
        shot = first_shot(job.result(), what)
        if continuous is not None and shot is not None:
            check(shot == continuous, "%s: the first frame end after the load is the saving run's: %s" % (what, picture_difference(shot, continuous)))
        again = os.path.join(place, "sta", "nabupc", "e.sta")
        if not check(os.path.exists(again), "%s: the state is written" % what):
            continue
        with open(saved, "rb") as f, open(again, "rb") as g:
            check(f.read() == g.read(), "%s: the state saved is the state loaded" % what)
        for loads_drawing in (True, False):
            loads.append(("%s, loaded with -state %s" % (what, "drawing" if loads_drawing else "drawing nothing"),
                          pool.submit(run, program, rompath, npz, place + ("_load_drawn" if loads_drawing else "_load"), FIRST_END_SCRIPT,
                                      ["-state_directory", os.path.join(place, "sta"), "-state", "e"], loads_drawing)))
    for what, job in loads:
        shot = first_shot(job.result(), what)
        if continuous is not None and shot is not None:
            check(shot == continuous, "%s: the first frame end after the load is the saving run's: %s" % (what, picture_difference(shot, continuous)))


def snapshot_after_sl(program, rompath, name, npz, folder):
    """The debugger's snapshot right after `sl` against the one of the
    run that did not load, at the same moment."""
    shots = {}
    for kind, commands in (("r", SNAP_REFERENCE), ("b", SNAP_LOADED)):
        place = os.path.join(folder, kind)
        os.makedirs(place, exist_ok=True)
        with open(os.path.join(place, "commands.txt"), "w") as f:
            f.write(commands)
        status, output, _ = run(program, rompath, npz, place, "", ["-state_directory", "sta", "-debug", "-debugger", "none",
                                                                     "-debugscript", "commands.txt", "-seconds_to_run", "5"])
        shot = os.path.join(place, "snap", kind + ".png")
        check(status == 0 and os.path.exists(shot), "%s, the debugger's snapshot (%s): status %s, no %s: %s"
              % (name, kind, status, shot, output[-400:]))
        shots[kind] = open(shot, "rb").read() if os.path.exists(shot) else None
    if shots["r"] is not None and shots["b"] is not None:
        check(shots["b"] == shots["r"], "%s: the debugger's snapshot right after `sl` is that of the run that did not load: %s"
              % (name, picture_difference(shots["b"], shots["r"])))


def state_size(program, rompath, npz, folder):
    """A state in memory is small enough for the default rewind buffer to
    hold REWIND_STATES of them."""
    status, output, _ = run(program, rompath, npz, folder, SIZE_SCRIPT)
    found = re.findall(r"state bytes (\d+)", output)
    if check(status == 0 and found, "the state's size: status %s: %s" % (status, output[-400:])):
        size = int(found[0])
        check(size * REWIND_STATES <= 100 * 1048576, "a state of %d bytes: the default rewind buffer holds %d of them, not %d or more"
              % (size, 100 * 1048576 // size, REWIND_STATES))


def standard_switches(program, rompath, npz, folder, frames):
    """vdp_standard's switches up to that frame: (frame end, height, time)."""
    status, output, _ = run(program, rompath, npz, folder, PROBE_SCRIPT % {"frames": frames})
    switches = [(int(f), int(h), float(t)) for f, h, t in re.findall(r"switch (\d+) (\d+) ([0-9.]+)", output)]
    check(status == 0 and len(switches) > 2, "vdp_standard's switches: status %s: %s" % (status, output[-400:]))
    return switches[1:]


def late_pictures_at_switches(program, rompath, pool, top, npz, switches):
    """A first snapshot at a switch's frame end or the one before, and at
    the next, against -burnin; with and without a frame skip."""
    jobs = []
    for skip in (0, 1, 2, 3):
        # the frame skip's cycle is 12 frames, a switch comes every 37: the
        # first 12 switches meet each place in the cycle
        for frame, height, _ in switches[:4 if skip == 0 else 12]:
            for first in (frame - 1, frame):
                extra = ["-frameskip", str(skip)]
                folder = os.path.join(top, "late_%d_%d" % (skip, first))
                pair = [pool.submit(run, program, rompath, npz, folder + kind, LATE_SCRIPT % {"first": first}, extra, burnin)
                        for kind, burnin in (("_late", False), ("_drawn", True))]
                jobs.append((skip, frame, height, first, pair))
    for skip, frame, height, first, (late, drawn) in jobs:
        label = "vdp_standard, -frameskip %d, a first snapshot at frame %d (the switch to %d rows at %d)" % (skip, first, height, frame)
        (ls, lo, late_shots), (ds, do, drawn_shots) = late.result(), drawn.result()
        if not check(ls == 0 and ds == 0 and len(late_shots) == 2 and len(drawn_shots) == 2,
                     "%s: status %s and %s, %d and %d snapshots: %s" % (label, ls, ds, len(late_shots), len(drawn_shots), (lo + do)[-400:])):
            continue
        for at in (0, 1):
            check(late_shots[at] == drawn_shots[at], "%s: the snapshot at frame %d is that of a run whose screens drew every frame: %s"
                  % (label, first + at, picture_difference(late_shots[at], drawn_shots[at])))


# the test's parts, which run as tests of their own side by side
PARTS = ["loads", "frame_ends", "fills", "resaves", "switches"]


def main():
    program, rompath, busy, tiles, standard, fill = sys.argv[1:7]
    parts = sys.argv[7:] or PARTS
    with tempfile.TemporaryDirectory() as top, concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        # the moments vdp_standard switches its standard, which the parts
        # but fills and resaves save states around
        if set(parts) - {"fills", "resaves"}:
            switches = standard_switches(program, rompath, standard, os.path.join(top, "probe"), 500)
            to_pal = [t for _, height, t in switches if height > 500]
            to_ntsc = [t for _, height, t in switches if height < 500]
            if not check(len(to_pal) >= 3 and len(to_ntsc) >= 3, "vdp_standard switches to PAL and back: %s" % switches):
                return
        if "loads" in parts:
            state_size(program, rompath, busy, os.path.join(top, "size"))
            # a moment before the switch (the frame that writes R#9), in the
            # first frame of the other standard, amid a PAL stretch, and
            # after the switch back; each the time of a port write on
            cases = [("busy", busy, 3.0051), ("busy", busy, 3.0123), ("tiles", tiles, 3.0051), ("tiles", tiles, 3.0123),
                     ("vdp_standard", standard, to_pal[1] - 0.012), ("vdp_standard", standard, to_pal[1] + 0.004),
                     ("vdp_standard", standard, to_pal[1] + 0.3), ("vdp_standard", standard, to_ntsc[1] + 0.004)]
            for name, npz, at in cases:
                pictures_after_loads(program, rompath, pool, top, name, npz, at)
        if "frame_ends" in parts:
            # the last 2.7 ms of a PAL frame, the frame end 0.8 and 2.2 ms
            # after the state; interlace amid a frame and at its end
            pal_end = to_pal[1] + 15 * PAL_FRAME
            for at, interlace in ((pal_end - 0.0008, False), (pal_end - 0.0022, False), (3.0123, True), (3.5, True)):
                pictures_after_loads(program, rompath, pool, top, "vdp_standard" + (", interlaced" if interlace else ""), standard, at,
                                     SAVE_ANY_SCRIPT % {"at": at, "interlace": "true" if interlace else "false"})
        if "fills" in parts:
            # a program whose frames change more than a state holds the
            # changes of: at moments where the frame's changes are too many
            # (3.0031 and 3.0160 s: the state carries the frame's rows) and
            # where they suffice (3.0071 and 3.0123 s)
            for at in (3.0031, 3.0071, 3.0123, 3.0160):
                pictures_after_loads(program, rompath, pool, top, "vdp_fill", fill, at,
                                     SAVE_ANY_SCRIPT % {"at": at, "interlace": "false"})
            # and in interlace, where the other field's rows are the frame
            # before's
            for at in (3.0031, 3.0160):
                pictures_after_loads(program, rompath, pool, top, "vdp_fill, interlaced", fill, at,
                                     SAVE_INTERLACED_SCRIPT % {"at": at})
        if "resaves" in parts:
            # a state saved at a frame end, loaded and saved again at once:
            # on a frame of busy's and amid an interlaced stretch
            for name, npz, at, interlace in (("busy", busy, 3.0051, False), ("vdp_standard, interlaced", standard, 3.5, True)):
                pictures_after_resaves(program, rompath, pool, top, name, npz, at, interlace)
            jobs = [pool.submit(snapshot_after_sl, program, rompath, name, npz, os.path.join(top, "sl_" + name))
                    for name, npz in (("busy", busy), ("tiles", tiles), ("vdp_standard", standard), ("vdp_fill", fill))]
            for job in jobs:
                job.result()
        if "switches" in parts:
            late_pictures_at_switches(program, rompath, pool, top, standard, switches)


if __name__ == "__main__":
    run_checks(main)
