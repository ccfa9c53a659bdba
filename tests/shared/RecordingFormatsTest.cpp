/*
 * Pins the capture-format table and the helpers that map format indexes, quality and frame-rate
 * codes and audio options to names, sizes, rates, recording kinds, extensions and field orders.
 * kRows restates each format's presets and editable flags, and CaptureFormatInfoOf is compared
 * against it row by row. Other tests cover the sizes offered per card, parsing of size texts, and
 * the precedence RecordingKindOf uses to pick a kind. The last test covers field order derived
 * from the line standard and the frame height.
 */
#include "shared/recording/RecordingFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace orvel {
namespace {

// Holds one expected entry per format index. sizeCount is the length of the size list the format
// offers, and frameRateCode uses the same codes as FrameRateOfCode.
struct FormatRow {
  int index;
  std::string_view name;
  FrameSize preset;
  std::size_t sizeCount;
  bool sizeEditable;
  int bitRate;
  bool bitRateEditable;
  CaptureQuality quality;
  bool qualityEditable;
  int frameRateCode;
  bool frameRateEditable;
};

using Q = CaptureQuality;
// The array length must equal kCaptureFormatCount, so adding a format means adding a row here. The
// disc rows, indexes 4 to 9, offer one fixed size and a fixed frame-rate code. The archive row has
// bit rate 0.
const FormatRow kRows[] = {
    {0, "MPEG 1", {320, 240}, 6, true, 1350, true, Q::Normal, true, 5, true},
    {1, "MPEG 2", {640, 480}, 7, true, 4000, true, Q::Fastest, true, 5, true},
    {2, "MPEG 4", {352, 240}, 8, true, 2000, false, Q::Fastest, false, 5, true},
    {3, "AVI", {352, 240}, 8, true, 2000, false, Q::Fastest, false, 5, true},
    {4, "VCD (NTSC)", {352, 240}, 1, false, 1150, false, Q::Normal, false, 4, false},
    {5, "VCD (PAL)", {352, 288}, 1, false, 1150, false, Q::Normal, false, 3, false},
    {6, "DVD (NTSC)", {720, 480}, 1, false, 3950, true, Q::Fastest, true, 4, false},
    {7, "DVD (PAL)", {720, 576}, 1, false, 3950, true, Q::Fastest, true, 3, false},
    {8, "SVCD (NTSC)", {480, 480}, 1, false, 2300, false, Q::Normal, false, 4, false},
    {9, "SVCD (PAL)", {480, 576}, 1, false, 2300, false, Q::Normal, false, 3, false},
    // Beyond the standard list.
    {10, "Lossless Archive (FFV1)", {720, 576}, 2, true, 0, false, Q::Fastest, false, 3, true},
};

TEST(RecordingFormats, EveryRowOfTheFormatList) {
  for (const auto& row : kRows) {
    // One loop checks every row, so each failure is tagged with the format name.
    SCOPED_TRACE(row.name);
    const auto& info = CaptureFormatInfoOf(row.index);
    EXPECT_EQ(info.name, row.name);
    EXPECT_EQ(info.presetSize, row.preset);
    EXPECT_EQ(info.sizes.size(), row.sizeCount);
    EXPECT_EQ(info.sizeEditable, row.sizeEditable);
    EXPECT_EQ(info.bitRatePreset, row.bitRate);
    EXPECT_EQ(info.bitRateEditable, row.bitRateEditable);
    EXPECT_EQ(info.qualityPreset, row.quality);
    EXPECT_EQ(info.qualityEditable, row.qualityEditable);
    EXPECT_EQ(info.frameRateCodePreset, row.frameRateCode);
    EXPECT_EQ(info.frameRateEditable, row.frameRateEditable);
    // The preset is one of the sizes offered.
    EXPECT_NE(std::find(info.sizes.begin(), info.sizes.end(), row.preset), info.sizes.end());
  }
  // Indexes above the table, such as 11 and 255, and negative indexes all return the MPEG 1 row
  // instead of failing.
  EXPECT_EQ(std::size(kRows), static_cast<std::size_t>(kCaptureFormatCount));
  // Indexes outside the list keep their old rule.
  EXPECT_EQ(CaptureFormatInfoOf(11).name, "MPEG 1");
  EXPECT_EQ(CaptureFormatInfoOf(255).name, "MPEG 1");
  EXPECT_EQ(CaptureFormatInfoOf(-1).name, "MPEG 1");
}

TEST(RecordingFormats, SizesOfferedInListOrderWithTheEmpia2800Exceptions) {
  // Each FrameSizeText result is followed by a space, so every expected string below ends in a
  // space.
  auto texts = [](std::span<const FrameSize> sizes) {
    std::string all;
    for (const auto& size : sizes) all += FrameSizeText(size) + " ";
    return all;
  };
  // The CardSizes argument swaps single entries. For format 1 it puts 352x288 where 320x288 stood.
  // Format 3 with the card has 640x576 where format 2's list has 640x240. Format 7 still offers
  // only its preset.
  EXPECT_EQ(texts(OfferedSizes(0)), "160x120 240x176 320x240 320x288 352x240 352x288 ");
  EXPECT_EQ(texts(OfferedSizes(1)), "160x120 320x240 320x288 640x240 640x480 720x480 720x576 ");
  EXPECT_EQ(texts(OfferedSizes(1, CardSizes::Empia2800)), "160x120 320x240 352x288 640x240 640x480 720x480 720x576 ");
  EXPECT_EQ(texts(OfferedSizes(2)), "160x120 320x240 352x240 352x288 640x240 640x480 720x480 720x576 ");
  EXPECT_EQ(texts(OfferedSizes(3, CardSizes::Empia2800)), "160x120 320x240 352x240 352x288 640x576 640x480 720x480 720x576 ");
  EXPECT_EQ(texts(OfferedSizes(7, CardSizes::Empia2800)), "720x576 ");
}

TEST(RecordingFormats, SizeTextsAreReadByCharacterPosition) {
  // Only the exact WxH form is read, and trailing text after it is ignored. A two-digit size like
  // 88x72, a separator other than x and a non-digit inside the number are all refused.
  EXPECT_EQ(ParseFrameSizeText("352x288"), (FrameSize{352, 288}));
  EXPECT_EQ(ParseFrameSizeText("720x576"), (FrameSize{720, 576}));
  EXPECT_EQ(ParseFrameSizeText("160x120 (preset)"), (FrameSize{160, 120}));
  EXPECT_FALSE(ParseFrameSizeText("88x72"));
  EXPECT_FALSE(ParseFrameSizeText("352*288"));
  EXPECT_FALSE(ParseFrameSizeText("35ax288"));
}

TEST(RecordingFormats, QualityFrameRateAndAudioNames) {
  const std::string_view qualities[] = {"Fastest", "Faster", "Fast", "Normal", "High", "Higher", "Highest"};
  // Quality names follow the CaptureQuality order starting at Fastest. The first index past the
  // last name gives an empty string.
  for (int q = 0; q < kCaptureQualityCount; ++q) EXPECT_EQ(CaptureQualityName(q), qualities[q]);
  EXPECT_EQ(CaptureQualityName(7), "");

  struct RateCase {
    int code;
    std::string_view name;
    FrameRate rate;
  };
  // Codes 1 to 5 map to names and exact rational rates. Codes 0 and 6 have no name and fall back
  // to 30/1.
  const RateCase rates[] = {{1, "23.97", {24000, 1001}}, {2, "24", {24, 1}},   {3, "25", {25, 1}},
                            {4, "29.97", {30000, 1001}}, {5, "30", {30, 1}},   {0, "", {30, 1}},
                            {6, "", {30, 1}}};
  for (const auto& c : rates) {
    EXPECT_EQ(FrameRateName(c.code), c.name) << c.code;
    EXPECT_EQ(FrameRateOfCode(c.code), c.rate) << c.code;
  }
  // PerSecond divides the rational, so 30000/1001 gives about 29.970.
  EXPECT_NEAR(FrameRateOfCode(4).PerSecond(), 29.97, 0.001);

  EXPECT_EQ(AudioOptionName(0), "Capture Audio and Video");
  EXPECT_EQ(AudioOptionName(1), "Capture Audio only");
  EXPECT_EQ(AudioOptionName(2), "Disable Audio");
  EXPECT_EQ(AudioFileFormatName(0), "Wave");
  EXPECT_EQ(AudioFileFormatName(1), "MP3");
  EXPECT_EQ(Mpeg4CodecName(0), "Divx");
  EXPECT_EQ(Mpeg4CodecName(3), "Microsoft V1");
  EXPECT_EQ(static_cast<int>(kDefaultMpeg4Codec), 2);
}

TEST(RecordingFormats, KindPrecedenceFmThenTimeShiftThenAudioOnlyThenFormat) {
  struct KindCase {
    bool fm;
    bool timeShift;
    int audioOption;
    int audioFileFormat;
    int format;
    RecordingKind kind;
  };
  using K = RecordingKind;
  // The precedence is FM first, then time shift, then audio-only (option 1), and finally the
  // capture format. FM and audio-only both pick Wave or Mp3 by the audio file format. For example,
  // time shift with format 10 still gives TimeShift. Formats 0, 4, 5 and out-of-range indexes give
  // Mpeg1; 1 and 6 to 9 give Mpeg2; 2 gives Mpeg4Avi, 3 UncompressedAvi and 10 LosslessMkv. Audio
  // option 2 does not change the kind.
  const KindCase cases[] = {
      {true, true, 0, 0, 1, K::Wave},        {true, false, 2, 1, 7, K::Mp3},
      {false, true, 1, 1, 2, K::TimeShift},  {false, false, 1, 0, 1, K::Wave},
      {false, false, 1, 1, 1, K::Mp3},       {false, false, 0, 1, 0, K::Mpeg1},
      {false, false, 0, 0, 4, K::Mpeg1},     {false, false, 2, 0, 5, K::Mpeg1},
      {false, false, 0, 0, 12, K::Mpeg1},    {false, false, 0, 0, 1, K::Mpeg2},
      {false, false, 0, 0, 11, K::Mpeg1},    {false, false, 0, 0, 10, K::LosslessMkv},
      {false, false, 1, 0, 10, K::Wave},     {true, false, 0, 0, 10, K::Wave},
      {false, true, 0, 0, 10, K::TimeShift},
      {false, false, 0, 0, 6, K::Mpeg2},     {false, false, 0, 0, 7, K::Mpeg2},
      {false, false, 0, 0, 8, K::Mpeg2},     {false, false, 0, 0, 9, K::Mpeg2},
      {false, false, 0, 0, 2, K::Mpeg4Avi},  {false, false, 0, 0, 3, K::UncompressedAvi},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecordingKindOf(c.fm, c.timeShift, c.audioOption, c.audioFileFormat, c.format), c.kind)
        << c.fm << c.timeShift << c.audioOption << c.audioFileFormat << " format " << c.format;
}

TEST(RecordingFormats, ExtensionsAndMpegAudioRates) {
  using K = RecordingKind;
  EXPECT_EQ(ExtensionOf(K::Mpeg1), "mpg");
  EXPECT_EQ(ExtensionOf(K::Mpeg2), "mpg");
  EXPECT_EQ(ExtensionOf(K::Mpeg4Avi), "avi");
  EXPECT_EQ(ExtensionOf(K::UncompressedAvi), "avi");
  EXPECT_EQ(ExtensionOf(K::Wave), "wav");
  EXPECT_EQ(ExtensionOf(K::Mp3), "mp3");
  // Time-shift recordings get an extension of their own, unlike the MPEG kinds, which share mpg.
  EXPECT_EQ(ExtensionOf(K::TimeShift), "mpv");
  EXPECT_EQ(ExtensionOf(K::LosslessMkv), "mkv");
  // Only the disc standards fix a rate; the other formats record the one captured.
  const int rates[] = {0, 0, 0, 0, 44100, 44100, 48000, 48000, 44100, 44100, 0};
  for (int format = 0; format < kCaptureFormatCount; ++format)
    EXPECT_EQ(MpegAudioSampleRateOf(format), rates[format]) << format;
}

TEST(RecordingFormats, AnalogFieldOrderFollowsTheStandardAboveOneFieldsLines) {
  const struct {
    bool line525;
    int height;
    FieldOrder order;
  } cases[] = {
      {false, 576, FieldOrder::TopFirst},    {false, 480, FieldOrder::TopFirst},
      {false, 289, FieldOrder::TopFirst},    {false, 288, FieldOrder::Progressive},
      {false, 120, FieldOrder::Progressive}, {true, 480, FieldOrder::BottomFirst},
      {true, 241, FieldOrder::BottomFirst},  {true, 240, FieldOrder::Progressive},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AnalogFieldOrder(c.line525, c.height), c.order) << c.line525 << " " << c.height;
  EXPECT_EQ(FieldOrderName(FieldOrder::TopFirst), "top first");
}

}  // namespace
}  // namespace orvel
