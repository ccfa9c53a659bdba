#include "viewer/engine/recording/RecordingSummary.h"

#include <cstdio>

namespace orvel {

std::optional<double> SoundMinusPictureMs(const RecordingStats& stats, const RecordingPlan& plan) {
  if (!plan.video || !plan.audio || plan.video->rate.PerSecond() <= 0 || stats.audioSampleRate <= 0) return {};
  // The picture track ends at its last picture's slot: a container file keeps
  // the gaps of dropped pictures as gaps.
  const double pictureSeconds = static_cast<double>(stats.videoSlotsWritten) / plan.video->rate.PerSecond();
  // Counted at the source's rate, which the file's may differ from (MPEG sound at 44.1 kHz from a 48 kHz card).
  const double soundSeconds = static_cast<double>(stats.audioSamplesWritten) / stats.audioSampleRate;
  return 1000 * (soundSeconds - pictureSeconds);
}

std::string RecordingSummaryLine(const std::string& file, const RecordingResult& result, const RecordingPlan& plan) {
  const RecordingStats& s = result.stats;
  char text[512];
  std::snprintf(text, sizeof text, "%s: %.1f s, %lld bytes", result.ok ? "recorded" : "recording failed",
                result.durationSeconds, static_cast<long long>(s.bytesWritten));
  std::string line = text;
  if (plan.video) {
    std::snprintf(text, sizeof text, "; pictures %lld encoded, %lld repeated, %lld dropped",
                  static_cast<long long>(s.videoFramesEncoded), static_cast<long long>(s.videoFramesRepeated),
                  static_cast<long long>(s.videoFramesDropped));
    line += text;
  }
  if (s.effortLowestStep > 0) {
    std::snprintf(text, sizeof text, "; encoder effort lowered to step %d of %d", s.effortLowestStep, s.effortSteps);
    line += text;
  }
  if (plan.audio) {
    std::snprintf(text, sizeof text, "; sound blocks dropped %lld", static_cast<long long>(s.audioBlocksDropped));
    line += text;
  }
  if (const auto drift = SoundMinusPictureMs(s, plan)) {
    std::snprintf(text, sizeof text, "; sound ends %+.0f ms from the picture", *drift);
    line += text;
  }
  if (!result.ok && !result.error.empty()) line += " (" + result.error + ")";
  return line + " - " + file;
}

}  // namespace orvel
