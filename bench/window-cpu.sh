#!/usr/bin/env bash
# The window's cost under Xvfb: the app in a 1080 x 1920 window, idle on a screen or in game while
# streaming (the demo: pairing service, console simulator and the app in one process), its CPU
# (user + system time of every thread from /proc/<pid>/stat, % of one core) over MEASURE_SECONDS
# after WARMUP_SECONDS, and its resident memory at the end. Each case runs RUNS times; the line
# gives min / median / max and the load average seen. Not part of CI.
#
#   bench/window-cpu.sh                                  # every case, 3 runs each
#   CASES="idle-tutorials ingame" RUNS=5 bench/window-cpu.sh
#   PIN=3 bench/window-cpu.sh                            # pinned to CPU 3 (taskset)
#
# Cases: idle-tutorials, idle-consoles (the console selection), idle-pin, ingame.
set -euo pipefail
cd "$(dirname "$0")/.."

BINARY=${BINARY:-build/companion}
RUNS=${RUNS:-3}
WARMUP_SECONDS=${WARMUP_SECONDS:-6}
MEASURE_SECONDS=${MEASURE_SECONDS:-20}
CASES=${CASES:-"idle-tutorials idle-consoles idle-pin ingame"}
SIZE=${SIZE:-1080x1920}
PIN=${PIN:-}

[ -x "$BINARY" ] || { echo "window-cpu: $BINARY is missing (./run build)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "window-cpu: Xvfb is missing (./run installs xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor given.
exec 9>"$work/display"
Xvfb -displayfd 9 -screen 0 "${SIZE}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$work/display")"

ticks() {  # user + system clock ticks of a process
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

command_for() {
  local data=$1
  case $2 in
    idle-tutorials) echo run --data "$data" --size "$SIZE" --mic none --scene TutosScene --console XB1 ;;
    idle-consoles) echo run --data "$data" --size "$SIZE" --mic none --scene ConsoleSelectionScene ;;
    idle-pin) echo run --data "$data" --size "$SIZE" --mic none --scene PinScene --console XB1 ;;
    ingame) echo demo --data "$data" --size "$SIZE" --fresh --seconds $((WARMUP_SECONDS + MEASURE_SECONDS + 20)) --out "$data/out" ;;
  esac
}

hz=$(getconf CLK_TCK)
for case_name in $CASES; do
  figures=()
  memories=()
  loads=()
  for run in $(seq "$RUNS"); do
    data="$work/$case_name-$run"
    mkdir -p "$data"
    # shellcheck disable=SC2046
    if [ -n "$PIN" ]; then
      taskset -c "$PIN" "$BINARY" $(command_for "$data" "$case_name") >"$data/log.txt" 2>&1 &
    else
      "$BINARY" $(command_for "$data" "$case_name") >"$data/log.txt" 2>&1 &
    fi
    pid=$!
    # The in-game case waits for the stream to start.
    sleep "$WARMUP_SECONDS"
    if [ "$case_name" = ingame ]; then
      for _ in $(seq 40); do grep -q "MIC_ON: the app streams" "$data/log.txt" 2>/dev/null && break; sleep 0.5; done
      sleep 2
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "window-cpu: $case_name ended early; its output:" >&2
      cat "$data/log.txt" >&2
      exit 1
    fi
    before=$(ticks "$pid")
    start=$(date +%s.%N)
    sleep "$MEASURE_SECONDS"
    after=$(ticks "$pid")
    end=$(date +%s.%N)
    rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
    loads+=("$(cut -d' ' -f1 /proc/loadavg)")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    figures+=("$(awk -v a="$before" -v b="$after" -v s="$start" -v e="$end" -v hz="$hz" \
      'BEGIN { printf "%.2f", (b - a) / hz / (e - s) * 100 }')")
    memories+=("$((rss / 1024))")
  done
  spread() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
  printf '%-16s CPU %% of a core (min / median / max of %d): %s   RSS MB: %s   load: %s\n' "$case_name" "$RUNS" \
    "$(spread "${figures[@]}")" "$(spread "${memories[@]}")" "${loads[*]}"
done
