#!/usr/bin/env python3
"""State files with times far ahead or stopped, loaded by the program
itself: vorn saves the NABU PC's state through a Lua script, the test
writes it back as state files with items changed, and vorn runs each with
-state for a second of emulated time.  A state whose machine time, or whose
screen's VBLANK timer, lies hours ahead must be refused, and so must one
whose VBLANK timer is disabled (no frame would come) or whose sound update
runs every nanosecond or every 65,536 seconds; so must one whose device
timers run faster than their devices ever run them (the bitbanger's output
delay, which fires once, a serial receive clock and the keyboard's
watchdog, every nanosecond), whose serial clock is due long before the
machine's time, or whose null modem keeps a transmit rate of an
attosecond; the run must end on time; the unchanged state is loaded.  A refused state leaves a machine that
SIGTERM ends in order.

A state that a script saves with buffer_save from inside a frame callback,
while the screen's VBLANK start has not armed its timer for the next frame
yet, loads and runs to its end; one that the autoboot script saves and
loads again at once runs the script once.

Usage: state_program_test.py VORN_PROGRAM STATE_FUZZ ROMPATH

The item names come from the state harness's list (the same items in the
same order); the program's own item sizes place them in its state.  Every
step waits for the program to end; the time limit only turns a hang into
a failure.
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

from program_test_support import check, failures, run_checks, terminate, wait_for_line

LIMIT = 120

# the sizes of the program's items, and its state saved between timeslices
SAVE_SCRIPT = """
local saved = false
emu.register_periodic(function()
  if saved or manager.machine.time:as_double() < 1.5 then return end
  saved = true
  local sizes = io.open("sizes.txt", "w")
  local n = 0
  while emu.item(n).size > 0 do
    local item = emu.item(n)
    sizes:write(item.size .. " " .. item.size * item.count .. "\\n")
    n = n + 1
  end
  sizes:close()
  manager.machine:save("base")
end)
"""

# the state written from the frame hook, which runs inside the VBLANK start
FRAME_SAVE_SCRIPT = """
local saved = false
emu.register_frame_done(function()
  if saved or manager.machine.time:as_double() < 0.3 then return end
  saved = true
  local f = io.open("frame.state", "wb")
  f:write(manager.machine:buffer_save())
  f:close()
end)
"""


def run(program, folder, rompath, extra):
    args = [program, "nabupc", "-rompath", rompath, "-bitbanger", "e.bin", "-video", "none", "-sound", "none",
            "-noreadconfig", "-nothrottle", "-state_directory", "sta"] + extra
    try:
        done = subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=LIMIT)
    except subprocess.TimeoutExpired:
        return None, ""
    return done.returncode, done.stdout.decode(errors="replace")


def main():
    program, harness, rompath = sys.argv[1:4]
    listed = subprocess.run([harness, "list"], stdout=subprocess.PIPE, check=True).stdout.decode().splitlines()
    names = [line.split(" ", 3)[3] for line in listed]

    with tempfile.TemporaryDirectory() as folder:
        open(os.path.join(folder, "e.bin"), "wb").close()
        os.makedirs(os.path.join(folder, "sta", "nabupc"))
        with open(os.path.join(folder, "save.lua"), "w") as script:
            script.write(SAVE_SCRIPT)
        status, output = run(program, folder, rompath, ["-seconds_to_run", "2", "-autoboot_script", "save.lua"])
        saved = os.path.join(folder, "sta", "nabupc", "base.sta")
        check(status == 0 and os.path.exists(saved), "the state is saved: %s %s" % (status, output))
        if failures:
            return
        with open(saved, "rb") as f:
            saved = f.read()
        state = saved[:32] + zlib.decompress(saved[32:])
        with open(os.path.join(folder, "sizes.txt")) as f:
            sizes = [tuple(int(v) for v in line.split()) for line in f]
        check(len(sizes) >= len(names), "the program saves at least the harness's %d items, not %d" % (len(names), len(sizes)))
        # the video chip's picture rows are written only for a frame that
        # changes more than its changes hold: a state without them has
        # none of their bytes
        lengths = [length for _, length in sizes]
        if len(state) - 32 != sum(lengths):
            for index, name in enumerate(names):
                if name.endswith("/m_state_picture_rows") or name.endswith("/m_state_picture_row_count"):
                    lengths[index] = 0
        check(len(state) - 32 == sum(lengths), "the state's %d bytes of items are those of the items listed, %d"
              % (len(state) - 32, sum(lengths)))

        def offset_of(name):
            index = names.index(name)
            return 32 + sum(lengths[:index]), sizes[index][0]

        def write_state(name, patches):
            body = bytearray(state[32:])
            for item, value in patches:
                offset, size = offset_of(item)
                check(size in (1, 4, 8), "%s is stored in 1, 4 or 8 bytes, not %d" % (item, size))
                body[offset - 32:offset - 32 + size] = struct.pack({1: "<B", 4: "<i", 8: "<q"}.get(size, "<i"), value)
            with open(os.path.join(folder, "sta", "nabupc", name + ".sta"), "wb") as f:
                f.write(state[:32] + zlib.compress(bytes(body), 6))

        sound = "timer/sound_manager::update/0/"
        nanosecond = 10 ** 9

        # a device timer made to fire every nanosecond from time 0 on, or at
        # a period its device has, but due long before the machine's time
        def runaway(timer, period=nanosecond):
            return [("timer/%s/m_enabled" % timer, 1), ("timer/%s/m_period.seconds" % timer, 0),
                    ("timer/%s/m_period.attoseconds" % timer, period),
                    ("timer/%s/m_expire.seconds" % timer, 0), ("timer/%s/m_expire.attoseconds" % timer, 0),
                    ("timer/%s/m_start.seconds" % timer, 0), ("timer/%s/m_start.attoseconds" % timer, 0)]
        bitbanger = "bitbanger_device::output_delay_expired/0"
        receive = "device_serial_interface::rcv_clock/0"
        watchdog = "hle_keyboard_device::watchdog_tick/0"
        null_modem = "RS232 Null Modem/:hcca:null_modem/0/"
        vdp = "Yamaha V9938 VDP/:v9938/0/"
        cases = [
            ("unchanged", [], None),
            ("far_base_time", [("global/0/m_basetime.seconds", 0x10000)], "global/0/m_basetime"),
            ("far_vblank", [("timer/screen_device::vblank_begin/0/m_expire.seconds", 0x10000)], "the VBLANK start timer is due"),
            ("vblank_disabled", [("timer/screen_device::vblank_begin/0/m_enabled", 0)],
             "timer 'screen_device::vblank_begin': disabled, but it runs as long as the machine does"),
            ("sound_every_nanosecond", [(sound + "m_period.seconds", 0), (sound + "m_period.attoseconds", nanosecond)],
             "timer 'sound_manager::update': a period of 0.000000001000000000 seconds, but it always runs every 0.020000000000000000 seconds"),
            ("sound_every_65536_seconds", [(sound + "m_period.seconds", 0x10000), (sound + "m_period.attoseconds", 0)],
             "timer 'sound_manager::update': a period of 65536.000000000000000000 seconds, but it always runs every 0.020000000000000000 seconds"),
            ("bitbanger_delay_every_nanosecond", runaway(bitbanger),
             "timer 'bitbanger_device::output_delay_expired': a period of 0.000000001000000000 seconds, but its device arms it to fire once"),
            ("receive_clock_every_nanosecond", runaway(receive),
             "timer 'device_serial_interface::rcv_clock': a period of 0.000000001000000000 seconds, but its device runs it every 0.000000500000000000 seconds at the fastest"),
            ("watchdog_every_nanosecond", runaway(watchdog),
             "timer 'hle_keyboard_device::watchdog_tick': a period of 0.000000001000000000 seconds, but its device runs it every 3.700000000000000000 seconds at the fastest"),
            # every half bit of a 1,000,000 bits a second line, from time 0:
            # three million firings before the machine runs on
            ("receive_clock_due_long_before", runaway(receive, nanosecond * 500),
             "timer 'device_serial_interface::rcv_clock': due at 0.000000000 s, more than a second before the machine's time"),
            # a rate kept in the device, which arms its clock from it
            ("null_modem_transmit_every_attosecond", [(null_modem + "m_tra_rate.seconds", 0), (null_modem + "m_tra_rate.attoseconds", 1)],
             "serial ':hcca:null_modem': a transmit half bit of 0.000000000000000001 seconds is shorter than the 0.000000500000000000 seconds of the fastest line"),
            # the video chip's frames whose changes a state carries: one
            # before the frame under way, and that one, of more visible
            # lines than any int past its first line holds
            ("video_frame_before_visible_lines", [(vdp + "m_state_older[1].visible_y", 2147483647)],
             ":v9938: a frame before the one under way of 2147483647 visible lines"),
            ("video_frame_visible_lines", [(vdp + "m_state_frame.visible_y", 2147483647)],
             ":v9938: the frame under way of 2147483647 visible lines"),
        ]
        for name, patches, reason in cases:
            write_state(name, patches)
            status, output = run(program, folder, rompath, ["-state", name, "-seconds_to_run", "1"])
            check(status is not None, "%s: the run ends after its second" % name)
            check(status in (None, 0), "%s: exit status %s: %s" % (name, status, output))
            refused = re.search(r"state nabupc/%s\.sta was (not loaded|refused)" % name, output) is not None
            check(refused == (reason is not None), "%s: %s: %s" % (name, "refused" if reason else "loaded", output))
            if reason:
                check(reason in output, "%s: refused as \"%s\": %s" % (name, reason, output))

        # refused, the state leaves a running machine: SIGTERM ends it in order
        args = [program, "nabupc", "-rompath", rompath, "-bitbanger", "e.bin", "-video", "none", "-sound", "none",
                "-noreadconfig", "-state_directory", "sta", "-state", "vblank_disabled"]
        proc = subprocess.Popen(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        reached = wait_for_line(proc, "was refused", LIMIT)
        check(reached, "vblank_disabled: refused before SIGTERM")
        status, output = terminate(proc, reached, LIMIT)
        check(status == 0 and "did not take the exit request" not in output,
              "vblank_disabled: SIGTERM ends the run in order, status %s: %s" % (status, output))

        # saved from the frame hook, the state loads and the run ends on time
        with open(os.path.join(folder, "frame.lua"), "w") as script:
            script.write(FRAME_SAVE_SCRIPT)
        status, output = run(program, folder, rompath, ["-seconds_to_run", "1", "-autoboot_script", "frame.lua"])
        check(status == 0 and os.path.exists(os.path.join(folder, "frame.state")), "frame hook: the state is saved: %s %s" % (status, output))
        if os.path.exists(os.path.join(folder, "frame.state")):
            with open(os.path.join(folder, "frame.state"), "rb") as f:
                buffered = f.read()
            with open(os.path.join(folder, "sta", "nabupc", "frame.sta"), "wb") as f:
                f.write(buffered[:32] + zlib.compress(buffered[32:], 6))
            status, output = run(program, folder, rompath, ["-state", "frame", "-seconds_to_run", "1"])
            check(status == 0, "frame hook: the run ends after its second with status 0, not %s: %s" % (status, output))
            check("frame.sta was" not in output, "frame hook: the state is loaded: %s" % output)

        # saved and loaded again by the autoboot script, inside the callback
        # of the timer that runs it: the script runs once, the run ends on time
        with open(os.path.join(folder, "round.lua"), "w") as script:
            script.write('print("round trip", manager.machine:buffer_load(manager.machine:buffer_save()))\n')
        status, output = run(program, folder, rompath, ["-seconds_to_run", "1", "-autoboot_script", "round.lua"])
        check(status == 0 and output.count("round trip") == 1 and "round trip\ttrue" in output,
              "autoboot round trip: one load, status 0, not %s: %s" % (status, output[-400:]))


if __name__ == "__main__":
    run_checks(main)
