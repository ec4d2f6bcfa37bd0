#!/usr/bin/env bash
# vorn.exe's native debugger under Wine on a virtual X server: the NABU PC
# stops in the debugger at its start; commands typed into the console's edit
# box run (read back through "condump" files); a memory and a disassembly
# window open from the Debug menu, take new address expressions and show
# them on their first lines (read back through their views' "Copy Visible"
# and the clipboard); F9 in the disassembly view clears the breakpoint under
# its cursor; "quit" saves the window arrangement, and the next start puts
# the windows back where they were.  Every wait is for an event (a window, a
# file, a clipboard text), bounded only so that a broken run ends.
#
#   debugger_windows.sh <wine> <vorn.exe> <folder with roms and nabupc/> [<folder for pictures>]
set -uo pipefail
wine=$1 exe=$2 folder=$3 pictures=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_runs.sh"
out=$(mktemp -d)
work=dbgwin-test-$$
trap 'rm -rf "$out" "$folder/$work"' EXIT
mkdir -p "$folder/$work"
fail=0
step=0

note() { echo "debugger: $*"; fail=1; }

# the first window whose name matches, waited for
wait_window() { # pattern
	local wid="" until=$((SECONDS + 60))
	while [ -z "$wid" ] && [ $SECONDS -lt $until ]; do
		wid=$(xdotool search --name "$1" 2>/dev/null | head -1)
		[ -n "$wid" ] || sleep 0.2
	done
	echo "$wid"
}

# the window's position once it is the one given: a restored window is made,
# shown and then put where its saved arrangement says, so its first position
# may be the default one
wait_position() { # window "Position: X,Y"
	local at="" until=$((SECONDS + 30))
	while [ $SECONDS -lt $until ]; do
		at=$(xdotool getwindowgeometry "$1" | grep -o "Position: [0-9,]*")
		[ "$at" = "$2" ] && break
		sleep 0.2
	done
	echo "$at"
}

wait_file() { # path
	local until=$((SECONDS + 60))
	while [ $SECONDS -lt $until ]; do
		[ -s "$1" ] && return 0
		sleep 0.1
	done
	return 1
}

# Without a window manager a click is what moves the focus between Wine's
# windows: a click into the edit box of the window.  The X window holds the
# menu bar and the client area; the console's edit box runs along its
# bottom, the others' along their top left.
click_edit_box() { # window
	local WIDTH HEIGHT
	eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
	if [ "$1" = "$console" ]; then
		xdotool mousemove --window "$1" $((WIDTH / 2)) $((HEIGHT - 10)) click 1
	else
		xdotool mousemove --window "$1" 40 33 click 1
	fi
}

# types a line into the window's edit box and presses Enter
type_line() { # window text
	click_edit_box "$1"
	# Esc puts the window's default text back, all selected, so that what
	# is typed replaces it
	xdotool key Escape
	xdotool type --delay 15 "$2"
	xdotool key Return
}

# the console's text after everything typed so far has run, in $text
console_text() {
	step=$((step + 1))
	local file=$work/console$step.txt
	type_line "$console" "condump $file"
	text=""
	if wait_file "$folder/$file"; then
		# written whole by the time the next line runs
		sleep 0.2
		text=$(tr -d '\r' <"$folder/$file")
	fi
}

# opens the n-th item of the window's Debug menu (the menu bar's first)
debug_menu_item() { # window n
	xdotool mousemove --window "$1" 18 9 click 1
	sleep 0.5
	local i
	for i in $(seq "$2"); do xdotool key Down; done
	xdotool key Return
}

# the visible text of the view under a point of the window, through its
# context menu's "Copy Visible" and the clipboard
view_text() { # window x y
	printf '' | xclip -selection clipboard -i
	xdotool mousemove --window "$1" "$2" "$3" click 3
	sleep 0.3
	# the first item of the menu, just below and right of the pointer
	xdotool mousemove_relative 12 8 click 1
	local until=$((SECONDS + 20)) text=""
	while [ -z "$text" ] && [ $SECONDS -lt $until ]; do
		text=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r')
		[ -n "$text" ] || sleep 0.2
	done
	printf '%s\n' "$text"
}

start_vorn() { # output file
	(cd "$folder" && "$wine" "$exe" nabupc -rompath "roms;." -hcca hcca_local -npz nabupc/hello.npz -option1 fdc \
		-video gdi -window -resolution 640x480 -sound none -debug -debugger windows \
		-cfg_directory "$work/cfg" -nvram_directory "$work/nvram" >"$1" 2>&1) &
	vorn_pid=$!
}

# --- the first run -----------------------------------------------------------
start_vorn "$out/run1.out"
console=$(wait_window "^Debug: nabupc")
if [ -z "$console" ]; then
	note "no console window"
	tr -d '\r' <"$out/run1.out" | head -20
	wine_server -k
	wait $vorn_pid
	exit 1
fi
title=$(xdotool getwindowname "$console")
[ "$title" = "Debug: nabupc - Zilog Z80 ':maincpu'" ] || note "console title \"$title\""

type_line "$console" "bpset 140f"
type_line "$console" "go"
# the machine loads its program before it reaches the breakpoint: on a
# loaded host that takes a while, so the console is read until it says it
# stopped (or a minute has passed)
console_text
stopped_by=$((SECONDS + 60))
while ! grep -q "Stopped at breakpoint 1" <<<"$text" && [ $SECONDS -lt $stopped_by ]; do
	sleep 0.5
	console_text
done
grep -q "^Breakpoint 1 set" <<<"$text" || note "bpset: no \"Breakpoint 1 set\""
grep -q "Stopped at breakpoint 1" <<<"$text" || note "go: the breakpoint did not stop the machine"
type_line "$console" "step"
type_line "$console" "dasm $work/listing.txt,140f,4"
type_line "$console" "print pc"
console_text
grep -qx "1410" <<<"$text" || note "print pc after one step from 140F: not 1410"
wait_file "$folder/$work/listing.txt" || note "dasm wrote no listing"
head -1 "$folder/$work/listing.txt" | grep -qi "^140F: .*di" || { note "dasm: the listing does not start with 140F di:"; head -2 "$folder/$work/listing.txt"; }

# a memory window from the console's Debug menu (its first item)
debug_menu_item "$console" 1
memory=$(wait_window "^Memory: ")
if [ -z "$memory" ]; then
	note "no memory window"
else
	type_line "$memory" "1400"
	first=$(view_text "$memory" 60 60 | head -1)
	grep -q "^ *1400  FF" <<<"$first" || note "memory view's first line \"$first\", expected 1400 FF"
	xdotool windowmove "$memory" 40 50
fi

debug_menu_item "$console" 2
disasm=$(wait_window "^Disassembly: ")
if [ -z "$disasm" ]; then
	note "no disassembly window"
else
	type_line "$disasm" "140f"
	first=$(view_text "$disasm" 60 80 | head -1)
	grep -q "^ *140F  di  *F3" <<<"$first" || note "disassembly view's first line \"$first\", expected 140F di F3"
	# the cursor on the first row, then F9: breakpoint 1 sits there
	xdotool mousemove --window "$disasm" 60 55 click 1
	xdotool key F9
	xdotool windowmove "$disasm" 420 60
	console_text
	grep -q "^Breakpoint 1 cleared" <<<"$text" || note "F9 in the disassembly view: no \"Breakpoint 1 cleared\""
fi
# the Media menu (the menu bar's third item): the network adapter's NPZ
# file, then the two floppy drives.  A new image for the first drive
# through "Create..." and the file-save dialog, and the NPZ file mounted
# again through "Mount File..." and the file-open dialog, each driven by
# keys (Wine's file-save dialog is titled "Save", Windows' "Save As")
media_dialog() { # device (1 to 3) items-down-in-its-submenu dialog-title file
	xdotool mousemove --window "$console" 110 9 click 1
	sleep 0.5
	local i
	for i in $(seq "$1"); do xdotool key Down; done
	xdotool key Right
	for i in $(seq "$2"); do xdotool key Down; done
	xdotool key Return
	local dialog
	dialog=$(wait_window "^$3\$")
	if [ -z "$dialog" ]; then
		note "no \"$3\" dialog"
		return
	fi
	sleep 0.5
	xdotool type --delay 15 "$4"
	xdotool key Return
	local until=$((SECONDS + 30))
	while [ $SECONDS -lt $until ] && xdotool search --name "^$3\$" >/dev/null 2>&1; do sleep 0.2; done
}
media_dialog 2 1 "Save( As)?" "$work\\blank.vfi"
media_dialog 1 0 "Open" "nabupc\\hello.npz"
type_line "$console" "images"
console_text
[ -e "$folder/$work/blank.vfi" ] || note "Create...: no image file was made"
grep -q "^flop1: .*$work.blank.vfi" <<<"$text" || { note "Create...: the first drive does not hold blank.vfi"; grep "flop" <<<"$text"; }
grep -qi "^npz: Z:.*nabupc.hello.npz" <<<"$text" || { note "Mount File...: hello.npz was not mounted again"; grep "npz" <<<"$text"; }

# the dark theme from the Settings menu (the menu bar's fourth item; Down
# skips its separator), kept in default.cfg
xdotool mousemove --window "$console" 165 9 click 1
sleep 0.5
xdotool key Down Down Down Return

memory_place=$([ -n "$memory" ] && xdotool getwindowgeometry "$memory" | grep -o "Position: [0-9,]*")
disasm_place=$([ -n "$disasm" ] && xdotool getwindowgeometry "$disasm" | grep -o "Position: [0-9,]*")
if [ -n "$pictures" ]; then
	import -window root "$pictures/debugger.png" 2>/dev/null
fi

type_line "$console" "quit"
wait $vorn_pid
wine_server -w
cfg=$folder/$work/cfg/nabupc.cfg
if ! grep -q '<window[^>]*type="2"' "$cfg" 2>/dev/null || ! grep -q '<window[^>]*type="3"' "$cfg" 2>/dev/null; then
	note "the configuration holds no memory and disassembly windows"
	cat "$cfg" 2>/dev/null | head -30
fi

grep -q '<colors theme="1"' "$folder/$work/cfg/default.cfg" 2>/dev/null || note "default.cfg does not keep the dark theme"

# --- the second run: the windows come back where they were ------------------
start_vorn "$out/run2.out"
console=$(wait_window "^Debug: nabupc")
memory=$(wait_window "^Memory: ")
disasm=$(wait_window "^Disassembly: ")
[ -n "$console" ] || note "second run: no console window"
if [ -z "$memory" ] || [ -z "$disasm" ]; then
	note "second run: the memory and disassembly windows were not restored"
else
	again=$(wait_position "$memory" "$memory_place")
	[ "$again" = "$memory_place" ] || note "memory window at \"$again\", was at \"$memory_place\""
	again=$(wait_position "$disasm" "$disasm_place")
	[ "$again" = "$disasm_place" ] || note "disassembly window at \"$again\", was at \"$disasm_place\""
	first=$(view_text "$memory" 60 60 | head -1)
	grep -q "^ *1400  FF" <<<"$first" || note "restored memory view's first line \"$first\""
	# the dark theme's black background under the memory view's rows
	pixel=$(import -window "$memory" -crop 1x1+200+120 +repage -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info: 2>/dev/null)
	[ "$pixel" = "0,0,0" ] || note "restored memory view's background $pixel, expected the dark theme's 0,0,0"
fi
if [ -n "$pictures" ]; then
	import -window root "$pictures/debugger-restored.png" 2>/dev/null
fi
[ -n "$console" ] && type_line "$console" "quit"
[ -n "$console" ] || wine_server -k
wait $vorn_pid
wine_server -w

if [ $fail != 0 ]; then
	echo "--- first run:"; tr -d '\r' <"$out/run1.out" | head -20
	echo "--- second run:"; tr -d '\r' <"$out/run2.out" | head -20
fi
exit $fail
