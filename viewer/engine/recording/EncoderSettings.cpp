#include "viewer/engine/recording/EncoderSettings.h"

#include <algorithm>
#include <array>

namespace orvel {
namespace {

// Ordered by cost, measured by the recording benchmark: diamond size and
// B-frames cost little, SATD comparison some, rate-distortion macroblock
// decision much and trellis quantisation most.
const std::array<EncoderEffort, kCaptureQualityCount> kEfforts{{
    {"epzs", 0, 8, 0, "simple", 0, "sad", 0},   // Fastest
    {"epzs", 0, 16, 0, "simple", 0, "sad", 0},  // Faster
    {"epzs", 1, 0, 1, "simple", 0, "sad", 0},   // Fast
    {"epzs", 1, 0, 2, "simple", 0, "sad", 0},   // Normal: bit-counting decisions start at High
    {"epzs", 2, 0, 2, "bits", 0, "satd", 1},    // High
    {"epzs", 2, 0, 2, "rd", 0, "satd", 2},      // Higher
    {"epzs", 4, 0, 2, "rd", 1, "satd", 3},      // Highest
}};

}  // namespace

EncoderEffort EncoderEffortOf(int quality) {
  return kEfforts[static_cast<std::size_t>(std::clamp(quality, 0, kCaptureQualityCount - 1))];
}

std::vector<std::pair<std::string, std::string>> EffortOptions(const EncoderEffort& effort, bool bFramesAllowed) {
  std::vector<std::pair<std::string, std::string>> options{
      {"motion_est", effort.motionEstimation},
      {"dia_size", std::to_string(effort.diamondSize)},
      {"mbd", effort.macroblockDecision},
      {"trellis", std::to_string(effort.trellis)},
      {"cmp", effort.compare},
      {"subcmp", effort.compare},
      {"last_pred", std::to_string(effort.lastPredictors)},
      {"bf", std::to_string(bFramesAllowed ? effort.maxBFrames : 0)},
  };
  if (effort.motionRange > 0) options.emplace_back("me_range", std::to_string(effort.motionRange));
  return options;
}

}  // namespace orvel
