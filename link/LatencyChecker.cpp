/*
 * Maps the current latency to a quality level and passes changes on to the animator. CheckLatency
 * runs the chain each frame, and lastQuality is the memory that filters out repeats.
 */
#include "link/LatencyChecker.h"

#include "link/NetworkController.h"

LatencyChecker::LatencyQuality LatencyChecker::Grade(float p_latency, float p_warning, float p_error) {
  // The error limit is tested first because a latency above it is normally above the warning limit
  // too. With limits 0.01 and 0.05, 0.03 and exactly 0.05 are Low, and 0.06 is Bad.
  if (p_latency > p_error) return LatencyQuality::Bad;
  return p_latency > p_warning ? LatencyQuality::Low : LatencyQuality::Ok;
}

float LatencyChecker::Latency() const {
  return DebugValue ? DebugLatency : Haldor::Network::Client::NetworkController::GetLatency();
}

void LatencyChecker::Quality(LatencyQuality p_quality) {
  if (p_quality == lastQuality) return;
  if (animator) animator->SetInteger(kQualityParameter, static_cast<int>(p_quality));
  lastQuality = p_quality;
}

void LatencyChecker::CheckLatency() { Quality(Grade(Latency(), highLatencyWarning, highLatencyError)); }
