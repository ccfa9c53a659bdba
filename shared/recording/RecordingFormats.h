#pragma once

// The recording vocabulary shared by the setup dialog, the scheduling agent and
// the capture engine: the format list with its sizes and presets, the quality
// list, the frame-rate codes, the audio options and the audio file formats.
// Plain data and small pure functions only, so that every layer may include it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvel {

// A picture size offered for a format.
struct FrameSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// `CaptureFormat` values: indexes into the format list.
enum class CaptureFormatIndex : std::uint8_t {
  Mpeg1 = 0,
  Mpeg2 = 1,
  Mpeg4 = 2,
  Avi = 3,
  VcdNtsc = 4,
  VcdPal = 5,
  DvdNtsc = 6,
  DvdPal = 7,
  SvcdNtsc = 8,
  SvcdPal = 9,
  // Beyond the standard list: lossless FFV1 video and PCM sound in Matroska,
  // at full size with the fields as captured, for people archiving tapes.
  LosslessArchive = 10,
};
inline constexpr int kCaptureFormatCount = 11;

// `CaptureQuality` values 0..6.
enum class CaptureQuality : std::uint8_t { Fastest = 0, Faster, Fast, Normal, High, Higher, Highest };
inline constexpr int kCaptureQualityCount = 7;

// `AudioOption` values.
enum class AudioOption : std::uint8_t { AudioAndVideo = 0, AudioOnly = 1, NoAudio = 2 };

// `AudioFileFormat` values.
enum class AudioFileFormat : std::uint8_t { Wave = 0, Mp3 = 1 };

// The MPEG-4 codec choice kept by the main settings (default index 2).
enum class Mpeg4Codec : std::uint8_t { Divx = 0, MicrosoftV3 = 1, MicrosoftV2 = 2, MicrosoftV1 = 3 };
inline constexpr Mpeg4Codec kDefaultMpeg4Codec = Mpeg4Codec::MicrosoftV2;

// One row of the format list: what the setup dialog offers and presets.
struct CaptureFormatInfo {
  std::string_view name;                 // shown in the format list
  std::span<const FrameSize> sizes;      // sizes offered, in list order
  FrameSize presetSize;
  bool sizeEditable = false;
  int bitRatePreset = 0;                 // kbit/s
  bool bitRateEditable = false;
  CaptureQuality qualityPreset = CaptureQuality::Fastest;
  bool qualityEditable = false;
  int frameRateCodePreset = 5;
  bool frameRateEditable = false;
};

// The row of a format; any index outside the list gives the "MPEG 1" row, as
// the recording kind treats such values as MPEG-1.
const CaptureFormatInfo& CaptureFormatInfoOf(int captureFormat);

// Which size lists a card gets. The Empia 2800 chips scale only to their own
// steps: they offer "352x288" instead of "320x288" for "MPEG 2" and "640x576"
// instead of "640x240" for "MPEG 4"/"AVI". Every other card, and the agent,
// which records on whatever card the viewer has, gets the standard lists.
enum class CardSizes : std::uint8_t { Standard, Empia2800 };

// Sizes offered for a format, in list order.
std::span<const FrameSize> OfferedSizes(int captureFormat, CardSizes card = CardSizes::Standard);

// Size texts: width, the letter x and height ("352x288").
std::string FrameSizeText(FrameSize size);
// Reads a size text: the width is characters 1 to 3 and the height 5 to 7.
std::optional<FrameSize> ParseFrameSizeText(std::string_view text);

// Quality list texts, "Fastest" … "Highest"; nothing outside 0..6.
std::string_view CaptureQualityName(int quality);

// Frame-rate codes 1..5: list texts and rates. Any other code counts as 30.
struct FrameRate {
  int numerator = 30;
  int denominator = 1;
  double PerSecond() const { return static_cast<double>(numerator) / denominator; }
  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};
inline constexpr int kFrameRateCodeCount = 5;
inline constexpr int kFrameRateCode25 = 3;
std::string_view FrameRateName(int code);   // "23.97", "24", "25", "29.97", "30"
FrameRate FrameRateOfCode(int code);        // 24000/1001, 24, 25, 30000/1001, 30

std::string_view AudioOptionName(int option);        // "Capture Audio and Video" …
std::string_view AudioFileFormatName(int format);    // "Wave", "MP3"
std::string_view Mpeg4CodecName(int codec);          // "Divx" … "Microsoft V1"

inline constexpr int kMinBitRateKbps = 500;
inline constexpr int kMaxBitRateKbps = 10000;
inline constexpr int kBitRateStepKbps = 50;
inline constexpr int kMinTimeLimitSeconds = 10;
inline constexpr int kMaxTimeLimitSeconds = 5000000;

// `RecordingKind`: chooses the recording graph and the file extension.
enum class RecordingKind : std::uint8_t {
  Mpeg1 = 0,         // program stream with MPEG-1 video ("MPEG 1", VCD)
  Mpeg2 = 1,         // program stream with MPEG-2 video ("MPEG 2", DVD, SVCD)
  Mpeg4Avi = 2,      // MPEG-4 codec into AVI
  UncompressedAvi = 3,
  Wave = 4,
  Mp3 = 5,
  TimeShift = 6,     // elementary MPEG-1 video ".mpv" and MPEG audio ".mpa"
  LosslessMkv = 7,   // FFV1 video and PCM sound in Matroska (the archive format)
};

// How the two fields of a picture lie in time. Analog television sends a
// picture as two fields, half a picture time apart; a picture holding both
// (full height) shows moving parts at two moments, line by line.
enum class FieldOrder : std::uint8_t { Progressive = 0, TopFirst = 1, BottomFirst = 2 };
std::string_view FieldOrderName(FieldOrder order);  // "progressive", "top first", "bottom first"

// The field order a capture card delivers at a picture height: both fields,
// woven, above one field's lines; the top field first on 625-line standards
// and the bottom field first on 525-line ones (the order V4L2 drivers report
// for their standards); a picture of one field's lines or fewer holds a
// single field and is progressive.
FieldOrder AnalogFieldOrder(bool line525, int height);


// The kind of a recording. Precedence: FM mode, then time shifting, then the
// audio-only option, then the capture format.
RecordingKind RecordingKindOf(bool fmMode, bool timeShifting, int audioOption, int audioFileFormat,
                              int captureFormat);
// File extension without dot: "mpg", "avi", "wav", "mp3", "mpv", "mkv".
std::string_view ExtensionOf(RecordingKind kind);

// The sample rate a format fixes for its sound: the disc standards' (44100
// for VCD and SVCD, 48000 for DVD); none (0) for every other format, which
// records the rate of the audio format chosen for the capture device.
int MpegAudioSampleRateOf(int captureFormat);

// How the sound of a recording file is coded.
enum class SoundCoding : std::uint8_t { Pcm, Mp2, Ac3, Mp3 };
std::string_view SoundCodingName(SoundCoding coding);  // "PCM", "MP2", "AC-3", "MP3"

// The sound a recording file carries.
struct RecordedSound {
  SoundCoding coding = SoundCoding::Pcm;
  int sampleRate = 48000;
  int channels = 2;
  int bitRate = 0;  // bit/s; 0 for PCM
  friend bool operator==(const RecordedSound&, const RecordedSound&) = default;
};

// The sound of a recording of `kind` in `captureFormat` from sound captured
// at `sourceRate` with `sourceChannels`: MPEG audio layer II in the MPEG
// program streams and the time shift, at the disc standard's rate or else at
// the captured one (32, 44.1 or 48 kHz; 44.1 kHz for any other); AC-3 at
// 48 kHz on DVD; MP3 at the captured rate where LAME takes it; PCM as
// captured in the AVI, archive and Wave files. At most two channels.
RecordedSound RecordedSoundOf(RecordingKind kind, int captureFormat, int sourceRate, int sourceChannels);
// "MP2 44100 Hz 2 ch 224 kbit/s", "PCM 48000 Hz 2 ch".
std::string RecordedSoundText(const RecordedSound& sound);

}  // namespace orvel
