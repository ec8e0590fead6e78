#!/usr/bin/env bash
# The long run of the console under load: eight phones streaming for SECONDS_OF_STREAMING
# (default 60) lose no sample, with and without 10 000 wrong-key requests from one socket.
set -euo pipefail
cd "$(dirname "$0")/.."
COMPANION_LOAD_SECONDS=${SECONDS_OF_STREAMING:-60} build/tests/console-sim/console_sim_tests --gtest_filter='LoadTest.*'
