#!/usr/bin/env bash
# Sets up (missing Debian packages, configure, incremental build into build/)
# and starts the typing tutor from the program folder build/app/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
if [[ ! -x build/app/keywell ]]; then
  echo "run.sh: the build finished but build/app/keywell is missing; see the build output above." >&2
  exit 1
fi
echo "Starting build/app/keywell"
exec build/app/keywell "$@"
