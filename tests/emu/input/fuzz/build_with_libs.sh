#!/bin/sh
# Builds the input fuzzing targets with clang's libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in a clang build folder of their own, the
# system's libraries built there from this tree (the input system, the core,
# the utility and host libraries carry the fuzzer's coverage
# instrumentation).
#
#   sh tests/emu/input/fuzz/build_with_libs.sh build-inputfuzz
#   build-inputfuzz/fuzz/fuzz_inp_playback -max_total_time=300 corpus_inp
#
# The argument is the build folder (build-inputfuzz); JOBS sets ninja's job
# count.
set -eu
src=$(cd "$(dirname "$0")/../../../.." && pwd)
out=${1:-build-inputfuzz}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$src}" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DVORN_SANITIZE=ON -DINPUT_LIBFUZZER=ON -DVORN_BENCHMARKS=OFF >/dev/null
ninja -C "$out" ${JOBS:+-j "$JOBS"} fuzz_input_tokens fuzz_inp_playback fuzz_input_config
