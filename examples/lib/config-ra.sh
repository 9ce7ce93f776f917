# Writes a CONFIG.RA as SKORVEL reads it; sourced by the scripts that build sites.
#
#   write_config_ra FILE TEXT_DIRECTORY SYSTEM_NAME SYSOP_NAME LOCATION
#
# 4096 zero bytes, with a length byte at each field's offset followed by exactly that many
# characters: the text directory at 812, the system name at 1258, the sysop at 1374 and
# the location at 2503.
write_config_ra() {
  local file=$1
  head -c 4096 /dev/zero >"$file"
  local offset text length
  for offset in 812:"$2" 1258:"$3" 1374:"$4" 2503:"$5"; do
    text=${offset#*:}
    length=$(printf '%03o' "${#text}")
    printf "\\$length%s" "$text" | dd of="$file" bs=1 seek="${offset%%:*}" conv=notrunc status=none
  done
}
