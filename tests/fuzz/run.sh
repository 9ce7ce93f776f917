#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60), all at
# once or JOBS at a time, from its seed corpus in corpus/<target>; prints the
# executions and coverage reached per target and fails when a target finds a fault.
#   tests/fuzz/run.sh [SECONDS [JOBS]]      SKORVEL_FUZZ_BUILD: build folder (default build/fuzz)
# A fault found is kept in BUILD/run/<target>/crash/; replay it with BUILD/<target> FILE.
set -euo pipefail

seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
build=${SKORVEL_FUZZ_BUILD:-$here/../../build/fuzz}
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

targets=()
for source in "$here"/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  [ -d "$here/corpus/$name" ] || { echo "tests/fuzz/corpus/$name is missing: every target needs seeds" >&2; exit 1; }
  targets+=("$name")
done
jobs=${2:-${#targets[@]}}

# One target: the seeds are read from the repository, what the run finds goes to
# the build folder; stdout (the program's console) is thrown away.
run_target() {
  local name=$1 work="$build/run/$1"
  rm -rf "$work/scratch" "$work/crash"
  mkdir -p "$work/corpus" "$work/scratch" "$work/crash"
  TMPDIR="$work/scratch" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$work/crash/" \
    "$work/corpus" "$here/corpus/$name" >/dev/null 2>"$work/log" || echo "failed" >"$work/failed"
}

rm -f "$build"/run/*/failed
running=0
for name in "${targets[@]}"; do
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-20s %12s %10s %8s %8s %8s  %s\n' target executions "exec/s" cov features corpus result
for name in "${targets[@]}"; do
  work="$build/run/$name"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$work/log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  result=ok
  if [ -e "$work/failed" ]; then
    result="FAULT: $(ls "$work/crash" | head -1) (log: $work/log)"
    status=1
  fi
  printf '%-20s %12s %10s %8s %8s %8s  %s\n' "$name" "${execs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
if [ "$status" -ne 0 ]; then
  for name in "${targets[@]}"; do
    [ -e "$build/run/$name/failed" ] && { echo "--- $name"; tail -40 "$build/run/$name/log"; }
  done
fi
exit "$status"
