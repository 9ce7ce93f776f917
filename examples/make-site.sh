#!/usr/bin/env bash
# Builds the example BBS "Harbour Light" (CONFIG.RA, screen variants, control file) in a directory.
#
#   examples/make-site.sh [DIR]      DIR defaults to examples/site beside this script
#
# The site is a drive C laid out as a small RemoteAccess-style BBS:
#   RA/CONFIG.RA        4096 bytes, zero except the four fields SKORVEL reads
#   RA/TXT/             the text-file directory: screen variants and default screens
#   SKORVEL/skorvel.CTL the control file: three screens to rotate
# Every byte comes from this script, so the site can be rebuilt and checked at any time.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
dir=${1:-$here/site}

# The site's details, as CONFIG.RA holds them.
system_name='Harbour Light BBS'
sysop_name='Mara Quillon'
location='Port Avel, Northshore'
text_directory='C:\RA\TXT\'        # a plain prefix for file names: keep the trailing backslash

rm -rf "$dir/RA" "$dir/SKORVEL"
mkdir -p "$dir/RA/TXT" "$dir/SKORVEL"
txt=$dir/RA/TXT

# CONFIG.RA: a length byte at each offset, then exactly that many characters (the installed
# skorvel-config-ra is this script).
bash "$here/../scripts/skorvel-config-ra.in" "$dir/RA/CONFIG.RA" "$text_directory" "$system_name" "$sysop_name" "$location"

esc=$'\033'
crlf=$'\r\n'

# ANSI art ends with Ctrl-Z and a small record after it, as most .ans files do;
# the copy of a screen must keep both.
ansi_record() {  # title
  printf '\032SCRN%s\000\000\000\000' "$1"
}

# An ANSI screen: clear, a coloured frame of box characters, three lines of text.
ansi_screen() {  # file colour title line2 line3
  local bar
  bar=$(printf '\315%.0s' {1..60})
  {
    printf '%s[0m%s[2J%s[1;1H' "$esc" "$esc" "$esc"
    printf '%s[1;%sm\311%s\273%s[0m%s' "$esc" "$2" "$bar" "$esc" "$crlf"
    printf '%s[1;%sm\272%s[0;%sm  %-56s  %s[1;%sm\272%s[0m%s' "$esc" "$2" "$esc" "$2" "$3" "$esc" "$2" "$esc" "$crlf"
    printf '%s[1;%sm\272%s[0m  %-56s  %s[1;%sm\272%s[0m%s' "$esc" "$2" "$esc" "$4" "$esc" "$2" "$esc" "$crlf"
    printf '%s[1;%sm\272%s[0m  %-56s  %s[1;%sm\272%s[0m%s' "$esc" "$2" "$esc" "$5" "$esc" "$2" "$esc" "$crlf"
    printf '%s[1;%sm\310%s\274%s[0m%s' "$esc" "$2" "$bar" "$esc" "$crlf"
    ansi_record "$3"
  } >"$1"
}

# A plain ASCII screen, CR LF line ends.
ascii_screen() {  # file title line2 line3
  printf '+------------------------------------------------------------+\r\n' >"$1"
  printf '| %-58s |\r\n' "$2" "$3" "$4" >>"$1"
  printf '+------------------------------------------------------------+\r\n' >>"$1"
}

# An Avatar screen: ^L clears, ^V^A sets the colour.
avatar_screen() {  # file colour-byte title line2 line3
  {
    printf '\014\026\001%b%s\r\n' "$2" "$3"
    printf '\026\001\007%s\r\n%s\r\n' "$4" "$5"
  } >"$1"
}

# Entry 1, LOGO -> WELCOME: three designs, each in ANSI, ASCII and Avatar.
colours=(36 33 35)           # ANSI foreground per design
avatar_colours=('\x1b' '\x1e' '\x1d')
for v in 1 2 3; do
  title="Welcome to $system_name - design $v of 3"
  ansi_screen "$txt/LOGO$v.ans" "${colours[v - 1]}" "$title" "Sysop: $sysop_name" "$location"
  ascii_screen "$txt/LOGO$v.asc" "$title" "Sysop: $sysop_name" "$location"
  avatar_screen "$txt/LOGO$v.avt" "${avatar_colours[v - 1]}" "$title" "Sysop: $sysop_name" "$location"
done

# Entry 2, HEADLN -> NEWS, and entry 3, BYE -> GOODBYE: ANSI designs only,
# so their ASCII screens come from the default screens DEF2.ASC and DEF3.ASC.
for v in 1 2 3; do
  ansi_screen "$txt/HEADLN$v.ans" "${colours[v - 1]}" "Harbour news - headline design $v of 3" \
    "New files this week in the Lighthouse area" "Type N at the main menu for the bulletins"
  ansi_screen "$txt/BYE$v.ans" "${colours[v - 1]}" "Fair winds - goodbye design $v of 3" \
    "Thank you for calling $system_name" "Call again soon"
done
ascii_screen "$txt/DEF2.ASC" "Harbour news" "New files this week in the Lighthouse area" \
  "Type N at the main menu for the bulletins"
ascii_screen "$txt/DEF3.ASC" "Fair winds" "Thank you for calling $system_name" "Call again soon"

# The control file of the single-node setup (a node N would have skorvelN.CTL).
{
  printf '; SKORVEL control file of %s\r\n' "$system_name"
  printf '; CYCLE Y rotates the designs in turn; any other ending draws one from the clock.\r\n'
  printf 'CYCLE Y\r\n'
  printf '; ASC Y and AVT Y also install the ASCII and Avatar screens.\r\n'
  printf 'ASC Y\r\n'
  printf 'AVT Y\r\n'
  printf '; One INPUT NAME / OUTPUT NAME pair per screen: LOGO1.ans, LOGO2.ans, ... -> WELCOME.ans\r\n'
  printf 'INPUT NAME LOGO\r\n'
  printf 'OUTPUT NAME WELCOME\r\n'
  printf 'INPUT NAME HEADLN\r\n'
  printf 'OUTPUT NAME NEWS\r\n'
  printf 'INPUT NAME BYE\r\n'
  printf 'OUTPUT NAME GOODBYE\r\n'
} >"$dir/SKORVEL/skorvel.CTL"
