// The live capture graph of TCaptureInfo on the virtual card, headless.
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace orvel {
namespace {

using test::EngineUnderTest;
using test::WaitForFrames;

// Reports whether a warning number appears anywhere in the collected warnings; order and extra
// warnings don't matter, so a case can demand some numbers without listing every warning raised.
bool Has(const std::vector<int>& warnings, int number) {
  return std::find(warnings.begin(), warnings.end(), number) != warnings.end();
}

// Each colour format index is paired with the input subtype the preview must report: 0 gives UYVY,
// 1 gives YUY2 and 2 gives RGB24.
TEST(LiveGraphTest, PreviewDeliversFramesOfTheRequestedSizeAndColourFormatAtTheSourceRate) {
  struct Case {
    int colourFormat;
    const char* subtype;
  };
  for (const Case c : {Case{0, "UYVY"}, Case{1, "YUY2"}, Case{2, "RGB24"}}) {
    // A fresh engine per case, so no graph or setting from the previous colour format carries
    // over.
    EngineUnderTest t;
    // Set before SelectDevices and StartPreview, so the graph is built with this format.
    t.engine->Devices.ColorFormat = c.colourFormat;
    ASSERT_TRUE(t.engine->SelectDevices());
    ASSERT_TRUE(t.engine->StartPreview()) << c.subtype;
    // Ten frames give the stats several intervals to average before the rate is checked.
    ASSERT_TRUE(WaitForFrames(t.Slot(), 10)) << c.subtype;
    const FrameStats stats = t.Slot().Stats();
    EXPECT_EQ(stats.inputSubtype, c.subtype);
    // Video standard 0 is a 525-line one: the small preview is 320 x 240.
    EXPECT_EQ(stats.inputWidth, 320);
    EXPECT_EQ(stats.inputHeight, 240);
    // The card broadcasts PAL: frames are 40 ms apart in stream time.
    EXPECT_NEAR(double(stats.meanIntervalNs) / 1e6, 40.0, 1.0);
    EXPECT_EQ(t.Slot().Latest().size(), QSize(320, 240));
    EXPECT_TRUE(t.warnings.empty());
    // Found() holds what device discovery saw: both video output pins, three named video inputs
    // and no auxiliary input.
    EXPECT_TRUE(t.engine->Found().HasPreviewPin);
    EXPECT_TRUE(t.engine->Found().HasCapturePin);
    EXPECT_TRUE(t.engine->VideoSplit());
    EXPECT_EQ(t.engine->Found().InputNames, (QStringList{"Video Tuner", "Video Composite", "Video SVideo"}));
    EXPECT_FALSE(t.engine->Found().HasAuxInput);
  }
}

TEST(LiveGraphTest, TuningToAnotherStationChangesThePicture) {
  EngineUnderTest t;
  ASSERT_TRUE(t.engine->SelectDevices());
  ASSERT_TRUE(t.engine->StartPreview());
  TunerPropertySet* tuner = t.engine->Found().TunerProperties;
  ASSERT_TRUE(tuner);
  // Tunes exactly to the frequency, waits for eight new frames and returns the mean colour of the
  // latest one. Every call shares the one tuner and slot, so the calls run in order.
  auto pictureAt = [&](int frequency) {
    EXPECT_TRUE(tuner->SetFrequency(frequency, kTuneExact));
    EXPECT_TRUE(WaitForFrames(t.Slot(), 8));  // frames made before the change drain away
    return test::MeanColour(t.Slot().Latest());
  };
  const QColor eins = pictureAt(48250000);    // "Orvel Eins", #1c3fa8
  const QColor tervo = pictureAt(62250000);   // "Kanal Tervo", #a82020
  const QColor snow = pictureAt(55000000);    // between stations
  // Prints the measured colours, so a failed distance check shows how far off each one was.
  std::printf("picture colours: eins %s, tervo %s, snow %s\n", qPrintable(eins.name()), qPrintable(tervo.name()),
              qPrintable(snow.name()));
  // Each station's picture must lie within 90 of its own colour, the two stations more than 150
  // apart, and snow more than 100 from either.
  EXPECT_LT(test::ColourDistance(eins, QColor(0x1c, 0x3f, 0xa8)), 90);
  EXPECT_LT(test::ColourDistance(tervo, QColor(0xa8, 0x20, 0x20)), 90);
  EXPECT_GT(test::ColourDistance(eins, tervo), 150);
  EXPECT_GT(test::ColourDistance(snow, eins), 100);
  EXPECT_GT(test::ColourDistance(snow, tervo), 100);
  // Read after the last tuning, which left the tuner between stations, so there is no signal and
  // the decoder has no horizontal lock.
  const auto status = tuner->Status();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->signalStrength, 0);
  EXPECT_FALSE(t.engine->Found().VideoDecoder->HorizontalLocked());
}

TEST(LiveGraphTest, PictureControlsChangeThePicture) {
  EngineUnderTest t;
  ASSERT_TRUE(t.engine->SelectDevices());
  ASSERT_TRUE(t.engine->StartPreview());
  // The frequency of the red station, whose mean colour is the baseline for the brightness change.
  ASSERT_TRUE(t.engine->Found().TunerProperties->SetFrequency(62250000, kTuneExact));
  ASSERT_TRUE(WaitForFrames(t.Slot(), 8));
  const QColor before = test::MeanColour(t.Slot().Latest());
  PictureControls* controls = t.engine->Found().VideoSignalAdjust;
  ASSERT_TRUE(controls);
  // Rejected as out of range. A brightness of 230 is accepted, and it must lift the picture's
  // lightness by more than 40.
  EXPECT_FALSE(controls->SetValue(PictureProperty::Brightness, 300));  // out of range
  ASSERT_TRUE(controls->SetValue(PictureProperty::Brightness, 230));
  ASSERT_TRUE(WaitForFrames(t.Slot(), 8));
  const QColor after = test::MeanColour(t.Slot().Latest());
  EXPECT_GT(after.lightness(), before.lightness() + 40);
}

TEST(LiveGraphTest, MissingCrossbarFailsOnDeviceZeroAndFallsBackFromAnotherDevice) {
  VirtualCardConfig noCrossbar;
  noCrossbar.hasCrossbar = false;
  EngineUnderTest none(noCrossbar);
  // Device 0 is the virtual card itself; without a crossbar it is refused with no text shown and
  // no tuner recorded.
  none.engine->Devices.VideoDeviceIndex = 0;
  EXPECT_FALSE(none.engine->SelectDevices());
  EXPECT_FALSE(none.engine->Found().HasTuner);
  EXPECT_TRUE(none.texts.empty());

  VirtualCardConfig twoDevices;
  twoDevices.otherVideoDevices = {"USB Video Grabber"};
  EngineUnderTest fallback(twoDevices);
  // Index 1 is the extra device, which is not a tuner card. With colour format 2, selection still
  // succeeds, but only after it shows the one text and resets the index to 0 and the colour format
  // to 1.
  fallback.engine->Devices.VideoDeviceIndex = 1;
  fallback.engine->Devices.ColorFormat = 2;
  fallback.engine->ScheduledMode = true;  // this text is shown even then
  EXPECT_TRUE(fallback.engine->SelectDevices());
  ASSERT_EQ(fallback.texts.size(), 1u);
  EXPECT_EQ(fallback.texts[0], "This is not a valid capture device for Tuner, try to load default setting...");
  EXPECT_EQ(fallback.engine->Devices.VideoDeviceIndex, 0);
  EXPECT_EQ(fallback.engine->Devices.ColorFormat, 1);
  EXPECT_EQ(fallback.engine->Card().family, CardFamilyCode::Philips713x);
  EXPECT_EQ(fallback.engine->VideoCapture()->FriendlyName(), "Philips 7134 Virtual Video Capture");
}

TEST(LiveGraphTest, DeviceIndexOutOfRangeFallsBackToZero) {
  VirtualCardConfig config;
  config.otherVideoDevices = {"USB Video Grabber"};
  EngineUnderTest t(config);
  // Two devices, so valid indexes are 0 and 1; 2 is out of range and selection falls back to
  // device 0, whose name reaches OnCardChosen.
  t.engine->Devices.VideoDeviceIndex = 2;  // equal to the device count
  QString chosen;
  t.engine->OnCardChosen = [&](const QString& name) { chosen = name; };
  EXPECT_TRUE(t.engine->SelectDevices());
  EXPECT_EQ(t.engine->Devices.VideoDeviceIndex, 0);
  EXPECT_EQ(chosen, "Philips 7134 Virtual Video Capture");
}

TEST(LiveGraphTest, BuildFailuresWarnAndReturnFalse) {
  struct Case {
    const char* what;
    VirtualCardConfig config;
    std::vector<int> expected;
  };
  VirtualCardConfig noCapture;
  // Both the capture pin and the chip audio are taken away; this case must raise warnings 1003 and
  // 1010.
  noCapture.hasCapturePin = false;
  noCapture.hasChipAudio = false;
  VirtualCardConfig unrenderable;
  // The card's private format can't be rendered, so this case must raise warning 1002.
  unrenderable.privateFormat = true;
  const Case cases[] = {
      {"missing capture pin", noCapture, {1003, 1010}},
      {"failing render", unrenderable, {1002}},
  };
  for (const Case& c : cases) {
    EngineUnderTest t(c.config);
    // Device selection succeeds in both cases; the failure only shows once the preview is built.
    ASSERT_TRUE(t.engine->SelectDevices()) << c.what;
    EXPECT_FALSE(t.engine->StartPreview()) << c.what;
    for (int number : c.expected) EXPECT_TRUE(Has(t.warnings, number)) << c.what << " " << number;
    // A failed StartPreview leaves the graph stopped.
    EXPECT_FALSE(t.engine->Graph().IsRunning()) << c.what;

    // The same failure in scheduled mode still returns false but raises no warnings. This differs
    // from the fallback text, which scheduled mode still shows.
    EngineUnderTest quiet(c.config);
    quiet.engine->ScheduledMode = true;
    ASSERT_TRUE(quiet.engine->SelectDevices());
    EXPECT_FALSE(quiet.engine->StartPreview()) << c.what;
    EXPECT_TRUE(quiet.warnings.empty()) << c.what;
  }
}

TEST(LiveGraphTest, AudioPathFollowsTheNumberOfInputLines) {
  for (int lines : {1, 2}) {
    VirtualCardConfig config;
    config.audioInputLines = lines;
    EngineUnderTest t(config);
    ASSERT_TRUE(t.engine->SelectDevices());
    ASSERT_TRUE(t.engine->StartPreview());
    // One input line means the audio comes from the chip through a split; two lines mean a
    // separate audio capture device. Exactly one of AudioCapture and AudioSplit exists either way.
    const bool fromChip = lines < 2;
    EXPECT_EQ(t.engine->Found().AudioFromChip, fromChip);
    EXPECT_EQ(t.engine->AudioCapture() != nullptr, !fromChip);
    EXPECT_EQ(t.engine->AudioSplit() != nullptr, fromChip);
    if (fromChip) {
      ASSERT_TRUE(t.engine->Found().LiveAudioPin);
      EXPECT_TRUE(t.engine->Found().LiveAudioPin->IsConnected());
      EXPECT_TRUE(t.engine->Found().RecordedAudioPin);
      // With chip audio any index is accepted, even one past every input.
      EXPECT_TRUE(t.engine->SelectAudioInput(5));  // chip audio: nothing to choose
    } else {
      EXPECT_EQ(t.engine->Found().AudioInputNames, (QStringList{"Line", "Microphone"}));
      EXPECT_EQ(t.engine->Devices.AudioInputIndex, 0);
      EXPECT_TRUE(t.engine->SelectAudioInput(1));
      EXPECT_EQ(t.engine->Devices.AudioInputIndex, 1);
      // Two inputs, so 2 is out of range and refused, and the index stays at 1.
      EXPECT_FALSE(t.engine->SelectAudioInput(2));
    }
  }
}

TEST(LiveGraphTest, RestartDevicesRebuildsEverythingAndRunsAgain) {
  EngineUnderTest t;
  // Starts on UYVY; after the restart the format is 1, and the slot reports YUY2.
  t.engine->Devices.ColorFormat = 0;
  ASSERT_TRUE(t.engine->SelectDevices());
  ASSERT_TRUE(t.engine->StartPreview());
  ASSERT_TRUE(WaitForFrames(t.Slot(), 3));
  // A new object may well land at the address of the old one, so the
  // rebuild is proven by the old elements being destroyed.
  bool oldWindowGone = false;
  bool oldCaptureGone = false;
  // A weak-ref callback: GLib calls it when the object is finalized, and it sets the flag it was
  // given.
  const auto markGone = [](gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; };
  g_object_weak_ref(G_OBJECT(t.engine->WindowFilter()->Bin()), markGone, &oldWindowGone);
  g_object_weak_ref(G_OBJECT(t.engine->VideoCapture()->Bin()), markGone, &oldCaptureGone);
  std::vector<std::shared_ptr<FrameSlot>> shown;
  // Installed only after the first preview, so only the restart's notices are recorded.
  t.engine->OnVideoFrames = [&](const std::shared_ptr<FrameSlot>& frames) { shown.push_back(frames); };
  ASSERT_TRUE(t.engine->RestartDevices());
  EXPECT_TRUE(oldWindowGone);
  EXPECT_TRUE(oldCaptureGone);
  ASSERT_NE(t.engine->WindowFilter(), nullptr);
  ASSERT_NE(t.engine->VideoCapture(), nullptr);
  EXPECT_EQ(t.engine->Devices.ColorFormat, 1);
  // The window layer saw the old picture end and the new one begin.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], nullptr);
  EXPECT_EQ(shown[1], t.engine->WindowFilter()->Slot());
  ASSERT_TRUE(WaitForFrames(t.Slot(), 3));
  EXPECT_EQ(t.Slot().Stats().inputSubtype, "YUY2");
  t.engine->OnVideoFrames = nullptr;  // `shown` goes before the engine
}

TEST(LiveGraphTest, HighQualityPreviewHandsEachNewPictureBranchToTheWindowLayer) {
  EngineUnderTest t;
  std::vector<std::shared_ptr<FrameSlot>> shown;
  t.engine->OnVideoFrames = [&](const std::shared_ptr<FrameSlot>& frames) { shown.push_back(frames); };
  ASSERT_TRUE(t.engine->SelectDevices());
  ASSERT_TRUE(t.engine->StartPreview());
  // The first StartPreview hands over exactly one slot.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.back(), t.engine->WindowFilter()->Slot());
  // Switching to high quality builds a new picture branch: a second slot, 640 x 480 frames and a
  // deinterlacer.
  ASSERT_TRUE(t.engine->SetHighQualityPreview(true));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown.back(), t.engine->WindowFilter()->Slot());
  ASSERT_TRUE(WaitForFrames(t.Slot(), 5));
  EXPECT_EQ(t.Slot().Stats().inputWidth, 640);
  EXPECT_EQ(t.Slot().Stats().inputHeight, 480);
  EXPECT_TRUE(t.engine->Deinterlacer());

  // While capturing, switching high quality off is refused. The test expects the stored setting to
  // read false afterwards.
  t.engine->Capturing = true;
  EXPECT_FALSE(t.engine->SetHighQualityPreview(false));
  EXPECT_FALSE(t.engine->Preview.HighQualityPreview);
  t.engine->Capturing = false;
  // The graph is stopped before its objects are freed; freeing them hands the window layer a
  // nullptr as the last notice.
  t.engine->StopGraph();
  // The graph going away ends the picture.
  t.engine->FreeGraphObjects();
  EXPECT_EQ(shown.back(), nullptr);
  t.engine->OnVideoFrames = nullptr;  // `shown` goes before the engine
}

}  // namespace
}  // namespace orvel
