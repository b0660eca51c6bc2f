#!/usr/bin/env bash
# The typing engine's benchmarks, with their ratios:
#  - Paginate of a 10 MB lesson against QTextLayout breaking the same text at
#    the same width, and against one bare pass summing the cells' widths;
#  - typing Chinese lessons through TypeChar, in instructions per keystroke
#    counted by callgrind;
#  - the same with the learning statistics recorder, and the write at a page
#    turn;
#  - key press to pixels in the typing view against a bare QLineEdit (XTest
#    presses, XDamage sees the window change).
# Usage: bench/run.sh [build folder]     (default: build/)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$top/build}")"

"$top/scripts/install-packages.sh" "$top/scripts/packages.txt" "$top/scripts/packages-dev.txt"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYWELL_BENCH=ON
else
  cmake -S "$top" -B "$build" -DKEYWELL_BENCH=ON >/dev/null
fi
cmake --build "$build" --target bench_paginate bench_typing bench_stats bench_keypaint \
  keywell_appdir

export QT_QPA_PLATFORM=offscreen
echo
echo "== Paginate of a 10 MB lesson"
"$build/bench/bench_paginate"

echo
echo "== Typing Chinese lessons (callgrind)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/callgrind.out" \
  "$build/bench/bench_typing" --callgrind >"$out/keys" 2>"$out/valgrind.log" || {
  cat "$out/valgrind.log" >&2
  exit 1
}
keys="$(sed -n 's/^keystrokes: //p' "$out/keys")"
instructions="$(sed -n 's/^totals: //p' "$out/callgrind.out" | awk '{ print $1 }')"
awk -v i="$instructions" -v k="$keys" 'BEGIN {
  printf "%d keystrokes, %d instructions: %.0f instructions per keystroke (target: under 20,000)\n",
         k, i, i / k }'

echo
echo "== Typing with the learning statistics"
"$build/bench/bench_stats"
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/stats.out" \
  "$build/bench/bench_stats" --callgrind >"$out/stats-keys" 2>"$out/valgrind.log" || {
  cat "$out/valgrind.log" >&2
  exit 1
}
stats_keys="$(sed -n 's/^keystrokes: //p' "$out/stats-keys")"
stats_instructions="$(sed -n 's/^totals: //p' "$out/stats.out" | awk '{ print $1 }')"
awk -v i="$stats_instructions" -v k="$stats_keys" -v b="$instructions" -v bk="$keys" 'BEGIN {
  printf "%d keystrokes: %.0f instructions per keystroke with the statistics, %+.0f over bare typing\n",
         k, i / k, i / k - b / bk }'

echo
echo "== Key press to pixels"
"$build/bench/bench_keypaint"
