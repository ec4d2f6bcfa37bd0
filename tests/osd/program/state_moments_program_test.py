#!/usr/bin/env python3
"""The first frame after a load, for states saved at every moment of whole
frames: vorn runs the NABU PC headless on a program whose picture changes
amid every frame, in one of its variants (vdp_standard: a name table moved
on and the border recoloured every frame; vdp_fill: a fill of 20,480 bytes
by the command engine every frame, more changes than a state holds; each
in PAL or interlaced throughout, or switching its standard every 37
frames), and states are saved from a tap on the processor's fetches every
50 us across whole frames (two fields in interlace), by a run whose
screens draw every frame (-burnin) and by one that draws nothing.

For each moment loaded the first frame end after the load shows what the
drawing saving run showed at its first frame end after the save:
- the sampled states loaded one after another by a script's buffer_load
  from a frame callback, drawing and drawing nothing, and each loaded so
  into a machine whose picture holds other rows: the state from elsewhere
  loaded first, at the frame end before;
- the sampled states loaded with -state, drawing and drawing nothing, and
  the state of the run that drew nothing loaded drawing nothing;
- the sampled states loaded by machine:load from a frame callback and saved
  again at once in the same callback (machine:save), drawing nothing: the
  state saved is the state loaded, byte for byte, and its own first frame
  end after a -state load is the saving run's.

The moments loaded are those of every frame-end window (the last state
before each frame end of the drawing run and the three after it: one of
them falls in the line between the frame's end and the next frame's first
line) and some sampled at random from the rest: a few for the loads that
take a run of the program each, more for the buffer_loads, which take a
frame each.  The seed is printed, and --seed SEED samples the same moments
again.

And the debugger's snapshot right after `sl` of a state saved 1,000 steps
before is the snapshot of a run that did not load, at moments 20 steps
apart (about 40 us) across the same frames, and so is the one right after
`sl` of the state from elsewhere and then that state: at the moments
around each frame end (where the screen's frame number changes in the run
that did not load) and some sampled from the rest with the same seed.

The state from elsewhere is the drawing run's at the sweep's middle
moment, or with --elsewhere SECONDS its state at that time (after the
sweep: a picture whose rows the sweep's frames do not draw, e.g. the rows
PAL shows and NTSC never draws, drawn by PAL frames, for the frames of a
switch from NTSC).

With --without-rows, for a program whose picture its changes draw again
at every moment (a frame's changes fit a state's, and the first frames
after a boot begin on the cleared bitmap), no state saved carries the
picture's rows: each is smaller, uncompressed, than the rows alone (626
rows of 544 pixels of 4 bytes).

Usage: state_moments_program_test.py VORN_PROGRAM ROMPATH NPZ FIRST_MOMENT SPAN [--without-rows] [--elsewhere SECONDS] [--seed SEED]
(FIRST_MOMENT: the time of the first save, in seconds; SPAN: the frame
length in milliseconds times the frames swept, e.g. 19.93 or 33.37)

Every run waits for the program to end; the time limit only turns a hang
into a failure.
"""

import concurrent.futures
import itertools
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

from program_test_support import check, finish, picture_difference, run_checks, scripted_run, snapshots_in

# a run's limit only turns a hang into a failure: a run of thousands of
# states may take minutes on a loaded host, and every wait is cut to what
# is left of the test's own time in any case
LIMIT = 600
WORKERS = 3
# states every 50 us, finer than a line and a half: a line's window (the
# frame end before the next frame's first line) meets one
STEP = 0.00005
# the loads that take a run of their own: the frame-end windows' moments
# (the last before each frame end and these after it) and this many more
# sampled from the rest
WINDOW_AFTER = 3
SAMPLED = 20
# and for the buffer_loads
BUFFER_SAMPLED = 80

# states m000... from a tap on the processor's fetches at each moment; the
# frame ends from the first moment on are snapshots (when SNAP), and each
# frame end says which states were made since the one before: a save asked
# for by the last instruction before a frame end is made after it (the
# instruction ends past the frame end's time), and so comes before the
# next one
SAVE_SCRIPT = """
local moments, first, step, snap, elsewhere = %(moments)d, %(first).6f, %(step).6f, %(snap)s, %(elsewhere)s
local m = manager.machine
local next_moment, ends, made = 0, 0, 0
tap = m.devices[':maincpu'].spaces.program:install_read_tap(0, 0xffff, "moments", function(offset, data)
  if next_moment < moments and m.time:as_double() >= first + next_moment * step then
    m:save(string.format("m%%04d", next_moment))
    next_moment = next_moment + 1
  end
  if elsewhere and m.time:as_double() >= elsewhere then
    m:save("elsewhere")
    elsewhere = nil
  end
  return data
end)
emu.register_frame_done(function()
  while made < next_moment do
    local f = io.open(string.format("sta/nabupc/m%%04d.sta", made), "rb")
    if not f then break end
    f:close()
    print(string.format("saved %%d before end %%d", made, ends))
    made = made + 1
  end
  if m.time:as_double() < first then return end
  if snap then m.video:snapshot() end
  ends = ends + 1
  if made == moments and not elsewhere then m:exit() end
end)
"""

# a snapshot at the first frame end (after a -state load)
FIRST_END_SCRIPT = """
emu.register_frame_done(function()
  manager.machine.video:snapshot()
  manager.machine:exit()
end)
"""

# the states read as files and loaded one after another by buffer_load at
# a frame end, each followed by a snapshot at the next frame end
BUFFER_LOADS_SCRIPT = """
local names, at = { %(names)s }, 0
local m = manager.machine
emu.register_frame_done(function()
  if at > 0 then m.video:snapshot() end
  at = at + 1
  if at > #names then m:exit() return end
  local f = io.open(names[at], "rb")
  local state = f:read("a")
  f:close()
  local loaded = m:buffer_load(state)
  print(string.format("loaded %%s %%s", names[at], tostring(loaded)))
end)
"""

# the state loaded by machine:load at the first frame end and saved again
# at once under its own name, then the snapshot at the next frame end
RESAVE_SCRIPT = """
local ends = 0
emu.register_frame_done(function()
  ends = ends + 1
  if ends == 1 then manager.machine:load("%(name)s") manager.machine:save("%(again)s")
  elseif ends == 2 then manager.machine.video:snapshot() manager.machine:exit() end
end)
"""


def run(program, rompath, npz, folder, script, extra=(), burnin=False, states="sta", keep=False):
    """Runs vorn in FOLDER with the script, its states in the folder
    STATES: its status, output and snapshots (file bytes, in order).  The
    folder is removed after the run unless KEEP, so that the sweep's files
    go as it goes."""
    args = ["-snapshot_directory", "snap", "-state_directory", states] + (["-burnin"] if burnin else []) + list(extra)
    status, output = scripted_run(program, rompath, npz, folder, script, args, LIMIT)
    shots = snapshots_in(folder)
    if not keep:
        shutil.rmtree(folder, ignore_errors=True)
    return status, output, shots


# the picture's rows a state may carry: 626 rows of 544 pixels of 4 bytes
ROWS_BYTES = 626 * 544 * 4

# the debugger's moments: this many steps apart, about 40 us; those within
# this many moments of a frame end and this many more sampled are checked
DEBUGGER_STEPS = 20
DEBUGGER_STEP_TIME = 0.00004
DEBUGGER_WINDOW = 2
DEBUGGER_SAMPLED = 80


def sample(rng, count, windows, limit):
    """The moments below LIMIT checked: WINDOWS and COUNT more of the rest
    drawn by RNG, in order."""
    rest = sorted(set(range(limit)) - set(windows))
    return sorted(set(windows) | set(rng.sample(rest, min(count, len(rest)))))


def debugger_snapshots(program, rompath, npz, top, first, span, elsewhere, rng, seed):
    """The debugger's snapshot at each moment of the sweep in a run that
    does not load, against the one right after `sl` of a state saved 1,000
    steps before in a run that saves and loads at the moments checked, and
    the one right after `sl` of the state from elsewhere (its file's bytes)
    and then that state.  The run that does not load says the screen's
    frame number at each moment, which gives the moments around the frame
    ends; RNG samples the rest."""
    count = int(span / DEBUGGER_STEP_TIME)
    start = "gtime #%d" % int(first * 1000)
    name = os.path.basename(npz)

    def debugger_run(kind, lines):
        place = os.path.join(top, "debugger_" + kind)
        os.makedirs(os.path.join(place, "sta", "nabupc"))
        with open(os.path.join(place, "sta", "nabupc", "elsewhere.sta"), "wb") as f:
            f.write(elsewhere)
        with open(os.path.join(place, "commands.txt"), "w") as f:
            f.write("\n".join([start] + lines + ["quit"]) + "\n")
        args = [program, "nabupc", "-rompath", rompath, "-hcca", "hcca_local", "-npz", npz, "-video", "none", "-sound", "none",
                "-noreadconfig", "-nothrottle", "-snapshot_directory", "snap", "-state_directory", "sta", "-debug",
                "-debugger", "none", "-debugscript", "commands.txt", "-debuglog", "-seconds_to_run", str(int(first) + 10)]
        return place, subprocess.Popen(args, cwd=place, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def ended(kind, place, proc):
        status, output = finish(proc, LIMIT)
        check(status == 0, "%s, the debugger's snapshots (%s): status %s: %s" % (name, kind, status, output[-300:]))
        return output

    lines = []
    for i in range(count):
        lines += ['printf "moment %%d frame %%d\\n", %d, frame' % i, "snap r%04d" % i, "step %d" % DEBUGGER_STEPS]
    place, proc = debugger_run("r", lines)
    ended("r", place, proc)
    try:
        with open(os.path.join(place, "debug.log"), errors="replace") as f:
            frames = [int(n) for n in re.findall(r"^moment \d+ frame (\d+)$", f.read(), re.M)]
    except FileNotFoundError:
        frames = []
    if not check(len(frames) == count, "%s, the debugger's run that does not load says the frame at %d of %d moments" % (name, len(frames), count)):
        return
    shots = {"r": [read_shot(os.path.join(place, "snap", "r%04d.png" % i)) for i in range(count)]}
    shutil.rmtree(place, ignore_errors=True)
    windows = [j for i in range(1, count) if frames[i] != frames[i - 1]
               for j in range(i - DEBUGGER_WINDOW, i + DEBUGGER_WINDOW + 1) if 0 <= j < count]
    checked = sample(rng, DEBUGGER_SAMPLED, windows, count)
    print("%s: the debugger's %d of %d moments, seed %d: about the frame ends %s and %s"
          % (name, len(checked), count, seed, sorted(set(windows)), [i for i in checked if i not in windows]))
    scripts = {"b": [], "o": []}
    for i in range(count):
        if i in checked:
            scripts["b"] += ["ss s%d" % (i % 4), "step 1000", "sl s%d" % (i % 4), "snap b%04d" % i]
            # into a machine whose picture holds other rows
            scripts["o"] += ["ss s%d" % (i % 4), "step 1000", "sl elsewhere", "sl s%d" % (i % 4), "snap o%04d" % i]
        for kind in scripts:
            scripts[kind].append("step %d" % DEBUGGER_STEPS)
    runs = {kind: debugger_run(kind, lines) for kind, lines in scripts.items()}
    for kind, (place, proc) in runs.items():
        ended(kind, place, proc)
        shots[kind] = {i: read_shot(os.path.join(place, "snap", "%s%04d.png" % (kind, i))) for i in checked}
        shutil.rmtree(place, ignore_errors=True)
    for kind, what in (("b", ""), ("o", " of a state from elsewhere and the state")):
        wrong = [(i, picture_difference(shots[kind][i], shots["r"][i])) for i in checked
                 if shots["r"][i] is None or shots["r"][i] != shots[kind][i]]
        check(not wrong, "%s: the debugger's snapshot right after `sl`%s is not that of the run that did not load at %d of %d moments %d steps apart from %.3f s (seed %d): %s"
              % (name, what, len(wrong), len(checked), DEBUGGER_STEPS, first, seed, "; ".join("%d: %s" % case for case in wrong[:6])))


def read_shot(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def state_of(folder, moment):
    return os.path.join(folder, "sta", "nabupc", "m%04d.sta" % moment)


def main():
    program, rompath, npz, first, span = sys.argv[1:6]
    without_rows = "--without-rows" in sys.argv[6:]
    elsewhere_time = float(sys.argv[sys.argv.index("--elsewhere") + 1]) if "--elsewhere" in sys.argv[6:] else None
    seed = int(sys.argv[sys.argv.index("--seed") + 1]) if "--seed" in sys.argv[6:] else random.SystemRandom().randrange(1 << 31)
    first, span = float(first), float(span) / 1000.0
    print("%s: moments sampled with seed %d (--seed %d samples them again)" % (os.path.basename(npz), seed, seed))
    moments = int(round(span / STEP))
    name = os.path.basename(npz)
    with tempfile.TemporaryDirectory() as top, concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        drawn, undrawn = os.path.join(top, "drawn"), os.path.join(top, "undrawn")
        values = {"moments": moments, "first": first, "step": STEP}
        elsewhere = "%.6f" % elsewhere_time if elsewhere_time is not None else "nil"
        saves = {folder: pool.submit(run, program, rompath, npz, folder, SAVE_SCRIPT % dict(values, snap=snap, elsewhere=there), (), burnin, keep=True)
                 for folder, burnin, snap, there in ((drawn, True, "true", elsewhere), (undrawn, False, "false", "nil"))}
        status, output, frame_ends = saves[drawn].result()
        ends = {int(i): int(e) for i, e in re.findall(r"saved (\d+) before end (\d+)", output)}
        if not check(status == 0 and len(ends) == moments and all(os.path.exists(state_of(drawn, i)) for i in ends),
                     "%s: the drawing run saves %d states: status %s: %s" % (name, moments, status, output[-400:])):
            return
        elsewhere_state = (os.path.join(drawn, "sta", "nabupc", "elsewhere.sta") if elsewhere_time is not None
                           else state_of(drawn, moments // 2))
        if not check(os.path.exists(elsewhere_state), "%s: the drawing run saves no state at %s s: %s" % (name, elsewhere, output[-400:])):
            return
        with open(elsewhere_state, "rb") as f:
            elsewhere_bytes = f.read()
        ustatus, uoutput, _ = saves[undrawn].result()
        if not check(ustatus == 0 and all(os.path.exists(state_of(undrawn, i)) for i in range(moments)),
                     "%s: the run that draws nothing saves %d states: status %s: %s" % (name, moments, ustatus, uoutput[-400:])):
            return
        if without_rows:
            for folder in (drawn, undrawn):
                carrying = []
                for i in range(moments):
                    with open(state_of(folder, i), "rb") as f:
                        data = f.read()
                    if len(data) - 32 + len(zlib.decompress(data[32:])) >= ROWS_BYTES:
                        carrying.append(i)
                check(not carrying, "%s: %d of %d states of the run that %s carry the picture's rows, where the changes draw it: moments %s"
                      % (name, len(carrying), moments, "draws" if folder == drawn else "draws nothing", carrying[:10]))
        # the moments loaded by a run each: every frame-end window's, where
        # the first frame end after the save changes, and a sample of the
        # rest
        windows = {j for i in range(1, moments) if ends[i] != ends[i - 1]
                   for j in range(i - 1, i + 1 + WINDOW_AFTER) if 0 <= j < moments}
        rng = random.Random(seed)
        sampled = sample(rng, SAMPLED, windows, moments)
        buffered = sample(rng, BUFFER_SAMPLED, windows, moments)
        print("%s: %d of %d moments loaded by a run each, seed %d (--seed %d samples them again): the frame-end windows' %s and %s"
              % (name, len(sampled), moments, seed, seed, sorted(windows), [i for i in sampled if i not in windows]))
        print("%s: %d moments loaded by buffer_load: the windows' and %s" % (name, len(buffered), [i for i in buffered if i not in windows]))
        # the loads read the states where the saving runs wrote them; of the
        # run that drew nothing the sampled ones are loaded, and its
        # snapshots are read
        for i in range(moments):
            if i not in sampled:
                os.remove(state_of(undrawn, i))
        shutil.rmtree(os.path.join(drawn, "snap"), ignore_errors=True)
        drawn_states, undrawn_states = os.path.join(drawn, "sta"), os.path.join(undrawn, "sta")
        # what the saving run shows at the first frame end after each moment
        expected = {i: frame_ends[e] if e < len(frame_ends) else None for i, e in ends.items()}
        wrong = {}

        def judge(kind, moment, shot):
            if expected[moment] is None or shot != expected[moment]:
                wrong.setdefault(kind, []).append((moment, picture_difference(shot, expected[moment])))

        # one run for each -state load
        kinds = {"-state, drawing": (drawn_states, True), "-state, drawing nothing": (drawn_states, False),
                 "-state of the run that drew nothing": (undrawn_states, False)}
        jobs = []
        for k, (kind, (states, burnin)) in enumerate(kinds.items()):
            for i in sampled:
                folder = os.path.join(top, "load_%d_%04d" % (k, i))
                jobs.append((kind, i, pool.submit(run, program, rompath, npz, folder, FIRST_END_SCRIPT, ["-state", "m%04d" % i], burnin, states)))
        # one run loading every state in turn by buffer_load, which takes a
        # state as a script's buffer_save gives it: the file's header and
        # its items uncompressed
        buffers = os.path.join(top, "buffers")
        os.makedirs(buffers)
        for i in buffered:
            with open(state_of(drawn, i), "rb") as f, open(os.path.join(buffers, "m%04d" % i), "wb") as g:
                data = f.read()
                g.write(data[:32] + zlib.decompress(data[32:]))
        with open(os.path.join(buffers, "elsewhere"), "wb") as g:
            g.write(elsewhere_bytes[:32] + zlib.decompress(elsewhere_bytes[32:]))
        # (the run begins from the first state); and one loading each state
        # into a machine whose picture holds other rows, the state from
        # elsewhere loaded first (None)
        orders = {"": buffered, ", after a state from elsewhere": [i for t in buffered for i in (None, t)]}
        sequences = {}
        for (after, order), (drawing, burnin) in itertools.product(orders.items(), (("drawing", True), ("drawing nothing", False))):
            kind = "buffer_load%s, %s" % (after, drawing)
            folder = os.path.join(top, "buffer_%d_%d" % (len(sequences), burnin))
            names = ", ".join('"%s"' % os.path.join(buffers, "elsewhere" if i is None else "m%04d" % i) for i in order)
            sequences[kind] = (order, pool.submit(run, program, rompath, npz, folder, BUFFER_LOADS_SCRIPT % {"names": names},
                                                  ["-state", "m0000"], burnin, drawn_states))
        # and each loaded and saved again at once, beside the states saved
        resaves = []
        for i in sampled:
            folder = os.path.join(top, "resave_%03d" % i)
            script = RESAVE_SCRIPT % {"name": "m%04d" % i, "again": "e%04d" % i}
            resaves.append((i, folder, pool.submit(run, program, rompath, npz, folder, script, ["-state", "m%04d" % i], False, drawn_states)))

        for kind, i, job in jobs:
            status, output, shots = job.result()
            if not check(status == 0 and len(shots) == 1, "%s, %s, moment %d: status %s, %d snapshots: %s"
                         % (name, kind, i, status, len(shots), output[-300:])):
                continue
            judge(kind, i, shots[0])
        for kind, (order, job) in sequences.items():
            status, output, shots = job.result()
            loaded = re.findall(r"loaded \S+ (\S+)", output)
            if not check(status == 0 and len(shots) == len(order) and loaded.count("true") == len(order),
                         "%s, %s: status %s, %d snapshots, %d loads: %s" % (name, kind, status, len(shots), loaded.count("true"), output[-300:])):
                continue
            # the frame ends after the sweep's states (not after the state
            # from elsewhere)
            for moment, shot in zip(order, shots):
                if moment is not None:
                    judge(kind, moment, shot)
        shutil.rmtree(buffers, ignore_errors=True)
        reloads = []
        for i, folder, job in resaves:
            status, output, shots = job.result()
            again = os.path.join(drawn_states, "nabupc", "e%04d.sta" % i)
            if not check(status == 0 and len(shots) == 1 and os.path.exists(again), "%s, a state loaded and saved again at once, moment %d: status %s: %s"
                         % (name, i, status, output[-300:])):
                continue
            judge("machine:load, drawing nothing", i, shots[0])
            with open(state_of(drawn, i), "rb") as f, open(again, "rb") as g:
                if f.read() != g.read():
                    wrong.setdefault("the state saved right after its load", []).append((i, "not the state loaded"))
            reloads.append((i, pool.submit(run, program, rompath, npz, folder + "_load", FIRST_END_SCRIPT, ["-state", "e%04d" % i], False,
                                           drawn_states)))
        for i, job in reloads:
            status, output, shots = job.result()
            if check(status == 0 and len(shots) == 1, "%s, -state of a state saved again right after its load, moment %d: status %s: %s"
                     % (name, i, status, output[-300:])):
                judge("-state of the state saved again right after its load", i, shots[0])
        shutil.rmtree(drawn, ignore_errors=True)
        shutil.rmtree(undrawn, ignore_errors=True)

        for kind, cases in wrong.items():
            among = "%d sampled moments of %d %.2f ms apart from %.4f s (seed %d)" % (
                len(buffered if kind.startswith("buffer_load") else sampled), moments, STEP * 1000, first, seed)
            check(False, "%s, %s: the first frame end after the load is not the saving run's at %d of %s: %s"
                  % (name, kind, len(cases), among, "; ".join("%d (%.5f s): %s" % (i, first + i * STEP, what) for i, what in cases[:6])))
        debugger_snapshots(program, rompath, npz, top, first, span, elsewhere_bytes, rng, seed)
        print("%s: %d moments, %d kinds of load" % (name, moments, len(kinds) + len(sequences) + 4))


if __name__ == "__main__":
    run_checks(main)
