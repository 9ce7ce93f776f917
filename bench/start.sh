#!/usr/bin/env bash
# The cost of a start: `skorvel /V` with standard output to a file against /bin/true,
# side by side in one hyperfine run, and the peak memory of one such run.
#   bench/start.sh [RUNS]     (default 2000 runs of each; brings the release build up to date first)
# Needs hyperfine and GNU time, installed with apt-get when missing.
# Prints one line; exits 1 when a target is missed (time at most 1.5 x /bin/true, memory under 4 MB).
set -euo pipefail

runs=${1:-2000}
root=$(cd "$(dirname "$0")/.." && pwd)
skorvel=$root/build/skorvel
(cd "$root" && cmake --workflow --preset default >/dev/null)  # the release build of the code as it stands
if ! command -v hyperfine >/dev/null; then
  apt-get install -y -q hyperfine >/dev/null 2>&1 || { apt-get update -q >/dev/null && apt-get install -y -q hyperfine >/dev/null; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

hyperfine -N --style none --warmup 50 --runs "$runs" --output "$work/out" \
  --export-csv "$work/times.csv" "$skorvel /V" "/bin/true" >/dev/null 2>&1
# The median: the machine may be busy with other work now and then.
median() { awk -F, -v name="$1" '$1 == name { printf "%.3f", $4 * 1000 }' "$work/times.csv"; }
skorvel_ms=$(median "$skorvel /V")
true_ms=$(median "/bin/true")
ratio=$(awk -v a="$skorvel_ms" -v b="$true_ms" 'BEGIN { printf "%.2f", a / b }')

# Peak resident memory in kB, as GNU time reads it from the kernel for the finished run.
[ -x /usr/bin/time ] || apt-get install -y -q time >/dev/null 2>&1 ||
  { apt-get update -q >/dev/null && apt-get install -y -q time >/dev/null; }
peak_kb=$(/usr/bin/time -f %M "$skorvel" /V 2>&1 >/dev/null | tail -1)

verdict=ok
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.5) }' || verdict="OVER TARGET"
[ "$peak_kb" -lt 4096 ] || verdict="OVER TARGET"
echo "start: skorvel /V ${skorvel_ms} ms, /bin/true ${true_ms} ms (medians), ratio ${ratio} (target <= 1.5); peak memory ${peak_kb} kB (target < 4096 kB): ${verdict}"
[ "$verdict" = ok ]
