#!/usr/bin/env bash
# Runs SKORVEL twice on a temporary copy of the example BBS and shows what each run changed.
#
#   examples/demo.sh [--clean] [BUILD_DIR]   BUILD_DIR holds the built skorvel (default: build)
#
# It builds nothing: run it after `cmake --workflow --preset default`. The copy goes into a
# new directory under $TMPDIR (or /tmp) and stays there for a look afterwards; with --clean it
# is removed at the end, also when the demo fails. A copy left there holds control files that a
# run without SKORVEL_DRIVES (drive C: the host's /) finds in its search of the whole host.
set -euo pipefail
export LC_ALL=C

clean=no
if [ "${1:-}" = --clean ]; then
  clean=yes
  shift
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
skorvel=$build/skorvel
if [ ! -x "$skorvel" ]; then
  echo "demo.sh: $skorvel is missing; build it first: cmake --workflow --preset default" >&2
  exit 1
fi

site=$(mktemp -d "${TMPDIR:-/tmp}/skorvel-demo.XXXXXX")
if [ "$clean" = yes ]; then
  trap 'cd / && rm -rf -- "$site"' EXIT
fi
cp -R "$repo/examples/site/." "$site/"
txt=$site/RA/TXT

# The temporary directory is drive C; the BBS lives in C:\RA, SKORVEL's own files in C:\SKORVEL.
export SKORVEL_DRIVES="C=$site"
export RA='C:\RA'
export SKORVEL='C:\SKORVEL'
unset COMSPEC             # the built-in command interpreter, as on any Linux BBS
cd "$site/SKORVEL"

# Which variant an output screen holds now: the variant file with the same bytes.
holds() {  # output-file
  local output=$1 candidate
  if [ ! -e "$txt/$output" ]; then
    echo "(no file)"
    return
  fi
  for candidate in "$txt"/*; do
    case ${candidate##*/} in
      WELCOME.* | NEWS.* | GOODBYE.*) continue ;;  # the outputs themselves
    esac
    if cmp -s "$candidate" "$txt/$output"; then
      echo "= ${candidate##*/}"
      return
    fi
  done
  echo "(matches no variant)"
}

look() {  # heading
  echo "---- $1: what is on disk now (C: is $site)"
  local output
  for output in WELCOME.ANS WELCOME.ASC WELCOME.AVT NEWS.ANS NEWS.ASC GOODBYE.ANS GOODBYE.ASC; do
    printf '  RA\\TXT\\%-12s %s\n' "$output" "$(holds "$output")"
  done
  if [ -e "$site/SKORVEL/SKORVEL.NUM" ]; then
    printf '  SKORVEL\\SKORVEL.NUM '
    local line
    while IFS= read -r line; do printf '"%s" ' "${line%$'\r'}"; done <"$site/SKORVEL/SKORVEL.NUM"
    echo '(the last variant of entries 1, 2, 3)'
  else
    echo '  SKORVEL\SKORVEL.NUM (no file)'
  fi
  echo
}

look "Before the first run"
for run in 1 2; do
  echo "---- Run $run: SKORVEL_DRIVES=C=$site RA=$RA SKORVEL=$SKORVEL $skorvel"
  # Through a pipe the report comes as plain lines, so both runs stay readable one after the other.
  "$skorvel" </dev/null | tr -d '\r'
  look "After run $run"
done
if [ "$clean" = yes ]; then
  echo "The copy in $site is removed (--clean)."
else
  echo "The copy stays in $site; remove it with: rm -rf '$site' (examples/demo.sh --clean leaves none)"
fi
