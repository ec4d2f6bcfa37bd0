# Sourced by the scripts that run vorn.exe under the emulator and check its
# verbose output; they set emulator, exe and dir first.
#   run NAME ARGS...       runs the NABU PC for 3 seconds with ARGS; a run
#                          that does not end with exit status 0 fails
#   expect NAME PATTERN    a whole line of run NAME's output matches PATTERN
#                          (an extended regular expression)
# $out holds each run's output; $fail is 1 once anything failed.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0

run() { # name command-line...
	local name=$1
	shift
	# shellcheck disable=SC2086  # the emulator may be a command with arguments
	(cd "$dir" && $emulator "$exe" nabupc -rompath "roms;." -hcca hcca_local -npz nabupc/hello.npz -sound none -window -verbose -seconds_to_run 3 "$@" >"$out/$name.out" 2>&1)
	echo $? >"$out/$name.rc"
	tr -d '\r' <"$out/$name.out" >"$out/$name.txt"
	if [ "$(cat "$out/$name.rc")" != 0 ]; then
		echo "$name: exit status $(cat "$out/$name.rc")"
		fail=1
	fi
}

expect() { # name pattern (a whole line, extended regular expression)
	if ! grep -Eqx -- "$2" "$out/$1.txt"; then
		echo "$1: no line matching: $2"
		fail=1
	fi
}
