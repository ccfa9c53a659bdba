// Encoding speed of our recording path beside the ffmpeg program, format by
// format, on the same raw clip; run by hand, never a test.
//
//   recording_speed [seconds=10] [repeats=1] [only=TEXT] [quality=0..6] [clips=FOLDER]
//
// only: the rows whose name holds TEXT; quality: this quality code instead of
// each format's preset; clips: write the clip files there and keep them, so
// the printed ffmpeg command lines can be run again by hand.
//
// For each capture format at its largest size (and MPEG-4 once more with the
// DivX choice) a raw clip is written once: YUV 4:2:0 pictures of the format's
// size and frame rate (moving pattern with noise) and 48 kHz stereo 16-bit
// sound (a tone). Our side maps the clip into memory and pushes it through a
// MediaRecorder with the plan the engine makes for the format's presets
// (quality, bit rate, frame rate), as fast as the encoder takes it. The ffmpeg
// side encodes the same files to the same format: `-target pal-dvd` and the
// like for the disc formats (with our bit rates), the plan's codecs, rates and
// multiplexer for the others. A third run gives ffmpeg our encoder options
// too, which separates the cost of the chosen effort from that of the path.
// Every figure is wall time, the best of the repeats; CPU is user + system
// seconds of the run.

#include "benchmarks/FigureLine.h"
#include "benchmarks/recording/RecordingRace.h"
#include "tests/recording/RecordingTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace orvel {
namespace {

namespace fs = std::filesystem;
using bench::EncoderRun;
using bench::kClipSound;

struct ClipFiles {
  std::string video;  // yuv420p, pictures one after the other
  std::string sound;  // s16le, 48 kHz stereo
  int frames = 0;
};

// The clip of one size and frame rate, written on first use.
class ClipStore {
 public:
  ClipStore(fs::path folder, double seconds, bool keep) : folder_(std::move(folder)), seconds_(seconds), keep_(keep) {
    fs::create_directories(folder_);
  }
  ~ClipStore() {
    std::error_code ignored;
    if (!keep_) fs::remove_all(folder_, ignored);
  }
  ClipStore(const ClipStore&) = delete;
  ClipStore& operator=(const ClipStore&) = delete;

  const fs::path& Folder() const { return folder_; }

  const ClipFiles& Get(FrameSize size, FrameRate rate) {
    const std::string key = FrameSizeText(size) + "-" + std::to_string(rate.numerator) + "-" +
                            std::to_string(rate.denominator);
    if (const auto found = clips_.find(key); found != clips_.end()) return found->second;
    ClipFiles clip;
    clip.video = (folder_ / ("clip-" + key + ".yuv")).string();
    clip.sound = (folder_ / ("clip-" + key + ".pcm")).string();
    clip.frames = static_cast<int>(seconds_ * rate.PerSecond() + 0.5);
    test::SyntheticPictures pictures(RawVideoFormat::I420, size.width, size.height);
    std::ofstream video(clip.video, std::ios::binary);
    for (int i = 0; i < clip.frames; ++i) {
      const VideoFrameView frame = pictures.Frame(i, 0);
      for (int p = 0; p < PlaneCount(frame.format); ++p)
        for (int row = 0; row < PlaneRows(frame.format, p, frame.height); ++row)
          video.write(reinterpret_cast<const char*>(frame.planes[p] + static_cast<std::ptrdiff_t>(row) * frame.strides[p]),
                      PlaneRowBytes(frame.format, p, frame.width));
    }
    test::SineTone tone(kClipSound.sampleRate, kClipSound.channels);
    std::ofstream sound(clip.sound, std::ios::binary);
    const auto samples = static_cast<std::int64_t>(seconds_ * kClipSound.sampleRate);
    for (std::int64_t done = 0; done < samples; done += bench::kClipSoundBlockFrames) {
      const int frames = static_cast<int>(std::min<std::int64_t>(bench::kClipSoundBlockFrames, samples - done));
      const AudioBlockView block = tone.Block(frames, 0);
      sound.write(reinterpret_cast<const char*>(block.samples),
                  static_cast<std::streamsize>(frames) * kClipSound.channels * 2);
    }
    return clips_.emplace(key, clip).first->second;
  }

 private:
  fs::path folder_;
  double seconds_;
  bool keep_;
  std::map<std::string, ClipFiles> clips_;
};

struct Row {
  std::string name;
  int captureFormat;
  Mpeg4Codec codec;
  const char* target;  // ffmpeg -target, or nullptr
};

const Row kRows[] = {
    {"MPEG 1", 0, kDefaultMpeg4Codec, nullptr},
    {"MPEG 2", 1, kDefaultMpeg4Codec, nullptr},
    {"MPEG 4 (MS V2)", 2, Mpeg4Codec::MicrosoftV2, nullptr},
    {"MPEG 4 (DivX)", 2, Mpeg4Codec::Divx, nullptr},
    {"AVI", 3, kDefaultMpeg4Codec, nullptr},
    {"VCD (NTSC)", 4, kDefaultMpeg4Codec, "ntsc-vcd"},
    {"VCD (PAL)", 5, kDefaultMpeg4Codec, "pal-vcd"},
    {"DVD (NTSC)", 6, kDefaultMpeg4Codec, "ntsc-dvd"},
    {"DVD (PAL)", 7, kDefaultMpeg4Codec, "pal-dvd"},
    {"SVCD (NTSC)", 8, kDefaultMpeg4Codec, "ntsc-svcd"},
    {"SVCD (PAL)", 9, kDefaultMpeg4Codec, "pal-svcd"},
};

FrameSize LargestSize(int captureFormat) {
  FrameSize largest;
  for (const FrameSize size : CaptureFormatInfoOf(captureFormat).sizes)
    if (size.width * size.height > largest.width * largest.height) largest = size;
  return largest;
}

// The settings the engine hands over for a format's presets at its largest
// size, recording picture and sound.
EncoderSettings EngineSettings(const Row& row, int quality) {
  EncoderSettings settings = bench::PresetSettings(row.captureFormat, row.codec, quality);
  settings.frameSize = LargestSize(row.captureFormat);
  const bool mpeg = settings.kind == RecordingKind::Mpeg1 || settings.kind == RecordingKind::Mpeg2;
  if (mpeg && settings.frameSize.width > 700 && settings.frameSize.height > 575 && settings.frameRateCode > 3)
    settings.frameRateCode = 3;
  settings.withAudio = true;
  return settings;
}

EncoderRun RecordOurs(const RecordingPlan& plan, const ClipFiles& clip, const std::string& out) {
  const MappedFile video(clip.video);
  const MappedFile sound(clip.sound);
  const FrameSize size = plan.video->size;
  const std::size_t lumaBytes = static_cast<std::size_t>(size.width) * size.height;
  const std::size_t frameBytes = lumaBytes * 3 / 2;
  if (!video.Data() || !sound.Data() || video.Size() < frameBytes * static_cast<std::size_t>(clip.frames)) {
    EncoderRun failed;
    failed.problem = "cannot map the clip";
    return failed;
  }
  const FrameRate rate = plan.video->rate;
  auto pictureAt = [&](int frame) {
    const std::uint8_t* y = video.Data() + frameBytes * static_cast<std::size_t>(frame);
    VideoFrameView picture;
    picture.format = RawVideoFormat::I420;
    picture.width = size.width;
    picture.height = size.height;
    picture.planes = {y, y + lumaBytes, y + lumaBytes + lumaBytes / 4};
    picture.strides = {size.width, size.width / 2, size.width / 2};
    picture.timestampNs = bench::NsOf(frame, rate.numerator, rate.denominator);
    return picture;
  };
  RecordingResult result;
  EncoderRun run = bench::RecordClip(plan, sound, clip.frames, pictureAt, out, &result);
  // Every picture is encoded, none dropped, or the speed means nothing.
  if (run.ok && (result.stats.videoFramesDropped > 0 || result.stats.videoFramesEncoded < clip.frames)) {
    run.ok = false;
    run.problem = "encoded " + std::to_string(result.stats.videoFramesEncoded) + " of " +
                  std::to_string(clip.frames) + " pictures";
  }
  return run;
}

// The ffmpeg command line encoding the clip to what the plan writes; with
// ourOptions the encoder gets the plan's effort options too.
std::string FfmpegCommand(const Row& row, const RecordingPlan& plan, const ClipFiles& clip, const std::string& out,
                          bool ourOptions) {
  const VideoPlan& v = *plan.video;
  std::string command = "ffmpeg -hide_banner -nostdin -nostats -loglevel error -y -f rawvideo -pix_fmt yuv420p -s " +
                        FrameSizeText(v.size) + " -r " + std::to_string(v.rate.numerator) + "/" +
                        std::to_string(v.rate.denominator) + " -i " + clip.video + " -f s16le -ar " +
                        std::to_string(kClipSound.sampleRate) + " -ac " + std::to_string(kClipSound.channels) +
                        " -i " + clip.sound;
  if (row.target)
    command += bench::TargetArguments(row.target, plan);
  else
    command += bench::VideoCodecArguments(v) + bench::SoundAndMuxerArguments(plan);
  if (ourOptions)
    for (const auto& [key, value] : v.options) command += " -" + key + " " + value;
  return command + " " + out;
}

// The best (fastest) of `repeats` runs; the first failure ends the series.
template <typename F>
EncoderRun Best(int repeats, F once) {
  EncoderRun best;
  for (int i = 0; i < repeats; ++i) {
    EncoderRun run = once();
    if (!run.ok) return run;
    if (!best.ok || run.seconds < best.seconds) best = run;
  }
  return best;
}

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  using namespace orvel;
  const auto options = bench::ParseRaceOptions(argc, argv, 10, true);
  if (!options) {
    std::fprintf(stderr, "usage: %s [seconds=10] [repeats=1] [only=TEXT] [quality=0..6] [clips=FOLDER]\n", argv[0]);
    return 2;
  }
  const auto& [seconds, repeats, quality, only, clipFolder] = *options;
  bench::QuietMediaLibraries();
  const bool keepClips = !clipFolder.empty();
  ClipStore clips(keepClips ? fs::path(clipFolder)
                            : fs::temp_directory_path() / ("orvel-recording-speed-" + std::to_string(getpid())),
                  seconds, keepClips);
  std::printf("clip: %.1f s of YUV 4:2:0 with motion and noise + 48 kHz stereo tone; best of %d; %u cores; "
              "quality %s\n",
              seconds, repeats, std::thread::hardware_concurrency(),
              quality >= 0 ? std::string(CaptureQualityName(quality)).c_str() : "as each format presets");
  std::printf("load average before: %s\n\n", bench::LoadAverage().c_str());

  std::vector<std::string> commands;
  std::printf("%-15s %-9s %6s | %8s %6s %6s | %8s %6s %6s | %6s %6s | %8s %6s %6s\n", "format", "size", "fps", "ours xRT",
              "cpu s", "kbit/s", "ffm xRT", "cpu s", "kbit/s", "ratio", "cpu r.", "ffm+opt", "cpu s", "ratio");
  for (const Row& row : kRows) {
    if (row.name.find(only) == std::string::npos) continue;
    const RecordingPlan plan = PlanRecording(EngineSettings(row, quality), kClipSound);
    if (!plan.video || !plan.audio) {
      std::printf("%-15s no picture or sound in the plan\n", row.name.c_str());
      continue;
    }
    const VideoPlan& v = *plan.video;
    const ClipFiles& clip = clips.Get(v.size, v.rate);
    const double clipSeconds = clip.frames / v.rate.PerSecond();
    const std::string extension = plan.muxer == "avi" ? ".avi" : ".mpg";
    const std::string ourFile = (clips.Folder() / ("ours" + extension)).string();
    const std::string theirFile = (clips.Folder() / ("ffmpeg" + extension)).string();

    const EncoderRun ours = Best(repeats, [&] { return RecordOurs(plan, clip, ourFile); });
    const std::string plain = FfmpegCommand(row, plan, clip, theirFile, false);
    const EncoderRun theirs = Best(repeats, [&] { return bench::RunFfmpeg(plain, theirFile); });
    const std::string tuned = FfmpegCommand(row, plan, clip, theirFile, true);
    const EncoderRun theirsTuned = Best(repeats, [&] { return bench::RunFfmpeg(tuned, theirFile); });
    commands.push_back(row.name + ":\n    " + plain + "\n  with our options:\n    " + tuned);

    auto speed = [&](const EncoderRun& run) { return run.Speed(clipSeconds); };
    auto kbits = [&](const EncoderRun& run) { return run.KbitPerSecond(clipSeconds); };
    std::printf("%-15s %-9s %6.2f | %8.1f %6.2f %6.0f | %8.1f %6.2f %6.0f | %6.2f %6.2f | %8.1f %6.2f %6.2f\n", row.name.c_str(),
                FrameSizeText(v.size).c_str(), v.rate.PerSecond(), speed(ours), ours.cpu, kbits(ours), speed(theirs),
                theirs.cpu, kbits(theirs), theirs.ok ? speed(ours) / speed(theirs) : 0.0, ours.cpu > 0 ? theirs.cpu / ours.cpu : 0.0, speed(theirsTuned), theirsTuned.cpu,
                theirsTuned.ok ? speed(ours) / speed(theirsTuned) : 0.0);
    if (ours.ok && theirsTuned.ok) {
      const std::string what = "recording " + row.name + " " + FrameSizeText(v.size);
      bench::PrintFigure(what + ", speed", speed(ours), "x real time", "ffmpeg, same encoder options",
                         speed(theirsTuned), bench::Better::Higher);
      bench::PrintFigure(what + ", CPU", ours.cpu / clipSeconds, "CPU s per s", "ffmpeg, same encoder options",
                         theirsTuned.cpu / clipSeconds, bench::Better::Lower);
    }
    bench::EndRow({&ours, &theirs, &theirsTuned}, {ourFile, theirFile});
  }
  std::printf("\nratio = ours xRT / ffmpeg xRT (above 1: ours is faster); cpu r. = ffmpeg cpu s / ours cpu s (above 1: ours\n"
              "needs less processor time; steadier than wall time on a loaded machine); ffm+opt: ffmpeg given our encoder options\n"
              "cpu s: user + system seconds of the run (both encoders use slice threads on every core)\n");
  bench::PrintLoadAndCommands(commands);
  return 0;
}
