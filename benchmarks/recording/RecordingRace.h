#pragma once

// What the benchmarks that set our recording path against the ffmpeg program
// on the same raw clip share: their command line, the engine's settings of a
// format, the clip's sound, a run's figures, our side's run through a
// MediaRecorder, the ffmpeg side's command line and run, and the report's
// common lines.

#include "benchmarks/recording/MappedFile.h"
#include "benchmarks/recording/ProcessFigures.h"
#include "viewer/engine/recording/MediaRecorder.h"
#include "viewer/engine/recording/RecordingPlan.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace orvel::bench {

// The command line: seconds=N (the clip's length), quality=0..6 (this
// quality code instead of each format's preset), only=TEXT (the rows whose
// name holds TEXT), clips=FOLDER (the clip files written there and kept) and,
// where the race repeats its runs, repeats=N.
struct RaceOptions {
  double seconds = 0;
  int repeats = 1;
  int quality = -1;  // each format's preset
  std::string only;
  std::string clipFolder;  // empty: a temporary folder
};

// Nothing on an argument the race does not take or a length not above 0.
inline std::optional<RaceOptions> ParseRaceOptions(int argc, char** argv, double defaultSeconds, bool withRepeats) {
  RaceOptions options;
  options.seconds = defaultSeconds;
  for (int i = 1; i < argc; ++i) {
    const auto [key, value] = SplitArgument(argv[i]);
    if (key == "seconds") options.seconds = std::atof(value.c_str());
    else if (key == "repeats" && withRepeats) options.repeats = std::max(1, std::atoi(value.c_str()));
    else if (key == "quality") options.quality = std::clamp(std::atoi(value.c_str()), 0, kCaptureQualityCount - 1);
    else if (key == "only") options.only = value;
    else if (key == "clips") options.clipFolder = value;
    else return std::nullopt;
  }
  if (options.seconds <= 0) return std::nullopt;
  return options;
}

// Our side's libraries report errors only, as the ffmpeg runs do.
inline void QuietMediaLibraries() { av_log_set_level(AV_LOG_ERROR); }

// The settings the engine hands over for a format's presets (its preset
// size, bit rate, quality, frame rate and MPEG sound rate), with `quality`
// instead of the preset's where it is 0 or more.
inline EncoderSettings PresetSettings(int captureFormat, Mpeg4Codec codec, int quality) {
  const CaptureFormatInfo& info = CaptureFormatInfoOf(captureFormat);
  EncoderSettings settings;
  settings.kind = RecordingKindOf(false, false, 0, 0, captureFormat);
  settings.captureFormat = captureFormat;
  settings.frameSize = info.presetSize;
  settings.bitRate = info.bitRatePreset * 1000;
  settings.quality = quality >= 0 ? quality : static_cast<int>(info.qualityPreset);
  settings.frameRateCode = info.frameRateCodePreset;
  const bool mpeg = settings.kind == RecordingKind::Mpeg1 || settings.kind == RecordingKind::Mpeg2;
  settings.audioSampleRate = mpeg ? MpegAudioSampleRateOf(captureFormat) : 0;
  settings.mpeg4Codec = codec;
  return settings;
}

// The clips' sound: 48 kHz stereo, 16-bit, handed over in blocks of the
// size a card delivers.
inline constexpr AudioSourceFormat kClipSound{48000, 2};
inline constexpr int kClipSoundBlockFrames = 1024;

// One encoder's run over a clip.
struct EncoderRun {
  bool ok = false;
  double seconds = 0;  // wall
  double cpu = 0;      // user + system
  std::int64_t bytes = 0;
  std::string problem;

  // Clip seconds per wall second (xRT); 0 for a failed run.
  double Speed(double clipSeconds) const { return ok ? clipSeconds / seconds : 0.0; }
  double KbitPerSecond(double clipSeconds) const { return static_cast<double>(bytes) * 8 / clipSeconds / 1000; }
};

// The moment of the index-th step at numerator/denominator steps a second.
inline std::int64_t NsOf(std::int64_t index, std::int64_t numerator, std::int64_t denominator) {
  return index * 1000000000LL * denominator / numerator;
}

// Our side: `frames` pictures (pictureAt(i) gives the i-th, time stamp
// included) and the clip's sound (`sound`, s16le in kClipSound) through a
// MediaRecorder with the plan, which waits for the encoder rather than drop
// a picture; every sound block goes in after the picture it does not start
// later than.
template <typename PictureAt>
EncoderRun RecordClip(const RecordingPlan& plan, const MappedFile& sound, int frames, PictureAt pictureAt,
                      const std::string& out, RecordingResult* result) {
  EncoderRun run;
  const auto* samples = reinterpret_cast<const std::int16_t*>(sound.Data());
  const auto sampleFrames = static_cast<std::int64_t>(sound.Size() / (2 * kClipSound.channels));
  RecorderOptions options;
  options.policy = QueuePolicy::WaitWhenFull;
  const double cpuBefore = CpuSeconds(RUSAGE_SELF);
  const auto start = std::chrono::steady_clock::now();
  MediaRecorder recorder(plan, kClipSound, options);
  if (!recorder.Start(out, &run.problem)) return run;
  std::int64_t soundDone = 0;
  auto pushSound = [&](std::int64_t untilNs) {
    while (soundDone < sampleFrames && NsOf(soundDone, kClipSound.sampleRate, 1) <= untilNs) {
      const int blockFrames = static_cast<int>(std::min<std::int64_t>(kClipSoundBlockFrames, sampleFrames - soundDone));
      recorder.PushAudio(
          {samples + soundDone * kClipSound.channels, blockFrames, NsOf(soundDone, kClipSound.sampleRate, 1)});
      soundDone += blockFrames;
    }
  };
  for (int frame = 0; frame < frames; ++frame) {
    const VideoFrameView picture = pictureAt(frame);
    recorder.PushVideo(picture);
    pushSound(*picture.timestampNs);
  }
  pushSound(std::numeric_limits<std::int64_t>::max());
  *result = recorder.Stop();
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
  run.ok = result->ok;
  run.problem = result->error;
  run.bytes = result->stats.bytesWritten;
  return run;
}

inline std::string Kbits(std::int64_t bitsPerSecond) { return std::to_string(bitsPerSecond / 1000) + "k"; }

// The ffmpeg output arguments of a disc format: the target's own settings
// with the plan's video and sound bit rates.
inline std::string TargetArguments(const char* target, const RecordingPlan& plan) {
  return std::string(" -target ") + target + " -b:v " + Kbits(plan.video->bitRate) + " -b:a " +
         Kbits(plan.audio->bitRate);
}

// The plan's video encoder, pixel format, rates, buffer, picture group and
// tag as ffmpeg arguments.
inline std::string VideoCodecArguments(const VideoPlan& v) {
  std::string arguments = " -c:v " + v.encoder + " -pix_fmt " + v.pixelFormat;
  if (v.bitRate > 0) arguments += " -b:v " + Kbits(v.bitRate);
  if (v.maxRate > 0) arguments += " -maxrate " + Kbits(v.maxRate);
  if (v.minRate > 0) arguments += " -minrate " + Kbits(v.minRate);
  if (v.bufferSize > 0) arguments += " -bufsize " + std::to_string(v.bufferSize);
  if (v.gopSize > 0) arguments += " -g " + std::to_string(v.gopSize);
  if (!v.codecTag.empty()) arguments += " -tag:v " + v.codecTag;
  return arguments;
}

// The plan's sound encoder and its multiplexer with the multiplexer's
// options as ffmpeg arguments.
inline std::string SoundAndMuxerArguments(const RecordingPlan& plan) {
  const AudioPlan& a = *plan.audio;
  std::string arguments =
      " -c:a " + a.encoder + " -ar " + std::to_string(a.sampleRate) + " -ac " + std::to_string(a.channels);
  if (a.bitRate > 0) arguments += " -b:a " + Kbits(a.bitRate);
  arguments += " -f " + plan.muxer;
  for (const auto& [key, value] : plan.muxerOptions) arguments += " -" + key + " " + value;
  return arguments;
}

// The ffmpeg side: the command line run through the shell, writing `out`.
inline EncoderRun RunFfmpeg(const std::string& command, const std::string& out) {
  EncoderRun run;
  const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu = CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
  std::error_code error;
  run.bytes = static_cast<std::int64_t>(std::filesystem::file_size(out, error));
  run.ok = status == 0 && !error;
  if (!run.ok) run.problem = "ffmpeg failed (status " + std::to_string(status) + ")";
  return run;
}

// After a row: a line for each failed run, the row shown at once, and the
// row's files removed.
inline void EndRow(std::initializer_list<const EncoderRun*> runs, std::initializer_list<std::string> files) {
  for (const EncoderRun* run : runs)
    if (!run->ok) std::printf("    failed: %s\n", run->problem.c_str());
  std::fflush(stdout);
  std::error_code ignored;
  for (const std::string& file : files) std::filesystem::remove(file, ignored);
}

// The report's end: the load now, and the ffmpeg command lines run.
inline void PrintLoadAndCommands(const std::vector<std::string>& commands) {
  std::printf("load average after: %s\n\ncommands:\n", LoadAverage().c_str());
  for (const std::string& command : commands) std::printf("%s\n", command.c_str());
}

}  // namespace orvel::bench
