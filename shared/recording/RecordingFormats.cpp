/*
 * Holds the fixed tables behind the recording vocabulary and the lookups over them. Each name and
 * row lookup range-checks its index and falls back instead of failing: an empty name, the first
 * format row, or 30 frames per second. RecordingKindOf picks the kind from the settings.
 * ExtensionOf and RecordedSoundOf then derive the file extension and the sound from that kind, and
 * RecordedSoundText formats the sound for display.
 */
#include "shared/recording/RecordingFormats.h"

#include <algorithm>
#include <charconv>

namespace orvel {
namespace {

constexpr std::array<FrameSize, 6> kMpeg1Sizes{{{160, 120}, {240, 176}, {320, 240}, {320, 288}, {352, 240}, {352, 288}}};
constexpr std::array<FrameSize, 7> kMpeg2Sizes{{{160, 120}, {320, 240}, {320, 288}, {640, 240}, {640, 480}, {720, 480}, {720, 576}}};
// Differs from the standard MPEG 2 list in one entry, 352x288 in place of 320x288; OfferedSizes
// picks it for Empia 2800 cards.
constexpr std::array<FrameSize, 7> kMpeg2SizesFamily3{{{160, 120}, {320, 240}, {352, 288}, {640, 240}, {640, 480}, {720, 480}, {720, 576}}};
constexpr std::array<FrameSize, 8> kMpeg4Sizes{{{160, 120}, {320, 240}, {352, 240}, {352, 288}, {640, 240}, {640, 480}, {720, 480}, {720, 576}}};
// Differs from the standard MPEG 4 list in one entry, 640x576 in place of 640x240.
constexpr std::array<FrameSize, 8> kMpeg4SizesFamily3{{{160, 120}, {320, 240}, {352, 240}, {352, 288}, {640, 576}, {640, 480}, {720, 480}, {720, 576}}};
constexpr std::array<FrameSize, 1> kVcdNtscSizes{{{352, 240}}};
constexpr std::array<FrameSize, 1> kVcdPalSizes{{{352, 288}}};
constexpr std::array<FrameSize, 1> kDvdNtscSizes{{{720, 480}}};
constexpr std::array<FrameSize, 1> kDvdPalSizes{{{720, 576}}};
constexpr std::array<FrameSize, 1> kSvcdNtscSizes{{{480, 480}}};
constexpr std::array<FrameSize, 1> kSvcdPalSizes{{{480, 576}}};
// Full size only: an archive keeps every line and both fields.
constexpr std::array<FrameSize, 2> kArchiveSizes{{{720, 480}, {720, 576}}};

using Q = CaptureQuality;
// Indexed by CaptureFormatIndex, so the row order must match the enum. Fields in order: name,
// sizes, preset size, size editable, bit rate, bit rate editable, quality, quality editable,
// frame-rate code, frame-rate editable. NTSC rows preset code 4 (29.97) and PAL rows code 3 (25).
const std::array<CaptureFormatInfo, kCaptureFormatCount> kFormats{{
    {"MPEG 1", kMpeg1Sizes, {320, 240}, true, 1350, true, Q::Normal, true, 5, true},
    {"MPEG 2", kMpeg2Sizes, {640, 480}, true, 4000, true, Q::Fastest, true, 5, true},
    {"MPEG 4", kMpeg4Sizes, {352, 240}, true, 2000, false, Q::Fastest, false, 5, true},
    {"AVI", kMpeg4Sizes, {352, 240}, true, 2000, false, Q::Fastest, false, 5, true},
    {"VCD (NTSC)", kVcdNtscSizes, {352, 240}, false, 1150, false, Q::Normal, false, 4, false},
    {"VCD (PAL)", kVcdPalSizes, {352, 288}, false, 1150, false, Q::Normal, false, 3, false},
    {"DVD (NTSC)", kDvdNtscSizes, {720, 480}, false, 3950, true, Q::Fastest, true, 4, false},
    {"DVD (PAL)", kDvdPalSizes, {720, 576}, false, 3950, true, Q::Fastest, true, 3, false},
    {"SVCD (NTSC)", kSvcdNtscSizes, {480, 480}, false, 2300, false, Q::Normal, false, 4, false},
    {"SVCD (PAL)", kSvcdPalSizes, {480, 576}, false, 2300, false, Q::Normal, false, 3, false},
    // Lossless: no bit rate and no effort to choose.
    {"Lossless Archive (FFV1)", kArchiveSizes, {720, 576}, true, 0, false, Q::Fastest, false, 3, true},
}};

// Indexed by CaptureQuality, so 0 is "Fastest" and 6 is "Highest".
constexpr std::array<std::string_view, kCaptureQualityCount> kQualityNames{
    "Fastest", "Faster", "Fast", "Normal", "High", "Higher", "Highest"};
// Code n sits at index n-1 in both this list and kFrameRates, so code 4 gives "29.97" and
// 30000/1001; the two lists must stay in step.
constexpr std::array<std::string_view, kFrameRateCodeCount> kFrameRateNames{"23.97", "24", "25", "29.97", "30"};
constexpr std::array<FrameRate, kFrameRateCodeCount> kFrameRates{{{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}}};
constexpr std::array<std::string_view, 3> kAudioOptionNames{"Capture Audio and Video", "Capture Audio only",
                                                            "Disable Audio"};
constexpr std::array<std::string_view, 2> kAudioFileFormatNames{"Wave", "MP3"};
constexpr std::array<std::string_view, 4> kMpeg4CodecNames{"Divx", "Microsoft V3", "Microsoft V2", "Microsoft V1"};

// Sample rates are in Hz and bit rates in bit/s; RecordedSoundText shows 224000 as "224 kbit/s".
constexpr int kVideoCdSoundRate = 44100;
constexpr int kDvdSoundRate = 48000;
constexpr int kMpegSoundBitRate = 224000;
constexpr int kDvdSoundBitRate = 192000;
constexpr int kMp3SoundBitRate = 128000;

// MPEG audio layer II takes 32, 44.1 and 48 kHz (and their halves, which the
// systems formats do not allow); anything else goes to 44.1 kHz.
int MpegLayer2Rate(int rate) { return (rate == 32000 || rate == 44100 || rate == 48000) ? rate : kVideoCdSoundRate; }

// LAME encodes the MPEG-1, 2 and 2.5 rates.
int Mp3Rate(int sourceRate) {
  // Only an exact match keeps the source rate: 22050 stays, while 96000 is not listed and becomes
  // 44100.
  constexpr std::array<int, 9> kRates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
  return std::find(kRates.begin(), kRates.end(), sourceRate) != kRates.end() ? sourceRate : kVideoCdSoundRate;
}

template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int index) {
  // A negative or too large index gives an empty view rather than reading past the array.
  if (index < 0 || index >= static_cast<int>(N)) return {};
  return names[static_cast<std::size_t>(index)];
}

// The whole text must be a number: if from_chars leaves any character unread, such as the space in
// "35 ", the result is empty.
std::optional<int> ThreeDigits(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

const CaptureFormatInfo& CaptureFormatInfoOf(int captureFormat) {
  // Out-of-range values give the "MPEG 1" row, matching RecordingKindOf, which records them as
  // MPEG-1.
  if (captureFormat < 0 || captureFormat >= kCaptureFormatCount) return kFormats[0];
  return kFormats[static_cast<std::size_t>(captureFormat)];
}

std::span<const FrameSize> OfferedSizes(int captureFormat, CardSizes card) {
  // Only MPEG 2, MPEG 4 and AVI change on these cards; every other format, and any index outside
  // the list, falls through to the row's own list.
  if (card == CardSizes::Empia2800) {
    if (captureFormat == static_cast<int>(CaptureFormatIndex::Mpeg2)) return kMpeg2SizesFamily3;
    if (captureFormat == static_cast<int>(CaptureFormatIndex::Mpeg4) ||
        captureFormat == static_cast<int>(CaptureFormatIndex::Avi))
      return kMpeg4SizesFamily3;
  }
  return CaptureFormatInfoOf(captureFormat).sizes;
}

std::string FrameSizeText(FrameSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::optional<FrameSize> ParseFrameSizeText(std::string_view text) {
  // Fixed positions: "160x120" gives 160 and 120. Text shorter than seven characters fails, and
  // characters past the seventh are ignored, so "720x5761" reads as 720x576.
  if (text.size() < 7 || text[3] != 'x') return std::nullopt;
  const auto width = ThreeDigits(text.substr(0, 3));
  const auto height = ThreeDigits(text.substr(4, 3));
  if (!width || !height) return std::nullopt;
  return FrameSize{*width, *height};
}

std::string_view CaptureQualityName(int quality) { return NameAt(kQualityNames, quality); }

// Codes start at 1: code 1 maps to index 0, "23.97", and code 0 gives an empty view.
std::string_view FrameRateName(int code) { return NameAt(kFrameRateNames, code - 1); }

FrameRate FrameRateOfCode(int code) {
  // The fallback 30/1 equals the FrameRate defaults.
  if (code < 1 || code > kFrameRateCodeCount) return {30, 1};
  return kFrameRates[static_cast<std::size_t>(code - 1)];
}

std::string_view AudioOptionName(int option) { return NameAt(kAudioOptionNames, option); }
std::string_view AudioFileFormatName(int format) { return NameAt(kAudioFileFormatNames, format); }
std::string_view Mpeg4CodecName(int codec) { return NameAt(kMpeg4CodecNames, codec); }

RecordingKind RecordingKindOf(bool fmMode, bool timeShifting, int audioOption, int audioFileFormat,
                              int captureFormat) {
  // Computed first because both FM mode and the audio-only option return it. Example: FM off, no
  // time shift, option 0, format 7 (DVD PAL) passes every early return and gives Mpeg2.
  const auto audioKind = audioFileFormat == static_cast<int>(AudioFileFormat::Mp3) ? RecordingKind::Mp3
                                                                                    : RecordingKind::Wave;
  if (fmMode) return audioKind;
  if (timeShifting) return RecordingKind::TimeShift;
  if (audioOption == static_cast<int>(AudioOption::AudioOnly)) return audioKind;
  switch (captureFormat) {
    // Numbers are CaptureFormatIndex values: MPEG 2 and both standards of DVD and SVCD share
    // MPEG-2 program streams. MPEG 4 (2) uses the codec into AVI, while the "AVI" format (3) is
    // uncompressed.
    case 1: case 6: case 7: case 8: case 9: return RecordingKind::Mpeg2;
    case 2: return RecordingKind::Mpeg4Avi;
    case 3: return RecordingKind::UncompressedAvi;
    case 10: return RecordingKind::LosslessMkv;
    default: return RecordingKind::Mpeg1;  // 0, 4, 5 and any value outside the list
  }
}

std::string_view ExtensionOf(RecordingKind kind) {
  switch (kind) {
    case RecordingKind::Mpeg1:
    case RecordingKind::Mpeg2: return "mpg";
    case RecordingKind::Mpeg4Avi:
    case RecordingKind::UncompressedAvi: return "avi";
    case RecordingKind::Wave: return "wav";
    case RecordingKind::Mp3: return "mp3";
    case RecordingKind::TimeShift: return "mpv";
    case RecordingKind::LosslessMkv: return "mkv";
  }
  // Reached only for a value outside the enum, such as a cast integer.
  return "mpg";
}

FieldOrder AnalogFieldOrder(bool line525, int height) {
  constexpr int kFieldLines525 = 240;
  constexpr int kFieldLines625 = 288;
  // Example: 525-line at height 480 is above 240 and gives BottomFirst, at 240 it is Progressive,
  // and 625-line at 576 gives TopFirst.
  if (height <= (line525 ? kFieldLines525 : kFieldLines625)) return FieldOrder::Progressive;
  return line525 ? FieldOrder::BottomFirst : FieldOrder::TopFirst;
}

std::string_view FieldOrderName(FieldOrder order) {
  switch (order) {
    case FieldOrder::Progressive: return "progressive";
    case FieldOrder::TopFirst: return "top first";
    case FieldOrder::BottomFirst: return "bottom first";
  }
  return "progressive";
}

int MpegAudioSampleRateOf(int captureFormat) {
  // Every other format, including indexes outside the list, takes the default and returns 0,
  // telling the caller to keep the captured rate.
  switch (static_cast<CaptureFormatIndex>(captureFormat)) {
    case CaptureFormatIndex::DvdNtsc:
    case CaptureFormatIndex::DvdPal: return kDvdSoundRate;
    case CaptureFormatIndex::VcdNtsc:
    case CaptureFormatIndex::VcdPal:
    case CaptureFormatIndex::SvcdNtsc:
    case CaptureFormatIndex::SvcdPal: return kVideoCdSoundRate;
    default: return 0;
  }
}

std::string_view SoundCodingName(SoundCoding coding) {
  switch (coding) {
    case SoundCoding::Pcm: return "PCM";
    case SoundCoding::Mp2: return "MP2";
    case SoundCoding::Ac3: return "AC-3";
    case SoundCoding::Mp3: return "MP3";
  }
  return "PCM";
}

RecordedSound RecordedSoundOf(RecordingKind kind, int captureFormat, int sourceRate, int sourceChannels) {
  // The clamp applies to MP3 and PCM only; the MPEG branch always writes two channels.
  const int channels = std::clamp(sourceChannels, 1, 2);
  switch (kind) {
    case RecordingKind::Mpeg1:
    case RecordingKind::Mpeg2:
    case RecordingKind::TimeShift: {
      const bool dvd = captureFormat == static_cast<int>(CaptureFormatIndex::DvdNtsc) ||
                       captureFormat == static_cast<int>(CaptureFormatIndex::DvdPal);
      // AC-3 is the one compressed sound every DVD player must decode (NTSC
      // discs may not carry MPEG audio at all); a time shift stays MPEG audio.
      if (dvd && kind != RecordingKind::TimeShift) return {SoundCoding::Ac3, kDvdSoundRate, 2, kDvdSoundBitRate};
      // Example: kind Mpeg2 with format 9 (SVCD PAL) fixes 44100, giving MP2 44100 Hz, 2 ch,
      // 224000 bit/s. With format 1 the fixed rate is 0, so a 32000 source passes through and
      // 22050 becomes 44100.
      const int fixed = MpegAudioSampleRateOf(captureFormat);
      return {SoundCoding::Mp2, MpegLayer2Rate(fixed > 0 ? fixed : sourceRate), 2, kMpegSoundBitRate};
    }
    case RecordingKind::Mp3: return {SoundCoding::Mp3, Mp3Rate(sourceRate), channels, kMp3SoundBitRate};
    // Mpeg4Avi, UncompressedAvi, Wave and LosslessMkv keep the captured rate without checking it.
    default: return {SoundCoding::Pcm, sourceRate, channels, 0};
  }
}

std::string RecordedSoundText(const RecordedSound& sound) {
  std::string text = std::string(SoundCodingName(sound.coding)) + " " + std::to_string(sound.sampleRate) + " Hz " +
                     std::to_string(sound.channels) + " ch";
  // Whole kbit/s by integer division; the part is left out when the bit rate is zero, as for PCM.
  if (sound.bitRate > 0) text += " " + std::to_string(sound.bitRate / 1000) + " kbit/s";
  return text;
}

}  // namespace orvel
