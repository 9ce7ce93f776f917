#!/usr/bin/env bash
# Builds a drive of many small files for timing the drive-wide search (attrib /s) and dir.
#
#   bench/lib/make-tree.sh DIR [FILES=100000]
#
# DIR/tree/D<a>/E<b>/F<c>/: FILES empty files, 100 per leaf directory, ten directories at each
# level below the first. Control files (skorvel.ctl, SKORVEL1.CTL, Skorvel2.Ctl) stand in three
# directories at depth two, with near misses beside them (skorvel.ctx, askorvel.ctl,
# skorvel.ctl.old, skorvel). DIR/flat/: 10,000 empty files, 200 of them LOGO1.ans .. LOGO200.ans.
# Prints the number of control files planted.
set -euo pipefail
export LC_ALL=C

usage() { echo "usage: make-tree.sh DIR [FILES=100000]" >&2; exit 2; }
[ $# -ge 1 ] && [ $# -le 2 ] || usage
case $1 in -h|--help|'') usage ;; esac
files=${2:-100000}
[[ $files =~ ^[0-9]+$ ]] || usage

rm -rf "$1/tree" "$1/flat"
mkdir -p "$1"
dir=$(cd "$1" && pwd -P)

# The names of every file, one a line, handed to touch in large batches.
leaves=$(( (files + 99) / 100 ))
{
  made=0
  for ((leaf = 0; leaf < leaves; leaf++)); do
    d=$dir/tree/D$((leaf / 100))/E$((leaf / 10 % 10))/F$((leaf % 10))
    echo "mkdir $d"
    for ((k = 0; k < 100 && made < files; k++, made++)); do
      case $((k % 4)) in
        0) echo "$d/DATA$made.DAT" ;; 1) echo "$d/note$made.txt" ;;
        2) echo "$d/Pic$made.Bin" ;; 3) echo "$d/scr$made.ans" ;;
      esac
    done
  done
} >"$dir/.names"
grep '^mkdir ' "$dir/.names" | cut -c7- | xargs mkdir -p
grep -v '^mkdir ' "$dir/.names" | xargs touch
rm "$dir/.names"

planted=0
for spot in D0/E3 D0/E7 D$(( (leaves - 1) / 100 ))/E$(( (leaves - 1) / 10 % 10 )); do
  for name in skorvel.ctl SKORVEL1.CTL Skorvel2.Ctl; do
    [ -e "$dir/tree/$spot/$name" ] || planted=$((planted + 1))
    touch "$dir/tree/$spot/$name"
  done
  touch "$dir/tree/$spot/skorvel.ctx" "$dir/tree/$spot/askorvel.ctl" "$dir/tree/$spot/skorvel.ctl.old" "$dir/tree/$spot/skorvel"
done

mkdir -p "$dir/flat"
(
  cd "$dir/flat"
  for ((n = 1; n <= 200; n++)); do echo "LOGO$n.ans"; done
  for ((k = 0; k < 9800; k++)); do
    case $((k % 5)) in
      0) echo "NEWS$k.TXT" ;; 1) echo "BULL$k.ANS" ;; 2) echo "logo$k.asc" ;; 3) echo "MENU$k.avt" ;; 4) echo "LOGOS$k.ZIP" ;;
    esac
  done
) | (cd "$dir/flat" && xargs touch)
echo "$planted"
