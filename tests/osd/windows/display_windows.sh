#!/usr/bin/env bash
# vorn.exe's windows under Wine on a virtual X server: the NABU PC in a GDI
# window, in an OpenGL window and in a bgfx window (the rendering kit on a
# core-profile OpenGL 3.3 context through WGL, the "unfiltered" chain), each
# with the title the host gives it; a key typed into the window reaches the
# machine through the "win32" keyboard; Ctrl+C ends a program with a window
# in order, however long Wine takes to close it; and the windows show the same
# picture (-nofilter): OpenGL's within 2 per colour channel everywhere,
# bgfx's on at least 99% of the pixels.  Every wait is for an event (a
# window, a line of the program's output), bounded only so that a broken run
# ends.
#
#   display_windows.sh <wine> <vorn.exe> <folder with roms and nabupc/>
set -uo pipefail
wine=$1 exe=$2 folder=$3
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
. "$here/wine_runs.sh"
version=$("$wine" "$exe" -version | tr -d '\r')
expected_title="NABU PC [nabupc] - VORN $version (LLP64)"

wait_for_line() { # file text
	for _ in $(seq 600); do
		grep -q "$2" "$1" 2>/dev/null && return 0
		sleep 0.1
	done
	return 1
}

run_mode() { # mode [arguments...]
	local mode=$1
	shift
	(cd "$folder" && "$wine" "$exe" nabupc -rompath "roms;." -hcca hcca_local -npz nabupc/hello.npz \
		-video "$mode" -window -nofilter -nounevenstretch -resolution 640x480 -sound none -keyboardprovider win32 -verbose \
		-autoboot_script "$here/display_keys.lua" -seconds_to_run 60 "$@" >"$out/$mode.out" 2>&1) &
	local pid=$!
	local wid
	wid=$(find_window)
	if [ -z "$wid" ]; then
		echo "$mode: no window"; fail=1; wine_server -k; wait $pid; return
	fi
	local title
	title=$(xdotool getwindowname "$wid")
	if [ "$title" != "$expected_title" ]; then
		echo "$mode: title \"$title\", expected \"$expected_title\""; fail=1
	fi
	if ! wait_for_line "$out/$mode.out" "screen ready"; then
		echo "$mode: the greeting never came"; fail=1
	fi
	# two frames later the window shows the greeting
	sleep 0.5
	import -window "$wid" "$out/$mode.png" 2>/dev/null || { echo "$mode: no picture of the window"; fail=1; }
	# the window takes the focus once Wine has mapped it: ask again until
	# the key arrives
	for _ in $(seq 100); do
		xdotool windowfocus "$wid" 2>/dev/null
		# held for a moment: a press and a release within one poll of the
		# input would read as no press at all
		xdotool keydown a
		sleep 0.2
		xdotool keyup a
		grep -q "key A reached the machine" "$out/$mode.out" && break
		sleep 0.2
	done
	if ! wait_for_line "$out/$mode.out" "key A reached the machine"; then
		echo "$mode: the key did not reach the machine"; fail=1
		kill $pid 2>/dev/null
	fi
	wait $pid
	# no window of this run is left for the next one to find
	wine_server -w
	if ! grep -q "Input: Adding keyboard #1: Win32 Keyboard 1" "$out/$mode.out"; then
		echo "$mode: no \"Win32 Keyboard 1\""; fail=1
	fi
}

run_mode gdi
run_mode opengl
run_mode bgfx -bgfx_screen_chains unfiltered

# Ctrl+C to a program with a window ends it in order (status 0): on a
# display without a window manager Wine's close of the window waits two
# seconds for a withdrawal nobody makes, past the exit's closing bound, and
# that close is the host's, not the run's
(cd "$folder" && exec "$wine" "$exe" nabupc -rompath "roms;." -hcca hcca_local -npz nabupc/hello.npz \
	-video gdi -window -resolution 640x480 -sound none -autoboot_script "$here/display_keys.lua" \
	-seconds_to_run 60 >"$out/ctrl_c.out" 2>&1) &
pid=$!
if [ -z "$(find_window)" ] || ! wait_for_line "$out/ctrl_c.out" "screen ready"; then
	echo "ctrl_c: no window, or the greeting never came"; fail=1
	kill $pid 2>/dev/null
else
	kill -INT $pid
fi
wait $pid
ctrl_c_status=$?
wine_server -w
tr -d '\r' <"$out/ctrl_c.out" >"$out/ctrl_c.txt"
if [ $ctrl_c_status != 0 ] || ! grep -qx "Caught Ctrl+C, exit requested" "$out/ctrl_c.txt"; then
	echo "ctrl_c: Ctrl+C ends the program with status $ctrl_c_status, not 0:"; tail -5 "$out/ctrl_c.txt"; fail=1
fi

# a window to attach to that is not there ends the start with a clear error
(cd "$folder" && "$wine" "$exe" nabupc -rompath "roms;." -video gdi -window -sound none \
	-attach_window "VORN test: no such window" -seconds_to_run 5 >"$out/attach.out" 2>&1)
attach_status=$?
if [ $attach_status = 0 ] || ! grep -q "Unable to complete window creation" "$out/attach.out"; then
	echo "attach_window: status $attach_status, expected the window creation error"; fail=1
	tr -d '\r' <"$out/attach.out" | head -5
fi
if ! grep -q "Using Windows OpenGL driver" "$out/opengl.out"; then
	echo "opengl: the OpenGL driver did not start"; fail=1
fi
# the kit drew with a core-profile OpenGL 3.3 context (once on the start's
# probe window, once on the machine's), not through a fall-back renderer
tr -d '\r' <"$out/bgfx.out" >"$out/bgfx.txt"
if grep -q "BGFX: Unable to start the rendering kit\|^Direct3D: " "$out/bgfx.txt"; then
	echo "bgfx: the kit did not start, the renderer fell back"; fail=1
fi
if [ "$(grep -c "^BGFX: drawing with an OpenGL 3.3 core-profile context$" "$out/bgfx.txt")" != 2 ]; then
	echo "bgfx: not two OpenGL 3.3 core-profile contexts"; fail=1
fi
# the screen below the lights, whose small labels each renderer scales its
# own way
for mode in gdi opengl bgfx; do
	[ -f "$out/$mode.png" ] && convert "$out/$mode.png" -alpha off -crop 640x420+0+40 +repage "$out/$mode-screen.png"
done
if [ -f "$out/gdi-screen.png" ] && [ -f "$out/opengl-screen.png" ]; then
	# the largest difference of any channel of any pixel, out of 255
	peak=$(compare -metric PAE "$out/gdi-screen.png" "$out/opengl-screen.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
	if ! awk -v p="$peak" 'BEGIN { exit !(p != "" && p * 255 <= 2.0001) }'; then
		echo "gdi and opengl pictures differ: peak $peak of 1"; fail=1
	fi
fi
if [ -f "$out/gdi-screen.png" ] && [ -f "$out/bgfx-screen.png" ]; then
	# the share of the pixels where some channel differs by more than 2
	apart=$(convert "$out/gdi-screen.png" "$out/bgfx-screen.png" -compose difference -composite \
		-separate -evaluate-sequence max -threshold 0.9% -format '%[fx:mean]' info: 2>&1)
	if ! awk -v a="$apart" 'BEGIN { exit !(a != "" && a + 0 <= 0.01) }'; then
		echo "gdi and bgfx pictures differ on a share $apart of the pixels"; fail=1
	fi
fi
if [ $fail != 0 ]; then
	for mode in gdi opengl bgfx; do echo "--- $mode:"; tr -d '\r' <"$out/$mode.out" | grep -v "^OpenGL:\|^Attempting\|^Starting" | head -30; done
fi
exit $fail
