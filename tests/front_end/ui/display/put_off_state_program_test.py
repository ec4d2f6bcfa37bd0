#!/usr/bin/env python3
"""A save and a load asked for with the keys while a script loops on its
waits, in a real window: the NABU PC runs hello, and a script of the
program's own loops on waits of 0.02 s (so that no moment without a wait
comes) and reports each popup message that shows.  Shift+F7 and the key of
slot 1 ask for a save over the state it saved at the first frame, then F7
and the same key for a load of it: the window
says at once that the state is put off by the script's wait, then that it
was dropped, in the very words of the error channel, and never points to
an error log that the run does not write.

Usage (under tests/osd/sdl/xvfb_test.sh):
    put_off_state_program_test.py VORN_PROGRAM ROM_FOLDER HELLO_NPZ

Every step waits for the program's line or for the screen to show what the
step looks for; the time limits only turn a hang into a failure.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "osd", "program"))
from program_test_support import box_shown, check, held, picture_shows, run_checks, window_run  # noqa: E402

LIMIT = 120

# a state in slot 1 at the first frame (the load menu offers only the slots
# that hold one), "running" at the next once the loop of waits has begun;
# "popup: <text>" each time the popup's text changes, read from the
# interface itself
SCRIPT = """
local function say(text) io.stdout:write(text, '\\n') io.stdout:flush() end
local frames, shown = 0, ''
emu.register_frame_done(function()
  frames = frames + 1
  if frames == 1 then manager.machine:save('1') end
  if frames == 2 then
    coroutine.resume(coroutine.create(function() while true do emu.wait(0.02) end end))
    say('running')
  end
  local text = manager.ui.popup_text
  if text ~= shown and text ~= '' then say('popup: ' .. text) end
  shown = text
end)
"""

PUT_OFF = "State nabupc/1.sta is put off: a script waits (emu.wait) until "


def dropped(verb, done):
    return ("Error: state nabupc/1.sta was not %s: a script was still waiting (emu.wait) one second after the %s was asked for, "
            "and a state cannot be %s while a script waits" % (done, verb, done))


def popups(text, start):
    """The popup lines that begin with start, each with whether the error
    channel said the same words on a line of its own."""
    lines = text.splitlines()
    return [(line[len("popup: "):], line[len("popup: "):] in lines) for line in lines if line.startswith("popup: " + start)]


def main():
    program, roms, npz = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        with window_run(program, roms, npz, folder, SCRIPT, ["-state_directory", "sta"], LIMIT) as run:
            output = run.output
            run.past_the_warning(lambda: output.line("running", LIMIT), "the machine never ran past the warning")
            with open(os.path.join(folder, "sta", "nabupc", "1.sta"), "rb") as f:
                first = f.read()
            for keys, verb, done in ((["Shift_L", "F7"], "save", "saved"), (["F7"], "load", "loaded")):
                # the menu's box once no box shows (the warning, or the
                # popup of the request before, has gone); each key held
                # until the program has seen it (held)
                picture_shows("the running machine before the %s" % verb, lambda screen: not box_shown(screen), LIMIT)
                held(keys, lambda: picture_shows("the %s menu" % verb, box_shown, LIMIT))
                check(held(["1"], lambda: output.line("popup: " + PUT_OFF, LIMIT)),
                      "the window says the %s is put off: %s" % (verb, output.text()[-2000:]))
                check(output.line("popup: " + dropped(verb, done), LIMIT),
                      "the window says the %s was dropped: %s" % (verb, output.text()[-2000:]))
            run.reached = True
        text = run.text
        put_off = popups(text, PUT_OFF)
        check([("cannot be saved" in line, said) for line, said in put_off] == [(True, True), (False, True)]
              and "cannot be loaded" in put_off[1][0],
              "the put-off save's and load's popups are the error channel's lines: %s" % put_off)
        for verb, done in (("save", "saved"), ("load", "loaded")):
            check(popups(text, dropped(verb, done)) == [(dropped(verb, done), True)],
                  "the dropped %s's popup is the error channel's line: %s" % (verb, text[-2000:]))
        check("error.log" not in text, "no popup points to an error log: %s" % text[-2000:])
        check(not os.path.exists(os.path.join(folder, "error.log")), "the run wrote no error log")
        if run.reached:
            with open(os.path.join(folder, "sta", "nabupc", "1.sta"), "rb") as f:
                check(f.read() == first, "the save was dropped: the state of the first frame stays")


if __name__ == "__main__":
    run_checks(main)
