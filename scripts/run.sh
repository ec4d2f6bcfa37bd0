#!/usr/bin/env bash
# Sets up the machine, builds VORN and starts the NABU PC: the boot ROM
# loads a program over its HCCA port from the local network adapter, which
# serves the image the build assembled (build/nabupc/hello.npz), and runs it.
# The program greets on the screen and prints a line on the printer, which
# writes to build/nabupc/printout.txt.  Without a display the machine runs
# headless until the printer has printed (at most a minute of emulated time,
# scripts/until_printed.lua) and the printout is shown.
#
# With arguments, runs VORN with them instead (for example:
# nabupc -hcca null_modem -bitbanger socket.127.0.0.1:5816).
# NABU_NPZ names another network image to serve.
set -euo pipefail
# a relative NABU_NPZ names a file where the user is, not in the checkout
if [ -n "${NABU_NPZ:-}" ] && [ "${NABU_NPZ#/}" = "$NABU_NPZ" ]; then
	NABU_NPZ="$PWD/$NABU_NPZ"
fi
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# "-video bgfx" finds its shaders, effects and chains in the build's folder
# unless another is named
bgfx=(-bgfx_path "$PWD/build/bgfx")
case " $* " in *" -bgfx_path "*) bgfx=() ;; esac
if [ $# -gt 0 ]; then
	exec build/vorn "$@" "${bgfx[@]}"
fi

roms="$PWD/roms"
mkdir -p "$roms/nabupc"
npz="${NABU_NPZ:-$PWD/build/nabupc/hello.npz}"
printout="$PWD/build/nabupc/printout.txt"
# each run's printout is made anew: the headless run below watches it grow,
# and a printout over a file that is there takes its name only once complete
rm -f "$printout"

# the boot ROM the run will use: the default BIOS file from roms/ (a folder
# or an archive, as VORN looks for it), otherwise the homebrew one in build/
bios=nabupc-u53-90020060-reva-2732.bin
audit=$(build/vorn -verifyroms nabupc -rompath "$roms" 2>&1 || true)
if grep -q "not found!" <<<"$audit" || grep -q "$bios .* - NOT FOUND" <<<"$audit"; then
	echo "Starting with the homebrew boot ROM built into build/nabupc/ (VORN warns that its checksum is not the genuine BIOS's; genuine ROMs go in $roms/nabupc/)."
elif grep -q "$bios .* - INCORRECT" <<<"$audit"; then
	echo "Starting with the boot ROM $bios found in $roms, which is not the genuine BIOS (VORN warns about its checksum)."
else
	echo "Starting with the NABU PC BIOS found in $roms."
fi
echo "The HCCA port's local network adapter serves $npz."

args=(nabupc -rompath "$roms;$PWD/build" -hcca hcca_local -npz "$npz" -centronics printer -printout "$printout" "${bgfx[@]}")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
	# nothing is shown or heard, so the run need not keep to real time
	echo "No display: running headless until the printer has printed (at most 60 emulated seconds)."
	build/vorn "${args[@]}" -video none -sound none -nothrottle -seconds_to_run 60 -autoboot_script "$PWD/scripts/until_printed.lua"
	echo "The printer printed:"
	if [ -s "$printout" ]; then
		cat "$printout"
	else
		echo "(nothing)"
	fi
	exit 0
fi
# in a window: full screen needs a window manager to take effect
exec build/vorn "${args[@]}" -window
