// Sound and picture over a long recording, container by container; run by
// hand, never a test.
//
//   recording_drift [minutes=120] [only=TEXT] [jitter-ms=3]
//
// A driven clock: pictures and sound are made as fast as the encoders take
// them, time-stamped from their counters as the virtual card stamps them
// (pictures at the frame rate, sound at 48 kHz in 1024-sample blocks whose
// time stamps wander by up to `jitter-ms`, as a live source's do). The
// pictures carry the virtual card's frame marks, the sound its pauses at
// every whole second. The recording is then decoded: each picture's mark
// gives the moment it shows, each pause the second it starts; the offset of
// the sound against the picture is followed from start to end. "Drift" is
// how far that offset moves over the recording; one picture time is the limit.

#include "benchmarks/recording/ProcessFigures.h"
#include "tests/recording/MarkedRecording.h"
#include "viewer/engine/devices/VirtualCardMarks.h"
#include "viewer/engine/recording/MediaRecorder.h"
#include "viewer/engine/recording/RecordingPlan.h"

extern "C" {
#include <libavutil/log.h>
}

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace orvel {
namespace {

namespace fs = std::filesystem;
constexpr AudioSourceFormat kSound{48000, 2};
constexpr int kBlock = 1024;
constexpr int kToneAmplitude = 8000;

struct Row {
  const char* name;
  int captureFormat;
  FrameSize size;
};

// Small pictures: the time line, not the picture, is what is measured.
const Row kRows[] = {
    {"MPEG 1 (mpg)", 0, {160, 120}},
    {"MPEG 4 (avi)", 2, {160, 120}},
    {"Lossless Archive (mkv)", 10, {160, 120}},
    {"DVD (PAL) (mpg, AC-3)", 7, {720, 576}},
};

EncoderSettings SettingsOf(const Row& row) {
  const CaptureFormatInfo& info = CaptureFormatInfoOf(row.captureFormat);
  EncoderSettings settings;
  settings.kind = RecordingKindOf(false, false, 0, 0, row.captureFormat);
  settings.captureFormat = row.captureFormat;
  settings.frameSize = row.size;
  settings.bitRate = std::max(info.bitRatePreset, 1000) * 1000;
  settings.quality = 0;
  settings.frameRateCode = 3;  // 25 per second
  const bool mpeg = settings.kind == RecordingKind::Mpeg1 || settings.kind == RecordingKind::Mpeg2;
  settings.audioSampleRate = mpeg ? MpegAudioSampleRateOf(row.captureFormat) : 0;
  return settings;
}

// Pushes `minutes` of marked pictures and pausing sound.
RecordingResult Record(const RecordingPlan& plan, double minutes, double jitterMs, const std::string& path) {
  const FrameSize size = plan.video->size;
  const FrameRate rate = plan.video->rate;
  RecorderOptions options;
  options.policy = QueuePolicy::WaitWhenFull;
  MediaRecorder recorder(plan, kSound, options);
  std::string error;
  if (!recorder.Start(path, &error)) {
    RecordingResult failed;
    failed.error = error;
    return failed;
  }
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(size.width) * size.height * 3 / 2, 128);
  std::vector<std::int16_t> sound(static_cast<std::size_t>(kBlock) * kSound.channels);
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> jitter(-static_cast<std::int64_t>(jitterMs * 1e6),
                                                     static_cast<std::int64_t>(jitterMs * 1e6));
  const auto frames = static_cast<std::int64_t>(minutes * 60 * rate.PerSecond());
  std::int64_t sample = 0;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    const std::int64_t frameNs = frame * marks::kNsPerSecond * rate.denominator / rate.numerator;
    std::fill(picture.begin(), picture.begin() + size.width * size.height, std::uint8_t{90});
    marks::DrawFrameMark(size.width, size.height, frame, [&](int x, int y, bool light) {
      picture[static_cast<std::size_t>(y) * size.width + x] = light ? marks::kLightLuma : marks::kDarkLuma;
    });
    VideoFrameView view;
    view.width = size.width;
    view.height = size.height;
    view.planes = {picture.data(), picture.data() + size.width * size.height,
                   picture.data() + size.width * size.height * 5 / 4};
    view.strides = {size.width, size.width / 2, size.width / 2};
    view.timestampNs = frameNs;
    recorder.PushVideo(view);
    while (sample * marks::kNsPerSecond / kSound.sampleRate <= frameNs) {
      for (int i = 0; i < kBlock; ++i) {
        const std::int64_t at = sample + i;
        const std::int64_t ns = at * marks::kNsPerSecond / kSound.sampleRate;
        const auto value = marks::InSoundPause(ns) ? std::int16_t{0}
                                                   : static_cast<std::int16_t>(kToneAmplitude *
                                                                               std::sin(2 * M_PI * 440.0 * at / kSound.sampleRate));
        sound[static_cast<std::size_t>(i) * 2] = sound[static_cast<std::size_t>(i) * 2 + 1] = value;
      }
      const std::int64_t stamp = sample * marks::kNsPerSecond / kSound.sampleRate + (sample > 0 ? jitter(random) : 0);
      recorder.PushAudio({sound.data(), kBlock, stamp});
      sample += kBlock;
    }
  }
  return recorder.Stop();
}

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  using namespace orvel;
  double minutes = 120;
  double jitterMs = 3;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const auto [key, value] = bench::SplitArgument(argv[i]);
    if (key == "minutes") minutes = std::atof(value.c_str());
    else if (key == "jitter-ms") jitterMs = std::atof(value.c_str());
    else if (key == "only") only = value;
    else minutes = -1;
  }
  if (minutes <= 0) {
    std::fprintf(stderr, "usage: %s [minutes=120] [only=TEXT] [jitter-ms=3]\n", argv[0]);
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  const fs::path folder = fs::temp_directory_path() / ("orvel-recording-drift-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::printf("driven clock, %.0f minutes per container, sound time stamps wander by up to %.1f ms; load %s\n\n",
              minutes, jitterMs, bench::LoadAverage().c_str());
  std::printf("| container | length | encode s | marks read | pauses found | offset at start ms | offset at end ms "
              "| drift ms | largest change ms |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& row : kRows) {
    if (std::string(row.name).find(only) == std::string::npos) continue;
    const EncoderSettings settings = SettingsOf(row);
    const RecordingPlan plan = PlanRecording(settings, kSound);
    const std::string path = (folder / ("drift." + std::string(ExtensionOf(settings.kind)))).string();
    const auto start = std::chrono::steady_clock::now();
    const RecordingResult result = Record(plan, minutes, jitterMs, path);
    const double encodeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    test::MarkReading reading;
    reading.markRate = plan.video->rate.PerSecond();
    reading.quietLevel = 0.1 * kToneAmplitude / 32768;
    std::string error = result.ok ? "" : result.error;
    std::optional<test::MarkedRecording> file;
    if (result.ok) file = test::ReadMarkedRecording(path, reading, &error);
    if (!file || !file->Measured()) {
      std::printf("| %s | failed: %s (%lld marks, %lld pauses) |\n", row.name,
                  error.empty() ? "cannot analyse the file" : error.c_str(),
                  file ? static_cast<long long>(file->picturesDecoded - file->unreadMarks) : 0LL,
                  file ? static_cast<long long>(file->pausesFound) : 0LL);
      continue;
    }
    std::printf("| %s | %.0f min | %.0f | %lld (%lld unread) | %lld | %+.1f | %+.1f | %+.1f | %.1f |\n", row.name,
                minutes, encodeSeconds, static_cast<long long>(file->picturesDecoded - file->unreadMarks),
                static_cast<long long>(file->unreadMarks), static_cast<long long>(file->pausesFound),
                file->OffsetAtStart() * 1000, file->OffsetAtEnd() * 1000, file->Drift() * 1000,
                file->LargestChange() * 1000);
    std::fflush(stdout);
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  std::printf("\noffset: sound later than picture (+) or earlier (-), at the first and the last pause; drift: end -\n"
              "start; largest change: highest - lowest offset over the whole recording. One picture is 40 ms.\n");
  fs::remove_all(folder);
  return 0;
}
