#!/usr/bin/env bash
# The cost of a start: `skorvel /V` with standard output to a file against /bin/true,
# side by side in one hyperfine run, and the peak memory of one such run.
#   bench/start.sh [RUNS]     (default 2000 runs of each)
# The release build is taken from $BUILD, else build/. Needs hyperfine and GNU time
# (installed with apt-get when missing). Prints one line with the ratio and the memory
# against their targets (time at most 1.5 x /bin/true, memory under 4 MB); exits non-zero
# only when it could not measure. With valgrind, a second line compares the instructions
# executed, which a busy machine does not change.
set -euo pipefail

runs=${1:-2000}
. "$(dirname "$0")/lib/common.sh"
skorvel=$(release_build start.sh "" skorvel)/skorvel
require_tools start.sh hyperfine /usr/bin/time:time

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

hyperfine -N --style none --warmup 50 --runs "$runs" --output "$work/out" \
  --export-csv "$work/times.csv" "$skorvel /V" "/bin/true" >/dev/null 2>&1
skorvel_ms=$(median_ms "$work/times.csv" 1)
true_ms=$(median_ms "$work/times.csv" 2)
start_ratio=$(ratio "$skorvel_ms" "$true_ms" 2)

# Peak resident memory in kB, as GNU time reads it from the kernel for the finished run.
peak_kb=$(/usr/bin/time -f %M "$skorvel" /V 2>&1 >/dev/null | tail -1)

verdict=ok
awk -v r="$start_ratio" 'BEGIN { exit !(r <= 1.5) }' || verdict="OVER TARGET"
[ "$peak_kb" -lt 4096 ] || verdict="OVER TARGET"
echo "start: skorvel /V ${skorvel_ms} ms, /bin/true ${true_ms} ms (medians), ratio ${start_ratio} (target <= 1.5); peak memory ${peak_kb} kB (target < 4096 kB): ${verdict}"

# Instructions executed, counted by callgrind: the same on a busy machine as on a quiet one.
if command -v valgrind >/dev/null; then
  count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | sed -n 's/.*refs: *//p' | tr -d ,; }
  skorvel_ir=$(count "$skorvel" /V)
  true_ir=$(count /bin/true)
  echo "start: instructions skorvel /V ${skorvel_ir}, /bin/true ${true_ir}, ratio $(ratio "$skorvel_ir" "$true_ir" 2)"
fi
