#!/usr/bin/env bash
# Runs vorn.exe under the emulator with the Direct3D 9 renderer and HLSL
# post-processing on, and checks what it reports.  Under Wine the effect
# library is there but compiles no effect file, so every effect fails with
# the compiler's reason, resource creation fails and the renderer draws on
# without post-processing; with the effect library hidden, the entry is
# not found.  Each run must end with exit status 0.
#
#   hlsl_runs.sh <emulator> <vorn.exe> <its folder>
set -u
emulator=$1 exe=$2 dir=$3
# shellcheck source=run_helpers.sh
source "$(dirname "$0")/run_helpers.sh"

run hlsl -video d3d -hlsl_enable
for line in "Direct3D: Initialize HLSL" "Direct3D: HLSL initialized" "Direct3D: First store options" \
		"Unable to compile shader: .+" "Direct3D: failed to create HLSL resources for device" \
		"Direct3D: Device created at [1-9][0-9]*x[1-9][0-9]*"; do
	expect hlsl "$line"
done

WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}d3dx9_43=" run nod3dx -video d3d -hlsl_enable
expect nod3dx "Direct3D: Initialize HLSL"
expect nod3dx "Direct3D: Unable to find D3DXCreateEffectFromFileW"
expect nod3dx "Direct3D: Device created at [1-9][0-9]*x[1-9][0-9]*"
if grep -q "Direct3D: HLSL initialized" "$out/nod3dx.txt"; then
	echo "nod3dx: post-processing started without the effect library"
	fail=1
fi

for name in hlsl nod3dx; do
	echo "--- $name:"
	cat "$out/$name.txt"
done
exit $fail
