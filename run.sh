#!/usr/bin/env bash
# Sets up, builds into build/ and starts the typing tutor from build/app/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
if [[ -x build/app/keywell ]]; then
  exec build/app/keywell "$@"
fi
echo "Built build/app/; keywell itself is not part of this build yet."
