// A V4L2 card whose capture node delivers MPEG elementary streams (a card
// with a hardware encoder, whatever its name): against the fake kernel, its
// capture device offers the MPEG kinds at the sizes its driver makes, with
// its sound as a third output, and the engine builds the encoder graphs on it.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/engine/FakeV4L2.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/devices/V4L2Capture.h"
#include "viewer/engine/devices/V4L2Provider.h"
#include "viewer/engine/graph/BuiltinFilterProvider.h"
#include "viewer/engine/graph/StreamMuxFilter.h"

namespace orvel::test {
namespace {

const QString kParent = QStringLiteral("pci0000:00/0000:00:1e.0/0000:05:00.0");
const QString kCard = QStringLiteral("MPEG encoder card [go7007]");

// A tuner card with an encoder chip: MPEG-2 and MPEG-1 only, no raw pictures.
struct EncoderMachine {
  EncoderMachine() {
    FakeNode node = Saa7134Video();
    node.driver = "go7007";
    node.card = "MPEG encoder card";
    node.formats = {V4L2_PIX_FMT_MPEG2, V4L2_PIX_FMT_MPEG1};
    io->nodes[QStringLiteral("/dev/video0")] = node;
    sysfs.AddNode(QStringLiteral("video0"), kParent);
    sysfs.AddSound(0, QStringLiteral("go7007"), kParent, {0});
    V4L2Provider::Options options;
    options.sysRoot = sysfs.Root();
    provider = std::make_shared<V4L2Provider>(io, options);
    catalog->AddProvider(provider);
    catalog->AddProvider(std::make_shared<BuiltinFilterProvider>());
  }
  std::shared_ptr<FakeV4L2Io> io = std::make_shared<FakeV4L2Io>();
  FakeSysfs sysfs;
  std::shared_ptr<V4L2Provider> provider;
  std::shared_ptr<FilterCatalog> catalog = std::make_shared<FilterCatalog>();
};

TEST(EncoderCardV4L2, TheCaptureDeviceOffersTheMpegKindsTheDriverMakes) {
  EncoderMachine m;
  auto capture = std::dynamic_pointer_cast<V4L2VideoCapture>(m.provider->Create(DeviceCategory::VideoCapture, 0));
  ASSERT_TRUE(capture);
  ASSERT_EQ(capture->Pins().size(), 5u);  // two analog inputs, Capture, Preview, Audio
  EXPECT_EQ(capture->PinByName(QStringLiteral("Capture"))->Major(), MediaMajor::Mpeg);
  EXPECT_EQ(capture->PinByName(QStringLiteral("Preview"))->Major(), MediaMajor::Mpeg);
  EXPECT_EQ(capture->PinByName(QStringLiteral("Audio"))->Major(), MediaMajor::Audio);
  QStringList offered;
  for (const MediaType& t : capture->Capabilities())
    offered << QStringLiteral("%1 %2x%3").arg(t.subtype).arg(t.width).arg(t.height);
  // The fake driver scales down to a quarter: 160 x 120 is not made.
  EXPECT_TRUE(offered.contains(QStringLiteral("MPEG2 720x576")));
  EXPECT_TRUE(offered.contains(QStringLiteral("MPEG1 352x288")));
  EXPECT_FALSE(offered.contains(QStringLiteral("MPEG2 160x120")));
  EXPECT_EQ(capture->Format().subtype, QStringLiteral("MPEG2"));
  MediaType vcd = capture->Format();
  vcd.subtype = QStringLiteral("MPEG1");
  vcd.width = 352;
  vcd.height = 288;
  EXPECT_TRUE(capture->SetFormat(vcd));
  EXPECT_EQ(capture->Format().subtype, QStringLiteral("MPEG1"));
  // The sound output takes the one format it offers, and leaves the pictures' format alone.
  Pin& sound = *capture->PinByName(QStringLiteral("Audio"));
  const std::vector<MediaType> soundTypes = capture->MediaTypesOf(sound);
  ASSERT_EQ(soundTypes.size(), 1u);
  EXPECT_EQ(soundTypes.front().Name(), QStringLiteral("Audio PCM 48000 Hz 2 ch"));
  EXPECT_TRUE(capture->SetFormat(sound, soundTypes.front()));
  EXPECT_EQ(capture->Format().subtype, QStringLiteral("MPEG1"));
}

TEST(EncoderCardV4L2, TheEngineBuildsTheEncoderGraphsOnIt) {
  EncoderMachine m;
  ManualClock clock;
  TCaptureInfo engine(m.catalog, clock);
  QTemporaryDir folder;
  engine.Preview.HighQualityPreview = false;
  ASSERT_TRUE(engine.SelectDevices());
  EXPECT_NE(engine.Card().family, CardFamilyCode::WisEncoder);  // not by its name
  EXPECT_TRUE(engine.UsesEncoderGraphs());
  EXPECT_EQ(engine.AudioCapture(), nullptr);  // its sound is the capture device's own
  ASSERT_TRUE(engine.BuildEncoderPreview());
  Filter* decoder = engine.EncoderBuilder().VideoDecoder();
  ASSERT_NE(decoder, nullptr);
  Pin* preview = engine.Graph().FindPin(engine.VideoCapture(), PinDirection::Output, PinCategory::Preview, 0);
  ASSERT_TRUE(preview->IsConnected());
  EXPECT_EQ(&preview->Peer()->Owner(), decoder);
  EXPECT_NE(engine.Found().LiveAudioPin, nullptr);

  RecordingRequest recording;
  recording.Folder = folder.path();
  recording.CaptureFormat = 7;  // DVD (PAL)
  recording.CaptureWidth = 720;
  recording.CaptureHeight = 576;
  recording.DateTimeFileName = false;
  m.io->ClearCalls();
  ASSERT_TRUE(engine.BuildEncoderRecording(recording));
  auto* capture = dynamic_cast<V4L2VideoCapture*>(engine.VideoCapture());
  EXPECT_EQ(capture->Format().subtype, QStringLiteral("MPEG2"));
  EXPECT_EQ(capture->Format().width, 720);
  auto* mux = dynamic_cast<StreamMuxFilter*>(engine.EncoderBuilder().Multiplexer());
  ASSERT_NE(mux, nullptr);
  EXPECT_EQ(&engine.Found().CapturePin->Peer()->Owner(), mux);
  EXPECT_TRUE(mux->PinByName(QStringLiteral("Audio"))->IsConnected());
  EXPECT_TRUE(QFileInfo::exists(engine.OutputFileName));
  EXPECT_TRUE(engine.OutputFileName.endsWith(QStringLiteral(".mpg")));
}

}  // namespace
}  // namespace orvel::test
