#!/usr/bin/env bash
# End to end, for docs/performance.md, "End to end": the phone (`companion stream`, the file
# microphone) and the console simulator (`companion console`) in separate processes on loopback,
# SECONDS_OF_STREAMING (default 30) of streaming, clear (PS4) and sealed (XB1), with 1 and with
# PHONES_MANY (default 8) phones; for each send period of SEND_PERIODS (default "0 5": once per
# frame, and the low-latency mode's "audio.send_period_ms" = 5) and each console poll of POLLS
# (default "0 1": the simulator polls once per frame as a game does, so the figure is arrival in
# its recording; or every millisecond between frames too, so the figure is arrival at its socket
# within a millisecond).
#
# Latency: sample k of the file microphone is due at its start + k / rate; the phone logs that
# start on the machine's steady clock, the simulator writes each frame's arrival on the same
# clock and its first sample's place in the recording (report.json). The file is a full-scale
# sawtooth of 32 768 samples (value = 2 × index − 32 768), so a recorded sample names its index
# modulo 32 768 (0.68 s at 48 kHz) and the recording lines up with the microphone sample for
# sample. Its period is under the capture's one-second window, so every window holds full scale
# and the automatic gain stays at 1. The figure is over every sample after the first second: arrival of its frame in the
# simulator's recording minus the moment it was due.
# CPU: each phone's threads from /proc/<pid>/task/*/stat (user + system) over the middle of the
# stream, in % of one core; wake-ups: each thread's voluntary context switches per second.
# PHONE_COUNTS (default "1 PHONES_MANY") chooses the phone counts; PHONE_PIN and CONSOLE_PIN prefix
# the phones' and the simulator's command lines (e.g. "taskset -c 12,13") on a shared machine.
# Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SECONDS_OF_STREAMING:-30}
many=${PHONES_MANY:-8}
[ "${SKIP_BUILD:-0}" = 1 ] || ./run build >/dev/null
companion=${COMPANION:-build/companion}
console_companion=${CONSOLE_COMPANION:-$companion}  # the simulator's binary, when it differs
work=$(mktemp -d)
[ "${KEEP_WORK:-0}" = 1 ] && echo "work folder: $work" >&2
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; [ "${KEEP_WORK:-0}" = 1 ] || rm -rf "$work"' EXIT

python3 - "$work/saw.wav" <<'PY'
import struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<h", 2 * i - 32768) for i in range(32768)))
PY

ticks=$(getconf CLK_TCK)

# cpu_snapshot PID FILE: one "tid name ticks wake-ups" line per thread (wake-ups: the thread's
# voluntary context switches, i.e. the times it slept and was woken).
cpu_snapshot() {
  local pid=$1 out=$2 stat
  : >"$out"
  for stat in /proc/"$pid"/task/*/stat; do
    [ -r "$stat" ] || continue
    local tid=${stat%/stat}
    tid=${tid##*/}
    local name
    name=$(cat "/proc/$pid/task/$tid/comm" 2>/dev/null || echo '?')
    # Fields after the ")" that ends the name: utime and stime are the 12th and 13th.
    local rest
    rest=$(sed 's/^.*) //' "$stat" 2>/dev/null) || continue
    # shellcheck disable=SC2086
    set -- $rest
    [ "$tid" = "$pid" ] && name=main
    local woken
    woken=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/proc/$pid/task/$tid/status" 2>/dev/null || echo 0)
    echo "$tid ${name// /_} $((${12} + ${13})) ${woken:-0}" >>"$out"
  done
}

run_case() {
  local platform=$1 phones=$2 period=$3 poll=$4 dir="$work/$1-$2-$3-$4"
  mkdir -p "$dir"
  printf '[audio]\nsend_period_ms = %d\n' "$period" >"$dir/phone.toml"
  local port=$((20000 + RANDOM % 20000))
  local keys=()
  if [ "$platform" = XB1 ]; then
    # Throw-away keys on the command line only because they protect nothing.
    keys=(--enc-key "$(head -c 32 /dev/urandom | base64)" --auth-key "$(head -c 32 /dev/urandom | base64)")
  fi
  ${CONSOLE_PIN:-} "$console_companion" console --port "$port" --platform "$platform" --code E2E "${keys[@]}" --max-phones "$phones" \
    --seconds $((seconds + phones + 6)) --poll-ms "$poll" --out "$dir/console" >"$dir/console.log" 2>&1 &
  local console=$!
  pids+=("$console")
  sleep 1
  local phone_pids=()
  # The 5 ms period is the one the user switches on with the flag.
  local flags=()
  [ "$period" = 5 ] && flags=(--low-latency)
  for ((i = 1; i <= phones; i++)); do
    # Staggered, so that the simulator's connection order (phone-N) is the start order.
    ${PHONE_PIN:-} "$companion" --verbose --settings "$dir/phone.toml" stream "${flags[@]}" --host 127.0.0.1 --port "$port" --code E2E --platform "$platform" "${keys[@]}" \
      --mic "file:$work/saw.wav" --seconds $((seconds + phones + 3)) >"$dir/phone-$i.log" 2>&1 &
    phone_pids+=($!)
    pids+=($!)
    sleep 0.4
  done
  sleep 2
  for ((i = 1; i <= phones; i++)); do cpu_snapshot "${phone_pids[$((i - 1))]}" "$dir/cpu-$i.a"; done
  local started
  started=$(date +%s.%N)
  sleep "$seconds"
  for ((i = 1; i <= phones; i++)); do cpu_snapshot "${phone_pids[$((i - 1))]}" "$dir/cpu-$i.b"; done
  local window
  window=$(echo "$(date +%s.%N) - $started" | bc)
  for p in "${phone_pids[@]}"; do wait "$p" || true; done
  wait "$console" || { echo "the console failed:"; cat "$dir/console.log"; exit 1; }
  python3 - "$dir" "$platform" "$phones" "$window" "$ticks" "$period" "$poll" <<'PY'
import json, re, sys, wave, array, collections
d, platform, phones, window, ticks = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
period, poll = int(sys.argv[6]), int(sys.argv[7])
where = "socket" if poll > 0 else "recording"
mode = f"{period} ms" if period > 0 else "per frame"
report = json.load(open(f"{d}/console/report.json"))
lat = []
mismatched = 0
frames = 0
for i in range(1, phones + 1):
    log = open(f"{d}/phone-{i}.log").read()
    m = re.findall(r"File microphone started at steady ([0-9.]+) s, (\d+) Hz", log)
    if not m:
        sys.exit(f"phone {i}: no microphone start in its log")
    start, rate = float(m[-1][0]), int(m[-1][1])
    phone = next(p for p in report["phones"] if p["phone"] == i)
    with wave.open(f"{d}/console/{phone['wav']}") as w:
        rec = array.array("h", w.readframes(w.getnframes()))
    arrivals = [a for a in phone["arrivals"] if a["samples"] > 0]
    # Each frame's first sample names the microphone's index modulo the period; the common offset
    # wins, and a frame more than a sample off it counts as misaligned.
    period = 32768
    offsets = collections.Counter()
    for a in arrivals:
        v = rec[a["firstSample"]]
        index = round((v * 32768 / 32767 + 32768) / 2)
        offsets[(index - a["firstSample"]) % period] += 1
    offset, hits = offsets.most_common(1)[0]
    mismatched += len(arrivals) - sum(c for o, c in offsets.items() if min((o - offset) % period, (offset - o) % period) <= 1)
    # The whole periods before the first frame: its last sample is the latest one already due.
    first = arrivals[0]
    last_index = first["firstSample"] + first["samples"] - 1 + offset
    wraps = int(((first["steadyS"] - start) * rate - last_index) // period)
    base = offset + wraps * period
    for a in arrivals:
        due0 = start + (a["firstSample"] + base) / rate
        if a["firstSample"] < rate:  # the first second of the recording: the start-up
            continue
        frames += 1
        t = a["steadyS"]
        lat.extend((t - due0 - k / rate) * 1000 for k in range(a["samples"]))
lat.sort()
def q(p): return lat[min(len(lat) - 1, int(p * len(lat)))]
mean = sum(lat) / len(lat)
# CPU per thread name, summed over the phones, then per phone.
per_name = collections.defaultdict(float)
per_wakes = collections.defaultdict(float)
totals = []
for i in range(1, phones + 1):
    a = {l.split()[0]: (l.split()[1], int(l.split()[2]), int(l.split()[3])) for l in open(f"{d}/cpu-{i}.a")}
    total = 0.0
    rows = [l.split() for l in open(f"{d}/cpu-{i}.b")]
    # The main thread, then the others named by the order they started (thread ids grow).
    others = sorted(int(r[0]) for r in rows if r[1] != "main")
    for tid, name, t, woken in rows:
        before = a.get(tid, (name, 0, 0))
        used = (int(t) - before[1]) / ticks / window * 100
        label = name if name == "main" else f"{name}#{others.index(int(tid)) + 2}"
        per_name[label] += used
        per_wakes[label] += (int(woken) - before[2]) / window
        total += used
    totals.append(total)
threads = ", ".join(f"{n} {v / phones:.2f}" for n, v in sorted(per_name.items(), key=lambda x: -x[1]))
wakes = ", ".join(f"{n} {per_wakes[n] / phones:.0f}" for n, v in sorted(per_name.items(), key=lambda x: -x[1]))
print(f"| {mode} | {where} | {platform} | {phones} | {frames} | {mean:.1f} | {q(0.5):.1f} | {q(0.99):.1f} | {lat[-1]:.1f} | {q(0.0):.2f} | {mismatched} | {sum(totals) / phones:.2f} | {max(totals):.2f} | {threads} | {wakes} |")
PY
}

echo "| send | arrival at | console | phones | frames | mean ms | p50 ms | p99 ms | max ms | min ms | misaligned frames | CPU % of a core per phone | busiest phone | per thread (% per phone) | wake-ups per second per thread |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for period in ${SEND_PERIODS:-0 5}; do
  for poll in ${POLLS:-0 1}; do
    for platform in ${PLATFORMS:-PS4 XB1}; do
      for phones in ${PHONE_COUNTS:-1 $many}; do
        run_case "$platform" "$phones" "$period" "$poll"
      done
    done
  done
done
