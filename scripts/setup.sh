#!/usr/bin/env bash
# Shared by run.sh and test.sh: make sure the Debian packages are there,
# then configure and build incrementally into build/. One configuration for
# everyone (warnings are errors), so switching between the two never rebuilds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-packages.sh scripts/packages.txt
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build
