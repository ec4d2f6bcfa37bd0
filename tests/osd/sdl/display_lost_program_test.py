#!/usr/bin/env python3
"""The X server going away under the NABU PC in a window (a logout, a lost
ssh -X), drawn by the default video and by the software renderer, with
-wavwrite: the run ends as at a signal.  The program says "Lost the
display, exit requested" and ends with status 12 (not the X library's
"X connection ... broken" and status 1); the WAV file's lengths are those
of its length and it keeps what it held when the server went; the
configuration is written; no temporary file is left.  So too where the
server goes as the machine's frame draws the window through the GL driver
(the default video and bgfx; the library below kills it as the frame's
drawing begins, or as the frame goes on from its read of the events to its
drawing): the driver's request for the window's size fails, and it is
handed no size, not the sizes it never set (the library says where the
failure went back to it as it fell: the driver then clears a back buffer
of that size, for minutes, past the forced exit, or into a crash).

Where the break is found inside one of SDL's calls that cannot return in
order, the run ends at once, "Lost the display, exiting", status 12, its
files complete: a library of the test's own loaded into the program
(display_lost_at.c, LD_PRELOAD) kills the server as the program enters the
call, so that the break is found there every time.
- The window's close after SIGTERM (the script's stop callback holds the
  end until the test has armed the kill): SDL waits for the server's word
  that the window it closes is hidden, for ever.  The configuration was
  written before the close.
- SDL's read of the events at start-up, as the ROMs load (SDL goes on to
  read an event the X library does not have: a crash), and while the
  machine runs: the configuration is written first once it was read.
- The GL driver's start on the display (the default video and bgfx), as it
  asks through XCB, past the X library, whether the server has MIT-SHM:
  the driver reads the answer the broken connection never brought (a
  crash).
- The window's show in a full-screen switch (Alt+Enter at the start-up
  warning): the configuration is written first.  Gone as the show has
  returned, the window gets no renderer (the GL driver's start of one on a
  broken connection crashes), and the run ends in order as at a loss while
  it runs.

Another client destroying the window (xdotool windowclose), with the
default video, gdi, opengl and bgfx, with -wavwrite, -aviwrite and
-cfg_directory: the X server refuses the program's next request on it,
and the run ends in order as at a lost display (not the X library's "X
Error of failed request" and status 1), "Lost the display, exit
requested", status 12, the WAV file's lengths right, the AVI with its
index, the configuration written.

No display at all (DISPLAY empty, as over ssh without X forwarding, or
naming a server that is not there, SDL left to choose its driver): the
start-up screens, which no window can take a key for, go by as with
-video none, and the machine runs to the script's end, its printout
printed; a display named that does not answer is said once.

Usage (under tests/osd/sdl/xvfb_test.sh):
    display_lost_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ LOST_AT_LIBRARY

Each case runs on an X server of its own that the test starts and ends
(the one xvfb_test.sh started stays for the others).  Every step waits for
an event (the server's display number, the window, frames, the WAV file's
growth, the program's end); the time limits only turn a hang into a
failure.
"""

import contextlib
import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "program"))
from program_test_support import (FRAME_SCRIPT, STOP_HELD_FILE, STOP_HELD_SCRIPT, WAV_HEADER, box_shown, check,  # noqa: E402
                                  focused_window, picture_shows, program_output, program_window, run_checks,
                                  start_nabupc_window, wait_until, wav_lengths)

LIMIT = 120
HEADER = WAV_HEADER
# what the WAV file holds at least before the server goes: a tenth of a
# second of 48 kHz stereo, 16 bits a value
RECORDED = 48000 * 4 // 10


def x_server(folder):
    """An X server of the case's own: its process and display, once it
    takes clients (it writes its number then)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=open(os.path.join(folder, "xvfb.log"), "w"))
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as f:
        number = f.readline().strip()
    return server, ":" + number.decode()


# the file whose presence arms the kill of display_lost_at.c
ARMED = "x-lose"


def avi_complete(path):
    """Whether the AVI file is whole: its RIFF length that of the file, and
    its chunks, one after the other to its end, the index among them."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return False
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"AVI " or int.from_bytes(data[4:8], "little") != len(data) - 8:
        return False
    at, chunks = 12, []
    while at + 8 <= len(data):
        chunks.append(data[at:at + 4])
        size = int.from_bytes(data[at + 4:at + 8], "little")
        at += 8 + size + (size & 1)
    return at == len(data) and b"idx1" in chunks


def lose_at(lost_at, call, folder, server):
    """The environment of a run whose server the library kills as the
    program enters the call, once the case has made ARMED in its folder."""
    environment = {"LD_PRELOAD": lost_at, "VORN_TEST_LOST_IN": call, "VORN_TEST_LOST_WHEN": os.path.join(folder, ARMED),
                   "VORN_TEST_LOST_SERVER": str(server.pid)}
    # the sanitizers' library loads first in their build, and this one
    # comes before it
    environment["ASAN_OPTIONS"] = ":".join(o for o in (os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0") if o)
    return environment


def arm(folder):
    open(os.path.join(folder, ARMED), "w").close()


@contextlib.contextmanager
def environment_of(environment):
    """The process's environment with these variables for the with block
    (the program started in it inherits them), as it was after it."""
    kept = {name: os.environ.get(name) for name in environment}
    os.environ.update(environment)
    try:
        yield
    finally:
        for name, value in kept.items():
            if value is None:
                del os.environ[name]
            else:
                os.environ[name] = value


def files_complete(what, folder, wav, recorded, settings=True):
    """The WAV file complete with at least the bytes it had, the
    configuration written (when settings), no temporary file left."""
    lengths = wav_lengths(wav)
    check(lengths is not None and lengths[0] == lengths[2] - 8 and lengths[1] == lengths[2] - HEADER
          and lengths[1] >= recorded,
          "%s: the WAV file is complete and keeps the %d bytes it had: RIFF, data, file %s" % (what, recorded, lengths))
    if settings:
        check(os.path.exists(os.path.join(folder, "cfg", "nabupc.cfg")), "%s: the configuration is written" % what)
    left = [name for top, _, names in os.walk(folder) for name in names if name.endswith(".tmp")]
    check(not left, "%s: no temporary file is left: %r" % (what, left))


def not_by_the_x_library(what, status, text):
    check(status is not None and status >= 0, "%s: the program ends, not by a signal (%s): %s" % (what, status, text[-3000:]))
    check("X connection" not in text and "X Error" not in text and "ACCESS VIOLATION" not in text
          and "did not finish closing" not in text and "did not take the exit request" not in text,
          "%s: the run ends by the lost display, not by the X library, a crash or a bound: %s" % (what, text[-3000:]))
    # (said by the test's library: the GL driver would draw with a size it
    # never got, for minutes or into a crash)
    check("test: a failed size request went back" not in text,
          "%s: the GL driver's request for the window's size, failed on the lost display, is handed no size, not the sizes it "
          "never set: %s" % (what, text[-1500:]))


def video_named(video):
    return "the default video" if video is None else "-video " + video


def start_in_window(program, roms, npz, folder, script, extra, video):
    """The NABU PC started in a window drawn by the video (bgfx finds its
    folder in the build) with the extra options: its process and output."""
    if video == "bgfx":
        extra = extra + ["-bgfx_path", os.path.join(roms, "bgfx")]
    proc = start_nabupc_window(program, roms, npz, folder, script, extra=extra, video=video)
    return proc, program_output(proc)


def recording(what, proc, output, wav):
    """The window shown, drawing frames, and the WAV file grown by RECORDED
    bytes: the window and the bytes of sound the file holds."""
    window = program_window(proc, LIMIT)
    shown = output.frames_drawn(10, LIMIT) and wait_until(
        proc, lambda: (wav_lengths(wav) or (0, 0, 0))[2] >= HEADER + RECORDED, LIMIT)
    check(shown, "%s: the window draws frames and the WAV file grows" % what)
    return window, max((wav_lengths(wav) or (0, 0, 0))[2] - HEADER, 0)


def server_goes(program, roms, npz, lost_at, video):
    """The NABU PC in a window with -wavwrite, and the server ended while
    it runs (as at a logout): the run ends in order."""
    what = video_named(video)
    with tempfile.TemporaryDirectory() as folder:
        server, display = x_server(folder)
        os.environ["DISPLAY"] = display
        wav = os.path.join(folder, "o.wav")
        # a timed run shows no start-up screens; it ends long after the case.
        # The test's library is loaded with no call to kill the server in:
        # it says where the GL driver goes on after a failed request
        environment = lose_at(lost_at, "", folder, server)
        with environment_of(environment):
            proc, output = start_in_window(program, roms, npz, folder, FRAME_SCRIPT, ["-seconds_to_run", "299", "-wavwrite", "o.wav"],
                                           video)
        recorded = 0
        try:
            _, recorded = recording(what, proc, output, wav)
        finally:
            server.terminate()
            server.wait()
        print("%s: the X server ended with %d bytes of sound recorded" % (what, recorded), flush=True)
        status, text = output.end(False, LIMIT)
        check(status == 12 and "Lost the display, exit requested" in text and "exiting" not in text,
              "%s: the lost display ends the run in order with its line and status 12, not %s: %s" % (what, status, text[-1500:]))
        not_by_the_x_library(what, status, text)
        files_complete(what, folder, wav, recorded)


def server_goes_in(program, roms, npz, lost_at, video, call, where, in_order=False):
    """One case of a break found inside SDL's call (display_lost_at.c):
    where is "close" (the window's close after SIGTERM), "start" (the first
    such call, as the windows are made and the ROMs load), "running" (a
    read of the events while the machine runs), "drawing" (a frame's
    drawing of the window, or what leads to it, while the machine runs) or
    "switch" (the show of Alt+Enter's switch at the start-up warning).  The run ends at once, its
    files complete and its settings written (but at the start, before they
    were read); in order where in_order (the switch's show returned: the
    window gets no renderer on the lost display, and the run ends as at a
    loss while it runs; the drawing: the GL driver's request for the
    window's size fails, and it is handed no size)."""
    what = "%s, the server gone in %s (%s)" % (video_named(video), call, where)
    with tempfile.TemporaryDirectory() as folder:
        server, display = x_server(folder)
        os.environ["DISPLAY"] = display
        wav = os.path.join(folder, "o.wav")
        if where == "start":
            arm(folder)
        # the switch is at the start-up warning, which a timed run does not show
        extra = ["-wavwrite", "o.wav"] + ([] if where == "switch" else ["-seconds_to_run", "299"])
        with environment_of(lose_at(lost_at, call, folder, server)):
            proc, output = start_in_window(program, roms, npz, folder, STOP_HELD_SCRIPT if where == "close" else FRAME_SCRIPT,
                                           extra, video)
        recorded = 0
        try:
            if where in ("close", "running", "drawing"):
                _, recorded = recording(what, proc, output, wav)
            elif where != "start":
                program_window(proc, LIMIT)
            if where == "close":
                proc.send_signal(signal.SIGTERM)
                check(output.line("stopping", LIMIT), "%s: the stop callback runs" % what)
                arm(folder)
                open(os.path.join(folder, STOP_HELD_FILE), "w").close()
            elif where in ("running", "drawing"):
                arm(folder)
            elif where == "switch":
                picture_shows("%s: the start-up warning" % what, box_shown, LIMIT)
                window = focused_window(proc, LIMIT)
                arm(folder)
                subprocess.run(["xdotool", "key", "--window", str(window), "alt+Return"], check=False,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            status, text = output.end(False, LIMIT)
        finally:
            server.kill()
            server.wait()
        check("test: the server is gone in " + call in text, "%s: the server is killed in the call: %s" % (what, text[-1500:]))
        if in_order:
            check(status == 12 and "Lost the display, exit requested" in text and "exiting" not in text,
                  "%s: the lost display ends the run in order with its line and status 12, not %s: %s" % (what, status, text[-1500:]))
        else:
            check(status == 12 and "Lost the display, exiting" in text,
                  "%s: the run ends at once with the lost display's line and status 12, not %s: %s" % (what, status, text[-1500:]))
        not_by_the_x_library(what, status, text)
        if where == "start":
            # nothing was recorded yet, nor the settings read
            lengths = wav_lengths(wav)
            check(not os.path.exists(wav) or (lengths is not None and lengths[0] == lengths[2] - 8 and lengths[1] == lengths[2] - HEADER),
                  "%s: a WAV file there is complete: %s" % (what, lengths))
            left = [name for top, _, names in os.walk(folder) for name in names if name.endswith(".tmp")]
            check(not left, "%s: no temporary file is left: %r" % (what, left))
        else:
            files_complete(what, folder, wav, recorded)


def window_destroyed(program, roms, npz, video):
    """Another client destroys the window while the machine runs with
    -wavwrite, -aviwrite and -cfg_directory: the run ends in order as at
    a lost display."""
    what = video_named(video) + ", the window destroyed by another client"
    with tempfile.TemporaryDirectory() as folder:
        server, display = x_server(folder)
        os.environ["DISPLAY"] = display
        wav = os.path.join(folder, "o.wav")
        proc, output = start_in_window(program, roms, npz, folder, FRAME_SCRIPT,
                                       ["-seconds_to_run", "299", "-wavwrite", "o.wav", "-aviwrite", "o.avi", "-snapshot_directory",
                                        "snap", "-cfg_directory", "settings"], video)
        recorded = 0
        try:
            window, recorded = recording(what, proc, output, wav)
            subprocess.run(["xdotool", "windowclose", str(window)], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            status, text = output.end(False, LIMIT)
        finally:
            server.terminate()
            server.wait()
        check(status == 12 and "The X server refused a request on the window" in text and "Lost the display, exit requested" in text
              and "exiting" not in text,
              "%s: the refused request ends the run in order with the lost display's line and status 12, not %s: %s"
              % (what, status, text[-1500:]))
        not_by_the_x_library(what, status, text)
        lengths = wav_lengths(wav)
        check(lengths is not None and lengths[0] == lengths[2] - 8 and lengths[1] == lengths[2] - HEADER and lengths[1] >= recorded,
              "%s: the WAV file is complete and keeps the %d bytes it had: RIFF, data, file %s" % (what, recorded, lengths))
        check(avi_complete(os.path.join(folder, "snap", "o.avi")), "%s: the AVI file is complete, with its index" % what)
        check(os.path.exists(os.path.join(folder, "settings", "nabupc.cfg")), "%s: the configuration is written" % what)
        left = [name for top, _, names in os.walk(folder) for name in names if name.endswith(".tmp")]
        check(not left, "%s: no temporary file is left: %r" % (what, left))


# ends the run at the 60th frame, once the machine has run
SIXTY_FRAMES_SCRIPT = """
emu.register_frame_done(function()
  if manager.machine.screens[":screen"]:frame_number() == 60 then
    io.stdout:write('sixty frames\\n')
    io.stdout:flush()
    manager.machine:exit()
  end
end)
"""


def no_display(program, roms, npz, display):
    """No display to open: DISPLAY empty (ssh without X forwarding), or
    naming a server that is not there (SDL is left to choose its driver,
    as a user's is: it takes one of no display).  No window can take a key,
    so the start-up screens go by as with -video none: the machine runs,
    the script ends it at its 60th frame, the printer has printed; a
    display named that does not answer is said once."""
    what = "DISPLAY=%s" % display
    with tempfile.TemporaryDirectory() as folder:
        kept = {name: os.environ.get(name) for name in ("DISPLAY", "SDL_VIDEODRIVER")}
        os.environ["DISPLAY"] = display
        os.environ.pop("SDL_VIDEODRIVER", None)
        try:
            # not timed: a timed run shows no start-up screens
            proc = start_nabupc_window(program, roms, npz, folder, SIXTY_FRAMES_SCRIPT,
                                       extra=["-centronics", "printer", "-printout", "p.prn"], video=None)
        finally:
            for name, value in kept.items():
                if value is None:
                    os.environ.pop(name, None)
                else:
                    os.environ[name] = value
        output = program_output(proc)
        status, text = output.end(False, LIMIT)
        check(status == 0 and "sixty frames" in text, "%s: the machine runs past the start-up screens to its end: status %s: %s"
              % (what, status, text[-1500:]))
        printed = os.path.getsize(os.path.join(folder, "p.prn")) if os.path.exists(os.path.join(folder, "p.prn")) else 0
        check(printed > 0, "%s: the printer has printed (%d bytes)" % (what, printed))
        if display:
            said = text.count("Video: the display %s cannot be opened" % display)
            check(said == 1 and "no display available" not in text, "%s: the display that does not answer is said once, not %d times: %s"
                  % (what, said, text[-1500:]))
        else:
            check(text.count("Video: no display available, running without windows") == 1, "%s: no display is said once: %s"
                  % (what, text[-1500:]))


def main():
    program, roms, npz, lost_at = sys.argv[1:5]
    no_display(program, roms, npz, "")
    # a number no server answers: far above those the servers of the tests
    # beside this one take (each the lowest free), and with no server's
    # socket or lock
    number = 32000
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        number += 1
    no_display(program, roms, npz, ":%d" % number)
    for video in (None, "gdi", "bgfx"):
        server_goes(program, roms, npz, lost_at, video)
    # gone as the machine's frame draws the window through the GL driver,
    # and as the frame goes on from its read of the events to its drawing
    for video in (None, "bgfx"):
        server_goes_in(program, roms, npz, lost_at, video, "SDL_GetWindowFlags", "drawing", in_order=True)
    server_goes_in(program, roms, npz, lost_at, "bgfx", "SDL_PollEvent's last return", "drawing", in_order=True)
    # gone as the GL driver starts on the display, asking through XCB
    for video in (None, "bgfx"):
        server_goes_in(program, roms, npz, lost_at, video, "xcb_query_extension MIT-SHM", "start")
    for video in (None, "gdi"):
        server_goes_in(program, roms, npz, lost_at, video, "SDL_DestroyWindow", "close")
        server_goes_in(program, roms, npz, lost_at, video, "SDL_PollEvent", "start")
        server_goes_in(program, roms, npz, lost_at, video, "SDL_PollEvent", "running")
        server_goes_in(program, roms, npz, lost_at, video, "SDL_ShowWindow", "switch")
        server_goes_in(program, roms, npz, lost_at, video, "SDL_ShowWindow's return", "switch", in_order=True)
    for video in (None, "gdi", "opengl", "bgfx"):
        window_destroyed(program, roms, npz, video)


if __name__ == "__main__":
    run_checks(main)
