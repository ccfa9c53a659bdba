// The capture engine and the viewer on a real kernel driver: the kernel's
// virtual video driver vivid (one card: TV tuner input, two S-Video inputs,
// a radio receiver) with snd-aloop for sound, in the test guest that
// run-vivid-tests.sh boots. Not meant to run anywhere else: it fails on a
// machine without the vivid card.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gst/app/gstappsink.h>

#include <atomic>
#include <cmath>
#include <sys/resource.h>
#include <set>

#include "tests/engine/EngineFixture.h"
#include "tests/engine/RecordingProbe.h"
#include "tests/support/TestSupport.h"
#include "tests/v4l2vm/VividCard.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/tuning/EngineTunerAdapter.h"
#include "viewer/engine/devices/V4L2Capture.h"
#include "viewer/engine/devices/V4L2Controls.h"
#include "viewer/engine/devices/V4L2Provider.h"

namespace orvel::test {

using namespace orvel::viewer;
namespace {

const QString& kVideo = kVividVideo;

std::shared_ptr<V4L2Provider> Cards(QStringList* warnings) {
  V4L2Provider::Options options;
  options.warn = [warnings](const QString& w) { warnings->push_back(w); };
  return std::make_shared<V4L2Provider>(std::make_shared<SystemV4L2Io>(), options);
}

// The engine on a catalog of the machine's cards, then the virtual card.
struct VividEngine {
  VividEngine() {
    cards = Cards(&cardWarnings);
    catalog->AddProvider(cards);
    catalog->AddProvider(std::make_shared<VirtualCardProvider>(VirtualCardConfig{}, TestLandscape()));
    catalog->AddProvider(std::make_shared<BuiltinFilterProvider>());
    engine = std::make_unique<TCaptureInfo>(catalog, clock);
    engine->OnWarning = [this](int number, int) { warnings.push_back(number); };
    engine->OnWarningText = [this](const QString& text) { texts.push_back(text); };
    engine->Preview.HighQualityPreview = false;
    engine->Devices.VideoDeviceIndex = int(catalog->List(DeviceCategory::VideoCapture).indexOf(kVideo));
  }
  bool Start() { return engine->SelectDevices() && engine->StartPreview(); }
  FrameSlot& Slot() { return *engine->WindowFilter()->Slot(); }

  ManualClock clock;
  QStringList cardWarnings;
  std::shared_ptr<V4L2Provider> cards;
  std::shared_ptr<FilterCatalog> catalog = std::make_shared<FilterCatalog>();
  std::unique_ptr<TCaptureInfo> engine;
  std::vector<int> warnings;
  std::vector<QString> texts;
};

// One picture or stretch of sound pulled from a capture filter's own bin.
struct Grab {
  int width = 0;
  int height = 0;
  double chroma = 0;  // mean distance of U and V from grey
  int peak = 0;       // sound: largest sample
  double toneHz = 0;  // sound: from the zero crossings
};

// A sample level that is sound, not the silence of an idle loopback.
constexpr int kHeard = 4000;

std::optional<Grab> Pull(Filter& capture, bool sound) {
  ElementPtr pipeline = AdoptElement(gst_pipeline_new(nullptr));
  ElementPtr sink = MakeElement("appsink");
  gst_bin_add_many(GST_BIN(pipeline.get()), capture.Bin(), sink.get(), nullptr);
  Pin* pin = capture.PinByName(QStringLiteral("Capture"));
  PadPtr sinkPad(gst_element_get_static_pad(sink.get(), "sink"));
  std::optional<Grab> grab;
  if (pin && gst_pad_link(pin->Pad(), sinkPad.get()) == GST_PAD_LINK_OK &&
      gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
    // Sound: the buffer after the first one that hears the tone is full of it.
    int heard = 0;
    for (int i = 0; i < (sound ? 100 : 2) && heard < 2; ++i) {
      GstSample* raw = gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 20 * GST_SECOND);
      if (!raw) break;
      std::unique_ptr<GstSample, decltype(&gst_sample_unref)> sample(raw, gst_sample_unref);
      GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(raw), 0);
      GstMapInfo map;
      if (!gst_buffer_map(gst_sample_get_buffer(raw), &map, GST_MAP_READ)) break;
      Grab g;
      if (sound) {
        int rate = 0, channels = 0, crossings = 0;
        gst_structure_get_int(s, "rate", &rate);
        gst_structure_get_int(s, "channels", &channels);
        const auto* samples = reinterpret_cast<const int16_t*>(map.data);
        const gsize frames = map.size / 2 / gsize(std::max(channels, 1));
        for (gsize f = 0; f < frames; ++f) {
          const int v = samples[f * gsize(channels)];
          g.peak = std::max(g.peak, std::abs(v));
          if (f > 0 && (samples[(f - 1) * gsize(channels)] < 0) != (v < 0)) ++crossings;
        }
        if (frames > 0) g.toneHz = crossings / 2.0 * rate / double(frames);
      } else {
        gst_structure_get_int(s, "width", &g.width);
        gst_structure_get_int(s, "height", &g.height);
        double sum = 0;  // YUY2: Y0 U Y1 V
        for (gsize i = 0; i + 3 < map.size; i += 4)
          sum += std::abs(map.data[i + 1] - 128) + std::abs(map.data[i + 3] - 128);
        g.chroma = sum / double(std::max<gsize>(map.size / 4, 1)) / 2;
      }
      gst_buffer_unmap(gst_sample_get_buffer(raw), &map);
      grab = g;
      if (g.peak > kHeard) ++heard;
    }
  }
  if (!grab) {
    BusPtr bus(gst_element_get_bus(pipeline.get()));
    while (MessagePtr m{gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR)}) {
      GError* error = nullptr;
      gst_message_parse_error(m.get(), &error, nullptr);
      std::printf("capture error: %s\n", error ? error->message : "?");
      g_clear_error(&error);
    }
  }
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  if (pin) gst_pad_unlink(pin->Pad(), sinkPad.get());
  gst_bin_remove(GST_BIN(pipeline.get()), capture.Bin());
  return grab;
}

TEST(Vivid, DiscoveryFindsTheCardWithItsRadioAndTheEngineStartsOnIt) {
  VividEngine v;
  ASSERT_EQ(v.cards->Cards().size(), 1u) << v.cardWarnings.join('\n').toStdString();
  const V4L2CardInfo& card = v.cards->Cards().front();
  EXPECT_EQ(card.driver, QStringLiteral("vivid"));
  EXPECT_EQ(card.videoNode, QStringLiteral("/dev/video0"));
  EXPECT_EQ(card.radioNode, QStringLiteral("/dev/radio0"));
  EXPECT_TRUE(card.hasTuner);
  EXPECT_TRUE(card.analog);
  // Beside the virtual card, which stays available.
  EXPECT_EQ(v.catalog->List(DeviceCategory::VideoCapture),
            QStringList({kVideo, QStringLiteral("Philips 7134 Virtual Video Capture")}));
  ASSERT_TRUE(v.Start());
  EXPECT_TRUE(v.engine->Found().HasTuner);
  EXPECT_EQ(v.engine->Found().InputNames, QStringList({"Video Tuner", "Video SVideo", "Video SVideo"}));
  ASSERT_TRUE(WaitForFrames(v.Slot(), 10, 30000));
  EXPECT_TRUE(v.warnings.empty());
  EXPECT_TRUE(v.cardWarnings.isEmpty()) << v.cardWarnings.join('\n').toStdString();
}

TEST(Vivid, TunerLocksOnStationsAndReadsTheAFCOffThem) {
  VividEngine v;
  ASSERT_TRUE(v.Start());
  struct Case {
    int hz;
    bool locked;
    int afcSign;  // of the tuner status: 0 on the carrier
  };
  const Case cases[] = {{175250000, true, 0},  {175250000 + 500000, true, 1}, {175250000 - 500000, true, -1},
                        {178250000, false, 0}, {55250000, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    ASSERT_TRUE(v.engine->TuneFrequency(c.hz, TCaptureInfo::TunePause::No));
    EXPECT_EQ(v.engine->SignalLocked, c.locked);
    if (c.locked) {
      EXPECT_EQ((v.engine->TunerStatus > 0) - (v.engine->TunerStatus < 0), c.afcSign) << v.engine->TunerStatus;
    }
  }
}

TEST(Vivid, TableScanFindsTheStationsOnTableChannelsAndNoOthers) {
  VividEngine v;
  TChannelInfo store(v.clock, BuiltProgramFolder());
  EngineTunerAdapter adapter(*v.engine, nullptr);
  store.BindDevice(&adapter, &adapter);
  store.BindScanner(&adapter);
  ASSERT_TRUE(v.Start());
  v.engine->StopGraph();
  ASSERT_TRUE(store.LoadFrequencyTable(3));
  ASSERT_TRUE(store.TableScan(0));
  int found = 0, clean = 0;
  for (int n = 1; n <= kTVChannelCount; ++n) {
    const TChannelRecord& r = store.Antenna[n];
    if (r.DefaultFrequency <= 0) continue;
    const int64_t d = DistanceToStation(r.DefaultFrequency);
    SCOPED_TRACE(r.DefaultFrequency);
    if (d <= kCleanPictureHz) {
      EXPECT_EQ(r.Valid, 1);
      ++clean;
    }
    if (d > 1000000) {
      EXPECT_EQ(r.Valid, 0);
    }
    found += r.Valid;
  }
  EXPECT_GT(clean, 0) << "the table has channels on vivid's carriers";
  EXPECT_GE(found, clean);
}

TEST(Vivid, StandardsSetThePictureSizeAndSVideoRoutes) {
  QStringList warnings;
  auto cards = Cards(&warnings);
  auto capture = std::dynamic_pointer_cast<V4L2VideoCapture>(cards->Create(DeviceCategory::VideoCapture, 0));
  auto crossbar = std::dynamic_pointer_cast<V4L2Crossbar>(cards->Create(DeviceCategory::Crossbar, 0));
  ASSERT_TRUE(capture && crossbar);
  ASSERT_EQ(crossbar->PinInfo(PinDirection::Input, 1)->connectorType, kVideoSVideo);
  ASSERT_TRUE(crossbar->Route(0, 1));
  EXPECT_EQ(crossbar->RoutedTo(0), 1);
  const std::pair<long, int> standards[] = {{kPAL_B, 576}, {kNTSC_M, 480}, {kSECAM_L, 576}};
  for (const auto& [standard, height] : standards) {
    SCOPED_TRACE(standard);
    ASSERT_TRUE(capture->SetStandard(standard));
    const auto grab = Pull(*capture, false);
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->width, 720);
    EXPECT_EQ(grab->height, height);
  }
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST(Vivid, PictureControlsChangeTheCapturedPicture) {
  QStringList warnings;
  auto cards = Cards(&warnings);
  auto capture = std::dynamic_pointer_cast<V4L2VideoCapture>(cards->Create(DeviceCategory::VideoCapture, 0));
  auto crossbar = std::dynamic_pointer_cast<V4L2Crossbar>(cards->Create(DeviceCategory::Crossbar, 0));
  ASSERT_TRUE(crossbar->Route(0, 1));  // S-Video: colour bars whatever the tuner gets
  ASSERT_TRUE(capture->SetStandard(kPAL_B));
  const auto range = capture->Range(PictureProperty::Saturation);
  ASSERT_TRUE(range);
  ASSERT_TRUE(capture->SetValue(PictureProperty::Saturation, range->min));
  const auto grey = Pull(*capture, false);
  ASSERT_TRUE(capture->SetValue(PictureProperty::Saturation, range->max));
  const auto vivid = Pull(*capture, false);
  ASSERT_TRUE(grey && vivid);
  EXPECT_LT(grey->chroma, 3.0);
  EXPECT_GT(vivid->chroma, grey->chroma + 10.0);
  capture->SetValue(PictureProperty::Saturation, range->defaultValue);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST(Vivid, FMTunesThroughTheRadioNodeAndFindsStations) {
  QStringList warnings;
  auto cards = Cards(&warnings);
  auto tuner = std::dynamic_pointer_cast<V4L2Tuner>(cards->Create(DeviceCategory::TVTuner, 0));
  ASSERT_TRUE(tuner);
  EXPECT_EQ(tuner->AvailableModes(), kTunerModeTV | kTunerModeFM);
  ASSERT_TRUE(tuner->SetMode(kTunerModeFM));
  const auto band = tuner->ModeCapabilities(kTunerModeFM);
  ASSERT_TRUE(band);
  EXPECT_LE(band->minFrequency, 87500000);
  EXPECT_EQ(band->maxFrequency, 108000000);
  // A sweep in 0.5 MHz steps finds the stations at every whole MHz.
  std::set<int> stations;
  for (int hz = 88000000; hz <= 92000000; hz += 500000) {
    ASSERT_TRUE(tuner->SetFrequency(hz, kTuneExact)) << hz;
    EXPECT_EQ(tuner->Frequency(), hz);
    if (tuner->Status()->signalStrength > 50) stations.insert(hz);
  }
  EXPECT_EQ(stations, (std::set<int>{88000000, 89000000, 90000000, 91000000, 92000000}));
  ASSERT_TRUE(tuner->SetMode(kTunerModeTV));
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// The time stamps of the pictures passing a pad while it is watched: the
// span from the first to the end of the last (each lasting one picture at
// the given rate).
class PictureSpan {
 public:
  PictureSpan(GstPad* pad, double rate) : pad_(Ref(pad)), frameNs_(std::int64_t(double(GST_SECOND) / rate)) {
    probe_ = gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &PictureSpan::Passed, this, nullptr);
  }
  ~PictureSpan() { Stop(); }
  void Stop() {
    if (probe_) gst_pad_remove_probe(pad_.get(), probe_);
    probe_ = 0;
  }
  double Seconds() const {
    const std::int64_t first = first_, last = last_;
    return first < 0 ? 0 : double(last - first + frameNs_) / double(GST_SECOND);
  }
  int Pictures() const { return pictures_; }

 private:
  static GstPadProbeReturn Passed(GstPad*, GstPadProbeInfo* info, gpointer self) {
    auto* span = static_cast<PictureSpan*>(self);
    const GstClockTime pts = GST_BUFFER_PTS(gst_pad_probe_info_get_buffer(info));
    if (!GST_CLOCK_TIME_IS_VALID(pts)) return GST_PAD_PROBE_OK;
    if (span->first_ < 0) span->first_ = std::int64_t(pts);
    span->last_ = std::int64_t(pts);
    ++span->pictures_;
    return GST_PAD_PROBE_OK;
  }
  PadPtr pad_;
  std::int64_t frameNs_;
  gulong probe_ = 0;
  std::atomic<std::int64_t> first_{-1}, last_{-1};
  std::atomic<int> pictures_{0};
};

TEST(Vivid, ATenSecondRecordingPlaysForTenSeconds) {
  QTemporaryDir dir;
  VividEngine v;
  v.engine->ExternalTick = true;
  ASSERT_TRUE(v.Start());
  ASSERT_TRUE(v.engine->TuneChannelFrequency(175250000));
  TCaptureInfo& e = *v.engine;
  // Emulation encodes slowly: a picture small enough to keep up, so that
  // what is measured is the time stamps, not the emulator's speed.
  RecordingRequest recording;
  recording.Folder = dir.path();
  recording.CaptureWidth = 176;
  recording.CaptureHeight = 144;
  recording.AudioOption = 2;     // vivid has no sound of its own
  recording.DateTimeFileName = false;
  recording.BaseFileName = QStringLiteral("vivid");
  QElapsedTimer wall;
  wall.start();
  ASSERT_TRUE(e.StartCapture(recording));
  auto* capture = dynamic_cast<StreamFormatControl*>(e.VideoCapture());
  ASSERT_TRUE(capture && e.Found().CapturePin);
  const MediaType format = capture->Format();
  // What the card delivered to the recording, by its own time stamps.
  PictureSpan delivered(e.Found().CapturePin->Pad(), double(format.fpsNum) / double(format.fpsDen));
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.RecorderStats().videoFramesEncoded > 0; }, 30000));
  QElapsedTimer timer;
  timer.start();
  for (int second = 1; second <= 10; ++second) {
    const qint64 wait = second * 1000 - timer.elapsed();
    if (wait > 0) QTest::qWait(int(wait));
    v.clock.advance(1000);
    e.CaptureTick();
  }
  delivered.Stop();
  e.StopCapture();
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.FinishingRecordingCount() == 0; }, 15000));
  const double ran = double(wall.elapsed()) / 1000.0;
  const auto found = Discover(e.OutputFileName);
  ASSERT_TRUE(found) << e.OutputFileName.toStdString();
  ASSERT_TRUE(found->video);
  // The file lasts as long as the card's pictures say, whatever the
  // emulation's speed (vivid stamps its pictures by their count, and a slow
  // emulation makes fewer than its rate); a few pictures at either end pass
  // before the probe is set and while the recording stops. It never lasts
  // longer than the recording ran.
  constexpr double kEndsSeconds = 0.75;
  EXPECT_GT(found->durationSeconds, 4.0);
  EXPECT_NEAR(found->durationSeconds, delivered.Seconds(), kEndsSeconds)
      << delivered.Pictures() << " pictures delivered, " << e.RecorderStats().videoFramesEncoded << " encoded";
  EXPECT_LT(found->durationSeconds, ran + 0.1) << "the recording ran " << ran << " s";
  std::printf("recording: %.2f s, card's pictures %.2f s (%d), %d video frames encoded, ran %.2f s\n",
              found->durationSeconds, delivered.Seconds(), delivered.Pictures(),
              int(e.RecorderStats().videoFramesEncoded), ran);
}

TEST(Vivid, ToneIntoTheLoopbackReachesTheCardsSoundInput) {
  QStringList warnings;
  auto cards = Cards(&warnings);
  const QStringList sounds = cards->List(DeviceCategory::AudioCapture);
  const int capture = int(sounds.indexOf(QRegularExpression(QStringLiteral("^Loopback \\(hw:\\d+,0\\)$"))));
  ASSERT_GE(capture, 0) << sounds.join('|').toStdString();
  const QString card = sounds[capture].section(QLatin1Char(':'), 1).section(QLatin1Char(','), 0, 0);
  // What is played into the loopback's device 1 is captured on its device 0.
  GError* error = nullptr;
  const QByteArray line = "audiotestsrc is-live=true freq=1000 volume=0.5 ! audio/x-raw,rate=48000,channels=2 ! "
                          "alsasink device=hw:" + card.toLatin1() + ",1";
  ElementPtr player = AdoptElement(gst_parse_launch(line.constData(), &error));
  ASSERT_TRUE(player) << (error ? error->message : "");
  gst_element_set_state(player.get(), GST_STATE_PLAYING);
  ASSERT_NE(gst_element_get_state(player.get(), nullptr, nullptr, 20 * GST_SECOND), GST_STATE_CHANGE_FAILURE);
  auto input = cards->Create(DeviceCategory::AudioCapture, capture);
  const auto grab = Pull(*input, true);
  gst_element_set_state(player.get(), GST_STATE_NULL);
  ASSERT_TRUE(grab);
  EXPECT_GT(grab->peak, kHeard);
  EXPECT_NEAR(grab->toneHz, 1000.0, 50.0);
}

TEST(Vivid, AnInjectedStreamingErrorWarnsAndTheEngineGoesOn) {
  VividEngine v;
  ASSERT_TRUE(v.Start());
  ASSERT_TRUE(WaitForFrames(v.Slot(), 5, 30000));
  V4L2Device control(std::make_shared<SystemV4L2Io>(), QStringLiteral("/dev/video0"), {});
  ASSERT_TRUE(control.SetControl(kStreamOnError, 1));
  EXPECT_FALSE(v.engine->RestartDevices());
  ASSERT_FALSE(v.texts.empty()) << "the refused start is reported";
  std::printf("warning: %s\n", qPrintable(v.texts.back()));
  // The injection hits one start only: the next one runs again.
  ASSERT_TRUE(v.engine->RestartDevices());
  EXPECT_TRUE(WaitForFrames(v.Slot(), 5, 30000));
}

// ---------------------------------------------------------------- benchmark
// Run by hand: V4L2VM_GTEST_ARGS=--gtest_also_run_disabled_tests
// tests/v4l2vm/run-vivid-tests.sh build-test 'VividBenchmark.*'. Its figures
// stand beside a bare gst-launch pipeline with the same caps, measured in the
// same guest.

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Mean colourfulness of a picture (largest minus smallest of R, G, B):
// vivid's colour bars on a station, near zero in its "color kill" band.
double Colourfulness(const QImage& image) {
  qint64 sum = 0, n = 0;
  for (int y = 0; y < image.height(); y += 8)
    for (int x = 0; x < image.width(); x += 8) {
      const QRgb p = image.pixel(x, y);
      sum += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
      ++n;
    }
  return n ? double(sum) / double(n) : 0;
}

// The times (wall clock) of the slot's first frame from now on, whatever it
// shows, and of its first frame whose colourfulness is on the asked side of
// the threshold; -1 for what did not come in time.
struct FrameTimes {
  qint64 anyFrame = -1;
  qint64 picture = -1;
};

FrameTimes WaitForPicture(FrameSlot& slot, bool colourful, const QElapsedTimer& since, int timeoutMs) {
  constexpr double kColourful = 30;
  std::uint64_t seen = slot.Stats().frames;
  FrameTimes times;
  (void)QTest::qWaitFor(
      [&] {
        const std::uint64_t now = slot.Stats().frames;
        if (now == seen) return false;
        seen = now;
        if (times.anyFrame < 0) times.anyFrame = since.elapsed();
        if ((Colourfulness(slot.Latest()) > kColourful) != colourful) return false;
        times.picture = since.elapsed();
        return true;
      },
      timeoutMs);
  return times;
}

// CPU per frame of a pipeline as gst-launch-1.0 would run it (the same
// description, parsed in this process): vivid's capture with the engine's
// caps, through the given elements into a fake sink. Timed like the engine,
// over frames reaching the sink once it runs, so that neither start-up
// counts; -1 when it failed.
double PipelinePerFrame(int frames, const QString& elements) {
  const QString description =
      QStringLiteral("v4l2src device=/dev/video0 ! video/x-raw,format=YUY2,width=720,height=576,framerate=25/1 ! ") +
      elements + QStringLiteral(" fakesink name=sink");
  GError* error = nullptr;
  ElementPtr pipeline = AdoptElement(gst_parse_launch(description.toUtf8().constData(), &error));
  g_clear_error(&error);
  if (!pipeline) return -1;
  ElementPtr sink = AdoptElement(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
  PadPtr pad(gst_element_get_static_pad(sink.get(), "sink"));
  std::atomic<int> arrived{0};
  gst_pad_add_probe(
      pad.get(), GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo*, gpointer count) {
        ++*static_cast<std::atomic<int>*>(count);
        return GST_PAD_PROBE_OK;
      },
      &arrived, nullptr);
  double perFrame = -1;
  constexpr int kWarmUpFrames = 10;
  if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE &&
      QTest::qWaitFor([&] { return arrived >= kWarmUpFrames; }, 30000)) {
    const int from = arrived;
    const double before = CpuSeconds(RUSAGE_SELF);
    if (QTest::qWaitFor([&] { return arrived >= from + frames; }, 120000))
      perFrame = (CpuSeconds(RUSAGE_SELF) - before) / (arrived - from);
  }
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  return perFrame;
}

// Tune to first frame: from vivid's colourless band half a megahertz off a
// station to the station, timed to the first frame in colour (the first
// frame after the call may still show the old tuning). CPU per frame: the
// engine's live 720x576 picture against the gst-launch pipeline of vivid's
// capture into a fake sink, bare and through the engine's picture elements.
TEST(VividBenchmark, DISABLED_TuneToFirstFrameAndCpuPerLiveFrame) {
  constexpr int kFrames = 250;
  // The capture alone, and the capture with the elements of the engine's
  // picture branch (deinterlacer, converter to the window's pixels).
  const double bare = PipelinePerFrame(kFrames, QString());
  const double sameElements =
      PipelinePerFrame(kFrames, QStringLiteral("deinterlace ! queue ! videoconvert ! video/x-raw,format=BGRx !"));
  ASSERT_GT(bare, 0);
  ASSERT_GT(sameElements, 0);

  VividEngine v;
  v.engine->Preview.HighQualityPreview = true;  // the full 720x576 picture
  ASSERT_TRUE(v.Start());
  ASSERT_TRUE(WaitForFrames(v.Slot(), 10, 30000));
  constexpr int kColourKillOffsetHz = 500000;
  const int stations[] = {175250000, 181250000, 187250000, 193250000, 199250000};
  double anyFrameMs = 0, stationFrameMs = 0;
  for (int hz : stations) {
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(v.engine->TuneFrequency(hz + kColourKillOffsetHz, TCaptureInfo::TunePause::No));
    ASSERT_GE(WaitForPicture(v.Slot(), false, clock, 30000).picture, 0) << "no colourless picture off the station";
    clock.restart();
    ASSERT_TRUE(v.engine->TuneFrequency(hz, TCaptureInfo::TunePause::No));
    const FrameTimes times = WaitForPicture(v.Slot(), true, clock, 30000);
    ASSERT_GE(times.picture, 0) << "no colour picture on the station";
    anyFrameMs += double(times.anyFrame);
    stationFrameMs += double(times.picture);
  }

  const double before = CpuSeconds(RUSAGE_SELF);
  QElapsedTimer wall;
  wall.start();
  ASSERT_TRUE(WaitForFrames(v.Slot(), kFrames, 120000));
  const double perFrame = (CpuSeconds(RUSAGE_SELF) - before) / kFrames;
  const double n = double(std::size(stations));
  std::printf("tune to the station's first colour frame: %.0f ms; to the first frame after the call, "
              "either tuning: %.0f ms (means of %zu stations)\n",
              stationFrameMs / n, anyFrameMs / n, std::size(stations));
  std::printf("CPU per live 720x576 frame: %.2f ms (%.1f frames/s); gst-launch v4l2src ! fakesink: %.2f ms "
              "(ratio %.1f); v4l2src ! deinterlace ! queue ! videoconvert ! BGRx ! fakesink: %.2f ms (ratio %.2f)\n",
              perFrame * 1000, kFrames * 1000.0 / double(wall.elapsed()), bare * 1000, perFrame / bare,
              sameElements * 1000, perFrame / sameElements);
}

}  // namespace
}  // namespace orvel::test
