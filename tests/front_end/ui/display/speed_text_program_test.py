#!/usr/bin/env python3
"""The speed text over fast forward, in a real window, as a user gets there:
the NABU PC runs hello with "-ui_active"; F11 shows the speed text, F9 and
F8 take the frame skip to 1 and back to 0 ("skip 0/10 ..."), and Insert is
held.  While it is held the machine runs fast forward, and the text must say
so ("fast ..."): its row differs from the row before Insert and from the
row after Insert is let go, and it is narrower ("fast" and the speed alone,
right-justified, against "skip 0/10" and the speed).  A script of the
program's own reports the frame skip level and fast forward as the machine
takes them (through the periodic hook, which leaves the frame's redraw as
it is).  The screens are kept as ui_pictures/speed_text_*.png in the
working folder.

Usage (under tests/osd/sdl/xvfb_test.sh):
    speed_text_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

The X server and the program are other processes: every step waits for
the program's line, for the frames it reports drawing after a key, or for
the screen to show what the step looks for; the time limits only turn a
hang into a failure.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import (FRAME_SCRIPT, SHOWN_AFTER, check, geometry, held, keep_screen, picture, picture_shows,  # noqa: E402
                                  run_checks, window_run)

LIMIT = 120
SCREEN_WIDTH = 1280  # the X server's screen (xvfb_test.sh)

# the frame skip level the machine runs at, each time it changes (11 under
# fast forward), and each frame drawn
SCRIPT = FRAME_SCRIPT + """
local last = nil
emu.register_periodic(function()
  local level = manager.machine.video.effective_frameskip
  if level ~= last then
    last = level
    io.stdout:write('frameskip ', level, '\\n')
    io.stdout:flush()
  end
end)
"""


class text_row:
    """The top rows of the window's right half, where the speed text is
    drawn right-justified on the black strip above the NABU PC's screen."""

    def __init__(self, proc, window):
        x, y, width, height = geometry(window, proc)
        self.left = x + width // 2
        self.right = SCREEN_WIDTH
        self.top = y
        self.bottom = self.top + height // 20

    def of(self, screen):
        """The rows' pixels in the picture (RGB bytes)."""
        return b"".join(screen[(y * SCREEN_WIDTH + self.left) * 3:(y * SCREEN_WIDTH + self.right) * 3] for y in range(self.top, self.bottom))

    def text_start(self, screen):
        """The column where the text's first light pixel lies; None without one."""
        row = self.of(screen)
        width = self.right - self.left
        columns = [(i // 3) % width for i in range(0, len(row), 3) if min(row[i:i + 3]) > 160]
        return self.left + min(columns) if columns else None


def row_change(what, row, before, narrower, limit=LIMIT):
    """Waits until the text row is narrower (its first column further
    right) than in `before`, or wider; the new picture.  A change of the
    speed figure alone moves the column too ("skip 0/10  83%" to "skip 0/10
    100%" is wider), so the direction is what tells the fast forward text
    ("fast" and the speed alone) from the frame skip's."""
    deadline = time.monotonic() + limit
    start = row.text_start(before)

    def moved(screen):
        now = row.text_start(screen)
        return now is not None and start is not None and (now > start if narrower else now < start)

    screen = picture()
    while not moved(screen) and time.monotonic() < deadline:
        screen = picture()
    check(moved(screen), "%s: the speed text never got %s (it starts at column %s)" % (what, "narrower" if narrower else "wider", start))
    return screen


def main():
    program, roms, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        with window_run(program, roms, npz, folder, SCRIPT, (), LIMIT) as run:
            output = run.output
            # the script runs, and reports frames, once the machine does
            window = run.past_the_warning(lambda: output.frames_drawn(1, LIMIT), "past the warning: the machine never ran")[1]
            row = text_row(run.proc, window)
            check(output.frames_drawn(SHOWN_AFTER, LIMIT), "hello's picture: the program stopped drawing frames")
            check(row.text_start(picture()) is None, "no text over the window's top before F11")
            # each key held until the program has taken it (held)
            held(["F11"], lambda: picture_shows("the speed text shown", lambda screen: row.text_start(screen) is not None, LIMIT))
            check(held(["F9"], lambda: output.line("frameskip 1", LIMIT)), "F9 never took the frame skip to 1")
            check(held(["F8"], lambda: output.line("frameskip 0", LIMIT)), "F8 never took the frame skip back to 0")
            check(output.frames_drawn(SHOWN_AFTER, LIMIT), "skip 0/10: the program stopped drawing frames")
            skipping = picture()
            keep_screen("speed_text_skip")
            # held until the text has changed (or the wait has given up)
            subprocess.run(["xdotool", "keydown", "Insert"], check=True)
            try:
                check(output.line("frameskip 11", LIMIT), "Insert never started fast forward")
                fast = row_change("Insert held", row, skipping, narrower=True)
                keep_screen("speed_text_fast")
            finally:
                subprocess.run(["xdotool", "keyup", "Insert"], check=True)
            check(output.line("frameskip 0", LIMIT), "letting Insert go never ended fast forward")
            after = row_change("Insert let go", row, fast, narrower=False)
            keep_screen("speed_text_after")
            check(row.of(fast) != row.of(skipping) and row.of(fast) != row.of(after),
                  "the speed text while Insert is held differs from the text before and after")
            starts = (row.text_start(skipping), row.text_start(fast), row.text_start(after))
            check(None not in starts and starts[1] > starts[0] and starts[1] > starts[2],
                  "the fast forward text is the narrower one (its first columns before, while held and after: %s)" % (starts,))
            run.reached = True


if __name__ == "__main__":
    run_checks(main)
