#!/usr/bin/env bash
# smoke.sh <fuzz binary> <seed folder> <work folder> <seconds>
# Runs one fuzz target for a few seconds over a copy of its seeds (the copy,
# the new inputs and any reproducer stay in the work folder; the seeds are
# never written). Exit 0 when nothing was found, 1 with the reproducer's path
# when something was, 77 (skipped) when the target was not built, unless
# KEYWELL_FUZZ_REQUIRED=1 asks for it. Reproducers are kept and tried first
# on the next run, so a retry cannot pass by fuzzing elsewhere; one that no
# longer fails is removed.
set -euo pipefail
binary=$1 seeds=$2 work=$3 seconds=$4
name=$(basename "$binary")

if [[ ! -x "$binary" ]]; then
  if [[ "${KEYWELL_FUZZ_REQUIRED:-0}" == 1 ]]; then
    echo "$name: $binary is missing; scripts/setup.sh --fuzz builds it" >&2
    exit 1
  fi
  echo "$name: not built (scripts/setup.sh --fuzz builds it); skipped"
  exit 77
fi

mkdir -p "$work/artifacts"
rm -rf "$work/corpus" "$work/tmp"
mkdir -p "$work/corpus" "$work/tmp"
cp -R "$seeds/." "$work/corpus/"
# What libFuzzer writes when it finds something (not its slow-unit notes).
findings() {
  find "$1" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) |
    sort
}
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[[ -x "$symbolizer" ]] && export ASAN_SYMBOLIZER_PATH=$symbolizer
export TMPDIR=$work/tmp

report() {
  echo "----- the end of $work/log -----"
  tail -n 60 "$work/log"
  echo "-----"
  for f in "$@"; do
    echo "$name: reproducer $f"
    echo "  run it again: $binary $f"
  done
}

mapfile -t earlier < <(findings "$work/artifacts")
if ((${#earlier[@]} > 0)); then
  status=0
  "$binary" -timeout=30 "${earlier[@]}" >"$work/log" 2>&1 || status=$?
  if ((status != 0)); then
    report "${earlier[@]}"
    echo "$name: failed: an input found before still fails (exit status $status)"
    exit 1
  fi
  rm -f "${earlier[@]}"
fi

status=0
"$binary" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 || status=$?

mapfile -t found < <(findings "$work/artifacts")
if ((status != 0 || ${#found[@]} > 0)); then
  report "${found[@]}"
  echo "$name: failed (exit status $status)"
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
cov=$(grep -o 'cov: [0-9]*' "$work/log" | tail -n 1 || true)
echo "$name: ${runs:-?} runs, ${cov:-cov: ?}, nothing found"
