# Shared by the scripts that run vorn.exe under Wine on a virtual X server
# and look at its window.  Source it after setting $wine.

# the Wine server of the runs: "-w" waits until every program of it has
# ended, "-k" ends them
wine_server() { "$(dirname "$wine")/wineserver" "$@" 2>/dev/null || wineserver "$@" 2>/dev/null || true; }

# the window of the program just started: xdotool gives up with BadWindow
# when a window goes away while it walks the tree (an earlier run's being
# torn down), so the search is made again until the window is there
# (bounded, so that a broken run ends)
find_window() {
	local wid="" until=$((SECONDS + 90))
	while [ -z "$wid" ] && [ $SECONDS -lt $until ]; do
		wid=$(timeout $((until - SECONDS)) xdotool search --sync --name "NABU PC \\[nabupc\\]" 2>/dev/null | head -1)
		[ -n "$wid" ] || sleep 0.5
	done
	echo "$wid"
}
