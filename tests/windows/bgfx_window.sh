#!/usr/bin/env bash
# vorn.exe's "-video bgfx" window under Wine on a virtual X server: the
# rendering kit starts on OpenGL through WGL and, with the "unfiltered"
# chain, the NABU PC's screen looks as the GDI window shows it with
# -nofilter: each colour channel within 2 on at least 99% of the screen's
# pixels.  Every wait is for an event (a window, a line of the program's
# output), bounded only so that a broken run ends.
#
#   bgfx_window.sh <wine> <vorn.exe> <folder with roms, nabupc/ and bgfx/>
set -uo pipefail
wine=$1 exe=$2 folder=$3
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0

wait_for_line() { # file text
	for _ in $(seq 600); do
		grep -q "$2" "$1" 2>/dev/null && return 0
		sleep 0.1
	done
	return 1
}

run_mode() { # name arguments...
	local name=$1
	shift
	rm -f "$out/done"
	(cd "$folder" && VORN_TEST_DONE="$out/done" "$wine" "$exe" nabupc -rompath "roms;." -hcca hcca_local -npz nabupc/hello.npz \
		-window -nofilter -nounevenstretch -resolution 640x480 -sound none -verbose \
		-autoboot_script "$here/bgfx_screen.lua" -seconds_to_run 60 "$@" >"$out/$name.out" 2>&1) &
	local pid=$!
	local wid
	wid=$(timeout 60 xdotool search --sync --name "NABU PC \\[nabupc\\]" | head -1)
	if [ -z "$wid" ]; then
		echo "$name: no window"; fail=1
	elif ! wait_for_line "$out/$name.out" "screen ready"; then
		echo "$name: the greeting never came"; fail=1
	else
		import -window "$wid" "$out/$name.png" 2>/dev/null || { echo "$name: no picture of the window"; fail=1; }
	fi
	touch "$out/done"
	wait $pid
	local status=$?
	if [ $status != 0 ]; then
		echo "$name: exit status $status"; fail=1
	fi
	tr -d '\r' <"$out/$name.out" >"$out/$name.txt"
}

run_mode gdi -video gdi
run_mode bgfx -video bgfx -bgfx_screen_chains unfiltered

# the kit drew with a core-profile OpenGL 3.3 context (once for the probe
# window, once for the machine's), not a fall-back renderer
if grep -q "BGFX: Unable to start the rendering kit" "$out/bgfx.txt" || grep -q "Direct3D: " "$out/bgfx.txt"; then
	echo "bgfx: the kit did not start, the renderer fell back"; fail=1
fi
if [ "$(grep -c "^BGFX: drawing with an OpenGL 3.3 core-profile context$" "$out/bgfx.txt")" != 2 ]; then
	echo "bgfx: not two OpenGL 3.3 core-profile contexts"; fail=1
fi
if [ -f "$out/gdi.png" ] && [ -f "$out/bgfx.png" ]; then
	# the screen below the lights, whose small labels each renderer scales
	# its own way; the share of its pixels where some channel differs by
	# more than 2 of 255
	for name in gdi bgfx; do convert "$out/$name.png" -alpha off -crop 640x420+0+40 +repage "$out/$name-screen.png"; done
	apart=$(convert "$out/gdi-screen.png" "$out/bgfx-screen.png" -compose difference -composite \
		-separate -evaluate-sequence max -threshold 0.9% -format '%[fx:mean]' info: 2>&1)
	if ! awk -v a="$apart" 'BEGIN { exit !(a != "" && a + 0 <= 0.01) }'; then
		echo "gdi and bgfx pictures differ on a share $apart of the screen's pixels"; fail=1
	fi
fi
if [ $fail != 0 ]; then
	for name in gdi bgfx; do echo "--- $name:"; grep -v "^OpenGL:" "$out/$name.txt" | grep -v "^Attempting\|^Starting" | head -40; done
fi
exit $fail
