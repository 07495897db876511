#!/usr/bin/env bash
# The client's frame work in a 64-player match on this machine: a real server_host with
# computer pilots, 63 bot_client processes moving, aiming and firing, and one real client under
# Xvfb that joins through its menu. The client runs with the frame_probe preload library
# (FrameProbe.cpp), which times every present; this prints the frame work (present to present:
# the main loop never sleeps) over the measured seconds, p50 and p99.
#   bench/client/match64.sh [BUILD_DIR]        (default: build)
# Environment: MEASURE seconds measured (30), WARMUP seconds in the match before that (10),
# BOTS (63), PILOTS (50), MAP (MyMap_0.fzm), DISPLAY_NUMBER (92), RENDER_DRIVER (software;
# empty for SDL's own choice), PROFILE seconds of a perf profile of the client afterwards (0:
# none), OUT folder for logs, frame times, screenshot and profile (a new one under /tmp).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
MEASURE=${MEASURE:-30} WARMUP=${WARMUP:-10} BOTS=${BOTS:-63} PILOTS=${PILOTS:-50} MAP=${MAP:-MyMap_0.fzm}
DISPLAY_NUMBER=${DISPLAY_NUMBER:-92} RENDER_DRIVER=${RENDER_DRIVER-software} PROFILE=${PROFILE:-0}
OUT=${OUT:-$(mktemp -d /tmp/match64-XXXXXX)}
mkdir -p "$OUT"
for tool in Xvfb xdotool import python3; do
  command -v $tool > /dev/null || { echo "match64: $tool is needed" >&2; exit 2; }
done
[ -x "$build/bin/server_host" ] && [ -x "$build/bin/bot_client" ] && [ -x "$build/bin/client" ] &&
  [ -f "$build/bench/frame_probe.so" ] || { echo "match64: build $build first (client, tools, bench)" >&2; exit 2; }

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2> /dev/null || true; done
  wait 2> /dev/null || true
}
trap cleanup EXIT
monotonic() { python3 -c 'import time; print(time.monotonic_ns())'; }

# A display of our own unless one is already served on that number.
export DISPLAY=:$DISPLAY_NUMBER
if ! xdotool getmouselocation > /dev/null 2>&1; then
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp > "$OUT/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xdotool getmouselocation > /dev/null 2>&1 && break; sleep 0.1; done
fi

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo "match64: port $port, $BOTS bots, $PILOTS pilots, map $MAP, output in $OUT"
echo "load before: $(uptime)"
# The server reads a copy of the data folder that lets every bot in from 127.0.0.1 (a public
# server takes at most a few connections from one address).
mkdir -p "$OUT/run/bin"
cp -r "$build/data" "$OUT/run/data"
echo "server_connections_per_address = 0" >> "$OUT/run/data/server_config.lua"
(cd "$OUT/run/bin" && exec "$build/bin/server_host" -port "$port" -map "$MAP" -ai "$PILOTS") > "$OUT/server.log" 2>&1 &
cd "$build/bin"
pids+=($!)
for _ in $(seq 100); do grep -q "bound on port" "$OUT/server.log" && break; sleep 0.1; done
grep -q "bound on port" "$OUT/server.log" || { echo "match64: the server did not start" >&2; cat "$OUT/server.log" >&2; exit 1; }

bots=()
duration=$(( (WARMUP + MEASURE + PROFILE + 60) * 1000 ))
for i in $(seq "$BOTS"); do
  ./bot_client -port "$port" -name "bot$i" -ship $((i % 9)) -move -aim -fire -duration "$duration" \
    > "$OUT/bot$i.log" 2>&1 &
  pids+=($!)
  bots+=($!)
done

# The real client, joined through its menu: splash, Join Game, the port, Join.
env SDL_AUDIODRIVER=dummy ${RENDER_DRIVER:+SDL_RENDER_DRIVER=$RENDER_DRIVER} FRAME_PROBE_LOG="$OUT/frames.txt" \
  LD_PRELOAD="$build/bench/frame_probe.so" ./client > "$OUT/client.log" 2>&1 &
client=$!
pids+=($client)
window=$(timeout 20 xdotool search --sync --name "Ferrox Zandor" | head -1)
[ -n "$window" ] || { echo "match64: no client window" >&2; exit 1; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }
# Held a while: the game polls the keyboard once a frame, and a press and release between two
# polls would go unseen.
press() { xdotool keydown "$1"; sleep 0.3; xdotool keyup "$1"; }
xdotool mousemove --window "$window" 400 300
sleep 1
press space
sleep 1
click 400 315   # Join Game
click 475 342   # the port's edit box
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type "$port"
click 400 410   # Join
sleep "$WARMUP"
import -window root "$OUT/match.png"

start=$(monotonic)
sleep "$MEASURE"
end=$(monotonic)
echo "load after: $(uptime)"
alive=0
for pid in "${bots[@]}"; do kill -0 "$pid" 2> /dev/null && alive=$((alive + 1)); done
echo "bots still connected: $alive of $BOTS"
if [ "$PROFILE" -gt 0 ] && command -v perf > /dev/null; then
  perf record -q --call-graph dwarf,8192 -F 999 -p "$client" -o "$OUT/perf.data" -- sleep "$PROFILE" > /dev/null 2>&1 || true
fi

# Esc ends the client, and the probe writes its times.
xdotool mousemove --window "$window" 400 300
for _ in $(seq 5); do
  press Escape
  for _ in $(seq 30); do kill -0 "$client" 2> /dev/null || break 2; sleep 0.1; done
done
python3 - "$OUT/frames.txt" "$start" "$end" "$OUT/client.log" << 'PY'
import sys
frames, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rows = [tuple(map(int, line.split())) for line in open(frames)]
work, present = [], []
for (b0, e0), (b1, e1) in zip(rows, rows[1:]):
    if start <= e1 <= end:
        work.append((e1 - e0) / 1e6)
        present.append((e1 - b1) / 1e6)
if not work:
    sys.exit("match64: no frames in the measured time (is the client in the game? see the screenshot)")
def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(p / 100 * len(s)))]
print(f"client frames: {len(work)} in {(end - start) / 1e9:.1f} s ({len(work) / ((end - start) / 1e9):.0f} per second)")
print(f"frame work ms: p50 {pct(work, 50):.2f}  p90 {pct(work, 90):.2f}  p99 {pct(work, 99):.2f}  max {max(work):.2f}")
print(f"  of it the present ms: p50 {pct(present, 50):.2f}  p99 {pct(present, 99):.2f}")
PY
