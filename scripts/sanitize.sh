#!/usr/bin/env bash
# Builds VORN with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite in it.
#
# The system is built as one shared library that every program links, which
# keeps the folder to a few GB. Leak reports from third-party libraries that
# the project cannot mend are suppressed from scripts/sanitize/lsan.supp.
# Extra arguments go to ctest, for example:
#   bash scripts/sanitize.sh -R nabu        only the tests whose names match
#   bash scripts/sanitize.sh -E 'zexdoc|singlestep'   all but the long runs
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${BUILD_DIR:-build-asan}
jobs=${JOBS:-$(nproc)}

# -O1 keeps the instrumented runs fast enough for the long tests; asserts stay on
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DVORN_SANITIZE=ON -DVORN_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build_dir"
ctest --output-on-failure -j "$jobs" --timeout 3000 "$@"
