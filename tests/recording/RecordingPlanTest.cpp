/*
 * Checks PlanRecording, which turns EncoderSettings plus the source's sound (sample rate, channel
 * count) into a RecordingPlan: a muxer, optional video and audio encoder plans, and key/value
 * options. It also checks the helpers the plan depends on: EncoderEffortOf, FieldHandlingOf,
 * SourceRefusal, ElementaryAudioFileName and ExtensionOf. Most tests start from SettingsFor, which
 * loads a capture format's presets, then change one setting and compare plan fields or option
 * values. The expected values are the contract a change to the planner must keep.
 */
#include "viewer/engine/recording/RecordingPlan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvel {
namespace {

// Returns the value of the first pair whose key matches, or an empty string when there is none, so
// an absent option and an empty value compare the same.
std::string OptionOf(const OptionList& options, const std::string& key) {
  const auto found = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == key; });
  return found == options.end() ? std::string() : found->second;
}

// Mirrors how a capture format's presets become settings: the kind comes from RecordingKindOf with
// the other arguments false or zero, and the bit-rate preset is multiplied by 1000 to get the unit
// settings.bitRate uses. Tests then change single fields of the result.
EncoderSettings SettingsFor(int format) {
  EncoderSettings settings;
  settings.captureFormat = format;
  settings.kind = RecordingKindOf(false, false, 0, 0, format);
  const auto& info = CaptureFormatInfoOf(format);
  settings.frameSize = info.presetSize;
  settings.bitRate = info.bitRatePreset * 1000;
  settings.quality = static_cast<int>(info.qualityPreset);
  settings.frameRateCode = info.frameRateCodePreset;
  settings.audioSampleRate = MpegAudioSampleRateOf(format);
  return settings;
}

// One expected plan per capture format; an empty tag or packetSize means the plan must not set
// one, and a maxRate of 0 means no ceiling.
struct PlanCase {
  int format;
  std::string muxer;
  std::string videoEncoder;
  std::string tag;
  FrameSize size;
  FrameRate rate;
  std::int64_t bitRate;
  std::int64_t maxRate;
  std::string audioEncoder;
  int audioRate;
  std::string packetSize;
};

// Every row is planned from a 32000 Hz stereo source, so rows expecting 44100 or 48000 show the
// plan resampling to what the format demands, while the 32000 rows keep the captured rate.
TEST(RecordingPlan, EachFormatWithItsPresets) {
  const PlanCase cases[] = {
      {0, "mpeg", "mpeg1video", "", {320, 240}, {30, 1}, 1350000, 2700000, "mp2", 32000, ""},  // the rate captured
      {1, "vob", "mpeg2video", "", {640, 480}, {30, 1}, 4000000, 8000000, "mp2", 32000, ""},
      {2, "avi", "msmpeg4v2", "MP42", {352, 240}, {30, 1}, 2000000, 0, "pcm_s16le", 32000, ""},
      {3, "avi", "rawvideo", "YUY2", {352, 240}, {30, 1}, 0, 0, "pcm_s16le", 32000, ""},
      {4, "vcd", "mpeg1video", "", {352, 240}, {30000, 1001}, 1150000, 1150000, "mp2", 44100, "2324"},
      {5, "vcd", "mpeg1video", "", {352, 288}, {25, 1}, 1150000, 1150000, "mp2", 44100, "2324"},
      {6, "dvd", "mpeg2video", "", {720, 480}, {30000, 1001}, 3950000, 9000000, "ac3", 48000, "2048"},
      {7, "dvd", "mpeg2video", "", {720, 576}, {25, 1}, 3950000, 9000000, "ac3", 48000, "2048"},
      {8, "svcd", "mpeg2video", "", {480, 480}, {30000, 1001}, 2300000, 2516000, "mp2", 44100, "2324"},
      {9, "svcd", "mpeg2video", "", {480, 576}, {25, 1}, 2300000, 2516000, "mp2", 44100, "2324"},
  };
  for (const auto& c : cases) {
    // Labels any failure with the format index, since all rows run in one test.
    SCOPED_TRACE(c.format);
    const RecordingPlan plan = PlanRecording(SettingsFor(c.format), {32000, 2});
    EXPECT_EQ(plan.muxer, c.muxer);
    // Only time shifting writes elementary streams; every format here is multiplexed.
    EXPECT_FALSE(plan.elementary);
    // ASSERT_TRUE returns from the whole test, so one missing video plan stops the remaining rows
    // instead of dereferencing an empty optional.
    ASSERT_TRUE(plan.video);
    EXPECT_EQ(plan.video->encoder, c.videoEncoder);
    EXPECT_EQ(plan.video->codecTag, c.tag);
    EXPECT_EQ(plan.video->size, c.size);
    EXPECT_EQ(plan.video->rate, c.rate);
    EXPECT_EQ(plan.video->bitRate, c.bitRate);
    EXPECT_EQ(plan.video->maxRate, c.maxRate);
    ASSERT_TRUE(plan.audio);
    EXPECT_EQ(plan.audio->encoder, c.audioEncoder);
    EXPECT_EQ(plan.audio->sampleRate, c.audioRate);
    // Only the VCD, SVCD and DVD rows set a packet size, read here through the muxer options.
    EXPECT_EQ(OptionOf(plan.muxerOptions, "packetsize"), c.packetSize);
  }
}

// Formats 4, 5, 8 and 9 are the VCD and SVCD rows above. The loop checks that their size, rate,
// video bit rate and sound are fixed by the disc standard, not by settings.
TEST(RecordingPlan, VideoDiscsKeepTheirStandardWhateverTheSettingsSay) {
  for (int format : {4, 5, 8, 9}) {
    EncoderSettings settings = SettingsFor(format);
    // The preset plan is the reference; it is made from a 48000 Hz source so that the sound rate
    // cannot simply come from the source.
    const RecordingPlan preset = PlanRecording(settings, {48000, 2});
    // Each value is moved far from the preset, so any one of them leaking into the plan would
    // show.
    settings.frameSize = {160, 120};
    settings.frameRateCode = 1;
    settings.bitRate = 9000000;
    settings.audioSampleRate = 32000;
    const RecordingPlan plan = PlanRecording(settings, {48000, 2});
    EXPECT_EQ(plan.video->size, preset.video->size) << format;
    EXPECT_EQ(plan.video->rate, preset.video->rate) << format;
    EXPECT_EQ(plan.video->bitRate, preset.video->bitRate) << format;
    // 44100 Hz even though the settings ask for 32000 Hz and the source gives 48000 Hz.
    EXPECT_EQ(plan.audio->sampleRate, 44100) << format;
    EXPECT_EQ(plan.audio->bitRate, 224000) << format;
  }
  // DVD takes the bit rate setting but never more than the disc's multiplex allows.
  EncoderSettings dvd = SettingsFor(7);
  // 10000000 is above the 9000000 ceiling that the DVD rows of the first table show as maxRate, so
  // it is capped. The 6000000 below it is passed through unchanged.
  dvd.bitRate = 10000000;
  EXPECT_EQ(PlanRecording(dvd, {48000, 2}).video->bitRate, 9000000);
  dvd.bitRate = 6000000;
  EXPECT_EQ(PlanRecording(dvd, {48000, 2}).video->bitRate, 6000000);
}

// Format 1 takes its bit rate from settings, clamped to 500000..10000000; the empty source sound
// is enough because only video is checked.
TEST(RecordingPlan, BitRateIsKeptInsideTheSettingRange) {
  EncoderSettings settings = SettingsFor(1);
  settings.bitRate = 100000;
  EXPECT_EQ(PlanRecording(settings, {}).video->bitRate, 500000);
  settings.bitRate = 20000000;
  EXPECT_EQ(PlanRecording(settings, {}).video->bitRate, 10000000);
}

// Each MPEG-4 choice is planned on format 2 (AVI). MicrosoftV1 has no encoder of its own, so it
// falls back to msmpeg4v2 with tag MP42, and only that case leaves a note in the plan.
TEST(RecordingPlan, Mpeg4CodecChoices) {
  struct Mpeg4Case {
    Mpeg4Codec codec;
    std::string encoder;
    std::string tag;
    bool note;
  };
  const Mpeg4Case cases[] = {{Mpeg4Codec::Divx, "mpeg4", "DX50", false},
                             {Mpeg4Codec::MicrosoftV3, "msmpeg4", "MP43", false},
                             {Mpeg4Codec::MicrosoftV2, "msmpeg4v2", "MP42", false},
                             {Mpeg4Codec::MicrosoftV1, "msmpeg4v2", "MP42", true}};
  for (const auto& c : cases) {
    EncoderSettings settings = SettingsFor(2);
    settings.mpeg4Codec = c.codec;
    // Quality 6 is a fixed code so that the B-frame option depends only on the codec.
    settings.quality = 6;
    const RecordingPlan plan = PlanRecording(settings, {44100, 1});
    EXPECT_EQ(plan.video->encoder, c.encoder);
    EXPECT_EQ(plan.video->codecTag, c.tag);
    // The note is non-empty exactly when a fallback happened.
    EXPECT_EQ(plan.note.empty(), !c.note);
    // The Microsoft codecs have no B-frames.
    EXPECT_EQ(OptionOf(plan.video->options, "bf"), c.codec == Mpeg4Codec::Divx ? "2" : "0");
    // Mono 44100 Hz source sound is written as is for AVI.
    EXPECT_EQ(plan.audio->channels, 1);
    EXPECT_EQ(plan.audio->sampleRate, 44100);
  }
}

// Settings are built by hand here rather than from presets, so the plan must take size, rate code
// and sound rate from them directly.
TEST(RecordingPlan, TimeShiftIsElementaryAndFlushedPerPacket) {
  EncoderSettings settings;
  settings.kind = RecordingKind::TimeShift;
  settings.captureFormat = 7;  // whatever the format, time shifting is MPEG-1
  settings.bitRate = 4000000;
  settings.quality = 3;
  settings.frameSize = {320, 240};
  settings.frameRateCode = 4;
  settings.audioSampleRate = 48000;
  const RecordingPlan plan = PlanRecording(settings, {44100, 2});
  EXPECT_TRUE(plan.elementary);
  // Each packet is flushed as soon as it is written.
  EXPECT_TRUE(plan.flushEveryPacket);
  // Video and sound go to separate elementary muxers, mpeg1video and mp2.
  EXPECT_EQ(plan.muxer, "mpeg1video");
  EXPECT_EQ(plan.audioMuxer, "mp2");
  EXPECT_EQ(plan.video->encoder, "mpeg1video");
  EXPECT_EQ(plan.video->size, (FrameSize{320, 240}));
  EXPECT_EQ(plan.audio->encoder, "mp2");
  // The sound rate is the 48000 Hz from settings, not the source's 44100 Hz.
  EXPECT_EQ(plan.audio->sampleRate, 48000);
  // The sound file sits next to the video file, with the .mpv extension replaced by .mpa.
  EXPECT_EQ(ElementaryAudioFileName("/rec/ts0.mpv"), "/rec/ts0.mpa");
}

TEST(RecordingPlan, AudioFilesAndDisabledAudio) {
  EncoderSettings settings;
  // Default settings with only the kind set: WAV keeps the source's rate and channel count.
  settings.kind = RecordingKind::Wave;
  RecordingPlan plan = PlanRecording(settings, {22050, 1});
  EXPECT_EQ(plan.muxer, "wav");
  EXPECT_FALSE(plan.video);
  EXPECT_EQ(plan.audio->encoder, "pcm_s16le");
  EXPECT_EQ(plan.audio->sampleRate, 22050);
  EXPECT_EQ(plan.audio->channels, 1);

  settings.kind = RecordingKind::Mp3;
  // A 96 kHz six-channel source is reduced to 44100 Hz stereo for MP3.
  plan = PlanRecording(settings, {96000, 6});
  EXPECT_EQ(plan.muxer, "mp3");
  EXPECT_EQ(plan.audio->encoder, "libmp3lame");
  EXPECT_EQ(plan.audio->sampleRate, 44100);  // LAME has no 96 kHz
  EXPECT_EQ(plan.audio->channels, 2);

  settings = SettingsFor(7);
  // With sound turned off the plan has video only, and the audio optional stays empty.
  settings.withAudio = false;
  plan = PlanRecording(settings, {48000, 2});
  EXPECT_TRUE(plan.video);
  EXPECT_FALSE(plan.audio);
}

// rank orders the macroblock-decision names as simple < bits < anything else, so a rise in effort
// can be compared. Each step up in quality code must lower no effort field and must change at
// least one of them. lastPredictors may only stay or rise, but a rise in it alone does not count
// as more work.
TEST(RecordingPlan, EffortRisesWithTheQualityCode) {
  auto rank = [](const std::string& mbd) { return mbd == "simple" ? 0 : mbd == "bits" ? 1 : 2; };
  for (int q = 1; q < kCaptureQualityCount; ++q) {
    const EncoderEffort lower = EncoderEffortOf(q - 1);
    const EncoderEffort higher = EncoderEffortOf(q);
    SCOPED_TRACE(q);
    EXPECT_GE(higher.diamondSize, lower.diamondSize);
    EXPECT_GE(higher.maxBFrames, lower.maxBFrames);
    EXPECT_GE(rank(higher.macroblockDecision), rank(lower.macroblockDecision));
    EXPECT_GE(higher.trellis, lower.trellis);
    EXPECT_GE(higher.lastPredictors, lower.lastPredictors);
    const bool anyMore = higher.diamondSize > lower.diamondSize || higher.maxBFrames > lower.maxBFrames ||
                         rank(higher.macroblockDecision) > rank(lower.macroblockDecision) ||
                         higher.trellis > lower.trellis || higher.compare != lower.compare ||
                         higher.motionRange != lower.motionRange;
    EXPECT_TRUE(anyMore) << "quality " << q << " works no harder than " << q - 1;
  }
  // Codes below the range behave like code 0, and codes above it behave like code 6.
  EXPECT_EQ(EncoderEffortOf(-3).macroblockDecision, EncoderEffortOf(0).macroblockDecision);
  EXPECT_EQ(EncoderEffortOf(99).diamondSize, EncoderEffortOf(6).diamondSize);
}

// Which recordings code fields: MPEG-2 (MPEG 2, DVD, SVCD) and the archive at
// full height, from an interlaced source; everything else is progressive.
TEST(RecordingPlan, FieldsAreCodedAtFullHeightWhereTheCodecCan) {
  using F = FieldOrder;
  const struct {
    int format;
    FrameSize size;
    F source;
    bool interlaced;
    F declared;
  } cases[] = {
      {7, {720, 576}, F::TopFirst, true, F::TopFirst},        // DVD (PAL)
      {6, {720, 480}, F::BottomFirst, true, F::BottomFirst},  // DVD (NTSC)
      {9, {480, 576}, F::TopFirst, true, F::TopFirst},        // SVCD (PAL)
      {1, {720, 576}, F::TopFirst, true, F::TopFirst},        // MPEG 2 at full height
      {1, {640, 480}, F::BottomFirst, true, F::BottomFirst},
      {1, {352, 288}, F::TopFirst, false, F::Progressive},     // half height
      {1, {720, 576}, F::Progressive, false, F::Progressive},  // a progressive source
      {7, {720, 576}, F::Progressive, false, F::Progressive},
      {5, {352, 288}, F::TopFirst, false, F::Progressive},     // VCD: MPEG-1
      {0, {352, 288}, F::TopFirst, false, F::Progressive},
      {2, {720, 576}, F::TopFirst, false, F::Progressive},     // MPEG 4
      {3, {720, 576}, F::TopFirst, false, F::Progressive},     // AVI
      {10, {720, 576}, F::TopFirst, true, F::TopFirst},       // the archive
      {10, {720, 480}, F::BottomFirst, true, F::BottomFirst},
  };
  // The frame size and source field order are overridden on top of each format's presets, so only
  // those two inputs vary between rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + " " + FrameSizeText(c.size));
    EncoderSettings settings = SettingsFor(c.format);
    settings.frameSize = c.size;
    settings.sourceFieldOrder = c.source;
    const RecordingPlan plan = PlanRecording(settings, {48000, 2});
    ASSERT_TRUE(plan.video);
    EXPECT_EQ(plan.video->interlacedCoding, c.interlaced);
    EXPECT_EQ(plan.video->fieldOrder, c.declared);
  }
}

// FieldHandlingOf decides from the plan, the source height and the source field order. Fields are
// kept only when the plan codes fields and the height is unchanged. Any height change deinterlaces
// an interlaced source, and a progressive source is passed on as is.
TEST(RecordingPlan, OneRuleSaysWhatBecomesOfThePicturesFields) {
  using F = FieldOrder;
  using H = FieldHandling;
  // A plan that codes fields at 720x576, top field first.
  VideoPlan fields;
  fields.size = {720, 576};
  fields.interlacedCoding = true;
  fields.fieldOrder = F::TopFirst;
  // A half-height plan that leaves interlacedCoding at its default.
  VideoPlan progressive;
  progressive.size = {352, 288};
  const struct {
    const VideoPlan* plan;
    int sourceHeight;
    F source;
    H handling;
  } cases[] = {
      {&fields, 576, F::TopFirst, H::KeepFields},
      {&fields, 576, F::BottomFirst, H::KeepFields},   // the picture's own order is kept
      {&fields, 480, F::TopFirst, H::Deinterlace},     // scaled in height
      {&fields, 576, F::Progressive, H::AsIs},
      {&progressive, 576, F::TopFirst, H::Deinterlace},  // deinterlaced before scaling
      {&progressive, 288, F::BottomFirst, H::Deinterlace},
      {&progressive, 288, F::Progressive, H::AsIs},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FieldHandlingOf(*c.plan, c.sourceHeight, c.source), c.handling)
        << c.plan->size.height << " " << c.sourceHeight << " " << FieldOrderName(c.source);
}

// The lossless archive: FFV1 4:2:2 in Matroska, every frame a key frame (GOP 1) and no target bit
// rate. Frame size and rate code come from settings, and rate code 4 gives 30000/1001 here.
TEST(RecordingPlan, TheArchiveIsLosslessFfv1AndPcmInMatroska) {
  const int archive = static_cast<int>(CaptureFormatIndex::LosslessArchive);
  EncoderSettings settings = SettingsFor(archive);
  settings.frameSize = {720, 480};
  settings.frameRateCode = 4;
  const RecordingPlan plan = PlanRecording(settings, {44100, 1});
  EXPECT_EQ(plan.muxer, "matroska");
  ASSERT_TRUE(plan.video);
  EXPECT_EQ(plan.video->encoder, "ffv1");
  EXPECT_EQ(plan.video->pixelFormat, "yuv422p");
  EXPECT_EQ(plan.video->size, (FrameSize{720, 480}));
  EXPECT_EQ(plan.video->rate, (FrameRate{30000, 1001}));
  EXPECT_EQ(plan.video->gopSize, 1);
  EXPECT_EQ(plan.video->bitRate, 0);
  EXPECT_EQ(OptionOf(plan.video->options, "level"), "3");
  EXPECT_EQ(OptionOf(plan.video->options, "slicecrc"), "1");
  // Only the presence of a slice count is required, not its value.
  EXPECT_FALSE(OptionOf(plan.video->options, "slices").empty());
  ASSERT_TRUE(plan.audio);
  EXPECT_EQ(plan.audio->encoder, "pcm_s16le");
  EXPECT_EQ(plan.audio->sampleRate, 44100);  // the source's
  EXPECT_EQ(plan.audio->channels, 1);
  // The extension follows the settings' kind, not the capture format.
  EXPECT_EQ(ExtensionOf(settings.kind), "mkv");
}

// For each case the sample aspect must make the coded size show at the display aspect. For
// example, DVD PAL is 720x576 at 4:3 with 16:15 pixels: 16*720*3 = 34560 = 15*576*4.
TEST(RecordingPlan, PixelsAreShapedSoThatThePictureShowsAtItsDisplayAspect) {
  struct ShapeCase {
    RecordingKind kind;
    int format;
    FrameSize size;
    AspectRatio display;
    AspectRatio sample;
  };
  const int mpeg2 = static_cast<int>(CaptureFormatIndex::Mpeg2);
  const int mpeg4 = static_cast<int>(CaptureFormatIndex::Mpeg4);
  const ShapeCase cases[] = {
      // Full height: the BT.601 sizes without their edges.
      {RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::DvdPal), {}, kAnalogDisplayAspect, {16, 15}},
      {RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::DvdNtsc), {}, kAnalogDisplayAspect, {8, 9}},
      {RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::SvcdPal), {}, kAnalogDisplayAspect, {8, 5}},
      {RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::SvcdNtsc), {}, kAnalogDisplayAspect, {4, 3}},
      {RecordingKind::Mpeg1, static_cast<int>(CaptureFormatIndex::VcdPal), {}, kAnalogDisplayAspect, {12, 11}},
      {RecordingKind::Mpeg1, static_cast<int>(CaptureFormatIndex::VcdNtsc), {}, kAnalogDisplayAspect, {10, 11}},
      {RecordingKind::Mpeg2, mpeg2, {640, 480}, kAnalogDisplayAspect, {1, 1}},
      // One field's lines across the whole width: pixels twice as wide.
      {RecordingKind::Mpeg2, mpeg2, {640, 240}, kAnalogDisplayAspect, {1, 2}},
      {RecordingKind::Mpeg4Avi, mpeg4, {160, 120}, kAnalogDisplayAspect, {1, 1}},
      {RecordingKind::TimeShift, 0, {352, 288}, kAnalogDisplayAspect, {12, 11}},
      {RecordingKind::LosslessMkv, static_cast<int>(CaptureFormatIndex::LosslessArchive), {720, 576},
       kAnalogDisplayAspect, {16, 15}},
      // A widescreen broadcast in the same pixels.
      {RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::DvdPal), {}, kWidescreenDisplayAspect, {64, 45}},
      {RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::DvdNtsc), {}, kWidescreenDisplayAspect, {32, 27}},
  };
  for (const auto& c : cases) {
    EncoderSettings settings = SettingsFor(c.format);
    settings.kind = c.kind;
    // A zero width in the table means the format's preset size is kept.
    if (c.size.width > 0) settings.frameSize = c.size;
    settings.displayAspect = c.display;
    const RecordingPlan plan = PlanRecording(settings, {48000, 2});
    ASSERT_TRUE(plan.video);
    SCOPED_TRACE(FrameSizeText(plan.video->size));
    // The exact ratio is expected in lowest terms, not just any equivalent pair.
    EXPECT_EQ(plan.video->sampleAspect, c.sample);
    // Shown at the display aspect: sample aspect times width over height.
    EXPECT_EQ(std::int64_t{plan.video->sampleAspect.width} * plan.video->size.width * c.display.height,
              std::int64_t{plan.video->sampleAspect.height} * plan.video->size.height * c.display.width);
  }
}

TEST(RecordingPlan, TheDisplayAspectIsFourToThreeUnlessWidescreenIsPassed) {
  // Settings left at their defaults display at 4:3.
  EXPECT_EQ(EncoderSettings{}.displayAspect, kAnalogDisplayAspect);
  EXPECT_EQ(kAnalogDisplayAspect, (AspectRatio{4, 3}));
}

// SourceRefusal returns the whole message shown to the user, or an empty string when recording may
// start. A sourceLines of 0 stands for a source with no known standard and is never refused.
TEST(RecordingPlan, ADiscOfTheOtherStandardIsRefusedBeforeItStarts) {
  struct RefusalCase {
    CaptureFormatIndex format;
    RecordingKind kind;
    int sourceLines;
    std::string refusal;  // empty: the recording may start
  };
  const auto mpeg1 = RecordingKind::Mpeg1;
  const auto mpeg2 = RecordingKind::Mpeg2;
  // Shared phrases from which the expected messages are assembled, so the wording is compared word
  // for word.
  const std::string from525 = "this source is 525-line (NTSC)";
  const std::string from625 = "this source is 625-line (PAL or SECAM)";
  const RefusalCase cases[] = {
      {CaptureFormatIndex::DvdPal, mpeg2, kLines525,
       "DVD (PAL) needs a 625-line (PAL or SECAM) source, and " + from525 +
           ". Record it as DVD (NTSC), or in a format that keeps the source's standard."},
      {CaptureFormatIndex::DvdNtsc, mpeg2, kLines625,
       "DVD (NTSC) needs a 525-line (NTSC) source, and " + from625 +
           ". Record it as DVD (PAL), or in a format that keeps the source's standard."},
      {CaptureFormatIndex::SvcdPal, mpeg2, kLines525,
       "SVCD (PAL) needs a 625-line (PAL or SECAM) source, and " + from525 +
           ". Record it as SVCD (NTSC), or in a format that keeps the source's standard."},
      {CaptureFormatIndex::SvcdNtsc, mpeg2, kLines625,
       "SVCD (NTSC) needs a 525-line (NTSC) source, and " + from625 +
           ". Record it as SVCD (PAL), or in a format that keeps the source's standard."},
      {CaptureFormatIndex::VcdPal, mpeg1, kLines525,
       "VCD (PAL) needs a 625-line (PAL or SECAM) source, and " + from525 +
           ". Record it as VCD (NTSC), or in a format that keeps the source's standard."},
      {CaptureFormatIndex::VcdNtsc, mpeg1, kLines625,
       "VCD (NTSC) needs a 525-line (NTSC) source, and " + from625 +
           ". Record it as VCD (PAL), or in a format that keeps the source's standard."},
      // The disc of the source's own standard.
      {CaptureFormatIndex::DvdPal, mpeg2, kLines625, ""},
      {CaptureFormatIndex::DvdNtsc, mpeg2, kLines525, ""},
      {CaptureFormatIndex::SvcdNtsc, mpeg2, kLines525, ""},
      {CaptureFormatIndex::VcdPal, mpeg1, kLines625, ""},
      // No standard known: pictures from a file.
      {CaptureFormatIndex::DvdPal, mpeg2, 0, ""},
      // Formats that keep the source's standard.
      {CaptureFormatIndex::Mpeg2, mpeg2, kLines525, ""},
      {CaptureFormatIndex::Mpeg1, mpeg1, kLines625, ""},
      {CaptureFormatIndex::LosslessArchive, RecordingKind::LosslessMkv, kLines525, ""},
      // Time shifting and sound alone do not use the disc format they are set to.
      {CaptureFormatIndex::DvdPal, RecordingKind::TimeShift, kLines525, ""},
      {CaptureFormatIndex::DvdPal, RecordingKind::Wave, kLines525, ""},
  };
  for (const auto& c : cases) {
    // The kind is set apart from the format, because time shifting and sound-only recordings keep
    // a disc format they do not use.
    EncoderSettings settings = SettingsFor(static_cast<int>(c.format));
    settings.kind = c.kind;
    settings.sourceLines = c.sourceLines;
    SCOPED_TRACE(std::string(CaptureFormatInfoOf(static_cast<int>(c.format)).name) + " from " +
                 std::to_string(c.sourceLines));
    EXPECT_EQ(SourceRefusal(settings), c.refusal);
  }
}

}  // namespace
}  // namespace orvel
