#!/usr/bin/env bash
# Runs vorn.exe under the emulator and the Linux vorn with the same
# arguments, each in its own build folder, and checks that both exit with the
# expected status and print the same, and that the file a run writes, if one
# is named, is byte for byte the same.  What the hosts print differently by
# nature is read as one: the Windows console's CR LF as LF, each build's own
# folder and the separator after it (Z:\...\ under Wine) as "<folder>/", and the speed
# line, which tells how busy the host was.  A folder reached through a
# symbolic link is masked both as given and as its physical path, which is
# what a program that reads its working folder prints.
#
#   compare_runs.sh <emulator> <vorn.exe> <its folder> <vorn> <its folder>
#                   <expected exit status> <file the run writes, or ""> <arguments>...
set -u
emulator=$1 win_exe=$2 win_dir=$3 linux_exe=$4 linux_dir=$5 expected=$6 written=$7
shift 7
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0

normalise() { # folder [another form of it]
	# the longer form first, in case one holds the other
	local first=$1 second=${2:-$1}
	[ ${#second} -gt ${#first} ] && { first=$2; second=$1; }
	tr -d '\r' | grep -v '^Average speed: ' | FIRST=$first SECOND=$second awk '
		function mask(folder) { while ((i = index($0, folder)) > 0) $0 = substr($0, 1, i - 1) "<folder>/" substr($0, i + length(folder)) }
		{ mask(ENVIRON["FIRST"]); mask(ENVIRON["SECOND"]); print }'
}

# a folder as the host prints it, with its separator after it; Wine shows
# the Unix root as drive Z:
host_form() { # name folder
	if [ "$1" = windows ]; then
		printf 'Z:%s\\' "$(printf '%s' "$2" | tr / '\\')"
	else
		printf '%s/' "$2"
	fi
}

run() { # name folder command...
	local name=$1 dir=$2
	shift 2
	[ -z "$written" ] || rm -f "$dir/$written"
	(cd "$dir" && "$@" >"$out/$name.out" 2>"$out/$name.err")
	echo $? >"$out/$name.rc"
	local logical physical
	logical=$(host_form "$name" "$dir")
	physical=$(host_form "$name" "$(cd "$dir" && pwd -P)")
	normalise "$logical" "$physical" <"$out/$name.out" >"$out/$name.txt"
	normalise "$logical" "$physical" <"$out/$name.err" >"$out/$name.errtxt"
	if [ -n "$written" ]; then
		cp "$dir/$written" "$out/$name.written" 2>/dev/null || echo "$name: no file $written was written"
	fi
}
# shellcheck disable=SC2086  # the emulator may be a command with arguments
run windows "$win_dir" $emulator "$win_exe" "$@"
run linux "$linux_dir" "$linux_exe" "$@"

for name in windows linux; do
	rc=$(cat "$out/$name.rc")
	if [ "$rc" != "$expected" ]; then
		echo "$name: exit status $rc, expected $expected"
		fail=1
	fi
done
if ! cmp -s "$out/windows.txt" "$out/linux.txt"; then
	echo "standard output differs (Windows, then Linux):"
	diff "$out/windows.txt" "$out/linux.txt" | head -40
	fail=1
fi
if ! cmp -s "$out/windows.errtxt" "$out/linux.errtxt"; then
	echo "standard error differs (Windows, then Linux):"
	diff "$out/windows.errtxt" "$out/linux.errtxt" | head -40
	fail=1
fi
if [ -n "$written" ]; then
	if ! cmp -s "$out/windows.written" "$out/linux.written"; then
		echo "$written differs"
		fail=1
	elif [ ! -s "$out/linux.written" ]; then
		echo "$written is empty"
		fail=1
	fi
fi
echo "--- vorn.exe's output:"
cat "$out/windows.out" "$out/windows.err"
exit $fail
