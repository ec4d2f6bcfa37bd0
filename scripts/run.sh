#!/usr/bin/env bash
# Sets up the machine, builds VORN and starts the NABU PC.  With arguments,
# runs VORN with them instead (for example: nabupc -video none -sound none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ $# -gt 0 ]; then
	exec build/vorn "$@"
fi

roms="$PWD/roms"
mkdir -p "$roms/nabupc"
cat <<TEXT
The NABU PC's ROMs go in $roms/nabupc/ (or in $roms/nabupc.zip):
  nabupc-u53-90020060-reva-2732.bin    4 KiB BIOS, the default
  nabupc-u53-ver14-2732.bin            4 KiB BIOS V14      (-bios ver14)
  nabupc-u53-ver17-2732.bin            4 KiB BIOS V17      (-bios ver17)
  nabupc-u53-90020060-revb-2764.bin    8 KiB BIOS Rev B    (-bios revb)
  nabupc-u53-90037150-ver29-2764.bin   8 KiB BIOS Ver 29   (-bios ver29)
TEXT
args=(nabupc -rompath "$roms;$PWD/build")
if [ ! -f "$roms/nabupc/nabupc-u53-90020060-reva-2732.bin" ] && [ ! -f "$roms/nabupc.zip" ]; then
	echo "No BIOS there yet: starting with the homebrew boot ROM built into build/nabupc/ (VORN warns that its checksum is not the genuine one's)."
fi
# The network port connects to an adapter program on 127.0.0.1:5816; without
# one listening the port is left empty so the machine still starts.
if ! (exec 3<>/dev/tcp/127.0.0.1/5816) 2>/dev/null; then
	echo "No network adapter listens on 127.0.0.1:5816: starting with the HCCA port empty."
	args+=(-hcca "")
fi
exec build/vorn "${args[@]}"
