#include "viewer/engine/recording/RecordingSummary.h"

#include <cstdio>

namespace orvel {

std::optional<double> SoundMinusPictureMs(const RecordingStats& stats, const RecordingPlan& plan) {
  if (!plan.video || !plan.audio || plan.video->rate.PerSecond() <= 0 || plan.audio->sampleRate <= 0) return {};
  const double pictureSeconds =
      static_cast<double>(stats.videoFramesEncoded + stats.videoFramesRepeated) / plan.video->rate.PerSecond();
  const double soundSeconds = static_cast<double>(stats.audioSamplesWritten) / plan.audio->sampleRate;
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
