#!/usr/bin/env bash
# A whole run at the cost of its file work: skorvel on 30 screens x 9 variants in three formats
# against lib/floor.c, which does only the file operations such a run needs, run by run in turn on
# a disk file system and on a memory one; and two figures without noise, the system calls and the
# user instructions of one run.
#
#   bench/file-work.sh [RUNS [SITES]]   (default 60 runs on each of 10 sites a command; the release
#                                       build in $BUILD, else build/)
#
# DISK (default /tmp) and MEMORY (default /dev/shm) name the two places for the sites.
# Bars: at most 1.06 times the floor on the disk, 1.12 times on memory; at most 1,590 system calls
# and 3.5 million user instructions in a run. Needs gcc and python3; strace and valgrind for the
# two counts (a count is left out, with a line that says so, when its tool is missing).
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
skorvel=$(release_build file-work.sh "" skorvel)/skorvel
runs=${1:-60}
sites=${2:-10}
require_tools file-work.sh gcc python3

disk=$(mktemp -d "${DISK:-/tmp}/skorvel-bench.XXXXXX")
memory=$(mktemp -d "${MEMORY:-/dev/shm}/skorvel-bench.XXXXXX")
trap 'rm -rf "$disk" "$memory"' EXIT
floor=$disk/floor-program
gcc -O2 -static -o "$floor" "$here/lib/floor.c"

export RA='C:\RA' SKORVEL='C:\SKORVEL'
site() { "$here/lib/make-site.sh" "$1" >/dev/null; }
in_site() { (cd "$1/SKORVEL" && SKORVEL_DRIVES="C=$1" "${@:2}"); }

# The same job first: two runs of each on a fresh site of its own leave the same files.
site "$disk/same-skorvel"
site "$disk/same-floor"
for _ in 1 2; do
  in_site "$disk/same-skorvel" "$skorvel" >/dev/null
  in_site "$disk/same-floor" "$floor" >/dev/null
done
if ! diff <(site_contents "$disk/same-skorvel") <(site_contents "$disk/same-floor") >/dev/null; then
  echo "file-work.sh: skorvel and the floor did not do the same job:" >&2
  diff -r "$disk/same-skorvel" "$disk/same-floor" | head -20 >&2
  exit 1
fi
echo "same job: skorvel and the floor leave the same screens and state file after two runs"

# Each command on sites of its own; each run makes one rotation step and leaves a valid site.
# The two are timed run by run in turn (lib/interleave.py), so that a disk's own work (journal
# commits, discards, writeback), which comes and goes over seconds, falls on both alike; in
# blocks of runs of one command after the other (hyperfine) it falls on one block or the other.
# And each on SITES sites made anew: where on the disk a site's files land moves its runs' times
# by several hundredths for as long as it stands (two copies of one program on four sites each
# came out 0.03 apart), so the default takes ten. A command's time is the mean of its sites'
# medians.
timed() {
  local where=$1 name=$2 pair commands=() medians run floor_time kind
  for ((pair = 1; pair <= sites; pair++)); do
    site "$where/skorvel$pair"
    site "$where/floor$pair"
    commands+=("env -C $where/skorvel$pair/SKORVEL SKORVEL_DRIVES=C=$where/skorvel$pair $skorvel")
    commands+=("env -C $where/floor$pair/SKORVEL SKORVEL_DRIVES=C=$where/floor$pair $floor")
  done
  sync
  medians=$("$here/lib/interleave.py" "$runs" 3 "${commands[@]}")
  # The medians come in the order of the commands: skorvel's on odd lines, the floor's on even.
  read -r run floor_time < <(awk 'NR % 2 { s += $1 } !(NR % 2) { f += $1 } END { printf "%.3f %.3f\n", s / (NR / 2), f / (NR / 2) }' <<<"$medians")
  kind=$(findmnt -n -o FSTYPE -T "$where" 2>/dev/null | head -1)
  echo "on $name ($kind, $where), $sites sites each, $runs runs a site in turn: skorvel $run ms, floor $floor_time ms"
  printf -v "${name}_ratio" '%s' "$(ratio "$run" "$floor_time")"
}
timed "$disk" disk
timed "$memory" memory

# The calls of one run in a site that has had one run already, by kind, for skorvel and the floor.
entries=30
calls() {
  site "$disk/calls"
  in_site "$disk/calls" "$1" >/dev/null
  in_site "$disk/calls" strace -f -c -o "$disk/calls.txt" "$1" >/dev/null
  # strace -c: "% time, seconds, usecs/call, calls, [errors,] syscall" per line.
  awk 'NF >= 5 && $4 ~ /^[0-9]+$/ && $NF != "total" { print $NF, $4 }' "$disk/calls.txt" | sort
}
if command -v strace >/dev/null; then
  calls "$skorvel" >"$disk/skorvel.calls"
  calls "$floor" >"$disk/floor.calls"
  echo
  echo "system calls of one run ($entries entries): per run and per entry"
  join -a1 -a2 -e0 -o 0,1.2,2.2 "$disk/skorvel.calls" "$disk/floor.calls" | sort -k2,2nr -k1 |
    awk -v n="$entries" 'BEGIN { printf "  %-16s %8s %9s %8s %9s\n", "call", "skorvel", "per entry", "floor", "per entry" }
      { printf "  %-16s %8d %9.1f %8d %9.1f\n", $1, $2, $2 / n, $3, $3 / n; s += $2; f += $3 }
      END { printf "  %-16s %8d %9.1f %8d %9.1f\n", "all", s, s / n, f, f / n }'
  skorvel_calls=$(awk '{ s += $2 } END { print s }' "$disk/skorvel.calls")
else
  echo "system calls: strace is missing, not counted"
fi

if command -v valgrind >/dev/null; then
  site "$disk/instructions"
  in_site "$disk/instructions" "$skorvel" >/dev/null
  count() { in_site "$disk/instructions" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
              sed -n 's/.*refs: *//p' | tr -d ,; }
  skorvel_instructions=$(count "$skorvel")
  floor_instructions=$(count "$floor")
  echo
  echo "user instructions of one run: skorvel $skorvel_instructions, floor $floor_instructions"
else
  echo "user instructions: valgrind is missing, not counted"
fi

echo
echo "ratio file work: skorvel / floor on disk = $disk_ratio (bar 1.06)"
echo "ratio file work: skorvel / floor in memory = $memory_ratio (bar 1.12)"
# Two counts that no busy machine changes, on the same lines, so that run-all marks them too.
[ -n "${skorvel_calls:-}" ] && echo "ratio file work: system calls of one run = $skorvel_calls (bar 1590)"
[ -n "${skorvel_instructions:-}" ] && echo "ratio file work: user instructions of one run = $skorvel_instructions (bar 3500000)"
exit 0
