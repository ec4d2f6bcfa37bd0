#!/usr/bin/env bash
# Installs the Debian packages that VORN's build and tests need.
# Idempotent and non-interactive; run as root (or with sudo available).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libexpat1-dev libpugixml-dev libutf8proc-dev rapidjson-dev libflac-dev libjpeg-dev
  xfonts-terminus pcf2bdf
  z80asm crasm
  libz80ex-dev
  nasm
  libsdl2-dev libunwind-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core xvfb xauth libgl-dev libgl1-mesa-dri xdotool libxdamage-dev
  liblzma-dev zip unzip
  libdeflate-dev
  libasio-dev
  curl python3
  python3-websockets
  cpmtools
  imagemagick
  7zip flac mtools libdsk-utils
  libxml2-utils
  liblua5.3-dev lua-zlib-dev lua-filesystem-dev
  libsqlite3-dev
  gdb-multiarch
  libimgui-dev
  glslang-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
