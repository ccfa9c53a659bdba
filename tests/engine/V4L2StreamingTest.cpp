// A V4L2 card whose driver refuses changes while it streams (videobuf2
// answers EBUSY to a new input or standard once buffers are queued),
// against the fake kernel, whose capture source shows each input in its own
// colour: a change while the picture runs stops and restarts the capture,
// the picture of the new input arrives, and a running recording goes on
// through it.
#include <QTemporaryDir>
#include <QTest>

#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

#include "tests/engine/EngineFixture.h"
#include "tests/engine/FakeV4L2.h"
#include "tests/engine/RecordingProbe.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/devices/V4L2Capture.h"
#include "viewer/engine/devices/V4L2Controls.h"
#include "viewer/engine/devices/V4L2Provider.h"
#include "viewer/engine/graph/BuiltinFilterProvider.h"

namespace orvel::test {
namespace {

const QString kStreamingNode = QStringLiteral("/dev/video0");
// The saa7134-like card's inputs: tuner, composite, S-Video.
constexpr int kSaaTunerInput = 0;
constexpr int kSaaSVideoInput = 2;
constexpr int kNoInputColour = -1;
constexpr int kSVideoSource = 2;  // the engine's input sources: tuner, composite, S-Video

// The saa7134-like card alone, without sound of its own.
struct StreamingMachine {
  StreamingMachine() {
    io->nodes[kStreamingNode] = Saa7134Video();
    sysfs.AddNode(QStringLiteral("video0"), QStringLiteral("pci0000:00/0000:00:1e.0/0000:03:01.0"));
    V4L2Provider::Options options;
    options.sysRoot = sysfs.Root();
    options.warn = [this](const QString& w) { warnings << w; };
    provider = std::make_shared<V4L2Provider>(io, options);
  }
  template <typename T>
  std::shared_ptr<T> Make(DeviceCategory category) {
    return std::dynamic_pointer_cast<T>(provider->Create(category, 0));
  }
  FakeNode& Node() { return io->Node(kStreamingNode); }
  std::size_t SourcesMade() { return io->sources[kStreamingNode].size(); }

  std::shared_ptr<FakeV4L2Io> io = std::make_shared<FakeV4L2Io>();
  FakeSysfs sysfs;
  QStringList warnings;
  std::shared_ptr<V4L2Provider> provider;
};

// Which input's colour (red, green, blue) a picture of mean chroma U, V
// shows; kNoInputColour for anything else.
int InputOfChroma(double u, double v) {
  if (v > 200 && u < 128) return 0;
  if (u < 80 && v < 80) return 1;
  if (u > 200 && v < 160) return 2;
  return kNoInputColour;
}

int InputOfColour(const QColor& c) {
  if (c.red() > 150 && c.green() < 80 && c.blue() < 80) return 0;
  if (c.green() > 150 && c.red() < 80 && c.blue() < 80) return 1;
  if (c.blue() > 150 && c.red() < 80 && c.green() < 80) return 2;
  return kNoInputColour;
}

// A capture filter's bin running in a pipeline of its own, its pictures
// (YUY2) at an appsink that keeps the newest.
class RunningCapture {
 public:
  explicit RunningCapture(Filter& capture) : capture_(capture) {
    gst_bin_add_many(GST_BIN(pipeline_.get()), capture_.Bin(), sink_.get(), nullptr);
    g_object_set(sink_.get(), "sync", FALSE, "max-buffers", 2u, "drop", TRUE, nullptr);
    PadPtr sinkPad(gst_element_get_static_pad(sink_.get(), "sink"));
    linked_ = gst_pad_link(capture_.PinByName(QStringLiteral("Capture"))->Pad(), sinkPad.get()) == GST_PAD_LINK_OK;
    gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
  }
  ~RunningCapture() {
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_.get()), capture_.Bin());
  }
  // Whether one of the next pictures shows the input's colour at this
  // height (pictures from before a change may still be queued).
  bool Shows(int input, int height) {
    constexpr int kPicturesToWait = 50;
    for (int i = 0; linked_ && i < kPicturesToWait; ++i) {
      SamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink_.get()), 2 * GST_SECOND));
      if (!sample) return false;
      int shownHeight = 0;
      gst_structure_get_int(gst_caps_get_structure(gst_sample_get_caps(sample.get()), 0), "height", &shownHeight);
      GstMapInfo map;
      const GstClockTime pts = GST_BUFFER_PTS(gst_sample_get_buffer(sample.get()));
      if (GST_CLOCK_TIME_IS_VALID(lastPts_) && GST_CLOCK_TIME_IS_VALID(pts) && pts <= lastPts_) ++stampsBack_;
      lastPts_ = pts;
      if (!gst_buffer_map(gst_sample_get_buffer(sample.get()), &map, GST_MAP_READ)) return false;
      double u = 0, v = 0;
      for (gsize at = 0; at + 3 < map.size; at += 4) {
        u += map.data[at + 1];
        v += map.data[at + 3];
      }
      const double pairs = double(std::max<gsize>(map.size / 4, 1));
      gst_buffer_unmap(gst_sample_get_buffer(sample.get()), &map);
      if (InputOfChroma(u / pairs, v / pairs) == input && shownHeight == height) return true;
    }
    return false;
  }
  // How often a picture's time stamp was not after the one before.
  int StampsBack() const { return stampsBack_; }

 private:
  Filter& capture_;
  ElementPtr pipeline_ = AdoptElement(gst_pipeline_new(nullptr));
  ElementPtr sink_ = MakeElement("appsink");
  bool linked_ = false;
  GstClockTime lastPts_ = GST_CLOCK_TIME_NONE;
  int stampsBack_ = 0;
};

TEST(V4L2Streaming, InputAndStandardChangesWhileStreamingRestartTheCapture) {
  StreamingMachine m;
  auto capture = m.Make<V4L2VideoCapture>(DeviceCategory::VideoCapture);
  auto crossbar = m.Make<V4L2Crossbar>(DeviceCategory::Crossbar);
  auto tuner = m.Make<V4L2Tuner>(DeviceCategory::TVTuner);
  ASSERT_TRUE(capture && crossbar && tuner);
  RunningCapture running(*capture);
  ASSERT_TRUE(running.Shows(kSaaTunerInput, 576));
  ASSERT_TRUE(m.io->Streaming(kStreamingNode));
  {
    // The fault worked around: asked directly, the driver refuses.
    QStringList refusals;
    V4L2Device direct(m.io, kStreamingNode, [&refusals](const QString& w) { refusals << w; });
    EXPECT_FALSE(direct.SetInput(kSaaSVideoInput));
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.front().contains("Device or resource busy")) << refusals.front().toStdString();
  }

  ASSERT_TRUE(crossbar->Route(0, kSaaSVideoInput)) << m.warnings.join('\n').toStdString();
  EXPECT_EQ(m.Node().input, uint32_t(kSaaSVideoInput));
  EXPECT_TRUE(running.Shows(kSaaSVideoInput, 576)) << "the new input's picture";
  // The input it is on already: nothing stops.
  const std::size_t made = m.SourcesMade();
  ASSERT_TRUE(crossbar->Route(0, kSaaSVideoInput));
  EXPECT_EQ(m.SourcesMade(), made);

  // A standard of the other line count, from the decoder and from the
  // tuner: the picture follows either.
  ASSERT_TRUE(capture->SetStandard(kNTSC_M)) << m.warnings.join('\n').toStdString();
  EXPECT_EQ(m.Node().standard, V4L2_STD_NTSC_M);
  EXPECT_TRUE(running.Shows(kSaaSVideoInput, 480));
  ASSERT_TRUE(tuner->SetStandard(kPAL_I));
  EXPECT_EQ(m.Node().standard, V4L2_STD_PAL_I);
  EXPECT_TRUE(running.Shows(kSaaSVideoInput, 576));
  ASSERT_TRUE(crossbar->Route(0, kSaaTunerInput));
  EXPECT_TRUE(running.Shows(kSaaTunerInput, 576)) << "streaming after each change";
  EXPECT_TRUE(m.io->Streaming(kStreamingNode));
  EXPECT_EQ(running.StampsBack(), 0) << "the time stamps go on across the restarts";
  EXPECT_TRUE(m.warnings.isEmpty()) << m.warnings.join('\n').toStdString();
}

// A refused change leaves the picture running (on the old input) and says why.
TEST(V4L2Streaming, ARefusedInputChangeWarnsAndThePictureGoesOn) {
  StreamingMachine m;
  auto capture = m.Make<V4L2VideoCapture>(DeviceCategory::VideoCapture);
  auto crossbar = m.Make<V4L2Crossbar>(DeviceCategory::Crossbar);
  RunningCapture running(*capture);
  ASSERT_TRUE(running.Shows(kSaaTunerInput, 576));
  m.Node().failing.insert(VIDIOC_S_INPUT);
  EXPECT_FALSE(crossbar->Route(0, kSaaSVideoInput));
  ASSERT_EQ(m.warnings.size(), 1);
  EXPECT_TRUE(m.warnings.front().contains("VIDIOC_S_INPUT")) << m.warnings.front().toStdString();
  EXPECT_TRUE(running.Shows(kSaaTunerInput, 576));
  EXPECT_TRUE(m.io->Streaming(kStreamingNode));
}

// A driver with a standard per input (vivid): the card keeps the standard
// it streams with, so the picture keeps its size.
TEST(V4L2Streaming, ADriversStandardPerInputDoesNotChangeThePicture) {
  StreamingMachine m;
  m.Node().standardPerInput = true;
  auto capture = m.Make<V4L2VideoCapture>(DeviceCategory::VideoCapture);
  auto crossbar = m.Make<V4L2Crossbar>(DeviceCategory::Crossbar);
  ASSERT_TRUE(capture->SetStandard(kNTSC_M));
  RunningCapture running(*capture);
  ASSERT_TRUE(running.Shows(kSaaTunerInput, 480));
  ASSERT_TRUE(crossbar->Route(0, kSaaSVideoInput));
  EXPECT_EQ(m.Node().standard, V4L2_STD_NTSC_M);
  EXPECT_TRUE(running.Shows(kSaaSVideoInput, 480));
  EXPECT_TRUE(m.warnings.isEmpty()) << m.warnings.join('\n').toStdString();
}

// The engine on the card: the user's S-Video choice while a recording runs
// switches the picture, and the recording goes on with it (as on the
// virtual card, whose inputs switch without stopping anything).
TEST(V4L2Streaming, TheEngineSwitchesInputWhileRecordingAndTheRecordingGoesOn) {
  StreamingMachine m;
  auto catalog = std::make_shared<FilterCatalog>();
  catalog->AddProvider(m.provider);
  catalog->AddProvider(std::make_shared<BuiltinFilterProvider>());
  ManualClock clock;
  TCaptureInfo engine(catalog, clock);
  std::vector<int> warnings;
  QStringList texts;
  engine.OnWarning = [&warnings](int number, int) { warnings.push_back(number); };
  engine.OnWarningText = [&texts](const QString& text) { texts << text; };
  QTemporaryDir folder;
  engine.ExternalTick = true;
  engine.Preview.HighQualityPreview = false;
  ASSERT_TRUE(engine.SelectDevices() && engine.StartPreview());
  // The window's branch is built anew with the recording: its slot of now.
  auto shownInput = [&engine] { return InputOfColour(MeanColour(engine.WindowFilter()->Slot()->Latest())); };
  ASSERT_TRUE(WaitForFrames(*engine.WindowFilter()->Slot(), 3));
  EXPECT_EQ(shownInput(), kSaaTunerInput);

  RecordingRequest recording;
  recording.Folder = folder.path();
  recording.CaptureWidth = 176;
  recording.CaptureHeight = 144;
  recording.AudioOption = int(AudioOption::NoAudio);
  recording.DateTimeFileName = false;
  recording.BaseFileName = QStringLiteral("inputs");
  ASSERT_TRUE(engine.StartCapture(recording));
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine.RecorderStats().videoFramesEncoded > 5; }, kEventWaitMs));

  ASSERT_TRUE(engine.SelectInputSource(kSVideoSource));
  EXPECT_EQ(m.Node().input, uint32_t(kSaaSVideoInput));
  EXPECT_EQ(engine.InputType, kVideoSVideo);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownInput() == kSaaSVideoInput; }, kEventWaitMs));
  const auto encoded = engine.RecorderStats().videoFramesEncoded;
  ASSERT_TRUE(QTest::qWaitFor([&] { return engine.RecorderStats().videoFramesEncoded > encoded + 40; },
                              kEventWaitMs))
      << "the recording takes the new input's pictures";
  EXPECT_TRUE(engine.Capturing);
  ASSERT_TRUE(engine.StopCapture());
  ASSERT_TRUE(WaitForFinishedRecordings(engine));
  const auto found = Discover(engine.OutputFileName);
  ASSERT_TRUE(found && found->video) << engine.OutputFileName.toStdString();
  EXPECT_GT(found->durationSeconds, 1.0) << "the 40 pictures after the switch are in it";
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(texts.isEmpty()) << texts.join('\n').toStdString();
  EXPECT_TRUE(m.warnings.isEmpty()) << m.warnings.join('\n').toStdString();
}

}  // namespace
}  // namespace orvel::test
