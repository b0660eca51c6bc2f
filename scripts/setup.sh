#!/usr/bin/env bash
# Shared by run.sh and test.sh: make sure the Debian packages are there,
# then configure and build incrementally into build/. One configuration for
# everyone (warnings are errors), so switching between the two never rebuilds.
# Each stage prints one line; what the tools say goes to build/setup.log, and
# a stage that fails shows the end of it and names the file.
set -euo pipefail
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
