#!/usr/bin/env bash
# The cost of skorvel-serve beside the runs it starts: SKORVEL.COM in a real DOSBox looping
# SKORVEL #2, and the service's idle time and memory.
#   bench/serve.sh [ROUNDS]     (default 40 rounds in DOSBox)
# 1. From the DOS side's request (SKORVEL2.REQ closed) to its return (SKORVEL2.REP read and
#    deleted), less the run itself as the service times it (its log line) and less the wait for
#    the node's turn (a node's requests are taken one a second: a request counts from the later
#    of its close and a second after the node's last take, its taken mark): what the exchange
#    costs a node, mostly SKORVEL.COM's polling. Target: at most 50 ms (median).
# 2. The service's CPU time while no request comes for 10 s. Target: none (no polling).
# 3. Its resident memory after 1,000 requests against after 10, spread over 36 nodes so that
#    the one-a-second turn of each leaves some 30 s. Target: at most 256 kB more.
# Started as root, the site is handed to a user of its own (12345:23456), as a sysop sets it up:
# the service refuses a root-owned BBS.
# The release build is taken from $BUILD, else build/. Needs dosbox, gcc and python3; exits
# non-zero only when it could not measure.
set -euo pipefail
export LC_ALL=C

rounds=${1:-40}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"
build=$(release_build serve.sh "" skorvel skorvel-serve)
require_tools serve.sh dosbox gcc python3

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The example site with node 2, SKORVEL.COM in C:\SKORVEL and a node batch file of ROUNDS rounds.
site=$work/drive
cp -r "$bench_root/examples/site" "$site"
nodes=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ
for node in $(echo "$nodes" | fold -w1); do cp "$site/SKORVEL/skorvel.CTL" "$site/SKORVEL/skorvel$node.CTL"; done
mkdir -p "$site/RA/NODE2" "$work/home"
cp "$bench_root/dos/SKORVEL.COM" "$site/SKORVEL/"
args=$(seq -s ' ' 1 "$rounds")
printf '@echo off\r\ncd \\RA\\NODE2\r\n:top\r\nif "%%1"=="" goto end\r\nC:\\SKORVEL\\SKORVEL #2 >NUL\r\nshift\r\ngoto top\r\n:end\r\necho done>C:\\DONE.TXT\r\n' \
  >"$site/LOOP.BAT"
cat >"$work/home/dosbox.conf" <<CONF
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[autoexec]
mount c "$site"
c:
LOOP $args
CONF

if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work"
  chown -R 12345:23456 "$site"
fi
export SKORVEL_DRIVES="C=$site" RA='C:\RA' SKORVEL='C:\SKORVEL'
"$build/skorvel-serve" 2>"$work/serve.log" &
service=$!
pids+=("$service")
gcc -O2 -o "$work/exchange-clock" "$here/lib/exchange-clock.c"
"$work/exchange-clock" "$site/SKORVEL" >"$work/clock.log" &
pids+=($!)
until grep -q ready "$work/clock.log" && grep -q answering "$work/serve.log"; do sleep 0.01; done

HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox -conf "$work/home/dosbox.conf" \
  >"$work/dosbox.log" 2>&1 &
dosbox=$!
pids+=("$dosbox")
until [ -e "$site/DONE.TXT" ]; do
  kill -0 "$dosbox" 2>/dev/null || { echo "serve.sh: DOSBox ended early" >&2; exit 1; }
  sleep 0.05
done
kill "$dosbox"

# Round by round: return - the request's turn - the run's own time (the service's log line). The
# turn: the request's close, or a second after the node's last taken mark (the first answer
# after each request) where that is later.
grep -o '([0-9.]* ms)$' "$work/serve.log" | tr -d '(ms)' >"$work/runs"
awk '$1 == "request" { request = $2; first = 1 }
     $1 == "answer" && first { turn = (taken && taken + 1e9 > request) ? taken + 1e9 : request; printf "%.0f\n", turn; taken = $2; first = 0 }' \
  "$work/clock.log" >"$work/requests"
awk '$1 == "return" { print $2 }' "$work/clock.log" >"$work/returns"
if [ "$(wc -l <"$work/runs")" -ne "$rounds" ] || [ "$(wc -l <"$work/returns")" -ne "$rounds" ]; then
  echo "serve.sh: expected $rounds runs and returns, got $(wc -l <"$work/runs") and $(wc -l <"$work/returns")" >&2
  exit 1
fi
paste "$work/requests" "$work/returns" "$work/runs" |
  awk '{ printf "%.3f %.3f\n", ($2 - $1) / 1e6 - $3, $3 }' >"$work/rounds"
exchange_ms=$(cut -d' ' -f1 "$work/rounds" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
run_ms=$(cut -d' ' -f2 "$work/rounds" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
worst_ms=$(cut -d' ' -f1 "$work/rounds" | sort -n | tail -1)

# Idle: the CPU time the kernel counts for the service (schedstat, nanoseconds) over 10 s.
on_cpu() { cut -d' ' -f1 "/proc/$service/schedstat"; }
before=$(on_cpu)
sleep 10
idle_us=$(( ($(on_cpu) - before) / 1000 ))

# Memory: resident after 10 requests and after 1,000, from a host-side client on the same site.
python3 "$here/lib/serve-client.py" "$site/SKORVEL" 10 1 "$nodes"
rss_10=$(awk '/^VmRSS/ { print $2 }' "/proc/$service/status")
python3 "$here/lib/serve-client.py" "$site/SKORVEL" 990 11 "$nodes"
rss_1000=$(awk '/^VmRSS/ { print $2 }' "/proc/$service/status")
growth=$((rss_1000 - rss_10))

verdict=ok
awk -v e="$exchange_ms" 'BEGIN { exit !(e <= 50) }' || verdict="OVER TARGET"
[ "$idle_us" -eq 0 ] || verdict="OVER TARGET"
[ "$growth" -le 256 ] || verdict="OVER TARGET"
echo "serve: $rounds rounds of SKORVEL #2 in DOSBox: request (or its turn) to return less the run ${exchange_ms} ms (median, target <= 50; worst ${worst_ms} ms), the run itself ${run_ms} ms"
echo "serve: CPU time while idle for 10 s ${idle_us} us (target 0)"
echo "serve: resident memory after 10 requests ${rss_10} kB, after 1,000 ${rss_1000} kB, growth ${growth} kB (target <= 256): ${verdict}"
echo "ratio serve: exchange / target = $(ratio "$exchange_ms" 50 2) (bar 1)"
