#!/usr/bin/env bash
# Seeds for sevenzip_fuzz: small 7z archives of every method and filter the
# reader decodes, and of some it refuses, made with 7zz into the folder given
# (default: sevenzip_seeds).
#   tests/utility/fuzz/make_sevenzip_seeds.sh [folder]
#   build/tests/sevenzip_fuzz -n 20000 sevenzip_seeds/*.7z
set -euo pipefail
out=$(realpath -m "${1:-sevenzip_seeds}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p set/sub
# a little text, some bytes with call forms in them, an empty file, a folder
for i in $(seq 1 40); do echo "line $i of the NABU boot ROM notes"; done > set/sub/text.txt
head -c 3000 /dev/urandom | od -An -tx1 | tr -d ' \n' | head -c 2000 > set/hex.txt
printf '\xe8\x10\x00\x00\x00\x90\xeb\x00\x00\xeb\x00\xf0\x00\xf8\x00\x00\x00\x94\x48\x00\x00\x01\xef\x00\x00\x00' > set/code.bin
: > set/empty.dat
n=0
while read -r args; do
  7zz a -t7z -bd $args "$out/seed$n.7z" set >/dev/null
  n=$((n + 1))
done <<'LIST'
-mx=5
-m0=LZMA -mhc=off
-m0=PPMd:o=4:mem=64k
-mf=BCJ2
-m0=ARM64 -m1=LZMA2
-m0=Delta:4 -m1=LZMA
-m0=Copy
-mf=BCJ -mhc=off
-mf=ARM
-mf=ARMT
-mf=PPC
-mf=SPARC
-mf=IA64
-mf=RISCV
-ms=off -mhc=off
-m0=Deflate
-psecret -mhe=on
LIST
echo "$n seeds in $out"
