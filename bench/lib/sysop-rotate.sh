#!/usr/bin/env bash
# The yardstick: the rotation job of SKORVEL written the way a sysop would script it, with ls, cp and friends.
#
#   bench/lib/sysop-rotate.sh [NODE]
#
# Runs in the environment a run of skorvel gets (SKORVEL_DRIVES with drive C, RA, SKORVEL, the
# current directory): reads the text directory from CONFIG.RA, the options and screens from
# the control file, and for each screen counts the variants, takes the next one after the last,
# removes the old outputs and copies the new ones (the default DEFi.ASC for a missing or empty
# ASCII variant), then writes the state file as skorvel does (" 3 " CR LF per screen).
set -uo pipefail

node=${1:-}
node=${node#\#}
drive_c=${SKORVEL_DRIVES#C=}
drive_c=${drive_c%%;*}
host() { local p=${1#[Cc]:}; p=${p//\\//}; echo "$drive_c$p"; }

ra=$(host "$RA")
progdir=.
[ -n "${SKORVEL:-}" ] && progdir=$(host "$SKORVEL")
control=$progdir/skorvel$node.CTL
state=$progdir/skorvel$node.NUM

# The text directory: a length byte at 812 and the characters after it.
length=$(dd if="$ra/CONFIG.RA" bs=1 skip=812 count=1 status=none | od -An -tu1 | tr -d ' ')
textdir=$(dd if="$ra/CONFIG.RA" bs=1 skip=813 count="$length" status=none)
txt=$(host "$textdir")

cycle='' ascii='' avatar=''
inputs=() outputs=()
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%$'\r'}
  upper=${line^^}
  case $upper in
    \;*) ;;
    CYCLE*) cycle=${upper: -1} ;;
    ASC*) ascii=${upper: -1} ;;
    AVT*) avatar=${upper: -1} ;;
    'INPUT NAME'*) input=$(echo "${upper#INPUT NAME}" | sed 's/^ *//') ;;
    'OUTPUT NAME'*)
      output=$(echo "${upper#OUTPUT NAME}" | sed 's/^ *//')
      [ -n "$node" ] && output=${output:0:7}$node
      inputs+=("$input") outputs+=("$output") ;;
  esac
done <"$control"

last=()
if [ -s "$state" ]; then
  while read -r number _; do last+=("${number%$'\r'}"); done <"$state"
fi

: >"$state.new"
for i in "${!inputs[@]}"; do
  in=${inputs[$i]} out=${outputs[$i]} position=$((i + 1))
  count=$(ls "$txt" | grep -i "^$in[0-9].*\.ans$" | wc -l)
  if [ "$count" -eq 0 ]; then echo "  NO FILES!!!"; rm -f "$state.new"; exit 0; fi
  previous=${last[$i]:-0}
  next=$((previous + 1))
  [ "$next" -gt "$count" ] && next=1
  rm -f "$txt/$out.ans"
  [ "$ascii" = Y ] && rm -f "$txt/$out.asc"
  cp "$txt/$in$next.ans" "$txt/$out.ans" 2>/dev/null
  if [ "$ascii" = Y ]; then
    if [ -s "$txt/$in$next.asc" ]; then
      cp "$txt/$in$next.asc" "$txt/$out.asc"
    else
      rm -f "$txt/$in$next.asc"
      cp "$txt/DEF$position.ASC" "$txt/$out.asc" 2>/dev/null
    fi
  fi
  [ "$avatar" = Y ] && cp "$txt/$in$next.avt" "$txt/$out.avt" 2>/dev/null
  echo " Using file  : $in$next.ANS"
  printf ' %s \r\n' "$next" >>"$state.new"
done
mv "$state.new" "$state"
