#!/usr/bin/env bash
# Whole rotation runs: skorvel on 30 screens x 9 variants in three formats against a sysop's shell
# script doing the same job; its peak memory; and the same site with 10,000 unrelated files in the
# text directory. The bar of a whole run's time is file-work.sh's: the bare file work of the run.
#
#   bench/rotation.sh [RUNS]     (default 20 runs of each; the release build in $BUILD, else build/)
#
# Bars: peak memory under 4 MB, and with the unrelated files at most 3 times its own time on the
# small site; the script's time is shown beside skorvel's for a feel of the scale. Needs hyperfine.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
skorvel=$(release_build rotation.sh "" skorvel)/skorvel
yardstick=$here/lib/sysop-rotate.sh
runs=${1:-20}
require_tools rotation.sh hyperfine /usr/bin/time:time

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export RA='C:\RA' SKORVEL='C:\SKORVEL'
site() { "$here/lib/make-site.sh" "$work/$1" "${@:2}" >/dev/null; }
in_site() { (cd "$work/$1/SKORVEL" && SKORVEL_DRIVES="C=$work/$1" "${@:2}"); }

# The same job: two runs of each on a fresh site of its own give the same files.
site same-skorvel
site same-script
for _ in 1 2; do
  in_site same-skorvel "$skorvel" >/dev/null
  in_site same-script "$yardstick" >/dev/null
done
if ! diff <(site_contents "$work/same-skorvel") <(site_contents "$work/same-script") >"$work/diff"; then
  echo "rotation.sh: skorvel and the script did not do the same job:" >&2
  head -20 "$work/diff" >&2
  exit 1
fi
echo "same job: skorvel and the script leave the same screens and state file after two runs"

# Each run makes one rotation step and leaves a valid site for the next.
site small
site big 30 9 10000
# Written data of the fixtures and of earlier runs reach the disk first, so that no comparison pays for it.
sync
(
  cd "$work/small/SKORVEL"
  export SKORVEL_DRIVES="C=$work/small"
  hyperfine -N --warmup 3 --runs "$runs" --export-csv "$work/whole.csv" "$skorvel" "$yardstick"
)
sync
hyperfine -N --warmup 3 --runs "$runs" --export-csv "$work/unrelated.csv" \
  "env -C $work/small/SKORVEL SKORVEL_DRIVES=C=$work/small $skorvel" \
  "env -C $work/big/SKORVEL SKORVEL_DRIVES=C=$work/big $skorvel"

peak=0
for name in small big; do
  for _ in 1 2 3; do
    kb=$(in_site "$name" /usr/bin/time -f %M "$skorvel" 2>&1 >/dev/null | tail -1)
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
done

run=$(median_ms "$work/whole.csv" 1) script=$(median_ms "$work/whole.csv" 2)
small=$(median_ms "$work/unrelated.csv" 1) big=$(median_ms "$work/unrelated.csv" 2)
echo
echo "medians: whole run, 30 x 9 x 3 formats: skorvel $run ms, script $script ms"
echo "with 10,000 unrelated files: $big ms against $small ms (both started through env -C)"
echo "peak memory (maximum resident set): $peak KB"
echo "ratio rotation: skorvel / sysop script = $(ratio "$run" "$script" 4)"
echo "ratio rotation: 10,000 unrelated files / small site = $(ratio "$big" "$small" 4) (bar 3)"
echo "ratio rotation: peak memory / 4 MB = $(ratio "$peak" 4096 4) (bar 1)"
