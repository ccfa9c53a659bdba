#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build tree (cmake -DORVEL_FUZZ=ON, clang).
#   tests/fuzz/run-fuzzers.sh <build-dir> <runs per target> [target ...]
# ./test.sh runs every target briefly; a long run by hand is described in the
# README. Each target starts from its seeds, written afresh by ot_fuzz_seeds
# with the programs' own writers, and from the corpus its earlier runs kept in
# <build-dir>/fuzz/corpus/<target>. A failing input is kept in
# <build-dir>/fuzz/failures/; with the fix it goes to regressions/<target>/,
# whose inputs every build replays as a unit test.
# Prints one line per target: inputs run, inputs per second (wall clock),
# coverage (cov: edges, ft: features) and corpus size. Fails when any target
# found a fault. FUZZ_MAX_SECONDS bounds each target's run (a long run by hand);
# FUZZ_MAX_LEN bounds the inputs' size (libFuzzer lets them grow to the
# corpus's largest, and the readers that write files per input slow down).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
runs=$2
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/ot_fuzz_*; do
    name=$(basename "$f")
    [ "$name" = ot_fuzz_seeds ] || targets+=("${name#ot_fuzz_}")
  done
fi

seeds=$build/fuzz/seeds
rm -rf "$seeds"
"$build/fuzz/ot_fuzz_seeds" "$seeds" >/dev/null 2>&1
mkdir -p "$build/fuzz/failures"

# Qt's one-off allocations are not leaks of a reader.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_LOGGING_RULES="*.warning=false"

failed=0
printf '%-18s %9s %8s %7s %7s %8s  %s\n' target runs inputs/s cov ft corpus result
for t in "${targets[@]}"; do
  corpus=$build/fuzz/corpus/$t
  log=$build/fuzz/$t.log
  mkdir -p "$corpus"
  result=ok
  if [ -d "$here/regressions/$t" ] && ! "$build/fuzz/ot_fuzz_$t" "$here/regressions/$t"/* >"$log.regressions" 2>&1; then
    result="regression input fails (see $log.regressions)"
    failed=1
  fi
  started=$(date +%s%N)
  if ! "$build/fuzz/ot_fuzz_$t" -runs="$runs" -seed="${FUZZ_SEED:-1}" -print_final_stats=1 -max_total_time="${FUZZ_MAX_SECONDS:-0}" \
       ${FUZZ_MAX_LEN:+-max_len="$FUZZ_MAX_LEN"} \
       -artifact_prefix="$build/fuzz/failures/$t-" "$corpus" "$seeds/$t" >"$log" 2>&1; then
    result="FAULT FOUND (see $log)"
    failed=1
  fi
  elapsed_ns=$(( $(date +%s%N) - started ))
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$done_line")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$done_line")
  corp=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$done_line")
  executed=$(sed -nE 's/^stat::number_of_executed_units:[[:space:]]*([0-9]+)/\1/p' "$log" | tail -1)
  speed=$(( ${executed:-0} * 1000000000 / (elapsed_ns + 1) ))
  printf '%-18s %9s %8s %7s %7s %8s  %s\n' "$t" "${executed:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
exit $failed
