#!/usr/bin/env bash
# vorn.exe's window under Wine on a virtual X server without a window
# manager, sized by the layout alone (no resolution given): maximized to
# the work area and at its smallest size, with GDI and with Direct3D 9, and
# in full screen.
# The X window Wine shows must be the client area the program draws into
# (the render target's size), and the whole NABU screen must be in it: the
# greeting's longest line keeps a right margin like its left one.  Every
# wait is for an event, bounded only so that a broken run ends.
#
#   window_size_runs.sh <wine> <vorn.exe> <folder with roms and nabupc/>
set -uo pipefail
wine=$1 exe=$2 folder=$3
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
. "$here/../osd/windows/wine_runs.sh"

# a Wine server left from an earlier program keeps the display it started
# on: the runs here start one of their own on this display
wine_server -w

run_case() { # name options...
	local name=$1
	shift
	(cd "$folder" && VORN_WINDOW_SIZE_DONE="Z:$out/$name.done" "$wine" "$exe" nabupc -rompath "roms;." -hcca hcca_local -npz nabupc/hello.npz \
		-window -nofilter -sound none -verbose -autoboot_script "$here/window_size.lua" -seconds_to_run 60 "$@" \
		>"$out/$name.out" 2>&1) &
	local pid=$!
	local wid
	wid=$(find_window)
	if [ -z "$wid" ]; then
		echo "$name: no window"; fail=1; wine_server -k; wait $pid; return
	fi
	local target=""
	for _ in $(seq 600); do
		target=$(tr -d '\r' <"$out/$name.out" | sed -n 's/^target \([0-9]*x[0-9]*\)$/\1/p' | head -1)
		[ -n "$target" ] && break
		kill -0 $pid 2>/dev/null || break
		sleep 0.1
	done
	local shown
	shown=$(xwininfo -id "$wid" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
	# (bounded: import asks for a click when the window has gone)
	[ -n "$target" ] && timeout 30 import -window "$wid" "$out/$name.png" 2>/dev/null
	touch "$out/$name.done"
	wait $pid
	# no window of this run is left for the next one to find
	wine_server -w
	if [ -z "$target" ]; then
		echo "$name: the program never reported its target"; fail=1; return
	fi
	if [ "$shown" != "$target" ]; then
		echo "$name: the window shows ${shown}, the program draws ${target}"; fail=1
	fi
	if [ ! -f "$out/$name.png" ]; then
		echo "$name: no picture of the window"; fail=1; return
	fi
	# the white text in the middle band of the window (below the lights):
	# its bounding box against the window's width
	local width height box
	width=${shown%x*} height=${shown#*x}
	box=$(convert "$out/$name.png" -crop "${width}x$((height * 6 / 10))+0+$((height * 2 / 10))" +repage \
		-fuzz 25% -fill black +opaque white -trim -format "%w %X" info: 2>/dev/null)
	local text_width=${box% *} left=${box#* }
	left=${left#+}
	local right=$((width - left - text_width))
	if [ -z "$box" ] || [ "$right" -lt $((left / 2)) ]; then
		echo "$name: the text ends ${right} px before the right edge, starts ${left} px after the left one (the screen is cut off)"; fail=1
	fi
}

run_case gdi-maximized -video gdi
run_case gdi-smallest -video gdi -nomaximize
run_case d3d-maximized -video d3d
run_case d3d-smallest -video d3d -nomaximize
# full screen with a switched resolution: the mode is chosen among the
# monitor's (on this server only its own, so nothing changes) and the
# window covers the monitor
run_case gdi-full-screen -video gdi -nowindow -switchres
if ! tr -d '\r' <"$out/gdi-full-screen.out" | grep -Eq "^Display: Mode selected = [0-9 ]+x *[0-9]+@"; then
	echo "gdi-full-screen: no display mode chosen"; fail=1
fi

if [ $fail != 0 ]; then
	for f in "$out"/*.out; do
		echo "--- $(basename "$f" .out):"
		tr -d '\r' <"$f" | grep -E "^(target|Physical|Direct3D: Device|Display:)"
		tr -d '\r' <"$f" | grep -vE "^(Starting|Attempting|Input:|OpenGL:| )" | tail -4
	done
fi
exit $fail
