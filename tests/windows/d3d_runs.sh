#!/usr/bin/env bash
# Runs vorn.exe under the emulator with the Direct3D 9 renderer and checks
# what it reports: the runtime, the adapter, the YUV format, the texture
# size and the device at the window's size, for "-video d3d" and "-video
# auto"; and, with the runtime library hidden, the fall-back to OpenGL.
# Each run must end with exit status 0.
#
#   d3d_runs.sh <emulator> <vorn.exe> <its folder>
set -u
emulator=$1 exe=$2 dir=$3
# shellcheck source=run_helpers.sh
source "$(dirname "$0")/run_helpers.sh"

run d3d -video d3d
for line in "Direct3D: Using Direct3D 9" "Direct3D: Initialize" "Direct3D: Configuring adapter #0 = .+" \
		"Direct3D: YUV format = (UYVY|YUY2|RGB)" "Direct3D: Max texture size = [0-9]+x[0-9]+" \
		"Direct3D: Device created at [1-9][0-9]*x[1-9][0-9]*"; do
	expect d3d "$line"
done

run auto -video auto
expect auto "Direct3D: Using Direct3D 9"
expect auto "Direct3D: Device created at [1-9][0-9]*x[1-9][0-9]*"

WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}d3d9=" run hidden -video d3d
expect hidden "Direct3D: Unable to find Direct3D 9 runtime library"
expect hidden "Using Windows OpenGL driver"
if grep -q "Direct3D: Device created" "$out/hidden.txt"; then
	echo "hidden: a Direct3D device was made without the runtime"
	fail=1
fi

for name in d3d auto hidden; do
	echo "--- $name:"
	cat "$out/$name.txt"
done
exit $fail
