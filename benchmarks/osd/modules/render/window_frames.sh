#!/usr/bin/env bash
# Frames a real window presents per second: the NABU PC running one of the
# build's guest programs, unthrottled, in a 619 x 487 window of its own
# virtual X server with Mesa's software OpenGL, every frame presented.
#
# usage: window_frames.sh BUILD_DIR [PROGRAM [VIDEO [SECONDS]]]
#   PROGRAM  hello, poll or busy (default busy)
#   VIDEO    opengl or bgfx (default opengl)
#   SECONDS  emulated seconds to run (default 30)
# Run it a few times, or through farm-bench against another build: the
# figure moves with the load of the machine.
set -euo pipefail
build=$(cd "${1:?usage: window_frames.sh BUILD_DIR [PROGRAM [VIDEO [SECONDS]]]}" && pwd)
program=${2:-busy}
video=${3:-opengl}
seconds=${4:-30}
here=$(cd "$(dirname "$0")" && pwd)
cd "$build"
exec xvfb-run -a -s "-screen 0 1024x768x24" ./vorn nabupc -rompath . -hcca hcca_local -npz "nabupc/$program.npz" \
	-window -video "$video" -bgfx_path bgfx -resolution 619x487 -nothrottle -nosleep -sound none \
	-seconds_to_run "$seconds" -noreadconfig -autoboot_script "$here/window_frames.lua"
