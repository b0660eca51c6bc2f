#!/usr/bin/env bash
# Sets up and builds exactly as run.sh does, then runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --fuzz
# The fuzz smoke tests (label fuzz) run the targets setup.sh just built; one
# that is missing fails rather than skips.
export KEYWELL_FUZZ_REQUIRED=1
# A desktop test whose private X server drops a client under heavy load gets
# one more try; a test that really fails, fails both times. Every other test
# runs once: a unit test that fails now and then is a fault to find.
status=0
ctest --test-dir build --output-on-failure -j "$(nproc)" -LE e2e "$@" || status=$?
ctest --test-dir build --output-on-failure -j "$(nproc)" -L e2e --repeat until-pass:2 "$@" ||
  status=$?
exit "$status"
