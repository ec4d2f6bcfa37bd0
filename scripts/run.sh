#!/usr/bin/env bash
# Sets up the machine, builds VORN and runs it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/vorn "$@"
