# A small LAN of test hosts in network namespaces, sourced by the scenarios.
#
#   phone 10.77.1.10 ─┐
#   console 10.77.1.20 ├─ bridge (its own namespace) ─ router 10.77.1.1 │ 10.77.2.1 ─ far 10.77.2.20
#   service 10.77.1.30 ┘
#
# Every host has MTU 1500 and a default route through the router. The bridge's namespace holds the
# faults between the phone and the console (bridge-family nftables: loss per direction, client
# isolation). Everything lives in namespaces named after this shell's id and is removed by
# lan_down, which the scenarios run from an EXIT trap; nothing touches the machine's own network.

LAN_ID=${LAN_ID:-lan$$}
LAN_HOSTS=(phone console service router far)
LAN_NET=10.77.1
LAN_FAR_NET=10.77.2
LAN_PHONE=$LAN_NET.10
LAN_CONSOLE=$LAN_NET.20
LAN_SERVICE=$LAN_NET.30
LAN_ROUTER=$LAN_NET.1
LAN_FAR=$LAN_FAR_NET.20
LAN_SKIP=77

lan_ns() { echo "$LAN_ID-$1"; }
# lan_exec HOST COMMAND...: runs the command on that host.
lan_exec() {
  local host=$1
  shift
  ip netns exec "$(lan_ns "$host")" "$@"
}

# lan_require [TOOL...]: exits with the skip status, one line saying why, when this machine cannot
# make namespaces or lacks a tool.
lan_require() {
  local missing=()
  for tool in ip nft "$@"; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: the test network needs ${missing[*]} (Debian iproute2, nftables, vde2)"
    exit $LAN_SKIP
  fi
  if [ "$(id -u)" -ne 0 ] || ! ip netns add "$LAN_ID-probe" 2>/dev/null; then
    echo "skipped: this machine does not let the tests make network namespaces (needs root and ip netns)"
    exit $LAN_SKIP
  fi
  ip netns del "$LAN_ID-probe"
}

# lan_link HOST ADDRESS/PREFIX: the host's eth0, a port of the bridge.
lan_link() {
  local host=$1 address=$2 bridge
  bridge=$(lan_ns bridge)
  ip -n "$bridge" link add "p-$host" mtu 1500 type veth peer name eth0 netns "$(lan_ns "$host")" mtu 1500
  ip -n "$bridge" link set "p-$host" master br0 up
  ip -n "$(lan_ns "$host")" addr add "$address" dev eth0
  ip -n "$(lan_ns "$host")" link set eth0 up
}

# lan_link_delayed HOST ADDRESS/PREFIX DELAY: the host's eth0 reaches the bridge through Debian's
# vde2 instead of a veth pair: a tap and a hub switch on each side, and a wirefilter between
# them that delays each frame by DELAY ms ("40+20": 20 to 60 ms), each way.
lan_link_delayed() {
  local host=$1 address=$2 delay=$3 dir="/tmp/$LAN_ID-vde"
  mkdir -p "$dir"
  lan_exec bridge vde_switch --hub -s "$dir/bridge-$host" -t "p-$host" --daemon -p "$dir/bridge-$host.pid" || return 1
  lan_exec "$host" vde_switch --hub -s "$dir/$host" -t eth0 --daemon -p "$dir/$host.pid" || return 1
  # -N: each frame's delay is its own, as on the air; without it wirefilter releases its queue in
  # order, and one slow frame holds back the ones behind it (the link then starves).
  lan_exec bridge wirefilter -v "$dir/$host:$dir/bridge-$host" -N -d "$delay" --daemon -p "$dir/wirefilter-$host.pid" ||
    return 1
  for _ in $(seq 50); do ip -n "$(lan_ns "$host")" link show eth0 >/dev/null 2>&1 && break; sleep 0.02; done
  ip -n "$(lan_ns bridge)" link set "p-$host" mtu 1500 master br0 up
  ip -n "$(lan_ns "$host")" link set eth0 mtu 1500 up
  ip -n "$(lan_ns "$host")" addr add "$address" dev eth0
}

# lan_up [PHONE_DELAY]: the LAN; with PHONE_DELAY ("40+20") the phone's hop is delayed (vde2).
lan_up() {
  local ns phone_delay=${1:-}
  for ns in bridge "${LAN_HOSTS[@]}"; do
    ip netns add "$(lan_ns "$ns")"
    ip -n "$(lan_ns "$ns")" link set lo up
  done
  ip -n "$(lan_ns bridge)" link add br0 type bridge
  ip -n "$(lan_ns bridge)" link set br0 up
  if [ -n "$phone_delay" ]; then
    lan_link_delayed phone "$LAN_PHONE/24" "$phone_delay" || return 1
  else
    lan_link phone "$LAN_PHONE/24"
  fi
  lan_link console "$LAN_CONSOLE/24"
  lan_link service "$LAN_SERVICE/24"
  lan_link router "$LAN_ROUTER/24"
  # The router's second subnet: a point-to-point wire to the far host.
  ip -n "$(lan_ns router)" link add eth1 mtu 1500 type veth peer name eth0 netns "$(lan_ns far)" mtu 1500
  ip -n "$(lan_ns router)" addr add "$LAN_FAR_NET.1/24" dev eth1
  ip -n "$(lan_ns router)" link set eth1 up
  ip -n "$(lan_ns far)" addr add "$LAN_FAR/24" dev eth0
  ip -n "$(lan_ns far)" link set eth0 up
  lan_exec router sysctl -qw net.ipv4.ip_forward=1
  for ns in phone console service; do ip -n "$(lan_ns "$ns")" route add default via "$LAN_ROUTER"; done
  ip -n "$(lan_ns far)" route add default via "$LAN_FAR_NET.1"
  lan_exec bridge nft -f - <<RULES
table bridge faults {
  chain forward { type filter hook forward priority 0; }
}
RULES
  lan_exec router nft -f - <<RULES
table inet router {
  chain forward { type filter hook forward priority 0; }
}
RULES
}

# Stops every process still running on a test host, then removes the namespaces.
lan_down() {
  local ns pids
  for ns in bridge "${LAN_HOSTS[@]}"; do
    pids=$(ip netns pids "$(lan_ns "$ns")" 2>/dev/null || true)
    [ -n "$pids" ] && kill $pids 2>/dev/null
  done
  sleep 0.2
  for ns in bridge "${LAN_HOSTS[@]}"; do
    pids=$(ip netns pids "$(lan_ns "$ns")" 2>/dev/null || true)
    [ -n "$pids" ] && kill -9 $pids 2>/dev/null
    ip netns del "$(lan_ns "$ns")" 2>/dev/null
  done
  rm -rf "/tmp/$LAN_ID-vde"
  return 0
}

# lan_loss PERCENT: each datagram between the phone and the console is dropped with that
# chance, each way on its own.
lan_loss() {
  local percent=$1
  lan_exec bridge nft add rule bridge faults forward iifname p-phone oifname p-console numgen random mod 100 "<" "$percent" counter drop
  lan_exec bridge nft add rule bridge faults forward iifname p-console oifname p-phone numgen random mod 100 "<" "$percent" counter drop
}

# Client isolation, as an access point does it: the phone and the console no longer hear each
# other, both still reach the pairing service and the router.
lan_isolate() {
  lan_exec bridge nft add rule bridge faults forward iifname p-phone oifname p-console drop
  lan_exec bridge nft add rule bridge faults forward iifname p-console oifname p-phone drop
}

# The far subnet's datagrams never come back to the LAN (a second Wi-Fi behind its own router);
# its connections to the pairing service still work.
lan_one_way_far() {
  lan_exec router nft add rule inet router forward ip saddr "$LAN_FAR_NET.0/24" ip daddr "$LAN_NET.0/24" meta l4proto udp drop
}

# lan_console_port PORT reject|drop: a firewall on the console closes the port (ICMP port
# unreachable) or drops its datagrams silently.
lan_console_port() {
  local port=$1 verdict=$2
  [ "$verdict" = reject ] && verdict="reject with icmp type port-unreachable"
  lan_exec console nft -f - <<RULES
table inet firewall {
  chain input { type filter hook input priority 0; udp dport $port $verdict; }
}
RULES
}
