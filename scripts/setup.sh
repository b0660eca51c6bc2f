#!/usr/bin/env bash
# Shared by run.sh and test.sh: make sure the Debian packages are there,
# then configure and build incrementally into build/. One configuration for
# everyone (warnings are errors), so switching between the two never rebuilds.
# Each stage prints one line; what the tools say goes to build/setup.log, and
# a stage that fails shows the end of it and names the file.
# With --fuzz (test.sh) it also builds the fuzz targets with clang into
# build-fuzz/: only they and the core libraries they read with.
set -euo pipefail
fuzz=0
[[ "${1:-}" == --fuzz ]] && fuzz=1
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mkdir -p build
log=build/setup.log
: >"$log"

# stage <title> <command...>: runs the command with its output in the log.
stage() {
  local title=$1 status=0
  shift
  printf '%s... ' "$title"
  echo "== $title: $*" >>"$log"
  "$@" >>"$log" 2>&1 || status=$?
  if ((status == 0)); then
    echo ok
    return
  fi
  echo failed
  {
    echo "----- the end of $log -----"
    tail -n 40 "$log"
    echo "-----"
    echo "setup.sh: $title failed; the whole output is in $PWD/$log"
  } >&2
  exit "$status"
}

stage "Debian packages" scripts/install-packages.sh scripts/packages.txt
if [[ -f build/CMakeCache.txt ]]; then
  echo "Configuring... already done"
else
  stage "Configuring" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
stage "Building" cmake --build build
((fuzz)) || exit 0
if [[ -f build-fuzz/CMakeCache.txt ]]; then
  echo "Configuring the fuzz targets... already done"
else
  stage "Configuring the fuzz targets" cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DKEYWELL_FUZZ=ON \
    -DKEYWELL_BENCH=OFF
fi
stage "Building the fuzz targets" cmake --build build-fuzz --target fuzz_targets
