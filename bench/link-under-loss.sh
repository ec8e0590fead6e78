#!/usr/bin/env bash
# The long run of the link through the fault relay (20 % loss, 5 % duplication, 10 % reordering,
# 50 ms jitter): SECONDS_OF_STREAMING (default 30) of audio must arrive sample for sample.
set -euo pipefail
cd "$(dirname "$0")/.."
COMPANION_RELAY_SECONDS=${SECONDS_OF_STREAMING:-30} \
  build/tests/console-sim/console_sim_tests --gtest_filter='RelayTest.AFaultyPathDeliversEverySampleInOrder'
