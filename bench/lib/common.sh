# What the benchmark scripts share: where the release build is, the tools they need, and the
# medians and ratios they print. Sourced by bench/run-all and every bench/*.sh:
#
#   . "$(dirname "$0")/lib/common.sh"

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The absolute path of the release build: DIR when given, else $BUILD (run-all sets it), else
# build/. Fails, with NAME and how to build, when one of the PROGRAMs is not there.
#   build=$(release_build NAME DIR PROGRAM...)
release_build() {
  local name=$1 dir=${2:-${BUILD:-$bench_root/build}} program
  shift 2
  for program in "$@"; do
    if [ ! -x "$dir/$program" ]; then
      echo "$name: no release build in $dir (no $program); build it first: cmake --workflow --preset default" >&2
      return 1
    fi
  done
  (cd "$dir" && pwd)
}

# Fails, with NAME and the package to install, when a TOOL is missing; a TOOL is COMMAND or
# COMMAND:PACKAGE (for /usr/bin/time:time).
#   require_tools NAME TOOL...
require_tools() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    command -v "${tool%%:*}" >/dev/null && continue
    echo "$name: ${tool%%:*} is missing; install it: apt-get install -y ${tool##*:}" >&2
    return 1
  done
}

# The median in milliseconds of the ROWth command (in the order given to hyperfine) of a
# hyperfine --export-csv file: steadier than the mean on a machine busy with other work.
#   median_ms CSV ROW
median_ms() { awk -F, -v row="$2" 'NR == row + 1 { printf "%.3f", $4 * 1000 }' "$1"; }

# The median of the numbers on standard input, one a line, with 3 decimals.
#   printf '%s\n' 1.2 1.0 1.1 | median_of
median_of() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Every file below DIR with its bytes, names folded to upper case: two sites that hold the same
# screens and state file give the same text, whichever letter case each gave its new files (DOS
# sees no case; skorvel names a new file in upper case, a yardstick may not). The node's lock
# file, empty and no part of the job, is left out.
#   site_contents DIR
site_contents() { (cd "$1" && find . -type f ! -name .skorvel.lock | sort -f | while read -r f; do echo "${f^^}"; od -An -tx1 "$f"; done); }

# A / B with DIGITS decimals (3 when not given).
#   ratio A B [DIGITS]
ratio() { awk -v a="$1" -v b="$2" -v digits="${3:-3}" 'BEGIN { printf "%." digits "f", a / b }'; }
