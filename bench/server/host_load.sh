#!/usr/bin/env bash
# Real-host load: the built server_host on a shipped map with computer pilots, and bot_client
# processes playing against it over loopback; reports the server's own tick times (p50, p99,
# max) over a window that starts once the bots are in.
#
#   bench/server/host_load.sh [-b BUILD] [-n BOTS] [-a PILOTS] [-m MAP] [-w WARMUP_S]
#                             [-d DURATION_S] [-s STRACE_FILE] [-- BOT_OPTIONS...]
#
# Defaults: build, 63 bots, 50 pilots, MyMap_0.fzm, 15 s warm-up, 30 s measured; the bots get
# "-move -fire-all" unless options follow "--" (those replace them; -port, -name, -ship and
# -duration are the script's). -s attaches strace -c to the server for the measured window
# and writes its system call counts to STRACE_FILE (the tick times of such a run are strace's).
#
# The server runs from a scratch folder whose data folder links to the build's, with a
# server_config.lua of its own: any free port, and no per-address connection cap (every bot
# connects from 127.0.0.1).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build"
bots=63
pilots=50
map=MyMap_0.fzm
warmup=15
duration=30
strace_file=""
bot_options=(-move -fire-all)

usage() {
  sed -n '6,7p' "$0" | sed 's/^# *//' >&2
  exit 2
}

while [[ $# -gt 0 ]]; do
  case "$1" in
    -b) build="$(cd "$2" && pwd)"; shift 2 ;;
    -n) bots="$2"; shift 2 ;;
    -a) pilots="$2"; shift 2 ;;
    -m) map="$2"; shift 2 ;;
    -w) warmup="$2"; shift 2 ;;
    -d) duration="$2"; shift 2 ;;
    -s) strace_file="$(realpath -m "$2")"; shift 2 ;;
    --) shift; bot_options=("$@"); break ;;
    *) usage ;;
  esac
done
for number in "$bots" "$pilots" "$warmup" "$duration"; do
  [[ "$number" =~ ^[0-9]+$ ]] || usage
done

host="$build/bin/server_host"
bot="$build/bin/bot_client"
for program in "$host" "$bot"; do
  [[ -x "$program" ]] || { echo "host_load: $program is missing: build first" >&2; exit 1; }
done
[[ -f "$build/data/$map" ]] || { echo "host_load: $build/data/$map is missing" >&2; exit 1; }

scratch="$(mktemp -d "${TMPDIR:-/tmp}/host_load.XXXXXX")"
server_pid=""
bot_pids=()
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true
  for pid in "${bot_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch/bin" "$scratch/data" "$scratch/bots"
for entry in "$build/data"/*; do
  [[ "$(basename "$entry")" == server_config.lua ]] || ln -s "$entry" "$scratch/data/"
done
# The last assignment wins: the shipped tables stay as they are.
{ cat "$build/data/server_config.lua"; printf '\nserver_port = 0\nserver_connections_per_address = 0\n'; } \
  > "$scratch/data/server_config.lua"

(cd "$scratch/bin" && exec "$host" -map "$map" -ai "$pilots" -tick-times "$scratch/ticks.txt") \
  > "$scratch/server.log" 2>&1 &
server_pid=$!

port=""
for _ in $(seq 100); do
  port="$(sed -n 's/^NetLib Server bound on port \([0-9]*\)$/\1/p' "$scratch/server.log" | head -n 1)"
  [[ -n "$port" ]] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n "$port" ]] || { echo "host_load: the server did not start:" >&2; cat "$scratch/server.log" >&2; exit 1; }

# The bots outlive the window and then end on their own: one still connected at its end
# played through the whole window.
bot_ms=$(( (warmup + duration + 2) * 1000 ))
for ((i = 0; i < bots; ++i)); do
  "$bot" -port "$port" -name "bot$i" -ship $(( i % 9 )) -duration "$bot_ms" "${bot_options[@]}" \
    > "$scratch/bots/$i.log" 2>&1 &
  bot_pids+=($!)
done

sleep "$warmup"
strace_pid=""
if [[ -n "$strace_file" ]]; then
  strace -c -f -o "$strace_file" -p "$server_pid" 2>/dev/null &
  strace_pid=$!
fi
load="$(uptime)"
sleep "$duration"
[[ -n "$strace_pid" ]] && { kill -INT "$strace_pid" 2>/dev/null || true; wait "$strace_pid" 2>/dev/null || true; }

for pid in "${bot_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
bot_pids=()
kill -INT "$server_pid"
wait "$server_pid" || true
server_pid=""

logged_in="$(cat "$scratch"/bots/*.log | grep -c 'logged_in 1 disconnected 0' || true)"
summary="$(grep -o 'Tick times: .*' "$scratch/server.log" | tail -n 1 || true)"
[[ -f "$scratch/ticks.txt" && -n "$summary" ]] || { echo "host_load: no tick times:" >&2; tail -n 20 "$scratch/server.log" >&2; exit 1; }

# Percentiles as the benchmarks take them: entry floor(p x n) of the sorted durations.
window="$(awk -v from=$(( warmup * 1000 )) -v to=$(( (warmup + duration) * 1000 )) \
  '$1 >= from && $1 < to { print $2 }' "$scratch/ticks.txt" | sort -n | awk '
  { v[NR - 1] = $1 }
  END {
    if (NR == 0) { print "ticks 0"; exit }
    i50 = int(0.50 * NR); i99 = int(0.99 * NR)
    printf "ticks %d, p50 %d us, p99 %d us, max %d us\n", NR, v[i50], v[i99], v[NR - 1]
  }')"

echo "host_load: $map, $pilots pilots, bots in $logged_in of $bots (${bot_options[*]})"
echo "host_load: window ${warmup}-$(( warmup + duration )) s: $window"
echo "host_load: whole run: ${summary#Tick times: }"
echo "host_load: load at the window's start:$load"
[[ -n "$strace_file" ]] && echo "host_load: system calls of the window in $strace_file"
exit 0
