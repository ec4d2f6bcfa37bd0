#!/usr/bin/env bash
# compare_runs.sh with both builds' folders reached through symbolic links,
# as in a checkout that lies behind one: each program may print its working
# folder as given or as its physical path, and both read as the folder.
#
#   through_links.sh <emulator> <vorn.exe> <its folder> <vorn> <its folder>
#                    <the rest of compare_runs.sh's arguments>...
set -uo pipefail
links=$(mktemp -d)
trap 'rm -rf "$links"' EXIT
ln -s "$3" "$links/windows"
ln -s "$5" "$links/linux"
bash "$(dirname "$0")/compare_runs.sh" "$1" "$links/windows/$(basename "$2")" "$links/windows" \
	"$links/linux/$(basename "$4")" "$links/linux" "${@:6}"
