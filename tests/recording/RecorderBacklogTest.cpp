// A live recording whose encoder cannot keep up: what it drops keeps its time
// as repeated pictures, and a stop returns at once while the worker encodes
// the backlog, which it keeps unless the owner cuts it short.

#include "RecordingTestSupport.h"
#include "viewer/engine/recording/RecordingSummary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace orvel {
namespace {

using test::Probe;
using test::SineTone;
using test::SyntheticPictures;

constexpr std::int64_t kMs = 1000000;

// Holds the recorder's worker before each picture until the test lets
// pictures through: the encoder falls behind exactly as far as the test says,
// without a sleep.
class PictureGate {
 public:
  std::function<void()> Hook() {
    return [this] { Enter(); };
  }
  void Pass(int pictures) {
    {
      std::lock_guard lock(mutex_);
      permits_ += pictures;
    }
    changed_.notify_all();
  }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // Until the worker waits here with nothing let through.
  void WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ && permits_ == 0; });
  }

 private:
  void Enter() {
    std::unique_lock lock(mutex_);
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_ || permits_ > 0; });
    if (!open_) --permits_;
    waiting_ = false;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int permits_ = 0;
  bool waiting_ = false;
  bool open_ = false;
};

struct BehindCase {
  const char* name;
  RecordingKind kind;
  int captureFormat;
  FrameSize size;
  RawVideoFormat layout;
  const char* file;
};

const BehindCase kBehindCases[] = {
    {"dvd", RecordingKind::Mpeg2, 7, {720, 576}, RawVideoFormat::UYVY, "behind.mpg"},
    {"time shift", RecordingKind::TimeShift, 1, {320, 240}, RawVideoFormat::I420, "behind.mpv"},
    {"mpeg4 avi", RecordingKind::Mpeg4Avi, 2, {352, 288}, RawVideoFormat::I420, "behind.avi"},
};

EncoderSettings SettingsOf(const BehindCase& c) {
  EncoderSettings settings;
  settings.kind = c.kind;
  settings.captureFormat = c.captureFormat;
  settings.bitRate = 4000000;
  settings.quality = 0;
  settings.frameSize = c.size;
  settings.frameRateCode = 3;  // 25 per second
  settings.audioSampleRate = c.kind == RecordingKind::Mpeg4Avi ? 0 : 44100;
  return settings;
}

// Live pictures every 40 ms with their sound; the worker may take one picture
// for every `pushesPerPicture` pushed, so most are dropped at the queue.
struct BehindRecording {
  static constexpr int kPictures = 50;
  static constexpr int kPushesPerPicture = 4;
  static constexpr AudioSourceFormat kSound{44100, 2};

  explicit BehindRecording(const BehindCase& c)
      : plan(PlanRecording(SettingsOf(c), kSound)),
        pictures(c.layout, c.size.width, c.size.height),
        tone(kSound.sampleRate, kSound.channels) {
    RecorderOptions options;
    options.policy = QueuePolicy::DropWhenFull;
    options.limits = {3, 1024};
    options.beforePicture = gate.Hook();
    recorder = std::make_unique<MediaRecorder>(plan, kSound, options);
    path = dir.filePath(c.file).toStdString();
  }

  bool Start(std::string* error) { return recorder->Start(path, error); }

  void PushAll() {
    std::int64_t soundBlocks = 0;
    for (int i = 0; i < kPictures; ++i) {
      for (std::int64_t t = 0; (t = soundBlocks * 1024 * 1000 * kMs / kSound.sampleRate) < (i + 1) * 40 * kMs;
           ++soundBlocks)
        recorder->PushAudio(tone.Block(1024, t));
      recorder->PushVideo(pictures.Frame(i, i * 40 * kMs));
      if (i % kPushesPerPicture == kPushesPerPicture - 1) {
        gate.WaitUntilHeld();
        gate.Pass(1);
      }
    }
    // The queue is full again: the worker holds a picture with more behind it.
    gate.WaitUntilHeld();
  }

  QTemporaryDir dir;
  std::string path;
  RecordingPlan plan;
  SyntheticPictures pictures;
  SineTone tone;
  PictureGate gate;
  std::unique_ptr<MediaRecorder> recorder;
};

TEST(RecorderBacklog, DroppedPicturesBecomeRepeatsAndTheStopKeepsTheBacklog) {
  for (const BehindCase& c : kBehindCases) {
    SCOPED_TRACE(c.name);
    BehindRecording r(c);
    std::string error;
    ASSERT_TRUE(r.Start(&error)) << error;
    r.PushAll();

    std::promise<RecordingResult> finished;
    std::future<RecordingResult> completion = finished.get_future();
    r.recorder->Finish([&finished](const RecordingResult& result) { finished.set_value(result); });
    // The stop returned while the worker still holds the backlog.
    EXPECT_EQ(completion.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_FALSE(r.recorder->Finished());
    EXPECT_GT(r.recorder->Backlog().pictures, 0);
    r.gate.Open();
    const RecordingResult result = completion.get();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(r.recorder->Finished());

    const RecordingStats& s = result.stats;
    const int pushed = BehindRecording::kPictures;
    EXPECT_GT(s.videoFramesDropped, pushed / 2);
    EXPECT_EQ(s.videoFramesRepeated, s.videoFramesDropped);
    EXPECT_EQ(s.videoFramesEncoded + s.videoFramesDropped, pushed);
    EXPECT_EQ(s.videoSlotsWritten, pushed);
    EXPECT_NEAR(result.durationSeconds, pushed * 0.04, 0.04);
    EXPECT_NEAR(*SoundMinusPictureMs(s, r.plan), 0, 24);

    // What a player finds: every picture time, and the sound beside it.
    EXPECT_EQ(test::DecodeAvailable(r.path, true), pushed);
    const std::string soundFile = r.plan.elementary ? ElementaryAudioFileName(r.path) : r.path;
    const std::int64_t samples = test::DecodeAvailable(soundFile, false);
    const int fileRate = r.plan.audio->sampleRate;
    EXPECT_NEAR(static_cast<double>(samples) / fileRate, pushed * 0.04, (1024.0 + 1536.0) / fileRate);
    if (!r.plan.elementary) {
      const auto probed = Probe(r.path);
      ASSERT_TRUE(probed.ok) << probed.output;
      EXPECT_NEAR(probed.duration, pushed * 0.04, 0.04 + 1536.0 / fileRate);
    }
  }
}

TEST(RecorderBacklog, ACutEndsAtThePicturesWrittenAndCountsWhatItLeftOut) {
  const BehindCase& c = kBehindCases[0];
  BehindRecording r(c);
  std::string error;
  ASSERT_TRUE(r.Start(&error)) << error;
  r.PushAll();
  const RecordingStats before = r.recorder->Stats();
  const int queued = r.recorder->Backlog().pictures;
  ASSERT_GT(queued, 0);

  std::promise<RecordingResult> finished;
  std::future<RecordingResult> completion = finished.get_future();
  r.recorder->Finish([&finished](const RecordingResult& result) { finished.set_value(result); });
  r.recorder->Cut();
  r.gate.Open();
  const RecordingResult result = completion.get();
  ASSERT_TRUE(result.ok) << result.error;

  const RecordingStats& s = result.stats;
  // The picture held at the gate and the queued ones may still go in, and
  // repeats of the gaps before them; everything later is reported as dropped.
  EXPECT_LE(s.videoFramesEncoded, before.videoFramesEncoded + 1 + queued);
  EXPECT_LT(s.videoSlotsWritten, BehindRecording::kPictures);
  EXPECT_EQ(s.videoSlotsWritten, s.videoFramesEncoded + s.videoFramesRepeated);
  EXPECT_EQ(s.videoFramesEncoded + s.videoFramesDropped, BehindRecording::kPictures);
  EXPECT_EQ(test::DecodeAvailable(r.path, true), s.videoSlotsWritten);
  EXPECT_NEAR(*SoundMinusPictureMs(s, r.plan), 0, 24);
}

}  // namespace
}  // namespace orvel
