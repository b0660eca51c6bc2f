#!/usr/bin/env bash
# Sets up and builds exactly as run.sh does, then runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
exec ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
