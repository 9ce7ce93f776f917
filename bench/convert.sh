#!/usr/bin/env bash
# skorvel-convert on a site of 30 screens x 9 ANSI variants (lib/make-site.sh, its .asc and .avt
# removed): the time of one conversion of the whole node (540 files made), with a copy of the same
# 270 ANSI files twice over as its yardstick, and its peak memory; then the peak memory of one
# design of 1.4 MB (lib/make-big-design.py) and of one 1.4 MB design of 140,000 rows, which the
# screen's bound of 10,000 rows keeps to a few MB.
#
#   bench/convert.sh             (the release build in $BUILD, else build/)
#
# Bars: peak memory under 8 MB on the site and on each large design. Needs hyperfine, python3 and
# /usr/bin/time.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
convert=$(release_build convert.sh "" skorvel-convert)/skorvel-convert
require_tools convert.sh hyperfine python3 /usr/bin/time:time

work=$(mktemp -d "${TMPDIR:-/tmp}/skorvel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$here/lib/make-site.sh" "$work/site" >/dev/null
txt=$work/site/RA/TXT
rm -f "$txt"/SHOW*.asc "$txt"/SHOW*.avt
printf 'CYCLE Y\r\nASC Y\r\nAVT Y\r\n' >"$work/control"
grep -a -e 'INPUT NAME' -e 'OUTPUT NAME' "$work/site/SKORVEL/skorvel.CTL" >>"$work/control"
cp "$work/control" "$work/site/SKORVEL/skorvel.CTL"
export SKORVEL_DRIVES="C=$work/site" RA='C:\RA' SKORVEL='C:\SKORVEL'
cd "$work/site/SKORVEL"

# The same job first: every variant gets both files.
"$convert" >"$work/first.txt"
made=$(grep -c '  made from ' "$work/first.txt" || true)
[ "$made" -eq 540 ] || { echo "convert.sh: made $made files, not 540" >&2; tail -3 "$work/first.txt" >&2; exit 1; }

clean="rm -f $txt/SHOW*.ASC $txt/SHOW*.AVT"
copy="for f in $txt/SHOW*.ans; do cp \"\$f\" \"\${f%.ans}.ASC\"; cp \"\$f\" \"\${f%.ans}.AVT\"; done"
hyperfine --style none --warmup 2 --runs 20 --prepare "$clean" --export-csv "$work/times.csv" \
  -n skorvel-convert "$convert" -n copy "bash -c '$copy'" >/dev/null 2>&1
convert_ms=$(median_ms "$work/times.csv" 1)
copy_ms=$(median_ms "$work/times.csv" 2)
eval "$clean"
site_kb=$(/usr/bin/time -f %M "$convert" 2>&1 >/dev/null | tail -1)

python3 "$here/lib/make-big-design.py" "$work/BIG.ANS"
big_bytes=$(stat -c %s "$work/BIG.ANS")
big_kb=$(/usr/bin/time -f %M "$convert" "$work/BIG.ANS" 2>&1 >"$work/big.txt" | tail -1)
hyperfine --style none --warmup 2 --runs 20 --export-csv "$work/big.csv" "$convert --replace $work/BIG.ANS" >/dev/null 2>&1
big_ms=$(median_ms "$work/big.csv" 1)

# 140,000 rows of one glyph each in 1.4 MB: the screen stops at its 10,000 rows.
python3 -c 'import sys; sys.stdout.buffer.write(b"".join(b"\x1b[0;3%dmX\r\n" % (i % 8) for i in range(140000)))' >"$work/TALL.ANS"
tall_kb=$(/usr/bin/time -f %M "$convert" "$work/TALL.ANS" 2>&1 >"$work/tall.txt" | tail -1)
grep -q '(cut at 10000 rows)' "$work/tall.txt" || { echo "convert.sh: the tall design was not cut" >&2; exit 1; }

verdict=within
[ "$site_kb" -lt 8192 ] && [ "$big_kb" -lt 8192 ] && [ "$tall_kb" -lt 8192 ] || verdict="OVER TARGET"
echo "convert: 30 entries x 9 designs, 540 files made in ${convert_ms} ms (median), $(ratio "$convert_ms" 540 3) ms a file;"
echo "         the copy of the same files twice over ${copy_ms} ms; peak memory ${site_kb} kB"
echo "convert: one design of ${big_bytes} bytes of block art: ${big_ms} ms (median), peak memory ${big_kb} kB"
echo "convert: one of 1400000 bytes and 140,000 rows, cut at 10,000: peak memory ${tall_kb} kB"
echo "ratio convert: skorvel-convert / copy = $(ratio "$convert_ms" "$copy_ms" 2) (a figure, no bar); peak memory ${site_kb}, ${big_kb} and ${tall_kb} kB (target < 8192 kB): ${verdict}"
