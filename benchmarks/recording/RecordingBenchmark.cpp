// Encoding speed of the recording back-end, as multiples of real time: a fixed
// raw clip (moving pattern with noise, and a tone) is recorded as fast as the
// encoder takes it, at each quality code.

#include "tests/recording/RecordingTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace orvel {
namespace {

// Media length recorded per iteration, 100 pictures at 25 per second; x_realtime and kbit_s are
// both derived from it.
constexpr double kClipSeconds = 4.0;

// One second of distinct pictures plus 48 sound blocks, reused in a loop with new time stamps, so
// the clip costs the same on every iteration.
struct Clip {
  std::vector<VideoFrame> pictures;  // one second, repeated with new time stamps
  std::vector<AudioBlock> sound;
  double fps;
  AudioSourceFormat format{48000, 2};
};

Clip MakeClip(FrameSize size, double fps) {
  Clip clip;
  clip.fps = fps;
  test::SyntheticPictures pictures(RawVideoFormat::UYVY, size.width, size.height);
  // Makes static_cast<int>(fps) pictures, 25 at 25 per second; a fractional rate would drop its
  // remainder.
  for (int i = 0; i < static_cast<int>(fps); ++i) clip.pictures.push_back(VideoFrame::CopyOf(pictures.Frame(i, 0)));
  test::SineTone tone(clip.format.sampleRate, clip.format.channels);
  for (int i = 0; i < 48; ++i) clip.sound.push_back(AudioBlock::CopyOf(tone.Block(1000, 0), clip.format.channels));
  return clip;
}

// Bit rate is the format's preset times 1000. Frame size 720x576 and frame rate code 3 are fixed
// for every format, so formats differ only in kind, codec, quality and sample rate.
EncoderSettings Settings(int captureFormat, int quality, Mpeg4Codec codec) {
  EncoderSettings settings;
  settings.kind = RecordingKindOf(false, false, 0, 0, captureFormat);
  settings.captureFormat = captureFormat;
  const auto& info = CaptureFormatInfoOf(captureFormat);
  settings.bitRate = info.bitRatePreset * 1000;
  settings.quality = quality;
  settings.frameSize = {720, 576};
  settings.frameRateCode = 3;
  settings.audioSampleRate = MpegAudioSampleRateOf(captureFormat);
  settings.mpeg4Codec = codec;
  return settings;
}

// The benchmark argument is the quality code. The clip is a function-local static, built once and
// shared by every benchmark and argument. A new recorder opens each iteration and overwrites the
// same output path.
void Record(benchmark::State& state, int captureFormat, Mpeg4Codec codec) {
  const int quality = static_cast<int>(state.range(0));
  static const Clip clip = MakeClip({720, 576}, 25);
  const std::string path = (std::filesystem::temp_directory_path() / "orvel-recording-benchmark.out").string();
  RecorderOptions options;
  options.policy = QueuePolicy::WaitWhenFull;
  const RecordingPlan plan = PlanRecording(Settings(captureFormat, quality, codec), clip.format);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    MediaRecorder recorder(plan, clip.format, options);
    std::string error;
    if (!recorder.Start(path, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const int frames = static_cast<int>(kClipSeconds * clip.fps);
    std::size_t block = 0;
    std::int64_t audioNs = 0;
    for (int frame = 0; frame < frames; ++frame) {
      VideoFrameView picture = clip.pictures[static_cast<std::size_t>(frame) % clip.pictures.size()].View();
      const auto videoNs = static_cast<std::int64_t>(frame * 1e9 / clip.fps);
      picture.timestampNs = videoNs;
      recorder.PushVideo(picture);
      // Pushes sound blocks until the sound time passes the picture's stamp, so sound leads by at
      // most one block. Were a block 1000 frames at 48 kHz (20,833,333 ns), picture 1 at 40 ms
      // would push the blocks at about 20.8 ms and 41.7 ms? No: it pushes the 20.8 ms block and
      // stops once the sound time reaches 41.7 ms.
      for (; audioNs <= videoNs; ++block) {
        const AudioBlock& sound = clip.sound[block % clip.sound.size()];
        recorder.PushAudio({sound.samples.data(), sound.frames, audioNs});
        // Integer division truncates each block's duration to whole nanoseconds.
        audioNs += sound.frames * 1000000000LL / clip.format.sampleRate;
      }
    }
    const auto result = recorder.Stop();
    if (!result.ok) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    bytes = result.stats.bytesWritten;
  }
  // kIsRate divides this total of recorded media seconds by elapsed real time (UseRealTime), so 10
  // iterations per second reads as 40 times real time.
  state.counters["x_realtime"] =
      benchmark::Counter(kClipSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Taken from the last iteration's byte count over the 4 s clip.
  state.counters["kbit_s"] = static_cast<double>(bytes) * 8 / kClipSeconds / 1000;
  state.SetLabel(std::string(CaptureQualityName(quality)));
  std::filesystem::remove(path);
}

void DvdPal(benchmark::State& state) { Record(state, 7, kDefaultMpeg4Codec); }
void Mpeg4Divx(benchmark::State& state) { Record(state, 2, Mpeg4Codec::Divx); }
void Mpeg4MicrosoftV3(benchmark::State& state) { Record(state, 2, Mpeg4Codec::MicrosoftV3); }
void Mpeg2(benchmark::State& state) { Record(state, 1, kDefaultMpeg4Codec); }

// DenseRange runs quality codes 0 through 6; Mpeg2 below runs only 0, 3 and 6.
BENCHMARK(DvdPal)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(Mpeg4Divx)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(Mpeg4MicrosoftV3)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(Mpeg2)->Arg(0)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
}  // namespace orvel

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
