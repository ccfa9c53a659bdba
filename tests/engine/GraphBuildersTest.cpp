// The engine's parts on their own, without the facade: the device selector,
// the preview graph builder and the recording graph builder's encoder
// settings, on the virtual card.
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "viewer/engine/DeviceSelector.h"
#include "viewer/engine/PreviewGraphBuilder.h"
#include "viewer/engine/RecordingGraphBuilder.h"

namespace orvel {
namespace {

using test::CardNamed;

// The warnings a part raised.
struct WarningLog : EngineWarnings {
  // Warn stores the code through WarningNumber, so the tests compare plain ints; WarnText keeps
  // only the text and ignores its flag.
  void Warn(WarningCode code) override { numbers.push_back(WarningNumber(code)); }
  void WarnText(const QString& text, bool) override { texts << text; }
  std::vector<int> numbers;
  QStringList texts;
};

// Gives each part under test the same three objects by reference: the capture parts around a media
// graph built from a catalog of the given virtual card, the device choice, and a warning log; the
// default config is the default virtual card.
struct PartsOnCard {
  explicit PartsOnCard(VirtualCardConfig config = {}) {
    parts.graph = std::make_unique<MediaGraph>(test::MakeCatalog(config));
  }
  CaptureParts parts;
  DeviceChoice choice;
  WarningLog warnings;
};

// For each chip, selection must bind all five capture parts, find a tuner, set the card family,
// give vendor control only for the Empia chip, and raise no numbered warning.
TEST(DeviceSelectorTest, BindsTheCardsDevicesAndIdentifiesTheCard) {
  struct Case {
    const char* chip;
    CardFamilyCode family;
    bool vendorControl;
  };
  const Case cases[] = {
      {"Philips 7134", CardFamilyCode::Philips713x, false},
      {"Conexant 878", CardFamilyCode::Conexant, false},
      {"Empia 2800", CardFamilyCode::Empia2800, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    PartsOnCard t(CardNamed(c.chip));
    DeviceSelector selector(t.parts, t.choice, t.warnings);
    QStringList chosen;
    // OnCardChosen receives the chosen device's name; the expected name is the chip name followed
    // by " Virtual Video Capture".
    selector.OnCardChosen = [&](const QString& name) { chosen << name; };
    ASSERT_TRUE(selector.Select());
    EXPECT_TRUE(t.parts.vcapture && t.parts.crossbar && t.parts.tuner && t.parts.tvAudio && t.parts.acapture);
    EXPECT_TRUE(t.parts.found.HasTuner);
    EXPECT_EQ(t.parts.card.family, c.family);
    EXPECT_EQ(t.parts.vendor != nullptr, c.vendorControl);
    EXPECT_EQ(chosen, QStringList{QLatin1String(c.chip) + " Virtual Video Capture"});
    EXPECT_EQ(t.choice.AudioDeviceIndex, 0);  // corrected from "not chosen"
    EXPECT_TRUE(t.warnings.numbers.empty());
  }
}

// The first half checks that a choice without a crossbar is moved back to device 0; the second
// half checks that a catalog with no crossbar at all leaves nothing to fall back to.
TEST(DeviceSelectorTest, ADeviceWithoutCrossbarFallsBackToTheFirstDeviceOnce) {
  VirtualCardConfig config;
  config.otherVideoDevices = {QStringLiteral("USB Webcam")};
  PartsOnCard t(config);
  t.choice.VideoDeviceIndex = 1;  // the webcam: no crossbar of its own
  t.choice.ColorFormat = int(ColorFormatCode::RGB24);
  DeviceSelector selector(t.parts, t.choice, t.warnings);
  ASSERT_TRUE(selector.Select());
  EXPECT_EQ(t.choice.VideoDeviceIndex, 0);
  // The fallback also resets the colour format, here from RGB24 to YUY2, and reports it with
  // exactly one text warning.
  EXPECT_EQ(t.choice.ColorFormat, int(ColorFormatCode::YUY2));
  EXPECT_EQ(t.warnings.texts.size(), 1);
  EXPECT_EQ(t.parts.card.family, CardFamilyCode::Philips713x);

  VirtualCardConfig bare;
  bare.hasCrossbar = false;
  PartsOnCard none(bare);
  DeviceSelector alone(none.parts, none.choice, none.warnings);
  // Select fails when no device has a crossbar, and no tuner is recorded in the findings.
  EXPECT_FALSE(alone.Select());
  EXPECT_FALSE(none.parts.found.HasTuner);
}

TEST(PreviewGraphBuilderTest, BuildsTheLivePictureIntoANewVideoSink) {
  PartsOnCard t;
  DeviceSelector selector(t.parts, t.choice, t.warnings);
  ASSERT_TRUE(selector.Select());
  PreviewGraphBuilder builder(t.parts, t.choice, t.warnings);
  std::vector<VideoSinkFilter*> sinks;
  // OnVideoSink runs once for each sink the builder makes, so counting the calls shows whether a
  // render made a new sink.
  builder.OnVideoSink = [&](VideoSinkFilter* sink) { sinks.push_back(sink); };
  PreviewRequest request;
  request.highQuality = false;
  // Asking for the snapshot grabber makes Build add a grabber element, which is checked below to
  // be in the graph.
  request.snapshotGrabber = true;
  ASSERT_TRUE(builder.Build(request));
  const GraphFindings& f = t.parts.found;
  EXPECT_TRUE(f.HasPreviewPin && f.HasCapturePin);
  EXPECT_TRUE(f.StreamFormat && f.TVTunerCtl && f.TunerProperties);
  EXPECT_EQ(f.TVMinFrequency, 45250000);  // the band before the tuner tells its own
  EXPECT_FALSE(f.InputNames.isEmpty());
  ASSERT_EQ(sinks.size(), 1u);
  EXPECT_EQ(sinks.front(), t.parts.videoSink.get());
  ASSERT_TRUE(t.parts.grabber);
  EXPECT_TRUE(t.parts.graph->Contains(t.parts.grabber.get()));
  // Running the graph and waiting for three frames in the sink's slot shows that the picture
  // really reaches the sink.
  ASSERT_TRUE(t.parts.graph->Run());
  EXPECT_TRUE(test::WaitForFrames(*t.parts.videoSink->Slot(), 3));

  // Each picture branch ends in a sink of its own; the old one leaves.
  // Held, so that the new sink cannot be made at the old one's freed address.
  const std::shared_ptr<VideoSinkFilter> firstSink = t.parts.videoSink;
  VideoSinkFilter* first = firstSink.get();
  // The graph is stopped before its branches are removed and a deinterlacing preview is rendered
  // in their place.
  ASSERT_TRUE(t.parts.graph->Stop());
  builder.RemoveBranches();
  ASSERT_TRUE(builder.RenderPreview({.deinterlace = true}));
  ASSERT_EQ(sinks.size(), 2u);
  EXPECT_NE(t.parts.videoSink.get(), first);
  EXPECT_FALSE(t.parts.graph->Contains(first));
  EXPECT_TRUE(t.parts.graph->Contains(t.parts.deinterlacer.get()));
  EXPECT_TRUE(t.warnings.numbers.empty());
}

// Each case lists the formats the card offers; the first offered of UYVY, YUY2 and RGB24 in that
// order becomes the choice, even when a later one is also offered.
TEST(PreviewGraphBuilderTest, AMissingColourFormatFallsBackInTheOrderUYVYYUY2RGB24) {
  struct Case {
    QStringList offered;
    ColorFormatCode fallback;
    int pinFormat;
  };
  const Case cases[] = {
      {{"UYVY", "YUY2"}, ColorFormatCode::UYVY, 1},
      {{"YUY2"}, ColorFormatCode::YUY2, 0},
      {{"RGB24"}, ColorFormatCode::RGB24, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered.join(' ').toStdString());
    VirtualCardConfig config;
    config.colourFormats = c.offered;
    PartsOnCard t(config);
    DeviceSelector selector(t.parts, t.choice, t.warnings);
    ASSERT_TRUE(selector.Select());
    PreviewGraphBuilder builder(t.parts, t.choice, t.warnings);
    PreviewRequest request;
    request.highQuality = false;
    ASSERT_TRUE(builder.Build(request));
    // RGB32 is asked for; no card of these offers it.
    builder.SetCaptureFormat(4, 320, 240, kVideoTuner);
    // The unmet request rewrites the stored choice, and the builder records the matching pin
    // format code in the findings.
    EXPECT_EQ(t.choice.ColorFormat, int(c.fallback));
    EXPECT_EQ(t.parts.found.PinFormatCode, c.pinFormat);
  }
}

// Time shifting shrinks the frame: 320x240 on the Philips card, 352x288 on Conexant under PAL, and
// 320x240 with 525 source lines under NTSC; a plain MPEG-2 recording keeps the full 720x576.
TEST(RecordingGraphBuilderTest, EncoderSettingsFollowTheKindTheCardAndTheStandard) {
  struct Case {
    bool timeShifting;
    CardFamilyCode family;
    long standard;
    FrameSize size;
    int sourceLines;
  };
  const Case cases[] = {
      {true, CardFamilyCode::Philips713x, kPAL_B, {320, 240}, kLines625},
      {true, CardFamilyCode::Conexant, kPAL_B, {352, 288}, kLines625},
      {true, CardFamilyCode::Conexant, 0x1, {320, 240}, kLines525},  // NTSC M
      {false, CardFamilyCode::Conexant, kPAL_B, {720, 576}, kLines625},
  };
  for (const Case& c : cases) {
    RecordingRequest settings;
    settings.CaptureWidth = 720;
    settings.CaptureHeight = 576;
    settings.FrameRate = 5;
    RecordingBuild request;
    request.kind = c.timeShifting ? RecordingKind::TimeShift : RecordingKind::Mpeg2;
    request.timeShifting = c.timeShifting;
    request.videoStandard = c.standard;
    // EncoderSettingsFor is static and needs no graph, so each case only builds a request and the
    // settings.
    const EncoderSettings e = RecordingGraphBuilder::EncoderSettingsFor(request, settings, c.family, true);
    EXPECT_EQ(e.frameSize, c.size);
    EXPECT_EQ(e.sourceLines, c.sourceLines);
    // Full-size MPEG pictures are recorded at 25 frames per second at most;
    // the request stays as it was asked.
    EXPECT_EQ(settings.FrameRate, 5);
    EXPECT_EQ(e.frameRateCode, 3);
    // Time shifting uses a fixed 4000000 bit rate; other kinds take the request's BitRate times
    // 1000.
    EXPECT_EQ(e.bitRate, c.timeShifting ? 4000000 : settings.BitRate * 1000);
    EXPECT_TRUE(e.withAudio);
  }
  // An MPEG-4 AVI request with audio turned off, on a card of no known family, and with no video
  // standard set.
  RecordingRequest pictureOnly;
  pictureOnly.AudioOption = int(AudioOption::NoAudio);
  RecordingBuild avi;
  avi.kind = RecordingKind::Mpeg4Avi;
  const EncoderSettings e = RecordingGraphBuilder::EncoderSettingsFor(avi, pictureOnly, CardFamilyCode::Other, true);
  EXPECT_FALSE(e.withAudio);
  EXPECT_EQ(e.sourceLines, 0);  // no standard set: the source's lines are not known
  EXPECT_EQ(e.frameRateCode, 5);  // only MPEG kinds are held to 25 frames
  // The request's picture shape reaches the encoder.
  EXPECT_EQ(e.displayAspect, kAnalogDisplayAspect);
  // Only the request's Aspect changes here; the encoder's display aspect follows it to the
  // widescreen value.
  pictureOnly.Aspect = DisplayAspect::SixteenByNine;
  EXPECT_EQ(RecordingGraphBuilder::EncoderSettingsFor(avi, pictureOnly, CardFamilyCode::Other, true).displayAspect,
            kWidescreenDisplayAspect);
}

}  // namespace
}  // namespace orvel
