#!/usr/bin/env bash
# Configures and builds VORN into build/ (Release with debug info unless
# BUILD_TYPE says otherwise); arguments go to the configuration.
#
# TESTS="devices/bus/nabu emu/memory" builds only the vorn program and the
# test programs of those folders of tests/ (and the folders below them): the
# quick loop after a change, which relinks a few programs instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
# Paths inside the checkout are hashed relative to it, so a fresh clone in
# another folder reuses what ccache already holds.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
# the quick loop leaves a configured folder as it is: the build itself
# configures again when a CMake file or a folder's list of sources changed
if [ -z "${TESTS:-}" ] || [ $# -gt 0 ] || [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
fi
if [ -n "${TESTS:-}" ]; then
  targets=(vorn)
  for folder in $TESTS; do
    folder=${folder#tests/}
    folder=${folder%/}
    targets+=("tests_${folder//\//_}")
  done
  cmake --build "$build_dir" ${JOBS:+-j "$JOBS"} --target "${targets[@]}"
else
  cmake --build "$build_dir" ${JOBS:+-j "$JOBS"}
fi
