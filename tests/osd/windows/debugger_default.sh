#!/usr/bin/env bash
# vorn.exe -debug with no -debugger under Wine on a virtual X server: the
# native debugger is the default front end on Windows, whatever draws the
# emulation window.  For the default video (Direct3D 9), GDI and OpenGL the
# console window opens with the machine stopped in it, "quit" typed into it
# ends the run with status 0, and nothing reports a fatal error.  The quit
# ends the run promptly: well inside the exit's forced end (5 s: by 3 s),
# and no window's close waits for a window manager (Wine's X11 driver says
# "wait_for_withdrawn_state ... wait timed out" after two seconds of such a
# wait for each window, on a display with none).  Every wait is for an
# event (a window, the program's end), bounded only so that a broken run
# ends.
#
#   debugger_default.sh <wine> <vorn.exe> <folder with roms and nabupc/>
set -uo pipefail
wine=$1 exe=$2 folder=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_runs.sh"
out=$(mktemp -d)
work=dbgdefault-test-$$
trap 'rm -rf "$out" "$folder/$work"' EXIT
mkdir -p "$folder/$work"
fail=0

note() { echo "debugger default: $*"; fail=1; }

# the first window whose name matches, waited for
wait_window() { # pattern
	local wid="" until=$((SECONDS + 60))
	while [ -z "$wid" ] && [ $SECONDS -lt $until ]; do
		wid=$(xdotool search --name "$1" 2>/dev/null | head -1)
		[ -n "$wid" ] || sleep 0.2
	done
	echo "$wid"
}

for video in default gdi opengl; do
	args=()
	[ "$video" = default ] || args=(-video "$video")
	# Wine's notes of the waits of its window system, and nothing else
	(cd "$folder" && WINEDEBUG=-all,fixme+event "$wine" "$exe" nabupc -rompath "roms;." -hcca hcca_local -npz nabupc/hello.npz \
		"${args[@]}" -window -resolution 640x480 -sound none -debug \
		-cfg_directory "$work/cfg-$video" -nvram_directory "$work/nvram" >"$out/$video.out" 2>&1) &
	pid=$!
	console=$(wait_window "^Debug: nabupc")
	if [ -z "$console" ]; then
		note "$video: no debugger console window"
		wine_server -k
		wait $pid
		tr -d '\r' <"$out/$video.out" | head -20
		continue
	fi
	title=$(xdotool getwindowname "$console")
	[ "$title" = "Debug: nabupc - Zilog Z80 ':maincpu'" ] || note "$video: console title \"$title\""
	# a click into the console's edit box along its bottom gives it the
	# focus (no window manager here)
	eval "$(xdotool getwindowgeometry --shell "$console" | grep -E '^(WIDTH|HEIGHT)=')"
	xdotool mousemove --window "$console" $((WIDTH / 2)) $((HEIGHT - 10)) click 1
	xdotool key Escape
	xdotool type --delay 15 "quit"
	xdotool key Return
	quit_at=$EPOCHREALTIME
	until=$((SECONDS + 60))
	while kill -0 $pid 2>/dev/null && [ $SECONDS -lt $until ]; do sleep 0.02; done
	ended_at=$EPOCHREALTIME
	kill -0 $pid 2>/dev/null && { note "$video: still running after quit"; wine_server -k; }
	wait $pid
	status=$?
	# from the quit's Return to the program's end, in milliseconds
	took=$(((${ended_at/./} - ${quit_at/./}) / 1000))
	echo "debugger default: $video: the quit ended the run in $took ms"
	[ $took -lt 3000 ] || note "$video: the quit took $took ms to end the run (the forced exit comes at 5000)"
	if grep -q "wait_for_withdrawn_state" "$out/$video.out"; then
		note "$video: a window's close waited for a window manager:"
		grep "wait_for_withdrawn_state" "$out/$video.out" | tr -d '\r'
	fi
	wine_server -w
	[ $status = 0 ] || note "$video: exit status $status after quit"
	if grep -qi "fatal error" "$out/$video.out"; then
		note "$video: a fatal error"
		tr -d '\r' <"$out/$video.out" | head -20
	fi
done
exit $fail
