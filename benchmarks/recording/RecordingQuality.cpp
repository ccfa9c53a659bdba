// Picture quality and speed of our recording path beside ffmpeg's own presets,
// format by format, on the same interlaced clip; run by hand, never a test.
//
//   recording_quality [seconds=6] [only=TEXT] [quality=0..6] [clips=FOLDER]
//
// The clip is what an analog card delivers: 4:2:2 pictures woven from two
// fields half a picture time apart (ffmpeg's testsrc2 at the field rate with
// film-grain noise, woven top field first for PAL and bottom field first for
// NTSC), plus a 48 kHz stereo tone. Our side pushes it through a
// MediaRecorder with the plan the engine makes for the format's presets
// (fields declared as the card declares them). The ffmpeg side encodes the
// same files: `-target pal-dvd` and the like for the disc formats with our bit
// rates, the plan's codecs, rates and multiplexer for the others.
//
// Both files are then measured by ffmpeg's psnr and ssim filters against one
// reference per format: the woven clip where our plan codes fields, else the
// progressive pictures at the first field's moments (what an ideal
// deinterlacer gives), scaled to the recording's size. Speed is clip seconds
// per wall second (xRT) of each encoder alone.

#include "benchmarks/recording/RecordingRace.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace orvel {
namespace {

namespace fs = std::filesystem;
using bench::EncoderRun;
using bench::kClipSound;

// One standard's clip: woven pictures, the progressive reference, the sound.
struct Clip {
  bool line525 = false;
  FrameSize size;
  FrameRate rate;
  std::string woven;        // yuyv422, fields woven
  std::string progressive;  // yuv422p, the first field's moment of each picture
  std::string sound;        // s16le stereo 48 kHz
  int frames = 0;
};

bool MakeClip(Clip& clip, const fs::path& folder, double seconds) {
  const std::string tag = clip.line525 ? "ntsc" : "pal";
  clip.woven = (folder / (tag + "-woven.yuv")).string();
  clip.progressive = (folder / (tag + "-progressive.yuv")).string();
  clip.sound = (folder / "tone.pcm").string();
  clip.frames = static_cast<int>(seconds * clip.rate.PerSecond());
  const std::string fieldRate = std::to_string(clip.rate.numerator * 2) + "/" + std::to_string(clip.rate.denominator);
  // interleave_top: the top field from the earlier picture; interleave_bottom:
  // the bottom field from the earlier one.
  const std::string weave = clip.line525 ? "interleave_bottom" : "interleave_top";
  const std::string command =
      "ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i \"testsrc2=size=" + FrameSizeText(clip.size) +
      ":rate=" + fieldRate + ",noise=alls=6:allf=t,format=yuv422p,split[a][b];[a]tinterlace=mode=" + weave +
      ",format=yuyv422[out0];[b]select='not(mod(n\\,2))',setpts=N/FRAME_RATE/TB[out1]\" -frames:v " +
      std::to_string(clip.frames) + " -map 0:0 -f rawvideo " + clip.woven + " -map 0:1 -frames:v " +
      std::to_string(clip.frames) + " -f rawvideo " + clip.progressive +
      " && ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=48000 -ac 2 -t " +
      std::to_string(seconds) + " -f s16le " + clip.sound;
  return std::system(command.c_str()) == 0 &&
         fs::file_size(clip.woven) == static_cast<std::uintmax_t>(clip.frames) * clip.size.width * clip.size.height * 2;
}

struct Row {
  std::string name;
  int captureFormat;
  Mpeg4Codec codec;
  FrameSize size;       // for the formats whose size the user chooses
  const char* target;   // ffmpeg -target, or nullptr
};

const Row kRows[] = {
    {"MPEG 1", 0, kDefaultMpeg4Codec, {352, 288}, nullptr},
    {"MPEG 2", 1, kDefaultMpeg4Codec, {720, 576}, nullptr},
    {"MPEG 4 (MS V2)", 2, Mpeg4Codec::MicrosoftV2, {352, 288}, nullptr},
    {"MPEG 4 (DivX)", 2, Mpeg4Codec::Divx, {720, 576}, nullptr},
    {"VCD (PAL)", 5, kDefaultMpeg4Codec, {}, "pal-vcd"},
    {"VCD (NTSC)", 4, kDefaultMpeg4Codec, {}, "ntsc-vcd"},
    {"SVCD (PAL)", 9, kDefaultMpeg4Codec, {}, "pal-svcd"},
    {"SVCD (NTSC)", 8, kDefaultMpeg4Codec, {}, "ntsc-svcd"},
    {"DVD (PAL)", 7, kDefaultMpeg4Codec, {}, "pal-dvd"},
    {"DVD (NTSC)", 6, kDefaultMpeg4Codec, {}, "ntsc-dvd"},
    {"Lossless Archive", 10, kDefaultMpeg4Codec, {720, 576}, nullptr},
};

// The presets at the row's size, at the standard's frame rate where the user
// chooses it, the fields declared as the card declares them.
EncoderSettings EngineSettings(const Row& row, int quality, bool line525) {
  EncoderSettings settings = bench::PresetSettings(row.captureFormat, row.codec, quality);
  if (row.size.width > 0) settings.frameSize = row.size;
  if (CaptureFormatInfoOf(row.captureFormat).frameRateEditable) settings.frameRateCode = line525 ? 4 : 3;
  settings.sourceFieldOrder = AnalogFieldOrder(line525, settings.frameSize.height);
  return settings;
}

EncoderRun RecordOurs(const RecordingPlan& plan, const Clip& clip, const std::string& out) {
  const MappedFile video(clip.woven);
  const MappedFile sound(clip.sound);
  const std::size_t frameBytes = static_cast<std::size_t>(clip.size.width) * clip.size.height * 2;
  if (!video.Data() || !sound.Data()) {
    EncoderRun failed;
    failed.problem = "cannot map the clip";
    return failed;
  }
  auto pictureAt = [&](int frame) {
    VideoFrameView picture;
    picture.format = RawVideoFormat::YUY2;
    picture.width = clip.size.width;
    picture.height = clip.size.height;
    picture.planes = {video.Data() + frameBytes * static_cast<std::size_t>(frame), nullptr, nullptr};
    picture.strides = {clip.size.width * 2, 0, 0};
    picture.timestampNs = bench::NsOf(frame, clip.rate.numerator, clip.rate.denominator);
    picture.fieldOrder = clip.line525 ? FieldOrder::BottomFirst : FieldOrder::TopFirst;
    return picture;
  };
  RecordingResult result;
  return bench::RecordClip(plan, sound, clip.frames, pictureAt, out, &result);
}

std::string FfmpegCommand(const Row& row, const RecordingPlan& plan, const Clip& clip, const std::string& out) {
  const VideoPlan& v = *plan.video;
  std::string command = "ffmpeg -hide_banner -nostdin -nostats -loglevel error -y -f rawvideo -pix_fmt yuyv422 -s " +
                        FrameSizeText(clip.size) + " -r " + std::to_string(clip.rate.numerator) + "/" +
                        std::to_string(clip.rate.denominator) + " -i " + clip.woven + " -f s16le -ar 48000 -ac 2 -i " +
                        clip.sound;
  if (row.target) {
    command += bench::TargetArguments(row.target, plan);
  } else {
    command += " -s " + FrameSizeText(v.size) + " -r " + std::to_string(v.rate.numerator) + "/" +
               std::to_string(v.rate.denominator) + bench::VideoCodecArguments(v);
    if (v.encoder == "ffv1")
      for (const auto& [key, value] : v.options) command += " -" + key + " " + value;
    command += bench::SoundAndMuxerArguments(plan);
  }
  return command + " " + out;
}

// Of the luma plane: the colour planes of a field-coded picture are sampled
// field by field, which a frame-sampled reference would count as an error.
struct Quality {
  double psnr = 0;  // dB; "inf" counts as 99
  double ssim = 0;
};

double NumberAfter(const std::string& text, const std::string& key) {
  const auto at = text.rfind(key);
  if (at == std::string::npos) return -1;
  const std::string rest = text.substr(at + key.size());
  if (rest.rfind("inf", 0) == 0) return 99;
  return std::atof(rest.c_str());
}

// The recording against the reference, picture by picture from the first.
Quality Measure(const std::string& file, const std::string& reference, const char* referenceLayout,
                const Clip& clip, FrameSize size) {
  const std::string command =
      "ffmpeg -hide_banner -nostdin -nostats -i " + file + " -f rawvideo -pix_fmt " + referenceLayout + " -s " +
      FrameSizeText(clip.size) + " -r " + std::to_string(clip.rate.numerator) + "/" +
      std::to_string(clip.rate.denominator) + " -i " + reference +
      " -lavfi \"[0:v]setpts=PTS-STARTPTS,format=yuv420p,split[d1][d2];[1:v]setpts=PTS-STARTPTS,scale=" +
      std::to_string(size.width) + ":" + std::to_string(size.height) +
      ":flags=lanczos,format=yuv420p,split[r1][r2];[d1][r1]psnr;[d2][r2]ssim\" -f null - 2>&1";
  const std::string output = bench::CommandOutput(command);
  return {NumberAfter(output, " y:"), NumberAfter(output, " Y:")};
}

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  using namespace orvel;
  const auto options = bench::ParseRaceOptions(argc, argv, 6, false);
  if (!options) {
    std::fprintf(stderr, "usage: %s [seconds=6] [only=TEXT] [quality=0..6] [clips=FOLDER]\n", argv[0]);
    return 2;
  }
  const auto& [seconds, repeats, quality, only, clipFolder] = *options;
  bench::QuietMediaLibraries();
  const fs::path folder =
      clipFolder.empty() ? fs::temp_directory_path() / ("orvel-recording-quality-" + std::to_string(getpid()))
                         : fs::path(clipFolder);
  fs::create_directories(folder);
  Clip pal;
  pal.size = {720, 576};
  pal.rate = {25, 1};
  Clip ntsc;
  ntsc.line525 = true;
  ntsc.size = {720, 480};
  ntsc.rate = {30000, 1001};
  if (!MakeClip(pal, folder, seconds) || !MakeClip(ntsc, folder, seconds)) {
    std::fprintf(stderr, "ffmpeg could not make the clips in %s\n", folder.string().c_str());
    return 3;
  }
  std::printf("clip: %.1f s interlaced 4:2:2 (testsrc2 at the field rate, grain), PAL top field first, NTSC bottom "
              "field first; %u cores; quality %s\n",
              seconds, std::thread::hardware_concurrency(),
              quality >= 0 ? std::string(CaptureQualityName(quality)).c_str() : "as each format presets");
  std::printf("load average before: %s\n\n", bench::LoadAverage().c_str());
  std::printf("| format | size | fields | ours PSNR-Y dB | ffmpeg PSNR-Y dB | ours SSIM-Y | ffmpeg SSIM-Y | ours xRT | ffmpeg xRT "
              "| ours kbit/s | ffmpeg kbit/s |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::vector<std::string> commands;
  for (const Row& row : kRows) {
    if (row.name.find(only) == std::string::npos) continue;
    const bool line525 = row.name.find("NTSC") != std::string::npos;
    const Clip& clip = line525 ? ntsc : pal;
    const RecordingPlan plan = PlanRecording(EngineSettings(row, quality, line525), kClipSound);
    const VideoPlan& v = *plan.video;
    const std::string extension = "." + std::string(ExtensionOf(EngineSettings(row, quality, line525).kind));
    const std::string ours = (folder / ("ours" + extension)).string();
    const std::string theirs = (folder / ("ffmpeg" + extension)).string();
    const EncoderRun ourRun = RecordOurs(plan, clip, ours);
    const std::string command = FfmpegCommand(row, plan, clip, theirs);
    commands.push_back(row.name + ": " + command);
    const EncoderRun theirRun = bench::RunFfmpeg(command, theirs);
    const bool fields = v.interlacedCoding;
    const std::string reference = fields ? clip.woven : clip.progressive;
    const char* layout = fields ? "yuyv422" : "yuv422p";
    const Quality ourQuality = ourRun.ok ? Measure(ours, reference, layout, clip, v.size) : Quality{};
    const Quality theirQuality = theirRun.ok ? Measure(theirs, reference, layout, clip, v.size) : Quality{};
    const double clipSeconds = clip.frames / clip.rate.PerSecond();
    std::printf("| %s | %s | %s | %.2f | %.2f | %.4f | %.4f | %.1f | %.1f | %.0f | %.0f |\n", row.name.c_str(),
                FrameSizeText(v.size).c_str(), fields ? std::string(FieldOrderName(v.fieldOrder)).c_str() : "deinterlaced",
                ourQuality.psnr, theirQuality.psnr, ourQuality.ssim, theirQuality.ssim, ourRun.Speed(clipSeconds),
                theirRun.Speed(clipSeconds), ourRun.KbitPerSecond(clipSeconds), theirRun.KbitPerSecond(clipSeconds));
    bench::EndRow({&ourRun, &theirRun}, {ours, theirs});
  }
  std::printf("\nreference: the woven clip where fields are coded, else the pictures at the first field's moments;\n"
              "PSNR and SSIM of the luma; xRT: clip seconds per wall second of the encoder alone\n");
  bench::PrintLoadAndCommands(commands);
  if (clipFolder.empty()) fs::remove_all(folder);
  return 0;
}
