#!/usr/bin/env bash
# Where start-up goes: keywell and the bare Qt dialog of bench_startup, each
# started RUNS times under `perf record` (CPU clock, DWARF call stacks) on a
# private Xvfb until it idles in its first window; the samples sorted into
# phases (bench/startup_profile.py). Then one start of each, stopped at its
# first window, and its memory (/proc/<pid>/smaps) sorted by what is mapped.
# Column (1) is keywell, (2) the bare dialog.
# Usage: bench/profile_startup.sh [build folder] [runs, default 5]
# Needs perf (linux-perf) and xdotool; the kernel must let this user profile
# its own processes (perf_event_paranoid 2 or lower).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$top/build}")"
runs="${2:-5}"
rate=10000
for tool in perf xdotool Xvfb; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
[[ -x "$build/app/keywell" && -x "$build/bench/bare_window" ]] || {
  echo "build keywell and bare_window first (bench/run.sh does)" >&2
  exit 1
}

work="$(mktemp -d)"
server=""
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The same program folder bench_startup uses: a learner who signed in before.
folder="$work/keywell"
mkdir -p "$folder/Users"
cp "$build/app/keywell" "$build"/app/win*.dat "$folder/"
cp -r "$build/app/Data" "$folder/"
: >"$folder/Users/bench.tcfg"
printf '[Users]\r\nLastUserName=bench\r\n' >"$folder/Config.ini"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -t 10 -u "$fd" number
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY

programs=("$folder/keywell" "$build/bench/bare_window")
for i in 0 1; do
  : >"$work/stacks.$i"
  for ((r = 0; r < runs; r++)); do
    rm -f "$XDG_RUNTIME_DIR"/*.lock*
    (cd "$folder" && perf record -q -e cpu-clock -F "$rate" --call-graph dwarf,65528 \
      -o "$work/perf.data" timeout -s INT 0.7 "${programs[$i]}" >/dev/null 2>&1) || true
    perf script -i "$work/perf.data" -F ip,sym 2>/dev/null >>"$work/stacks.$i"
  done
done
echo "CPU per start, from exec until idle in the first window (mean of $runs, perf at $rate Hz):"
python3 "$top/bench/startup_profile.py" time "$runs" "$rate" "$work/stacks.0" "$work/stacks.1"

for i in 0 1; do
  rm -f "$XDG_RUNTIME_DIR"/*.lock*
  (cd "$folder" && exec "${programs[$i]}" >/dev/null 2>&1) &
  pid=$!
  xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
  cp "/proc/$pid/smaps" "$work/smaps.$i"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
echo
echo "Memory at the first window:"
python3 "$top/bench/startup_profile.py" memory "$work/smaps.0" "$work/smaps.1"
