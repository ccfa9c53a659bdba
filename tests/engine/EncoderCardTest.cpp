// Cards with a hardware MPEG encoder, on the virtual card of that family:
// the live picture decodes the card's stream, a recording in each container
// carries the card's own video packets unchanged and plays for as long as
// it ran, time shifting is refused, snapshots come through the picture
// file, and every missing filter gives its warning.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <mutex>
#include <string>

#include "tests/engine/EngineFixture.h"
#include "tests/engine/RecordingProbe.h"
#include "viewer/engine/devices/VirtualEncoderCapture.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"

namespace orvel::test {
namespace {

// Kanal Tervo (red): the band of these cards starts at 55.25 MHz.
constexpr int kStation = 62250000;

// Hides some of our own filters, as on a system where they are not installed.
class FiltersWithout : public DeviceProvider {
 public:
  explicit FiltersWithout(QStringList missing) : missing_(std::move(missing)) {}
  QStringList List(DeviceCategory category) const override {
    QStringList names;
    for (const QString& name : all_.List(category))
      if (!missing_.contains(name)) names << name;
    return names;
  }
  std::shared_ptr<Filter> Create(DeviceCategory category, int index) override {
    const QStringList names = List(category);
    if (index < 0 || index >= names.size()) return nullptr;
    return all_.Create(category, int(all_.List(category).indexOf(names[index])));
  }

 private:
  mutable BuiltinFilterProvider all_;
  QStringList missing_;
};

// The encoder card's engine with a folder for recordings and the snapshot
// file; the card's compressed stream is collected as it leaves the capture pin.
struct EncoderCard {
  explicit EncoderCard(QStringList missingFilters = {}) {
    auto provider = std::make_shared<VirtualCardProvider>(VirtualEncoderCardConfig(), TestLandscape());
    catalog = std::make_shared<FilterCatalog>();
    catalog->AddProvider(provider);
    catalog->AddProvider(std::make_shared<FiltersWithout>(std::move(missingFilters)));
    engine = std::make_unique<TCaptureInfo>(catalog, clock);
    engine->Preview.HighQualityPreview = false;
    engine->OnWarning = [this](int number, int) { warnings.push_back(number); };
    engine->OnWarningText = [this](const QString& text) { texts.push_back(text); };
    recording.Folder = engine->ProgramFolder = folder.path();
    engine->ExternalTick = true;
  }
  ~EncoderCard() {
    if (probe_) gst_pad_remove_probe(probePad_, probe_);
    engine.reset();
  }
  bool Start() { return engine->SelectDevices() && engine->StartPreview() && engine->TuneChannelFrequency(kStation); }

  // From now on every compressed picture on the card's capture pin is kept.
  void CollectStream() {
    probePad_ = engine->Found().CapturePin->Pad();
    probe_ = gst_pad_add_probe(probePad_, GST_PAD_PROBE_TYPE_BUFFER, &EncoderCard::Keep, this, nullptr);
  }
  static GstPadProbeReturn Keep(GstPad*, GstPadProbeInfo* info, gpointer self) {
    auto* card = static_cast<EncoderCard*>(self);
    GstMapInfo map;
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      std::lock_guard lock(card->mutex);
      card->starts.push_back({card->stream.size(), GST_BUFFER_PTS(buffer)});
      card->stream.append(reinterpret_cast<const char*>(map.data), map.size);
      ++card->pictures;
      gst_buffer_unmap(buffer, &map);
    }
    return GST_PAD_PROBE_OK;
  }
  std::string Collected() {
    std::lock_guard lock(mutex);
    return stream;
  }
  void ForgetCollected() {
    std::lock_guard lock(mutex);
    stream.clear();
    starts.clear();
    pictures = 0;
  }
  // The time the card's pictures in bytes [from, to) of its stream span,
  // one picture's time included; negative when the range does not begin
  // and end with whole pictures.
  double SecondsSpanned(std::size_t from, std::size_t to) {
    std::lock_guard lock(mutex);
    std::optional<GstClockTime> first, last;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      if (starts[i].first == from) first = starts[i].second;
      const std::size_t end = i + 1 < starts.size() ? starts[i + 1].first : stream.size();
      if (end == to) last = starts[i].second;
    }
    if (!first || !last) return -1;
    return double(*last - *first) / GST_SECOND + 1.0 / 25;
  }

  QTemporaryDir folder;
  ManualClock clock;
  std::shared_ptr<FilterCatalog> catalog;
  RecordingRequest recording;
  std::unique_ptr<TCaptureInfo> engine;
  std::vector<int> warnings;
  std::vector<QString> texts;
  std::mutex mutex;
  std::string stream;
  std::vector<std::pair<std::size_t, GstClockTime>> starts;  // each picture's place and time
  int pictures = 0;
  GstPad* probePad_ = nullptr;
  gulong probe_ = 0;
};

// The video stream of a file as a player's demuxer hands it out, joined.
struct FileVideo {
  std::string codec;
  std::string container;
  std::uint32_t tag = 0;
  std::string bytes;
  int packets = 0;
  double seconds = 0;  // from the first picture's time to the end of the last
};

std::optional<FileVideo> ReadVideo(const QString& path) {
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path.toLocal8Bit().constData(), nullptr, nullptr) < 0) return std::nullopt;
  FileVideo video;
  const int index = avformat_find_stream_info(context, nullptr) >= 0
                        ? av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                        : -1;
  if (index >= 0) {
    video.codec = avcodec_get_name(context->streams[index]->codecpar->codec_id);
    video.tag = context->streams[index]->codecpar->codec_tag;
    video.container = context->iformat->name;
    const AVStream* stream = context->streams[index];
    std::int64_t first = AV_NOPTS_VALUE, last = AV_NOPTS_VALUE;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
      if (packet->stream_index == index) {
        video.bytes.append(reinterpret_cast<const char*>(packet->data), std::size_t(packet->size));
        ++video.packets;
        if (packet->pts != AV_NOPTS_VALUE) {
          if (first == AV_NOPTS_VALUE || packet->pts < first) first = packet->pts;
          if (last == AV_NOPTS_VALUE || packet->pts > last) last = packet->pts;
        }
      }
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (first != AV_NOPTS_VALUE)
      video.seconds = double(last - first) * av_q2d(stream->time_base) + 1.0 / av_q2d(stream->avg_frame_rate);
  }
  avformat_close_input(&context);
  if (index < 0) return std::nullopt;
  return video;
}

// ---------------------------------------------------------------- live picture

TEST(EncoderCard, IsIdentifiedAndItsLivePictureDecodesTheCardsStream) {
  EncoderCard t;
  ASSERT_TRUE(t.engine->SelectDevices());
  ASSERT_TRUE(t.engine->StartPreview()) << t.warnings.size() << " " << t.texts.size() << " "
                                        << (t.texts.empty() ? std::string() : t.texts.front().toStdString());
  ASSERT_TRUE(t.engine->TuneChannelFrequency(kStation));
  EXPECT_EQ(t.engine->Card().family, CardFamilyCode::WisEncoder);
  ASSERT_NE(t.engine->EncoderBuilder().VideoDecoder(), nullptr);
  EXPECT_EQ(t.engine->EncoderBuilder().VideoDecoder()->Name(), QStringLiteral("MPEGVideoDecoder"));
  auto* card = dynamic_cast<VirtualEncoderCapture*>(t.engine->VideoCapture());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Format().subtype, QStringLiteral("MPEG2"));
  FrameSlot& slot = *t.engine->WindowFilter()->Slot();
  ASSERT_TRUE(WaitForFrames(slot, 10));
  EXPECT_GT(card->PicturesEncoded(), 0);
  EXPECT_EQ(slot.Latest().size(), QSize(320, 240));  // the small picture of a 525-line start
  // The tuned station's picture comes, not the snow between stations.
  const QColor station(0xa8, 0x20, 0x20);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ColourDistance(MeanColour(slot.Latest()), station) < 90; },
                              test::kEventWaitMs))
      << "mean colour " << MeanColour(slot.Latest()).name().toStdString();
  EXPECT_TRUE(t.engine->Found().HasAudioPin);
  EXPECT_NE(t.engine->Found().LiveAudioPin, nullptr);
  EXPECT_EQ(t.engine->Found().TVMinFrequency, 55250000);
  EXPECT_TRUE(t.warnings.empty());
  EXPECT_TRUE(t.texts.empty());
}

TEST(EncoderCard, ASizeTheCardDoesNotOfferLeavesItsFormat) {
  EncoderCard t;
  ASSERT_TRUE(t.Start());
  t.engine->StopGraph();
  auto* card = dynamic_cast<VirtualEncoderCapture*>(t.engine->VideoCapture());
  const MediaType before = card->Format();
  EXPECT_FALSE(t.engine->SetEncoderFormat(1, 123, 45));
  EXPECT_EQ(card->Format().width, before.width);
  EXPECT_EQ(card->Format().height, before.height);
  EXPECT_TRUE(t.engine->SetEncoderFormat(0, 352, 288));
  EXPECT_EQ(card->Format().subtype, QStringLiteral("MPEG1"));
}

TEST(EncoderCard, TimeShiftingIsRefused) {
  EncoderCard t;
  ASSERT_TRUE(t.Start());
  EXPECT_FALSE(t.engine->StartTimeShift(t.recording));
  EXPECT_FALSE(t.engine->TimeShifting);
  EXPECT_FALSE(t.engine->Capturing);
  EXPECT_FALSE(QFile::exists(t.folder.filePath(QStringLiteral("ts0.mpv"))));
}

// ---------------------------------------------------------------- recordings

struct RecordingCase {
  const char* name;
  int captureFormat;
  int width, height;
  int mpeg4Codec;
  const char* extension;
  const char* container;  // libavformat's demuxer
  const char* codec;
  std::uint32_t tag;      // 0: any
  const char* gstAudio;   // start of the sound's caps
};

constexpr RecordingCase kRecordings[] = {
    {"Mpeg1", 0, 352, 288, 2, "mpg", "mpeg", "mpeg1video", 0, "audio/mpeg"},
    {"Mpeg2", 1, 640, 480, 2, "mpg", "mpeg", "mpeg2video", 0, "audio/mpeg"},
    {"Mpeg4Microsoft", 2, 352, 288, 2, "avi", "avi", "mpeg4", MKTAG('M', 'P', '4', 'S'), "audio/x-raw"},
    {"AviDivx", 3, 320, 240, 0, "avi", "avi", "mpeg4", MKTAG('D', 'X', '5', '0'), "audio/x-raw"},
    {"VideoCD", 5, 352, 288, 2, "mpg", "mpeg", "mpeg1video", 0, "audio/mpeg"},
    {"Dvd", 7, 720, 576, 2, "mpg", "mpeg", "mpeg2video", 0, "audio/mpeg"},
    {"SuperVideoCD", 9, 480, 576, 2, "mpg", "mpeg", "mpeg2video", 0, "audio/mpeg"},
};

class EncoderCardRecording : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(EncoderCardRecording, CarriesTheCardsStreamUnchangedAndPlaysAsLongAsItRan) {
  const RecordingCase& c = GetParam();
  EncoderCard t;
  t.recording.Mpeg4Codec = t.engine->Preview.Mpeg4Codec = c.mpeg4Codec;
  ASSERT_TRUE(t.Start());
  t.CollectStream();
  RecordingRequest& r = t.recording;
  r.CaptureFormat = c.captureFormat;
  r.CaptureWidth = c.width;
  r.CaptureHeight = c.height;
  r.AudioSampleRate = 44100;
  r.DateTimeFileName = false;
  t.ForgetCollected();
  // The recording runs at least from the start's return to the stop's call,
  // at most from the start's call to the stop's return.
  QElapsedTimer outer;
  outer.start();
  ASSERT_TRUE(t.engine->StartCapture(t.recording));
  const double started = outer.elapsed() / 1000.0;
  QTest::qWait(1500);
  const double stopping = outer.elapsed() / 1000.0;
  ASSERT_TRUE(t.engine->StopCapture());
  const double shortest = stopping - started, longest = outer.elapsed() / 1000.0;
  EXPECT_TRUE(t.engine->ResumePreview());
  EXPECT_TRUE(t.warnings.empty()) << t.warnings.front();

  const QString file = t.engine->OutputFileName;
  EXPECT_TRUE(file.endsWith(QLatin1Char('.') + QLatin1String(c.extension))) << file.toStdString();
  const std::optional<FileVideo> video = ReadVideo(file);
  ASSERT_TRUE(video);
  EXPECT_EQ(video->container.substr(0, std::strlen(c.container)), c.container);
  EXPECT_EQ(video->codec, c.codec);
  if (c.tag) {
    EXPECT_EQ(video->tag, c.tag);
  }
  // The card's own pictures, byte for byte and in one run: what the file
  // holds is a stretch of what left the card's capture pin (the last of the
  // live picture's stream may still pass the pin after the collection
  // starts, and the card goes on after the multiplexer finished).
  const std::string card = t.Collected();
  ASSERT_GT(video->bytes.size(), 1000u);
  ASSERT_LE(video->bytes.size(), card.size());
  const std::size_t at = card.find(video->bytes);
  ASSERT_NE(at, std::string::npos) << "the file's " << video->bytes.size() << " bytes of video are not the card's "
                                   << card.size() << " bytes";
  const double spanned = t.SecondsSpanned(at, at + video->bytes.size());
  ASSERT_GT(spanned, 0) << "the file does not hold whole pictures of the card";
  // It plays, with sound, for about as long as it ran (the card needs a
  // moment to start; the end may lose what came after the stop).
  const std::optional<Discovered> played = Discover(file);
  ASSERT_TRUE(played);
  ASSERT_TRUE(played->video);
  EXPECT_EQ(played->video->width, c.width);
  EXPECT_EQ(played->video->height, c.height);
  ASSERT_TRUE(played->audio);
  EXPECT_EQ(played->audio->caps.rfind(c.gstAudio, 0), 0u) << played->audio->caps;
  // As long as the card's pictures in it span (a chip that falls behind
  // drops pictures, the time goes on), and about as long as it ran.
  EXPECT_NEAR(video->seconds, spanned, 0.05);
  // The sound ends with the picture.
  EXPECT_NEAR(played->durationSeconds, video->seconds, 0.2);
  EXPECT_GE(spanned, shortest / 2);
  EXPECT_LE(spanned, longest + 0.1);
}

INSTANTIATE_TEST_SUITE_P(EveryContainer, EncoderCardRecording, ::testing::ValuesIn(kRecordings),
                         [](const auto& info) { return std::string(info.param.name); });

// Sound alone is a sound file, not the card's MPEG stream under a sound
// file's name; the live picture goes on.
TEST(EncoderCardRecordingSound, AudioOnlyWritesAWaveFile) {
  EncoderCard t;
  ASSERT_TRUE(t.Start());
  t.recording.AudioOption = int(AudioOption::AudioOnly);
  t.recording.DateTimeFileName = false;
  ASSERT_TRUE(t.engine->StartCapture(t.recording));
  QTest::qWait(1000);
  ASSERT_TRUE(t.engine->StopCapture());
  ASSERT_TRUE(WaitForFinishedRecordings(*t.engine));
  EXPECT_TRUE(t.engine->ResumePreview());
  EXPECT_TRUE(t.warnings.empty()) << "first warning " << (t.warnings.empty() ? 0 : t.warnings.front());
  EXPECT_TRUE(t.engine->OutputFileName.endsWith(QStringLiteral(".wav")));
  const std::optional<Discovered> played = Discover(t.engine->OutputFileName);
  ASSERT_TRUE(played);
  EXPECT_FALSE(played->video);
  ASSERT_TRUE(played->audio);
  EXPECT_GT(played->durationSeconds, 0.5);
  EXPECT_TRUE(WaitForFrames(*t.engine->WindowFilter()->Slot(), 3));
}

// ---------------------------------------------------------------- snapshots

TEST(EncoderCardSnapshot, ArrivesThroughThePictureFile) {
  EncoderCard t;
  TSnapshotInfo list;
  t.engine->Snapshots = &list;
  ASSERT_TRUE(t.Start());
  ASSERT_TRUE(WaitForFrames(*t.engine->WindowFilter()->Slot(), 5));
  ASSERT_TRUE(t.engine->TakeSnapshot());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Picture(0).Width(), 320);
  EXPECT_EQ(list.Picture(0).Height(), 240);
  EXPECT_FALSE(QFile::exists(t.folder.filePath(QStringLiteral("Qelsnap.bmp"))));
  EXPECT_LE(t.clock.sleepCount(), 5);
}

TEST(EncoderCardSnapshot, WaitsFiveTimesForAPictureThatNeverComes) {
  EncoderCard t;
  TSnapshotInfo list;
  t.engine->Snapshots = &list;
  ASSERT_TRUE(t.engine->SelectDevices());
  ASSERT_TRUE(t.engine->BuildEncoderPreview());  // built, never run: no picture is decoded
  const int before = t.clock.sleepCount();
  TBitmap picture;
  EXPECT_TRUE(t.engine->EncoderSnapshot(picture));
  EXPECT_TRUE(picture.IsEmpty());
  EXPECT_EQ(t.clock.sleepCount() - before, 5);
  EXPECT_EQ(t.clock.totalSlept(), 5 * 300);
  EXPECT_FALSE(t.engine->TakeSnapshot());
  EXPECT_EQ(list.Count(), 0);
}

// ---------------------------------------------------------------- warnings

TEST(EncoderCardWarnings, WithoutADecoderThePictureCannotBeShown) {
  EncoderCard t({QStringLiteral("MPEG Video Decoder"), QStringLiteral("HT MPEG Video Decoder")});
  t.engine->SetScheduledMode(true);  // shown even for the agent
  ASSERT_TRUE(t.engine->SelectDevices());
  EXPECT_FALSE(t.engine->StartPreview());
  EXPECT_EQ(t.warnings, std::vector<int>{WarningNumber(WarningCode::CannotPreview)});
}

struct MissingFilterCase {
  const char* name;
  const char* missing;
  std::vector<int> warnings;
  std::vector<QString> texts;
};

class EncoderCardMissingFilter : public ::testing::TestWithParam<MissingFilterCase> {};

TEST_P(EncoderCardMissingFilter, RefusesTheRecordingWithItsWarnings) {
  const MissingFilterCase& c = GetParam();
  EncoderCard t({QString::fromLatin1(c.missing)});
  ASSERT_TRUE(t.Start());
  t.recording.DateTimeFileName = false;
  EXPECT_FALSE(t.engine->StartCapture(t.recording));
  EXPECT_FALSE(t.engine->Capturing);
  EXPECT_EQ(t.warnings, c.warnings);
  EXPECT_EQ(t.texts, c.texts);
  EXPECT_EQ(t.engine->EncoderBuilder().Multiplexer(), nullptr);
  ASSERT_TRUE(WaitForFinishedRecordings(*t.engine));
  EXPECT_FALSE(QFile::exists(t.engine->OutputFileName));
  // The live picture comes back.
  EXPECT_TRUE(t.engine->ResumePreview());
  EXPECT_TRUE(WaitForFrames(*t.engine->WindowFilter()->Slot(), 3));
}

const MissingFilterCase kMissing[] = {
    {"Multiplexer", "HT MPEG Multiplexer", {1020}, {}},
    {"AudioEncoder", "HT MPEG1 Audio Encoder", {1026, 1020}, {QStringLiteral("Cannot capture audio")}},
    {"FileWriter", "HT MPEG File Writer", {1020}, {}},
};

INSTANTIATE_TEST_SUITE_P(Each, EncoderCardMissingFilter, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvel::test
