#!/usr/bin/env bash
# The drive-wide search and dir of a pattern, side by side with their yardsticks in one hyperfine run each:
# `attrib C:\skorvel*.ctl/s` over 100,000 files against `find ROOT -iname 'skorvel*.ctl'`, and
# `dir C:\flat\LOGO*.ans` in a directory of 10,000 files against `ls` of that directory.
#
#   bench/search.sh [BUILD_DIR]        BUILD_DIR holds the release build (default: build)
#
# Bars: attrib at most 1.5 times find, dir at most 2 times ls. Needs hyperfine.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
command=$(release_build search.sh "${1:-}" skorvel-command)/skorvel-command
runs=${RUNS:-20}
require_tools search.sh hyperfine

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
planted=$("$here/lib/make-tree.sh" "$work/drive" "${FILES:-100000}")
root=$work/drive
export SKORVEL_DRIVES="C=$root"
cd "$root"

# The same answers first: attrib lists exactly the control files find finds, dir the 200 LOGO variants.
listed=$("$command" /C 'attrib C:\skorvel*.ctl/s' | tr -d '\r' | cut -c14- | sort)
found=$(find "$root" -iname 'skorvel*.ctl' | sed "s|^$root|C:|; s|/|\\\\|g" | sort)
[ "$listed" = "$found" ] && [ "$(wc -l <<<"$listed")" -eq "$planted" ] ||
  { echo "search.sh: attrib and find list different files" >&2; diff <(echo "$listed") <(echo "$found") >&2; exit 1; }
variants=$("$command" /C 'dir C:\flat\LOGO*.ans' | grep -c '^LOGO[0-9]')
[ "$variants" -eq 200 ] || { echo "search.sh: dir listed $variants variants, not 200" >&2; exit 1; }

attrib="$command /C 'attrib C:\\skorvel*.ctl/s'"
find="find $root -iname 'skorvel*.ctl'"
hyperfine -N --style none --warmup 3 --runs "$runs" --export-csv "$work/search.csv" "$attrib" "$find" >/dev/null
attrib_ms=$(median_ms "$work/search.csv" 1)
find_ms=$(median_ms "$work/search.csv" 2)

dir="$command /C 'dir C:\\flat\\LOGO*.ans'"
ls="ls $root/flat"
hyperfine -N --style none --warmup 5 --runs "$((runs * 3))" --export-csv "$work/dir.csv" "$dir" "$ls" >/dev/null
dir_ms=$(median_ms "$work/dir.csv" 1)
ls_ms=$(median_ms "$work/dir.csv" 2)

echo "search: attrib /s ${attrib_ms} ms, find ${find_ms} ms over $(find "$root" -type f | wc -l) files (medians)"
echo "dir: dir of a pattern ${dir_ms} ms, ls ${ls_ms} ms in a directory of 10,000 files (medians)"
echo "ratio search: attrib /s / find = $(ratio "$attrib_ms" "$find_ms") (bar 1.5)"
echo "ratio dir: dir LOGO*.ans / ls = $(ratio "$dir_ms" "$ls_ms") (bar 2)"
