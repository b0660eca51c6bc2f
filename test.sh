#!/usr/bin/env bash
# Sets up and builds exactly as run.sh does, then runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --fuzz
# The fuzz smoke tests (label fuzz) run the targets setup.sh just built; one
# that is missing fails rather than skips.
export KEYWELL_FUZZ_REQUIRED=1
# A desktop test whose private X server drops a client under heavy load gets
# one more try; a test that really fails, fails both times.
exec ctest --test-dir build --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
