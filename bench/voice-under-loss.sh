#!/usr/bin/env bash
# The voice through the fault relay (20-60 ms of delay each way, the loss share both ways) for
# docs/performance.md, "The link under loss": SECONDS_OF_STREAMING (default 30) of the phone's
# game client streaming sealed to the console simulator at each loss share in LOSSES.
# Columns: loss, share of the audio at the console within 300 ms of being handed to the link,
# share at the console when the stream stops, p50 and p99 of that delay (ms), the largest backlog on the phone (ms) in the first and the
# second half of the stream, then the link's reliable packets sent, resent, and resent fast.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "| loss | in 300 ms | at the end | p50 ms | p99 ms | backlog 1st half ms | 2nd half ms | sent | resent | fast |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for loss in ${LOSSES:-0 0.05 0.1 0.2 0.3}; do
  COMPANION_LOSS=$loss COMPANION_RELAY_SECONDS=${SECONDS_OF_STREAMING:-30} \
    build/tests/console-sim/console_sim_tests --gtest_also_run_disabled_tests \
    --gtest_filter='VoiceThroughRelayTest.DISABLED_MeasureTheVoiceUnderLoss' | grep '^| '
done
