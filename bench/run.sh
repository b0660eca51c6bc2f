#!/usr/bin/env bash
# Every benchmark of the project, each printing its ratios measured in one run:
#  - start-up: exec to the sign-in dialog and the memory then, against a bare
#    Qt dialog; signing in to the painted main window (bench_startup);
#  - dictionary load against mapping and against reading the file, and the
#    lookup rates (bench_dict);
#  - Paginate of a 10 MB lesson against one bare pass over its cells and
#    against QTextLayout (bench_paginate);
#  - painting a page and a whole keystroke, 10 MB lesson against 10 KB
#    (bench_render);
#  - typing Chinese lessons through TypeChar, in instructions per keystroke
#    counted by callgrind (bench_typing);
#  - the same with the learning statistics recorder, and the write at a page
#    turn (bench_stats);
#  - key press to pixels in the typing view against a bare QLineEdit (XTest
#    presses, XDamage sees the window change; bench_keypaint);
#  - the course dialog over the shipped library, 15,000 and 150,000 lesson
#    files: open, expand, preview, add, delete, and its heap (bench_library);
#  - the records, test-finished and collection dialogs at their largest
#    against a small run (bench_records);
#  - the learning statistics after 1 day, 30 days, a year and five years of
#    practice: the keystroke, the end-of-run write, the statistics window,
#    its ranges and tabs, the CSV export and the lessons made from them
#    (bench_statshistory), and start-up with the five-year file, which must
#    stay closed (bench_startup --stats);
#  - 50, 200 and 300 MB lessons opened to their first page: time, the
#    longest wait of the window's events, peak memory against the cells; a
#    relayout of the 200 MB lesson at once and in slices (bench_largelesson);
#  - an hour of typing into the view: memory growth per 1,000 keys and the
#    key-to-pixels cost of the first and last 1,000 keys (bench_session);
#  - weak-spot lessons (English and Wubi) from five years of statistics
#    against reading them once (bench_weakspots);
#  - a class of 50 learners over a school year on a private PostgreSQL: a
#    learner's year sent, and the teacher window's reads against one
#    learner's own SQLite (bench_class).
# The machine may be shared: the timings run at a raised priority where that
# is allowed, and the load average is printed with them.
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
cmake --build "$build" --target bench_startup bench_dict bench_paginate bench_render bench_typing \
  bench_stats bench_keypaint bench_library bench_records bench_statshistory bench_largelesson \
  bench_session bench_weakspots bench_class keywell_appdir

# nice -n -5 needs the right to raise priority; without it, run as is.
timed=()
if nice -n -5 true 2>/dev/null; then timed=(nice -n -5); fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)${timed:+ (timings at nice -5)}"

echo
echo "== Start-up (on a private Xvfb)"
"${timed[@]}" "$build/bench/bench_startup"

export QT_QPA_PLATFORM=offscreen
echo
echo "== Dictionary load and lookups"
"${timed[@]}" "$build/bench/bench_dict"

echo
echo "== Paginate of a 10 MB lesson"
"${timed[@]}" "$build/bench/bench_paginate"

echo
echo "== Painting and keystrokes, 10 MB lesson against 10 KB"
"${timed[@]}" "$build/bench/bench_render"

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
  printf "%d keystrokes, %d instructions: %.0f instructions per keystroke (target: under 5,000)\n",
         k, i, i / k }'

echo
echo "== Typing with the learning statistics"
"${timed[@]}" "$build/bench/bench_stats"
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
"${timed[@]}" "$build/bench/bench_keypaint"

echo
echo "== The course dialog over a grown library"
"${timed[@]}" "$build/bench/bench_library"

echo
echo "== The dialogs at the end of a run, at their largest"
"${timed[@]}" "$build/bench/bench_records"

echo
echo "== The learning statistics after years of practice"
"${timed[@]}" "$build/bench/bench_statshistory"
"${timed[@]}" "$build/bench/bench_statshistory" --cpu
for days in 1 1826; do
  "${timed[@]}" "$build/bench/bench_startup" --stats "$build/bench/statshistory/$days-days.db" 5 |
    tail -n 2
done

echo
echo "== Large lessons (each in a process of its own)"
"${timed[@]}" "$build/bench/bench_largelesson"

echo
echo "== An hour of typing"
"${timed[@]}" "$build/bench/bench_session"

echo
echo "== Weak-spot lessons from five years of statistics"
"${timed[@]}" "$build/bench/bench_weakspots"

echo
echo "== A class on a shared PostgreSQL, a school year of 50 learners"
"${timed[@]}" "$build/bench/bench_class"

echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
