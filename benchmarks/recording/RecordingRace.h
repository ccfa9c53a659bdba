#pragma once

// What the benchmarks that set our recording path against the ffmpeg program
// on the same raw clip share: the clip's sound, a run's figures, our side's
// run through a MediaRecorder, and the ffmpeg side's command line and run.

#include "benchmarks/recording/MappedFile.h"
#include "benchmarks/recording/ProcessFigures.h"
#include "viewer/engine/recording/MediaRecorder.h"
#include "viewer/engine/recording/RecordingPlan.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace orvel::bench {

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

}  // namespace orvel::bench
