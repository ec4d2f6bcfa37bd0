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

# intercept_tls_get_addr=0: the runtime's record of each thread's dynamic
# TLS blocks (kept by intercepting __tls_get_addr, for the leak check to
# scan) can be wrong with Debian 12's GCC 12 runtime on glibc 2.36: a record
# that holds no block (one began at 0xcd57) makes the leak check's thread
# that stops the others fault on it ("Tracer caught signal 11"), ending a
# program that leaked nothing with status 1.  Where the blocks land decides
# it, not the program, so any test can meet it after an unrelated change.
# Without the record the leak check still reaches those blocks: they are
# the C library's heap blocks, held by each thread's block list.
export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=1:abort_on_error=0:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# the tests run at once: JOBS at most, fewer on a host kept busy beside
# (test_jobs.sh)
. scripts/test_jobs.sh
test_jobs=$(test_jobs)
cd "$build_dir"
ctest --output-on-failure -j "$test_jobs" --timeout 3000 "$@"
