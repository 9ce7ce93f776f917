#!/usr/bin/env bash
# Builds a BBS site for timing SKORVEL: CONFIG.RA, numbered screens in three formats, a control file.
#
#   bench/lib/make-site.sh DIR [ENTRIES=30] [VARIANTS=9] [UNRELATED=0]
#
# DIR/RA/CONFIG.RA names the text directory C:\RA\TXT\. DIR/RA/TXT holds, for entry i,
# SHOWii1.ans .. SHOWiiV.ans (about 5 KB), .asc and .avt (about 2 KB); every third entry
# lacks the .asc of its last variant, so its default DEFi.ASC is used. UNRELATED other files
# (NEWS00001.TXT, ...) stand beside them. DIR/SKORVEL/skorvel.CTL rotates all of them with
# ASCII and Avatar on. The same arguments always give the same bytes. Prints the environment
# for a run on the site (eval "$(make-site.sh DIR)" sets it and changes into DIR/SKORVEL).
set -euo pipefail
export LC_ALL=C

usage() { echo "usage: make-site.sh DIR [ENTRIES=30] [VARIANTS=9] [UNRELATED=0]" >&2; exit 2; }
[ $# -ge 1 ] && [ $# -le 4 ] || usage
case $1 in -h|--help|'') usage ;; esac
dir=$1 entries=${2:-30} variants=${3:-9} unrelated=${4:-0}
for n in "$entries" "$variants" "$unrelated"; do [[ $n =~ ^[0-9]+$ ]] || usage; done
[ "$entries" -ge 1 ] && [ "$entries" -le 30 ] && [ "$variants" -ge 1 ] || usage

rm -rf "$dir/RA" "$dir/SKORVEL"
mkdir -p "$dir/RA/TXT" "$dir/SKORVEL"
dir=$(cd "$dir" && pwd -P)
txt=$dir/RA/TXT

# CONFIG.RA: 4096 zero bytes with four length-prefixed fields at their offsets.
bash "$(dirname "$0")/../../scripts/skorvel-config-ra.in" "$dir/RA/CONFIG.RA" 'C:\RA\TXT\' 'Gull Rock BBS' 'Tamsin Orlow' 'Brenn Quay, Eastmarch'

# Screen bodies: ANSI colour lines, plain lines, Avatar codes; each file ends in Ctrl-Z and a
# record with NUL bytes, so that a copy that is not byte for byte shows.
ansi='' plain='' avatar=''
for line in $(seq 1 64); do
  ansi+=$'\e[1;3'$((line % 8))'m'"  Welcome to Gull Rock BBS - line $line of the logon screen  "$'\e[0m\r\n'
  plain+="  Welcome to Gull Rock BBS - line $line of the plain screen"$'\r\n'
done
for line in $(seq 1 80); do avatar+=$'\x16\x01'$'\x0'"$((line % 16))"" Gull Rock line $line "$'\r\n'; done
tail=$'\x1a'"SAUCE00"$'\x01\x02'

for ((i = 1; i <= entries; i++)); do
  printf -v name 'SHOW%02d' "$i"
  for ((v = 1; v <= variants; v++)); do
    printf '%s%s\0%s' "$ansi" "$tail" "$name$v" >"$txt/$name$v.ans"
    printf '%s%s\0%s' "$avatar" "$tail" "$name$v" >"$txt/$name$v.avt"
    if ! { [ $((i % 3)) -eq 0 ] && [ "$v" -eq "$variants" ]; }; then
      printf '%s variant %s\r\n' "$plain" "$name$v" >"$txt/$name$v.asc"
    fi
  done
  printf '%s default screen %s\r\n' "$plain" "$i" >"$txt/DEF$i.ASC"
done

kinds=(NEWS.TXT BULL.ANS HELP.ASC MENU.AVT)
for ((u = 0; u < unrelated; u++)); do
  kind=${kinds[$((u % 4))]}
  printf -v number '%05d' "$u"
  : >"$txt/${kind%.*}$number.${kind#*.}"
done

{
  printf '; Gull Rock BBS: every logon screen rotates, in all three formats\r\n'
  printf 'CYCLE Y\r\nASC Y\r\nAVT Y\r\n'
  for ((i = 1; i <= entries; i++)); do printf 'INPUT NAME SHOW%02d\r\nOUTPUT NAME SCRN%02d\r\n' "$i" "$i"; done
} >"$dir/SKORVEL/skorvel.CTL"

printf "export SKORVEL_DRIVES='C=%s'\n" "$dir"
printf "export RA='C:\\\\RA'\n"
printf "export SKORVEL='C:\\\\SKORVEL'\n"
printf "cd '%s/SKORVEL'\n" "$dir"
