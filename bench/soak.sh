#!/usr/bin/env bash
# Soak: SOAK_SECONDS (default 600) of streaming from the phone (`companion stream`, a tone) to
# the console simulator (`companion console`), in two processes so that the console's growing
# recording stays out of the figure. The phone's resident memory is sampled every 10 s; after the
# first minute it must stay within 5 % of the value at one minute. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SOAK_SECONDS:-600}
./run build >/dev/null
companion=build/companion
work=$(mktemp -d)
trap 'kill "${console_pid:-}" "${phone_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# Throw-away keys, passed through a settings-free command line only because they protect nothing.
enc=$(head -c 32 /dev/urandom | base64)
auth=$(head -c 32 /dev/urandom | base64)
port=$((20000 + RANDOM % 20000))
"$companion" console --port "$port" --platform XB1 --code SOAK --enc-key "$enc" --auth-key "$auth" \
  --seconds $((seconds + 30)) --out "$work/console" >"$work/console.log" 2>&1 &
console_pid=$!
sleep 1
"$companion" stream --host 127.0.0.1 --port "$port" --code SOAK --platform XB1 --enc-key "$enc" --auth-key "$auth" \
  --mic tone --seconds $((seconds + 15)) >"$work/phone.log" 2>&1 &
phone_pid=$!

echo "second,phone_rss_kib"
baseline=0
worst=0
for ((t = 10; t <= seconds; t += 10)); do
  sleep 10
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$phone_pid/status" 2>/dev/null || echo 0)
  [ "$rss" -eq 0 ] && { echo "the phone stopped early:"; cat "$work/phone.log"; exit 1; }
  echo "$t,$rss"
  [ "$t" -eq 60 ] && baseline=$rss
  if [ "$baseline" -gt 0 ]; then
    drift=$(((rss > baseline ? rss - baseline : baseline - rss) * 1000 / baseline))
    [ "$drift" -gt "$worst" ] && worst=$drift
  fi
done
echo "largest drift after the first minute: $((worst / 10)).$((worst % 10)) % of ${baseline} KiB"
[ "$worst" -le 50 ]
