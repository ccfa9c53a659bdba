// The recorder's behaviour around the files: audio files, time-shift files
// read while they grow, gaps, a full disk, a stalled writer.

#include "RecordingTestSupport.h"
#include "viewer/engine/recording/RecordingSession.h"
#include "viewer/engine/recording/RecordingSummary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace orvel {
namespace {

using test::Offline;
using test::Probe;
using test::SineTone;
using test::SyntheticPictures;

EncoderSettings TimeShiftSettings() {
  EncoderSettings settings;
  settings.kind = RecordingKind::TimeShift;
  settings.captureFormat = 1;
  settings.bitRate = 4000000;
  settings.quality = 3;
  settings.frameSize = {320, 240};
  settings.frameRateCode = 3;
  settings.audioSampleRate = 44100;
  return settings;
}

EncoderSettings Mpeg1Settings() {
  EncoderSettings settings;
  settings.kind = RecordingKind::Mpeg1;
  settings.captureFormat = 0;
  settings.bitRate = 1350000;
  settings.quality = 3;
  settings.frameSize = {352, 288};
  settings.frameRateCode = 3;
  settings.audioSampleRate = 44100;
  return settings;
}

// Waits for the worker thread to reach a state (a real thread, so a real
// wait); false after ten seconds.
template <typename Predicate>
bool WaitUntil(Predicate predicate) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::string PathIn(const QTemporaryDir& dir, const char* name) { return dir.filePath(name).toStdString(); }

TEST(RecorderBehaviour, AudioFiles) {
  struct AudioCase {
    RecordingKind kind;
    AudioSourceFormat source;
    std::string container;
    std::string codec;
    int rate;
    int channels;
    double durationTolerance;
  };
  const AudioCase cases[] = {
      {RecordingKind::Wave, {44100, 2}, "wav", "pcm_s16le", 44100, 2, 0.03},
      {RecordingKind::Wave, {48000, 1}, "wav", "pcm_s16le", 48000, 1, 0.03},
      {RecordingKind::Mp3, {44100, 2}, "mp3", "mp3", 44100, 2, 0.2},
      {RecordingKind::Mp3, {48000, 1}, "mp3", "mp3", 48000, 1, 0.2},
  };
  QTemporaryDir dir;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codec + " " + std::to_string(c.source.sampleRate));
    EncoderSettings settings;
    settings.kind = c.kind;
    const std::string path = PathIn(dir, "fm") + std::to_string(n++) + "." + std::string(ExtensionOf(c.kind));
    MediaRecorder recorder(PlanRecording(settings, c.source), c.source, Offline());
    std::string error;
    ASSERT_TRUE(recorder.Start(path, &error)) << error;
    SyntheticPictures pictures(RawVideoFormat::I420, 64, 64);
    EXPECT_FALSE(recorder.PushVideo(pictures.Frame(0, 0)));  // an audio file takes no pictures
    SineTone tone(c.source.sampleRate, c.source.channels);
    test::Feed(recorder, nullptr, 25, &tone, c.source.sampleRate, 3.0);
    const auto result = recorder.Stop();
    ASSERT_TRUE(result.ok) << result.error;
    const auto probed = Probe(path);
    ASSERT_TRUE(probed.ok) << probed.output;
    EXPECT_EQ(probed.formatName, c.container);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, c.codec);
    EXPECT_EQ(probed.streams[0].sampleRate, c.rate);
    EXPECT_EQ(probed.streams[0].channels, c.channels);
    EXPECT_NEAR(probed.duration, 3.0, c.durationTolerance);
  }
}

TEST(RecorderBehaviour, TimeShiftFilesCanBeReadWhileTheyGrow) {
  QTemporaryDir dir;
  const std::string video = PathIn(dir, "ts0.mpv");
  const std::string audio = PathIn(dir, "ts0.mpa");
  const AudioSourceFormat source{48000, 2};
  MediaRecorder recorder(PlanRecording(TimeShiftSettings(), source), source, Offline());
  std::string error;
  ASSERT_TRUE(recorder.Start(video, &error)) << error;
  SyntheticPictures pictures(RawVideoFormat::I420, 320, 240);
  SineTone tone(source.sampleRate, source.channels);

  std::int64_t framesTaken = 0;
  std::int64_t blocksTaken = 0;
  for (int second = 0; second < 2; ++second) {
    const auto fed = test::Feed(recorder, &pictures, 25, &tone, source.sampleRate, 1.0,
                                second * 1000000000LL);
    framesTaken += fed.videoTaken;
    blocksTaken += fed.audioTaken;
    // Once the worker has handled everything pushed, it is in the files.
    ASSERT_TRUE(WaitUntil([&] {
      const auto stats = recorder.Stats();
      return stats.videoFramesEncoded + stats.videoFramesSkipped == framesTaken &&
             stats.audioSamplesWritten >= blocksTaken * 1024;
    }));
    const std::int64_t expectedFrames = 25LL * (second + 1);
    // A reader opened now decodes all but the pictures the encoder still holds
    // back for its B-frames.
    EXPECT_GE(test::DecodeAvailable(video, true), expectedFrames - 3) << "second " << second;
    EXPECT_LE(test::DecodeAvailable(video, true), expectedFrames);
    EXPECT_GE(test::DecodeAvailable(audio, false), 44100LL * (second + 1) - 2 * 1152) << "second " << second;
  }
  const auto result = recorder.Stop();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.stats.bytesWritten, test::FileSize(video) + test::FileSize(audio));

  const auto probedVideo = Probe(video);
  ASSERT_TRUE(probedVideo.ok) << probedVideo.output;
  EXPECT_EQ(probedVideo.formatName, "mpegvideo");
  ASSERT_EQ(probedVideo.streams.size(), 1u);
  EXPECT_EQ(probedVideo.streams[0].codec, "mpeg1video");
  EXPECT_EQ(probedVideo.streams[0].width, 320);
  EXPECT_EQ(probedVideo.streams[0].height, 240);
  EXPECT_EQ(probedVideo.streams[0].frameRate, "25/1");
  EXPECT_EQ(probedVideo.streams[0].framesDecoded, 50);
  const auto probedAudio = Probe(audio);
  ASSERT_TRUE(probedAudio.ok) << probedAudio.output;
  ASSERT_EQ(probedAudio.streams.size(), 1u);
  EXPECT_EQ(probedAudio.streams[0].codec, "mp2");
  EXPECT_EQ(probedAudio.streams[0].sampleRate, 44100);
  EXPECT_EQ(probedAudio.streams[0].channels, 2);
}

TEST(RecorderBehaviour, GapsKeepElementaryStreamsInStep) {
  // Elementary files have no time stamps: a gap must become repeated pictures
  // and silence, or everything after it would play early.
  QTemporaryDir dir;
  const std::string video = PathIn(dir, "gap.mpv");
  const AudioSourceFormat source{44100, 2};
  MediaRecorder recorder(PlanRecording(TimeShiftSettings(), source), source, Offline());
  std::string error;
  ASSERT_TRUE(recorder.Start(video, &error)) << error;
  SyntheticPictures pictures(RawVideoFormat::I420, 320, 240);
  SineTone tone(source.sampleRate, source.channels);
  constexpr std::int64_t kMs = 1000000;
  for (int frame = 0; frame < 75; ++frame) {
    const std::int64_t t = frame * 40 * kMs;
    if (t < 1000 * kMs || t >= 1500 * kMs) recorder.PushVideo(pictures.Frame(frame, t));
  }
  for (int block = 0; block * 1024 < 3 * 44100; ++block) {
    const std::int64_t t = block * 1024 * 1000 * kMs / 44100;
    if (t < 2000 * kMs || t >= 2300 * kMs) recorder.PushAudio(tone.Block(1024, t));
  }
  const auto result = recorder.Stop();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.stats.videoFramesRepeated, 13);  // the frames of 1.00 … 1.48 s
  EXPECT_EQ(test::DecodeAvailable(video, true), 75);
  EXPECT_NEAR(test::DecodeAvailable(ElementaryAudioFileName(video), false), 3 * 44100, 1152 + 1024);
}

// A live recording's stop while the worker is behind: written up to the stop
// are pictures 0-9 and their sound; still to come are pictures after a gap
// (a second's pictures dropped) or in step, and two seconds of sound queued
// ahead of the pictures. The recording ends at the pictures written (the gap
// would otherwise be filled with repeats first) or after a few more of a long
// queue, and the sound ends with the picture.
struct StopBehindCase {
  const char* name;
  EncoderSettings settings;
  const char* file;
  std::int64_t firstAfterStopMs;  // time of the first picture still queued
  int queuedAfterStop;            // pictures 40 ms apart from there
  std::int64_t pictures;          // in the file
  std::int64_t leftOut;           // pictures not written after the stop
  std::int64_t trackSlots;        // 40 ms slots of the picture track
};

TEST(RecorderBehaviour, StopOfALiveRecordingThatFellBehindEndsItsTracksTogether) {
  constexpr std::int64_t kMs = 1000000;
  const StopBehindCase cases[] = {
      // The gap would need repeats (in every container), so both later pictures stay out.
      {"time shift", TimeShiftSettings(), "behind.mpv", 1400, 2, 10, 2, 10},
      {"MPEG 1", Mpeg1Settings(), "behind.mpg", 1400, 2, 10, 2, 10},
      // A long queue in step: only the first eight are still encoded.
      {"MPEG 1, long queue", Mpeg1Settings(), "long.mpg", 400, 20, 18, 12, 18},
  };
  for (const StopBehindCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::string path = PathIn(dir, c.file);
    const AudioSourceFormat source{44100, 2};
    const RecordingPlan plan = PlanRecording(c.settings, source);
    std::string error;
    auto session = RecordingSession::Open(plan, source, 40 * kMs, path, &error);
    ASSERT_TRUE(session) << error;
    SyntheticPictures pictures(RawVideoFormat::I420, c.settings.frameSize.width, c.settings.frameSize.height);
    SineTone tone(source.sampleRate, source.channels);
    std::int64_t soundBlocks = 0;
    const auto feedSoundTo = [&](std::int64_t ms) {
      for (std::int64_t t = 0; (t = soundBlocks * 1024 * 1000 * kMs / 44100) < ms * kMs; ++soundBlocks)
        ASSERT_TRUE(session->WriteAudio(AudioBlock::CopyOf(tone.Block(1024, t), source.channels)));
    };
    const auto feedPicture = [&](int index, std::int64_t ms) {
      ASSERT_TRUE(session->WriteVideo(VideoFrame::CopyOf(pictures.Frame(index, ms * kMs))));
    };
    for (int frame = 0; frame < 10; ++frame) {
      feedSoundTo(frame * 40 + 40);
      feedPicture(frame, frame * 40);
    }
    session->EndAtWrittenPictures();
    for (int i = 0; i < c.queuedAfterStop; ++i) {
      feedSoundTo(c.firstAfterStopMs + i * 40);
      feedPicture(10 + i, c.firstAfterStopMs + i * 40);
    }
    feedSoundTo(3000);
    const RecordingResult result = session->Finish();
    ASSERT_TRUE(result.ok) << result.error;

    const std::int64_t trackSlots = c.trackSlots;
    EXPECT_EQ(result.stats.videoFramesEncoded, c.pictures);
    EXPECT_EQ(result.stats.videoFramesRepeated, 0);
    EXPECT_EQ(result.stats.videoFramesDropped, c.leftOut);
    EXPECT_EQ(result.stats.videoSlotsWritten, trackSlots);
    EXPECT_NEAR(result.durationSeconds, trackSlots * 0.04, 0.024);
    // Sound written before the stop may reach one block (23 ms) past the picture.
    EXPECT_NEAR(*SoundMinusPictureMs(result.stats, plan), 0, 24);

    const std::string soundFile = plan.elementary ? ElementaryAudioFileName(path) : path;
    EXPECT_EQ(test::DecodeAvailable(path, true), c.pictures);
    // Up to one MPEG sound frame of padding at the end; the sound queued
    // beyond the picture is not in the file.
    const std::int64_t soundSamples = test::DecodeAvailable(soundFile, false);
    EXPECT_GE(soundSamples, trackSlots * 44100 / 25 - 1);
    EXPECT_LE(soundSamples, trackSlots * 44100 / 25 + 1024 + 1152);
  }
}

TEST(RecorderBehaviour, DisabledAudioWritesPictureOnly) {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "silent.mpg");
  EncoderSettings settings = Mpeg1Settings();
  settings.withAudio = false;
  MediaRecorder recorder(PlanRecording(settings, {}), {}, Offline());
  std::string error;
  ASSERT_TRUE(recorder.Start(path, &error)) << error;
  SyntheticPictures pictures(RawVideoFormat::I420, 352, 288);
  SineTone tone(48000, 2);
  const auto fed = test::Feed(recorder, &pictures, 25, &tone, 48000, 1.0);
  EXPECT_EQ(fed.audioTaken, 0);
  ASSERT_TRUE(recorder.Stop().ok);
  const auto probed = Probe(path);
  ASSERT_EQ(probed.streams.size(), 1u) << probed.output;
  EXPECT_EQ(probed.streams[0].type, "video");
}

TEST(RecorderBehaviour, StartFailsVisiblyAndTakesNothing) {
  MediaRecorder recorder(PlanRecording(Mpeg1Settings(), {}), {}, Offline());
  SyntheticPictures pictures(RawVideoFormat::I420, 352, 288);
  EXPECT_FALSE(recorder.PushVideo(pictures.Frame(0, 0)));
  std::string error;
  EXPECT_FALSE(recorder.Start("/nonexistent-folder/x.mpg", &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.mpg"), std::string::npos) << error;
  EXPECT_FALSE(recorder.Stop().ok);
}

TEST(RecorderBehaviour, FullDiskIsReportedNeverSuccess) {
  // /dev/full answers every write with ENOSPC, like a full file system.
  struct FullCase {
    const char* when;
    double seconds;  // fed before Stop
    bool failsWhileRecording;
  };
  const FullCase cases[] = {{"while recording", 10.0, true}, {"while finishing", 0.04, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    MediaRecorder recorder(PlanRecording(Mpeg1Settings(), {48000, 2}), {48000, 2}, Offline());
    std::atomic<int> failures{0};
    std::atomic<bool> reportedFull{false};
    recorder.OnFailed = [&](const std::string&, bool diskFull) {
      ++failures;
      reportedFull = diskFull;
    };
    std::string error;
    ASSERT_TRUE(recorder.Start("/dev/full", &error)) << error;
    SyntheticPictures pictures(RawVideoFormat::I420, 352, 288);
    SineTone tone(48000, 2);
    // Pictures and sound both: the multiplexer interleaves and waits for each.
    const double chunk = std::min(c.seconds, 0.2);
    for (double fed = 0; fed < c.seconds && !recorder.HasFailed(); fed += chunk)
      test::Feed(recorder, &pictures, 25, &tone, 48000, chunk, static_cast<std::int64_t>(fed * 1e9));
    if (c.failsWhileRecording) {
      // The failed flag is raised before the report reaches its slot: wait for the report.
      ASSERT_TRUE(WaitUntil([&] { return failures.load() > 0; }));
      EXPECT_TRUE(recorder.HasFailed());
      EXPECT_FALSE(recorder.PushVideo(pictures.Frame(0, 20000000000LL)));
      EXPECT_EQ(failures.load(), 1);
      EXPECT_TRUE(reportedFull.load());
    }
    const auto result = recorder.Stop();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.diskFull);
    EXPECT_EQ(result.systemError, ENOSPC);
    EXPECT_NE(result.error.find(std::strerror(ENOSPC)), std::string::npos) << result.error;
    EXPECT_TRUE(recorder.HasFailed());
  }
}

// In a child process: a user and mount namespace with a 512 KiB tmpfs,
// recorded into until it is full. Exit codes: 0 the failure was reported as a
// full disk, 2 success was claimed, 3 another failure, 10/11 no namespace or
// mount allowed here.
int RecordIntoSmallFileSystem(const std::string& mountPoint, const std::string& copyTo) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 10;
  auto writeFile = [](const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
  };
  writeFile("/proc/self/setgroups", "deny");
  if (!writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return 10;
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 11;
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=512k") != 0) return 11;
  const std::string path = mountPoint + "/capture.mpg";
  {
    MediaRecorder recorder(PlanRecording(Mpeg1Settings(), {48000, 2}), {48000, 2}, Offline());
    std::string error;
    if (!recorder.Start(path, &error)) return 3;
    SyntheticPictures pictures(RawVideoFormat::I420, 352, 288);
    SineTone tone(48000, 2);
    for (int second = 0; second < 30 && !recorder.HasFailed(); ++second)
      test::Feed(recorder, &pictures, 25, &tone, 48000, 1.0, second * 1000000000LL);
    const auto result = recorder.Stop();
    if (result.ok) return 2;
    if (!result.diskFull) return 3;
  }
  std::error_code copied;
  std::filesystem::copy_file(path, copyTo, copied);
  return copied ? 3 : 0;
}

TEST(RecorderBehaviour, SmallFileSystemFillsUpAndTheFileSoFarPlays) {
  QTemporaryDir dir;
  const std::string mountPoint = PathIn(dir, "small");
  const std::string copy = PathIn(dir, "copy.mpg");
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0700), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(RecordIntoSmallFileSystem(mountPoint, copy));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  if (code == 10 || code == 11) GTEST_SKIP() << "no user namespace or tmpfs mount allowed here";
  ASSERT_EQ(code, 0) << "2: success claimed on a full disk, 3: not reported as a full disk";
  EXPECT_GT(test::FileSize(copy), 400 * 1024);
  const auto probed = Probe(copy);
  ASSERT_TRUE(probed.ok) << probed.output;
  const auto* video = probed.Stream("video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->codec, "mpeg1video");
  EXPECT_GT(video->framesDecoded, 25);  // seconds of picture before the disk ran full
}

TEST(RecorderBehaviour, KilledRecordingLeavesAPlayableProgramStream) {
  QTemporaryDir dir;
  const std::string path = PathIn(dir, "killed.mpg");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Records (as fast as it encodes) until killed mid-recording.
    MediaRecorder recorder(PlanRecording(Mpeg1Settings(), {48000, 2}), {48000, 2}, Offline());
    std::string error;
    if (!recorder.Start(path, &error)) _exit(3);
    SyntheticPictures pictures(RawVideoFormat::I420, 352, 288);
    SineTone tone(48000, 2);
    for (int step = 0; step < 6000; ++step) {
      test::Feed(recorder, &pictures, 25, &tone, 48000, 0.2, step * 200000000LL);
    }
    _exit(4);
  }
  const bool grew = WaitUntil([&] { return test::FileSize(path) > 300 * 1024; });
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(grew);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the recording child ended by itself";
  const auto probed = Probe(path);
  ASSERT_TRUE(probed.ok) << probed.output;
  EXPECT_EQ(probed.formatName, "mpeg");
  const auto* video = probed.Stream("video");
  ASSERT_NE(video, nullptr);
  EXPECT_GT(video->framesDecoded, 25);
  const auto* audio = probed.Stream("audio");
  ASSERT_NE(audio, nullptr);
  EXPECT_GT(audio->framesDecoded, 0);
}

TEST(RecorderBehaviour, StalledWriterDropsAndCountsWithoutGrowing) {
  // The recording goes into a pipe nobody reads: the worker blocks on its
  // write, the queue fills and pushes are dropped at once, not buffered.
  QTemporaryDir dir;
  const std::string fifo = PathIn(dir, "stalled.mpg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  RecorderOptions options;
  options.limits = {4, 16};
  options.policy = QueuePolicy::DropWhenFull;
  EncoderSettings settings = Mpeg1Settings();
  settings.bitRate = 8000000;
  MediaRecorder recorder(PlanRecording(settings, {}), {}, options);
  std::string error;
  ASSERT_TRUE(recorder.Start(fifo, &error)) << error;
  SyntheticPictures pictures(RawVideoFormat::I420, 352, 288);
  VideoFrameView picture = pictures.Frame(0, 0);
  std::int64_t pushed = 0;
  std::int64_t taken = 0;
  while (pushed < 20000 && recorder.Stats().videoFramesDropped < 200) {
    picture.timestampNs = pushed * 40000000LL;
    taken += recorder.PushVideo(picture);
    ++pushed;
    ASSERT_LE(recorder.Stats().videoFramesQueued, 4);
  }
  EXPECT_GE(recorder.Stats().videoFramesDropped, 200);

  fcntl(reader, F_SETFL, 0);
  std::int64_t drained = 0;
  std::thread drain([&] {
    char buffer[65536];
    ssize_t got;
    while ((got = read(reader, buffer, sizeof buffer)) > 0) drained += got;
  });
  const auto result = recorder.Stop();
  drain.join();
  close(reader);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.stats.videoFramesDropped, pushed - taken);
  EXPECT_EQ(result.stats.videoFramesEncoded + result.stats.videoFramesSkipped, taken);
  EXPECT_EQ(drained, result.stats.bytesWritten);
}

}  // namespace
}  // namespace orvel
