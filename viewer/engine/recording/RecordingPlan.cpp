#include "viewer/engine/recording/RecordingPlan.h"

#include <algorithm>
#include <array>

namespace orvel {
namespace {

// The DVD multiplex carries at most 10.08 Mbit/s; the video gets what is left
// after the sound and the pack overhead.
constexpr int kDvdMaxVideoBitRate = 9000000;
// Peak rate of the plain MPEG formats: MPEG-2 main profile at main level.
constexpr int kMpegMaxRate = 15000000;
constexpr int kStandardVbvBuffer = 1835008;  // 224 KiB, the SVCD and DVD decoder buffer
constexpr int kVcdVbvBuffer = 327680;        // 40 KiB
constexpr int kVcdVideoBitRate = 1150000;
constexpr int kSvcdVideoBitRate = 2300000;
constexpr int kSvcdMaxVideoBitRate = 2516000;
constexpr int kVideoCdPackSize = 2324;       // one Mode 2 Form 2 sector
constexpr int kVcdMuxRate = 1411200;         // 75 sectors/s × 2352 bytes × 8
constexpr int kDvdPackSize = 2048;
constexpr int kDvdMuxRate = 10080000;
// The VCD system clock starts at 36000 and the first packs carry padding, so
// the first presentation time is put 0.44 s in, where the data really starts.
constexpr int kVcdPreloadMicroseconds = 440000;

// MPEG-2's non-linear quantiser scale reaches 112 where the linear one stops
// at 62; libavcodec takes quantiser codes up to 28 with it (scale 88). On
// heavy noise that coarser end costs a third less than the linear one's
// (MPEG-2 640x480 at 4 Mbit/s on snow: 12.9 against 8.3 Mbit/s), and at the
// fine end its steps are finer.
constexpr int kNonLinearQuantiserMax = 28;

// Heights that hold both fields of a 525- or 625-line picture.
constexpr int kFullHeight525 = 480;
constexpr int kFullHeight625 = 576;
// FFV1 pictures coded on their own in slices with check sums: damage spoils
// one slice of one picture, and the slices are coded in parallel.
constexpr int kArchiveSlices = 16;

bool IsNtscRate(const FrameRate& rate) { return rate.denominator == 1001 || rate.numerator == 30; }

int GopFor(const FrameRate& rate) { return IsNtscRate(rate) ? 18 : 15; }

FrameSize EvenSize(FrameSize size) {
  return {std::max(16, size.width & ~1), std::max(16, size.height & ~1)};
}

// Codes fields where the source has them, the codec can and the picture has
// both fields' lines.
void PlanFields(VideoPlan& video, const EncoderSettings& settings) {
  const bool fieldCodec = video.encoder == "mpeg2video" || video.encoder == "ffv1";
  const bool fullHeight = video.size.height == kFullHeight525 || video.size.height == kFullHeight625;
  video.interlacedCoding = fieldCodec && fullHeight && settings.sourceFieldOrder != FieldOrder::Progressive;
  video.fieldOrder = video.interlacedCoding ? settings.sourceFieldOrder : FieldOrder::Progressive;
}

VideoPlan MpegVideo(const std::string& encoder, const EncoderSettings& settings, FrameSize size, FrameRate rate) {
  VideoPlan video;
  video.encoder = encoder;
  video.pixelFormat = "yuv420p";
  video.size = size;
  video.rate = rate;
  video.bitRate = std::clamp(settings.bitRate, kMinBitRateKbps * 1000, kMaxBitRateKbps * 1000);
  video.gopSize = GopFor(rate);
  // A decoder buffer model the program-stream multiplexer can schedule
  // against. The buffer fills in at most 0.3 s at the peak rate, well inside the
  // multiplexer's 0.5 s preload; a larger one makes it deliver pictures late.
  video.maxRate = std::min<std::int64_t>(video.bitRate * 2, kMpegMaxRate);
  video.bufferSize = static_cast<int>(std::clamp<std::int64_t>(video.maxRate * 3 / 10, kVcdVbvBuffer, kStandardVbvBuffer));
  video.options = EffortOptions(EncoderEffortOf(settings.quality), true);
  if (encoder == "mpeg2video") {
    video.options.emplace_back("non_linear_quant", "1");
    video.options.emplace_back("qmax", std::to_string(kNonLinearQuantiserMax));
  }
  PlanFields(video, settings);
  return video;
}

VideoPlan ArchiveVideo(const EncoderSettings& settings, FrameSize size, FrameRate rate) {
  VideoPlan video;
  video.encoder = "ffv1";
  video.pixelFormat = "yuv422p";  // the 4:2:2 sampling capture cards deliver, kept as it is
  video.size = size;
  video.rate = rate;
  video.gopSize = 1;
  video.options = {{"level", "3"}, {"slices", std::to_string(kArchiveSlices)}, {"slicecrc", "1"}};
  PlanFields(video, settings);
  return video;
}

const char* EncoderOf(SoundCoding coding) {
  switch (coding) {
    case SoundCoding::Mp2: return "mp2";
    case SoundCoding::Ac3: return "ac3";
    case SoundCoding::Mp3: return "libmp3lame";
    case SoundCoding::Pcm: break;
  }
  return "pcm_s16le";
}

// The sound the format's file carries (RecordedSoundOf, which the setup
// dialog shows), from the sound the graph delivers: MPEG audio at the rate
// the settings ask for where they ask one.
AudioPlan SoundOf(const EncoderSettings& settings, const AudioSourceFormat& audioSource) {
  const bool mpegSound = settings.kind == RecordingKind::Mpeg1 || settings.kind == RecordingKind::Mpeg2 ||
                         settings.kind == RecordingKind::TimeShift;
  const int sourceRate = mpegSound && settings.audioSampleRate > 0 ? settings.audioSampleRate : audioSource.sampleRate;
  const RecordedSound sound = RecordedSoundOf(settings.kind, settings.captureFormat, sourceRate, audioSource.channels);
  return AudioPlan{EncoderOf(sound.coding), sound.sampleRate, sound.channels, sound.bitRate};
}

// VCD, SVCD and DVD fix size, frame rate, rates and multiplexer by standard.
RecordingPlan VideoDiscPlan(const EncoderSettings& settings, CaptureFormatIndex format) {
  const auto& info = CaptureFormatInfoOf(static_cast<int>(format));
  const FrameRate rate = FrameRateOfCode(info.frameRateCodePreset);
  RecordingPlan plan;
  switch (format) {
    case CaptureFormatIndex::VcdNtsc:
    case CaptureFormatIndex::VcdPal: {
      plan.muxer = "vcd";
      VideoPlan video = MpegVideo("mpeg1video", settings, info.presetSize, rate);
      video.bitRate = video.maxRate = video.minRate = kVcdVideoBitRate;  // constant bit rate
      video.bufferSize = kVcdVbvBuffer;
      plan.video = video;
      plan.muxerOptions = {{"packetsize", std::to_string(kVideoCdPackSize)},
                           {"muxrate", std::to_string(kVcdMuxRate)},
                           {"preload", std::to_string(kVcdPreloadMicroseconds)}};
      break;
    }
    case CaptureFormatIndex::SvcdNtsc:
    case CaptureFormatIndex::SvcdPal: {
      plan.muxer = "svcd";
      VideoPlan video = MpegVideo("mpeg2video", settings, info.presetSize, rate);
      video.bitRate = kSvcdVideoBitRate;
      video.maxRate = kSvcdMaxVideoBitRate;
      video.bufferSize = kStandardVbvBuffer;
      // SVCD players expect the scan offset (user data) in the sequence.
      video.options.emplace_back("scan_offset", "1");
      plan.video = video;
      plan.muxerOptions = {{"packetsize", std::to_string(kVideoCdPackSize)}};
      break;
    }
    default: {  // DVD
      plan.muxer = "dvd";
      VideoPlan video = MpegVideo("mpeg2video", settings, info.presetSize, rate);
      video.bitRate = std::min<std::int64_t>(video.bitRate, kDvdMaxVideoBitRate);
      video.maxRate = kDvdMaxVideoBitRate;
      video.bufferSize = kStandardVbvBuffer;
      plan.video = video;
      plan.muxerOptions = {{"packetsize", std::to_string(kDvdPackSize)}, {"muxrate", std::to_string(kDvdMuxRate)}};
      break;
    }
  }
  return plan;
}

struct Mpeg4Choice {
  const char* encoder;
  const char* tag;
  bool bFrames;
};

Mpeg4Choice Mpeg4ChoiceOf(Mpeg4Codec codec) {
  switch (codec) {
    case Mpeg4Codec::Divx: return {"mpeg4", "DX50", true};
    case Mpeg4Codec::MicrosoftV3: return {"msmpeg4", "MP43", false};
    case Mpeg4Codec::MicrosoftV2:
    case Mpeg4Codec::MicrosoftV1: return {"msmpeg4v2", "MP42", false};
  }
  return {"msmpeg4v2", "MP42", false};
}

// MPEG-1/2 program streams: the disc formats have their own plan.
RecordingPlan MpegProgramPlan(const EncoderSettings& settings, FrameSize size, FrameRate rate) {
  const auto format = static_cast<CaptureFormatIndex>(settings.captureFormat);
  const bool disc = settings.captureFormat >= static_cast<int>(CaptureFormatIndex::VcdNtsc) &&
                    settings.captureFormat <= static_cast<int>(CaptureFormatIndex::SvcdPal);
  if (disc) return VideoDiscPlan(settings, format);
  RecordingPlan plan;
  const bool mpeg1 = settings.kind == RecordingKind::Mpeg1;
  // "vob" writes MPEG-2 program-stream headers; MPEG-1 video goes into an
  // MPEG-1 system stream.
  plan.muxer = mpeg1 ? "mpeg" : "vob";
  // The multiplexer derives its rate from the streams' nominal bit rates;
  // a picture the encoder cannot hold to its rate (snow between stations)
  // then outruns the clock references and readers misjudge the duration.
  // A fixed peak rate, the DVD's, keeps the references ahead of the data.
  plan.muxerOptions = {{"muxrate", std::to_string(kDvdMuxRate)}};
  plan.video = MpegVideo(mpeg1 ? "mpeg1video" : "mpeg2video", settings, size, rate);
  return plan;
}

// The time-shift pair: elementary streams flushed at every packet, so the
// player behind can read what was just written.
RecordingPlan TimeShiftPlan(const EncoderSettings& settings, FrameSize size, FrameRate rate) {
  RecordingPlan plan;
  plan.muxer = "mpeg1video";
  plan.audioMuxer = "mp2";
  plan.elementary = true;
  plan.flushEveryPacket = true;
  plan.video = MpegVideo("mpeg1video", settings, size, rate);
  return plan;
}

RecordingPlan Mpeg4AviPlan(const EncoderSettings& settings, FrameSize size, FrameRate rate) {
  const Mpeg4Choice choice = Mpeg4ChoiceOf(settings.mpeg4Codec);
  RecordingPlan plan;
  plan.muxer = "avi";
  VideoPlan video = MpegVideo(choice.encoder, settings, size, rate);
  video.codecTag = choice.tag;
  video.options = EffortOptions(EncoderEffortOf(settings.quality), choice.bFrames);
  video.maxRate = 0;  // AVI has no decoder buffer model
  video.bufferSize = 0;
  if (choice.bFrames) video.gopSize = 250;  // DivX-style: a key frame every ten seconds or so
  plan.video = video;
  if (settings.mpeg4Codec == Mpeg4Codec::MicrosoftV1)
    plan.note = "Microsoft MPEG-4 V1 has no encoder; the video is Microsoft MPEG-4 V2 (MP42).";
  return plan;
}

RecordingPlan UncompressedAviPlan(FrameSize size, FrameRate rate) {
  RecordingPlan plan;
  plan.muxer = "avi";
  VideoPlan video;
  video.encoder = "rawvideo";
  video.pixelFormat = "yuyv422";  // YUY2, the packed format capture cards deliver
  video.codecTag = "YUY2";
  video.size = size;
  video.rate = rate;
  plan.video = video;
  return plan;
}

// The line count a disc format is made for; 0 for formats that take any.
int DiscStandardLines(CaptureFormatIndex format) {
  switch (format) {
    case CaptureFormatIndex::VcdNtsc:
    case CaptureFormatIndex::DvdNtsc:
    case CaptureFormatIndex::SvcdNtsc: return kLines525;
    case CaptureFormatIndex::VcdPal:
    case CaptureFormatIndex::DvdPal:
    case CaptureFormatIndex::SvcdPal: return kLines625;
    default: return 0;
  }
}

// The same disc for the other standard.
CaptureFormatIndex OtherStandardDisc(CaptureFormatIndex format) {
  switch (format) {
    case CaptureFormatIndex::VcdNtsc: return CaptureFormatIndex::VcdPal;
    case CaptureFormatIndex::VcdPal: return CaptureFormatIndex::VcdNtsc;
    case CaptureFormatIndex::DvdNtsc: return CaptureFormatIndex::DvdPal;
    case CaptureFormatIndex::DvdPal: return CaptureFormatIndex::DvdNtsc;
    case CaptureFormatIndex::SvcdNtsc: return CaptureFormatIndex::SvcdPal;
    case CaptureFormatIndex::SvcdPal: return CaptureFormatIndex::SvcdNtsc;
    default: return format;
  }
}

std::string LineStandardText(int lines) {
  return lines == kLines525 ? "525-line (NTSC)" : "625-line (PAL or SECAM)";
}

}  // namespace

RecordingPlan PlanRecording(const EncoderSettings& settings, const AudioSourceFormat& audioSource) {
  const FrameRate rate = FrameRateOfCode(settings.frameRateCode);
  const FrameSize size = EvenSize(settings.frameSize);
  RecordingPlan plan;
  switch (settings.kind) {
    case RecordingKind::Mpeg1:
    case RecordingKind::Mpeg2: plan = MpegProgramPlan(settings, size, rate); break;
    case RecordingKind::TimeShift: plan = TimeShiftPlan(settings, size, rate); break;
    case RecordingKind::Mpeg4Avi: plan = Mpeg4AviPlan(settings, size, rate); break;
    case RecordingKind::UncompressedAvi: plan = UncompressedAviPlan(size, rate); break;
    case RecordingKind::LosslessMkv:
      plan.muxer = "matroska";
      plan.video = ArchiveVideo(settings, size, rate);
      break;
    case RecordingKind::Wave: plan.muxer = "wav"; break;
    case RecordingKind::Mp3: plan.muxer = "mp3"; break;
  }
  const bool soundOnly = settings.kind == RecordingKind::Wave || settings.kind == RecordingKind::Mp3;
  if (settings.withAudio || soundOnly) plan.audio = SoundOf(settings, audioSource);
  if (plan.video) plan.video->sampleAspect = SampleAspectOf(settings.displayAspect, plan.video->size);
  return plan;
}

std::string SourceRefusal(const EncoderSettings& settings) {
  if (settings.kind != RecordingKind::Mpeg1 && settings.kind != RecordingKind::Mpeg2) return {};
  const auto disc = static_cast<CaptureFormatIndex>(settings.captureFormat);
  const int needed = DiscStandardLines(disc);
  if (needed == 0 || settings.sourceLines == 0 || settings.sourceLines == needed) return {};
  const std::string_view format = CaptureFormatInfoOf(settings.captureFormat).name;
  const std::string_view other = CaptureFormatInfoOf(static_cast<int>(OtherStandardDisc(disc))).name;
  return std::string(format) + " needs a " + LineStandardText(needed) + " source, and this source is " +
         LineStandardText(settings.sourceLines) + ". Record it as " + std::string(other) +
         ", or in a format that keeps the source's standard.";
}

FieldHandling FieldHandlingOf(const VideoPlan& video, int sourceHeight, FieldOrder sourceOrder) {
  if (sourceOrder == FieldOrder::Progressive) return FieldHandling::AsIs;
  // Scaling in height would blend lines of the two fields.
  if (video.interlacedCoding && sourceHeight == video.size.height) return FieldHandling::KeepFields;
  return FieldHandling::Deinterlace;
}

std::string ElementaryAudioFileName(const std::string& videoFileName) {
  if (videoFileName.empty()) return "a";
  std::string name = videoFileName;
  name.back() = 'a';
  return name;
}

}  // namespace orvel
