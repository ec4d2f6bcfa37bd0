#!/usr/bin/env bash
# Sets up the machine, builds VORN with its tests and runs every test.
# Arguments go to the configuration (scripts/build.sh); BUILD_DIR names the
# build folder (build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh "$@"
# JOBS bounds the tests run at once as it bounds the build's jobs; fewer
# when the host's other work keeps its cores busy (test_jobs.sh)
. scripts/test_jobs.sh
jobs=$(test_jobs)
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$jobs" --timeout 300
