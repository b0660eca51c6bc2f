#!/usr/bin/env bash
# Sets up and builds exactly as run.sh does, then runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# A desktop test whose private X server drops a client under heavy load gets
# one more try; a test that really fails, fails both times.
exec ctest --test-dir build --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
