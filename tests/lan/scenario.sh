#!/usr/bin/env bash
# One scenario of the test network (lan.sh): the pairing service, the console simulator and the
# phone run as the user runs them, each on its own host.
#   scenario.sh COMPANION RECORDING_CHECK NAME [ARG]
#   sing XB1|PS4           pair by PIN through the screens and sing 10 s; the recording matches
#   loss PERCENT [DELAY]   the same with that loss each way between phone and console (and
#                          the delay below); at least 99 % of the audio within 300 ms
#   delay MS+JITTER        the same with the phone's hop delayed each way (vde2: "40+20" is
#                          20 to 60 ms)
#   isolation              client isolation: the PIN pairs, the link does not come up, and why
#   other-subnet           the console on the router's other subnet, its answers never come back
#   port-closed reject|drop  a firewall on the console rejects (ICMP) or drops the game's port
#   network-change [address|screens]  the phone's interface goes down mid-song and comes back
#                          (or its address changes; or the app runs through its screens, which
#                          must follow the link); the stored pairing then reconnects without a PIN
# Exits 0 when the scenario holds, 1 when it does not, 77 (skipped, one line) where this machine
# cannot make network namespaces.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lan.sh"

companion=$1 check=$2 name=$3 arg=${4:-}
# The delay scenario (and the loss one when given a delay) delays the phone's hop each way.
delay=
[ "$name" = delay ] && delay=$arg
[ "$name" = loss ] && delay=${5:-}
if [ -n "$delay" ]; then lan_require vde_switch wirefilter; else lan_require; fi
work=$(mktemp -d)
trap 'lan_down; rm -rf "$work"' EXIT
lan_up $delay || { echo "the test network could not be made"; exit 1; }

PORT=9050
SERVICE=$LAN_SERVICE:8443
CA=$work/ca/ca.pem
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# expect FILE REGEX WHAT
expect() { grep -Eq -- "$2" "$1" || fail "$3: no line matching \"$2\" in $(basename "$1")"; }
show() { for file in "$@"; do echo "--- $(basename "$file")"; cat "$file"; done; }

start_service() {
  lan_exec service "$companion" --data "$work/service" pairing-service --host "$LAN_SERVICE" --port 8443 \
    --cert-dir "$work/ca" --seconds 55 >"$work/service.txt" 2>&1 &
  for _ in $(seq 300); do [ -f "$CA" ] && grep -q "^fault mode:" "$work/service.txt" && return 0; sleep 0.05; done
  fail "the pairing service did not start"
  show "$work/service.txt"
  exit 1
}

# start_console HOST PLATFORM [console options]: registers with the service; PIN is set.
start_console() {
  local host=$1 platform=$2
  shift 2
  lan_exec "$host" "$companion" --data "$work/console" console --platform "$platform" --port $PORT \
    --service "$SERVICE" --ca-file "$CA" --out "$work/recording" --seconds 50 "$@" >"$work/console.txt" 2>&1 &
  PIN=
  for _ in $(seq 400); do
    PIN=$(sed -n 's/.*PIN to type on the phone: \([0-9]*\).*/\1/p' "$work/console.txt")
    [ -n "$PIN" ] && return 0
    sleep 0.05
  done
  fail "the console got no PIN"
  show "$work/service.txt" "$work/console.txt"
  exit 1
}

# phone ARGS...: `companion phone` on the phone's host, its output in phone.txt; sets STATUS.
phone() {
  lan_exec phone "$companion" --data "$work/phone" phone --service "$SERVICE" --ca-file "$CA" --port $PORT "$@" \
    >>"$work/phone.txt" 2>&1
  STATUS=$?
}

# seconds_between FILE REGEX1 REGEX2: the time between two stamped lines of a command's output.
seconds_between() {
  awk -v a="$2" -v b="$3" '
    $0 ~ a && !sa { sa = 1; ta = substr($0, 2, index($0, "s]") - 2) + 0 }
    $0 ~ b && !sb { sb = 1; tb = substr($0, 2, index($0, "s]") - 2) + 0 }
    END { if (sa && sb) printf "%.2f", tb - ta; else printf "?" }' "$1"
}

# A song through the app's screens: demo-phone types the PIN on the keypad, sings until MIC_OFF
# and leaves its capture for the check.
sing() {
  local platform=$1
  shift
  start_service
  start_console console "$platform" --mic-off-after 10.5
  lan_exec phone "$companion" --data "$work/phone" demo-phone --service "$SERVICE" --ca-file "$CA" --port $PORT \
    --platform "$platform" --pin "$PIN" --out "$work/capture" --seconds 10 >"$work/phone.txt" 2>&1
  STATUS=$?
  sleep 0.5
  kill "$(lan_pid console)" 2>/dev/null
  for _ in $(seq 60); do [ -f "$work/recording/report.json" ] && break; sleep 0.1; done
  [ "$STATUS" -eq 0 ] || fail "the phone ended with status $STATUS"
  expect "$work/service.txt" "paired a companion .* from $LAN_PHONE " "the service sees the phone's own address"
  expect "$work/console.txt" "phone 1 connected from $LAN_PHONE:" "the console hears the phone from its own address"
  if "$check" "$work/capture" "$work/recording" "$@" >"$work/check.txt"; then :; else fail "the recording check"; fi
  cat "$work/check.txt"
}

lan_pid() { ip netns pids "$(lan_ns "$1")" | head -n 1; }

# The PIN pairs but the link does not come up: the phone says why (REGEX), within the time it takes.
link_fails() {
  local platform=$1 why=$2
  phone --console "$platform" --pin "$PIN" --seconds 5
  [ "$STATUS" -eq 1 ] || fail "the phone ended with status $STATUS, not 1"
  expect "$work/phone.txt" "paired: the game is at " "the PIN pairs"
  expect "$work/phone.txt" "connecting to .* from $LAN_PHONE" "the phone's IPManager gives its interface's address"
  expect "$work/phone.txt" "$why" "the phone says why"
  echo "diagnosis after $(seconds_between "$work/phone.txt" "connecting to" "link down|did not accept") s: \
$(grep -Eo "link down: .*" "$work/phone.txt" | head -n 1)"
}

case "$name" in
  sing) sing "$arg" ;;
  delay) sing XB1 300 99 ;;
  loss)
    lan_loss "$arg"
    sing XB1 300 99
    lan_exec bridge nft list table bridge faults | grep -Eo "iifname \"p-[a-z]+\" .*counter packets [0-9]+" |
      sed 's/ numgen.*counter packets/ dropped/'
    ;;
  isolation)
    lan_isolate
    start_service
    start_console console PS4
    link_fails PS4 "link down: no answer from $LAN_CONSOLE:$PORT .*client isolation"
    ;;
  other-subnet)
    lan_one_way_far
    start_service
    start_console far PS4
    expect "$work/console.txt" "phones will be sent to $LAN_FAR:$PORT" "the console registers its own address"
    link_fails PS4 "link down: .*the game is at $LAN_FAR; this phone is on $LAN_NET.0/24: join the console's Wi-Fi"
    ;;
  port-closed)
    lan_console_port $PORT "$arg"
    start_service
    start_console console PS4
    if [ "$arg" = reject ]; then
      link_fails PS4 "link down: the console at $LAN_CONSOLE answers, but nothing listens on port $PORT"
    else
      link_fails PS4 "link down: no answer from $LAN_CONSOLE:$PORT .*a firewall"
    fi
    ;;
  network-change)
    start_service
    start_console console XB1
    # Mid-song (3 s into it) the phone's Wi-Fi goes away for 2 s, or hands it a new address; the
    # song ends with the link.
    outage() {
      local ns
      ns=$(lan_ns phone)
      sleep 3
      if [ "$arg" = address ]; then
        lan_exec phone sysctl -qw net.ipv4.conf.eth0.promote_secondaries=1
        ip -n "$ns" addr add "$LAN_NET.11/24" dev eth0
        ip -n "$ns" addr del "$LAN_PHONE/24" dev eth0
      else
        ip -n "$ns" link set eth0 down
        sleep 2
        ip -n "$ns" link set eth0 up
      fi
      ip -n "$ns" route add default via "$LAN_ROUTER" 2>/dev/null
      return 0
    }
    if [ "$arg" = screens ]; then
      # The app through its screens: the in-game screen must follow the link away.
      lan_exec phone "$companion" --data "$work/phone" demo-phone --service "$SERVICE" --ca-file "$CA" --port $PORT \
        --platform XB1 --pin "$PIN" --out "$work/capture" --seconds 20 >"$work/phone.txt" 2>&1 &
      app=$!
      for _ in $(seq 300); do grep -q "MIC_ON: singing" "$work/phone.txt" && break; sleep 0.1; done
      outage
      for _ in $(seq 100); do
        sed -n '/screen: InGameScene/,$p' "$work/phone.txt" | grep -v InGameScene | grep -q "screen: " && break
        sleep 0.1
      done
      kill "$app" 2>/dev/null
      wait "$app" 2>/dev/null
      expect "$work/phone.txt" "MIC_ON: singing" "the song starts"
      sed -n '/screen: InGameScene/,$p' "$work/phone.txt" | grep -v InGameScene >"$work/after.txt"
      expect "$work/after.txt" "screen: " "the in-game screen follows the link away"
      grep -E "screen: |MIC_ON" "$work/phone.txt" | tail -n 3
    else
      outage &
      away=$!
      phone --console XB1 --pin "$PIN" --seconds 20
      wait "$away"
      expect "$work/phone.txt" "link up with $LAN_CONSOLE:$PORT" "the first link comes up"
      expect "$work/phone.txt" "link down: " "the phone says the link went down"
      echo "link down $(seconds_between "$work/phone.txt" "MIC_ON" "link down") s after MIC_ON: \
$(grep -Eo "link down: .*" "$work/phone.txt" | head -n 1)"
    fi
    # The stored pairing survives the drop: the next attempt needs no PIN.
    : >"$work/phone.txt"
    phone --console XB1 --seconds 2
    [ "$STATUS" -eq 0 ] || fail "the reconnection ended with status $STATUS"
    expect "$work/phone.txt" "reconnecting with the stored pairing" "the stored pairing is used"
    expect "$work/phone.txt" "link up with $LAN_CONSOLE:$PORT" "the stored pairing reconnects"
    ;;
  *)
    echo "unknown scenario: $name"
    exit 2
    ;;
esac

if [ "$failures" -gt 0 ]; then
  show "$work/service.txt" "$work/console.txt" "$work/phone.txt"
  exit 1
fi
echo "scenario $name $arg: passed"
