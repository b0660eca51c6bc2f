#!/usr/bin/env bash
# fuzz/run.sh <seconds> [target...] [-- libFuzzer flags...]
# Runs each fuzz target (all of them when none is named) for that many
# seconds, one after the other, each on a fresh copy of its seeds in a work
# folder outside the repository; 0 seconds means no time limit (give -runs=N
# after --). Prints one line per target: runs, coverage, crashes. Exits 1
# when any target found something; the reproducers stay in the work folder.
#
# The targets are built by scripts/setup.sh --fuzz (into build-fuzz/);
# FUZZ_BUILD names another build folder, FUZZ_WORK the work folder.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh <seconds> [target...] [-- libFuzzer flags...]" >&2
  exit 2
fi
seconds=$1
shift
targets=()
while [[ $# -gt 0 && "$1" != -- ]]; do
  targets+=("$1")
  shift
done
[[ "${1:-}" == -- ]] && shift
flags=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

build=${FUZZ_BUILD:-build-fuzz}
work=${FUZZ_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/keywell-fuzz.XXXXXX")}
mkdir -p "$work"
# What libFuzzer writes when it finds something (not its slow-unit notes).
findings() {
  find "$1" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) |
    sort
}
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[[ -x "$symbolizer" ]] && export ASAN_SYMBOLIZER_PATH=$symbolizer
echo "Work folder: $work"

failed=0
for name in "${targets[@]}"; do
  binary=$build/fuzz/$name
  if [[ ! -x "$binary" ]]; then
    echo "$name: $binary is missing; run scripts/setup.sh --fuzz first" >&2
    failed=1
    continue
  fi
  dir=$work/$name
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp"
  cp -R "fuzz/corpus/$name/." "$dir/corpus/"
  status=0
  TMPDIR=$dir/tmp "$binary" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "${flags[@]}" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
  line=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$dir/log" | tail -n 1 || true)
  cov=$(grep -o 'cov: [0-9]*' <<<"$line" || true)
  ft=$(grep -o 'ft: [0-9]*' <<<"$line" || true)
  mapfile -t found < <(findings "$dir/artifacts")
  echo "$name: ${runs:-?} runs, ${cov:-cov: ?}, ${ft:-ft: ?}, corpus $(find "$dir/corpus" -type f | wc -l)" \
    "files, crashes: ${#found[@]}${found:+ (${found[*]})}"
  if ((status != 0 || ${#found[@]} > 0)); then
    echo "  exit status $status; the log is $dir/log"
    failed=1
  fi
done
exit "$failed"
