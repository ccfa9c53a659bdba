// Recording from the live graph of the virtual card: every format, the audio
// files and time shifting, read back by decoding; the settings, names and the
// one-second supervision; a disk that fills; a recording killed outright.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/mount.h>

#include <cmath>
#include <fstream>

#include "tests/engine/EngineFixture.h"
#include "tests/engine/RecordingProbe.h"
#include "tests/support/TestSupport.h"
#include "viewer/engine/RecorderSinkFilter.h"

namespace orvel::test {
namespace {

struct ProgressReport {
  bool stop = false;
  bool timeShifting = false;
  qint64 freeAboveReserve = 0;
  qint64 bytes = 0;
  qint64 elapsed = 0;
};

// An engine on the virtual card with its live preview running, recording
// into a folder of its own; the test drives the one-second tick.
struct RecordingEngine : EngineUnderTest {
  explicit RecordingEngine(const QString& folder) {
    places.videoFolder = folder;
    places.audioFolder = folder + QStringLiteral("/fm");
    QDir().mkpath(places.audioFolder);
    engine->OnProgress = [this](TCaptureInfo&, bool stop, bool ts, qint64 free, qint64 bytes, qint64 elapsed) {
      progress.push_back({stop, ts, free, bytes, elapsed});
    };
    engine->ExternalTick = true;
  }
  // Live TV on a station (a moving test pattern with its sound, not snow).
  bool Start() {
    return engine->SelectDevices() && engine->StartPreview() && engine->TuneChannelFrequency(kStation);
  }
  static constexpr int kStation = 48250000;

  // Whether the recorder has taken its first picture or sound.
  bool MediaArrived() const {
    const RecordingStats s = engine->RecorderStats();
    return s.videoFramesEncoded > 0 || s.audioSamplesWritten > 0;
  }

  // Ticks once a second of real time (counted from the first media the
  // recorder took) until a tick requests the stop or maxTicks passed, then
  // stops. Returns the number of ticks.
  int RecordUntilStop(int maxTicks) {
    if (!QTest::qWaitFor([this] { return MediaArrived(); }, test::kEventWaitMs)) return -1;
    QElapsedTimer timer;
    timer.start();
    int ticks = 0;
    while (ticks < maxTicks) {
      ++ticks;
      const qint64 wait = qint64(ticks) * 1000 - timer.elapsed();
      if (wait > 0) QTest::qWait(int(wait));
      clock.advance(1000);
      engine->CaptureTick();
      if (!progress.empty() && progress.back().stop) break;
    }
    engine->StopCapture();
    const bool finished = WaitForFinishedRecordings(*engine);
    engine->ResumePreview();
    return finished ? ticks : -2;
  }

  // The request as the viewer completes it: the FM panel's recordings go
  // to the sound folder.
  RecordingRequest Request() const {
    RecordingRequest r = recording;
    r.Folder = places.fmPanelShown ? places.audioFolder : places.videoFolder;
    return r;
  }

  struct Places {
    QString videoFolder, audioFolder;
    bool fmPanelShown = false;
  } places;
  RecordingRequest recording;
  std::vector<ProgressReport> progress;
};

// ---------------------------------------------------------------- every format

struct FormatCase {
  const char* name;
  int captureFormat;
  bool fmMode;
  int audioOption;
  int audioFileFormat;
  bool timeShifting;
  // What the recording must be, as the format table gives it.
  const char* extension;
  const char* gstContainer;  // start of the container caps; empty: a bare stream
  const char* gstVideo;      // start of the video caps; nullptr: no video
  const char* gstAudio;      // start of the audio caps; nullptr: no sound
  const char* ffFormat;
  const char* ffVideo;
  const char* ffVideoTag;    // nullptr: any
  const char* ffAudio;
  int sampleRate;
  int packSize;              // 0: no check
};

constexpr int kSeconds = 3;
// The virtual card's first sound format, which the recording settings choose
// by default: the MPEG formats other than the discs record at its rate.
constexpr int kDeviceSoundRate = 48000;
// The time limit is counted by the one-second progress timer, which a loaded
// machine may run late: durations are held to within one of its ticks.
constexpr double kLimitTolerance = 1.0;

const FormatCase kFormats[] = {
    {"Mpeg1", 0, false, 0, 0, false, "mpg", "video/mpeg, systemstream=(boolean)true, mpegversion=(int)1",
     "video/mpeg, mpegversion=(int)1", "audio/mpeg, mpegversion=(int)1", "mpeg", "mpeg1video", nullptr, "mp2", 48000,
     0},
    {"Mpeg2", 1, false, 0, 0, false, "mpg", "video/mpeg, systemstream=(boolean)true, mpegversion=(int)2",
     "video/mpeg, mpegversion=(int)2", "audio/mpeg, mpegversion=(int)1", "mpeg", "mpeg2video", nullptr, "mp2", 48000,
     0},
    {"Mpeg4", 2, false, 0, 0, false, "avi", "video/x-msvideo", "video/x-msmpeg, msmpegversion=(int)42",
     "audio/x-raw", "avi", "msmpeg4v2", "MP42", "pcm_s16le", 48000, 0},
    {"Avi", 3, false, 0, 0, false, "avi", "video/x-msvideo", "video/x-raw, format=(string)YUY2", "audio/x-raw", "avi",
     "rawvideo", "YUY2", "pcm_s16le", 48000, 0},
    {"VcdNtsc", 4, false, 0, 0, false, "mpg", "video/mpeg, systemstream=(boolean)true, mpegversion=(int)1",
     "video/mpeg, mpegversion=(int)1", "audio/mpeg, mpegversion=(int)1", "mpeg", "mpeg1video", nullptr, "mp2", 44100,
     2324},
    {"VcdPal", 5, false, 0, 0, false, "mpg", "video/mpeg, systemstream=(boolean)true, mpegversion=(int)1",
     "video/mpeg, mpegversion=(int)1", "audio/mpeg, mpegversion=(int)1", "mpeg", "mpeg1video", nullptr, "mp2", 44100,
     2324},
    {"DvdNtsc", 6, false, 0, 0, false, "mpg", "video/mpeg, systemstream=(boolean)true, mpegversion=(int)2",
     "video/mpeg, mpegversion=(int)2", "audio/x-ac3", "mpeg", "mpeg2video", nullptr, "ac3", 48000, 2048},
    {"DvdPal", 7, false, 0, 0, false, "mpg", "video/mpeg, systemstream=(boolean)true, mpegversion=(int)2",
     "video/mpeg, mpegversion=(int)2", "audio/x-ac3", "mpeg", "mpeg2video", nullptr, "ac3", 48000, 2048},
    {"SvcdNtsc", 8, false, 0, 0, false, "mpg", "video/mpeg, systemstream=(boolean)true, mpegversion=(int)2",
     "video/mpeg, mpegversion=(int)2", "audio/mpeg, mpegversion=(int)1", "mpeg", "mpeg2video", nullptr, "mp2", 44100,
     2324},
    {"SvcdPal", 9, false, 0, 0, false, "mpg", "video/mpeg, systemstream=(boolean)true, mpegversion=(int)2",
     "video/mpeg, mpegversion=(int)2", "audio/mpeg, mpegversion=(int)1", "mpeg", "mpeg2video", nullptr, "mp2", 44100,
     2324},
    // The lossless archive: FFV1 pictures and PCM sound in Matroska.
    {"Archive", 10, false, 0, 0, false, "mkv", "video/x-matroska", "video/x-ffv", "audio/x-raw", "matroska,webm",
     "ffv1", nullptr, "pcm_s16le", 48000, 0},
    // FM radio into a Wave file, and the audio-only option into MP3.
    {"FmWave", 1, true, 0, 0, false, "wav", "", nullptr, "audio/x-wav", "wav", nullptr, nullptr,
     "pcm_s16le", 48000, 0},
    {"AudioOnlyMp3", 1, false, 1, 1, false, "mp3", "", nullptr, "audio/mpeg, mpegversion=(int)1", "mp3", nullptr,
     nullptr, "mp3", 48000, 0},
};

using test::StartsWith;

class RecordingFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RecordingFormatTest, RecordsWhatTheFormatTableSays) {
  const FormatCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // ORVEL_KEEP_RECORDINGS keeps the files for a look with other players.
  dir.setAutoRemove(qEnvironmentVariableIsEmpty("ORVEL_KEEP_RECORDINGS"));
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;

  // The setup dialog's presets of the format.
  const CaptureFormatInfo& info = CaptureFormatInfoOf(c.captureFormat);
  t.recording.CaptureFormat = c.captureFormat;
  t.recording.CaptureWidth = info.presetSize.width;
  t.recording.CaptureHeight = info.presetSize.height;
  t.recording.BitRate = info.bitRatePreset;
  t.recording.CaptureQuality = int(info.qualityPreset);
  t.recording.FrameRate = info.frameRateCodePreset;
  t.recording.AudioOption = c.audioOption;
  t.recording.AudioFileFormat = c.audioFileFormat;
  t.recording.DateTimeFileName = false;
  t.recording.BaseFileName = QString::fromLatin1(c.name);
  t.recording.TimeLimitEnabled = true;
  t.recording.TimeLimit = kSeconds;
  if (c.fmMode) {
    e.FMMode = true;
    t.places.fmPanelShown = true;
  }

  ASSERT_TRUE(e.StartCapture(t.Request())) << "warnings: " << t.warnings.size();
  const QString folder = c.fmMode ? t.places.audioFolder : t.places.videoFolder;
  EXPECT_EQ(e.OutputFileName, folder + QLatin1Char('/') + QString::fromLatin1(c.name) + QLatin1Char('.') +
                                  QString::fromLatin1(c.extension));
  EXPECT_EQ(t.RecordUntilStop(kSeconds + 3), kSeconds);
  ASSERT_FALSE(t.progress.empty());
  EXPECT_TRUE(t.progress.back().stop);
  EXPECT_TRUE(e.LastRecordingResult().ok) << e.LastRecordingResult().error;
  EXPECT_GT(t.progress.back().bytes, 0);
  EXPECT_TRUE(t.warnings.empty());

  const auto found = Discover(e.OutputFileName);
  ASSERT_TRUE(found) << "the discoverer cannot read " << e.OutputFileName.toStdString();
  EXPECT_TRUE(StartsWith(found->container, c.gstContainer)) << found->container;
  if (c.gstVideo) {
    ASSERT_TRUE(found->video);
    EXPECT_TRUE(StartsWith(found->video->caps, c.gstVideo)) << found->video->caps;
    EXPECT_EQ(found->video->width, info.presetSize.width);
    EXPECT_EQ(found->video->height, info.presetSize.height);
    const FrameRate rate = FrameRateOfCode(info.frameRateCodePreset);
    EXPECT_EQ(found->video->fpsNum * rate.denominator, rate.numerator * found->video->fpsDen)
        << found->video->fpsNum << "/" << found->video->fpsDen;
  } else {
    EXPECT_FALSE(found->video);
  }
  ASSERT_TRUE(found->audio);
  EXPECT_TRUE(StartsWith(found->audio->caps, c.gstAudio)) << found->audio->caps;
  EXPECT_EQ(found->audio->sampleRate, c.sampleRate);
  EXPECT_NEAR(found->durationSeconds, kSeconds, kLimitTolerance);

  const auto probed = Probe(e.OutputFileName);
  ASSERT_TRUE(probed) << "ffprobe cannot read " << e.OutputFileName.toStdString();
  EXPECT_EQ(probed->format, QString::fromLatin1(c.ffFormat));
  if (c.ffVideo) {
    ASSERT_TRUE(probed->video);
    EXPECT_EQ(probed->video->codec, QString::fromLatin1(c.ffVideo));
    if (c.ffVideoTag) {
      EXPECT_EQ(probed->video->tag, QString::fromLatin1(c.ffVideoTag));
    }
    EXPECT_EQ(probed->video->width, info.presetSize.width);
    EXPECT_EQ(probed->video->height, info.presetSize.height);
    const FrameRate rate = FrameRateOfCode(info.frameRateCodePreset);
    EXPECT_EQ(probed->video->frameRate,
              QStringLiteral("%1/%2").arg(rate.numerator).arg(rate.denominator));
  } else {
    EXPECT_FALSE(probed->video);
  }
  ASSERT_TRUE(probed->audio);
  EXPECT_EQ(probed->audio->codec, QString::fromLatin1(c.ffAudio));
  EXPECT_EQ(probed->audio->sampleRate, c.sampleRate);
  EXPECT_NEAR(probed->durationSeconds, kSeconds, kLimitTolerance);
  if (c.packSize) {
    EXPECT_TRUE(PacksAreOfSize(e.OutputFileName, c.packSize, 8)) << c.packSize;
  }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, RecordingFormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// Time shifting writes elementary MPEG-1 video and MPEG audio under fixed
// names and never stops on the time limit.
TEST(RecordingTimeShift, WritesElementaryStreamsThatGrow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  e.TimeShifting = true;
  t.recording.TimeLimitEnabled = true;
  t.recording.TimeLimit = 1;
  ASSERT_TRUE(e.StartCapture(t.Request()));
  EXPECT_EQ(e.OutputFileName, dir.path() + QStringLiteral("/ts0.mpv"));
  // No stop comes from the limit: the test stops after its seconds.
  EXPECT_EQ(t.RecordUntilStop(kSeconds), kSeconds);
  for (const auto& p : t.progress) {
    EXPECT_FALSE(p.stop);
    EXPECT_TRUE(p.timeShifting);
  }
  const FrameRate rate = FrameRateOfCode(t.recording.FrameRate);
  const auto video = Discover(dir.path() + QStringLiteral("/ts0.mpv"));
  ASSERT_TRUE(video);
  ASSERT_TRUE(video->video);
  EXPECT_FALSE(video->audio);
  EXPECT_TRUE(StartsWith(video->video->caps, "video/mpeg, mpegversion=(int)1")) << video->video->caps;
  // The Philips family records time shifting at 320 x 240.
  EXPECT_EQ(video->video->width, 320);
  EXPECT_EQ(video->video->height, 240);
  EXPECT_EQ(video->video->fpsNum * rate.denominator, rate.numerator * video->video->fpsDen);
  const auto sound = Discover(dir.path() + QStringLiteral("/ts0.mpa"));
  ASSERT_TRUE(sound);
  ASSERT_TRUE(sound->audio);
  EXPECT_TRUE(StartsWith(sound->audio->caps, "audio/mpeg, mpegversion=(int)1")) << sound->audio->caps;
  // The rate of the audio format chosen for the device (the first, 48 kHz).
  EXPECT_EQ(sound->audio->sampleRate, kDeviceSoundRate);
  EXPECT_NEAR(sound->durationSeconds, kSeconds, kLimitTolerance);

  const auto probedVideo = Probe(dir.path() + QStringLiteral("/ts0.mpv"), true);
  ASSERT_TRUE(probedVideo);
  EXPECT_EQ(probedVideo->format, QStringLiteral("mpegvideo"));
  ASSERT_TRUE(probedVideo->video);
  EXPECT_EQ(probedVideo->video->codec, QStringLiteral("mpeg1video"));
  // Counted by decoding: the pictures of the seconds recorded.
  EXPECT_NEAR(double(probedVideo->video->framesRead), kSeconds * rate.PerSecond(), rate.PerSecond() * kLimitTolerance);
  const auto probedSound = Probe(dir.path() + QStringLiteral("/ts0.mpa"));
  ASSERT_TRUE(probedSound);
  ASSERT_TRUE(probedSound->audio);
  EXPECT_EQ(probedSound->audio->codec, QStringLiteral("mp2"));
  EXPECT_NEAR(probedSound->durationSeconds, kSeconds, kLimitTolerance);
}

// The time shift as the viewer starts and stops it: the default files go
// when the time shift ends, and a kept time shift is a recording of its own
// that stays.
TEST(RecordingTimeShift, StopDeletesTheFilesUnlessKept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  t.recording.DateTimeFileName = false;
  t.recording.BaseFileName = QStringLiteral("kept");
  for (const bool keep : {false, true}) {
    t.recording.SaveTimeShift = keep;
    ASSERT_TRUE(e.StartTimeShift(t.Request())) << keep;
    EXPECT_TRUE(e.TimeShifting);
    EXPECT_EQ(e.KeepsTimeShift(), keep);
    const QString video = e.OutputFileName;
    EXPECT_EQ(QFileInfo(video).fileName(), keep ? QStringLiteral("kept.mpv") : QStringLiteral("ts0.mpv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.MediaArrived(); }, test::kEventWaitMs));
    QTest::qWait(1000);
    ASSERT_TRUE(e.StopTimeShift());
    EXPECT_FALSE(e.TimeShifting);
    EXPECT_FALSE(e.Capturing);
    EXPECT_EQ(QFile::exists(video), keep) << keep;
    EXPECT_EQ(QFile::exists(dir.filePath(QFileInfo(video).completeBaseName() + QStringLiteral(".mpa"))), keep);
    ASSERT_TRUE(e.ResumePreview());
  }
  // What follows a time shift is an ordinary recording again.
  EXPECT_EQ(e.CurrentRecordingKind(), RecordingKind::Mpeg2);

  // Left-overs of a run that did not stop its time shift are deleted.
  for (const char* name : {"ts0.mpv", "ts0.mpa"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TCaptureInfo::DeleteTimeShiftFiles(t.places.videoFolder);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ts0.mpv"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ts0.mpa"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("kept.mpv"))));
}

// A time shift that cannot start (no room on the disk) leaves no time shift
// behind: the next recording is an ordinary one.
TEST(RecordingTimeShift, AFailedStartLeavesAnOrdinaryRecordingNext) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  e.OnQueryFreeBytes = [](const QString&) { return TCaptureInfo::kDiskReserveBytes - 1; };
  EXPECT_FALSE(e.StartTimeShift(t.Request()));
  EXPECT_FALSE(e.TimeShifting);
  EXPECT_FALSE(e.Capturing);
  EXPECT_NE(e.CurrentRecordingKind(), RecordingKind::TimeShift);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ts0.mpv"))));
}

// ---------------------------------------------------------------- settings and names

// The kind of a recording is that of its own request, whatever the caller
// does with its settings meanwhile.
TEST(RecordingSettings, TheKindIsTheRunningRequestsOwn) {
  QTemporaryDir dir;
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  t.recording.AudioOption = int(AudioOption::AudioOnly);
  t.recording.AudioFileFormat = int(AudioFileFormat::Mp3);
  ASSERT_TRUE(e.StartCapture(t.Request()));
  t.recording.AudioOption = int(AudioOption::AudioAndVideo);
  t.recording.CaptureFormat = int(CaptureFormatIndex::Avi);
  EXPECT_EQ(e.CurrentRecordingKind(), RecordingKind::Mp3);
  EXPECT_EQ(e.CurrentRecording().AudioFileFormat, int(AudioFileFormat::Mp3));
  EXPECT_TRUE(e.OutputFileName.endsWith(QStringLiteral(".mp3")));
  ASSERT_TRUE(e.StopCapture());
  t.recording.AudioOption = 2;
  EXPECT_FALSE(t.recording.RecordsAudio());
  EXPECT_FALSE(t.recording.IsAudioOnly());
  t.recording.AudioOption = 1;
  EXPECT_TRUE(t.recording.RecordsAudio());
  EXPECT_TRUE(t.recording.IsAudioOnly());
}

TEST(RecordingNames, NumberedNamesSkipFilesThatExist) {
  QTemporaryDir dir;
  RecordingEngine t(dir.path());
  TCaptureInfo& e = *t.engine;
  const QString base = dir.path() + QStringLiteral("/capture");
  const QStringList expected{base + QStringLiteral(".mpg"), base + QStringLiteral("_1.mpg"),
                             base + QStringLiteral("_2.mpg")};
  for (const QString& name : expected) {
    EXPECT_EQ(e.MakeOutputFileName(TCaptureInfo::FileNaming::Numbered, QStringLiteral("capture"), RecordingKind::Mpeg1,
                                   dir.path()),
              name);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // A base with its own folder keeps it (the agent's full paths).
  const QString other = dir.path() + QStringLiteral("/fm/agent");
  EXPECT_EQ(e.MakeOutputFileName(TCaptureInfo::FileNaming::Numbered, other, RecordingKind::Mp3, dir.path()),
            other + QStringLiteral(".mp3"));
}

TEST(RecordingNames, DateNamesGoToTheRequestsFolder) {
  QTemporaryDir dir;
  RecordingEngine t(dir.path());
  TCaptureInfo& e = *t.engine;
  t.clock.set(QDateTime(QDate(2004, 3, 5), QTime(7, 8, 9)));
  EXPECT_EQ(e.MakeOutputFileName(TCaptureInfo::FileNaming::DateTime, QStringLiteral("capture"), RecordingKind::Mpeg1,
                                 dir.path()),
            dir.path() + QStringLiteral("/20040305_070809.mpg"));
  EXPECT_EQ(e.MakeOutputFileName(TCaptureInfo::FileNaming::DateTime, QStringLiteral("capture"), RecordingKind::Wave,
                                 t.places.audioFolder),
            t.places.audioFolder + QStringLiteral("/20040305_070809.wav"));
}

// ---------------------------------------------------------------- the one-second tick

struct TickCase {
  const char* name;
  bool timeShifting;
  bool limitEnabled;
  int limit;
  qint64 free;
  int ticks;
  bool stopExpected;  // at the last tick
  bool stopBefore;    // at the tick before it
};

class CaptureTickTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(CaptureTickTest, RequestsTheStopAtTheLimitOrTheReserve) {
  const TickCase& c = GetParam();
  QTemporaryDir dir;
  RecordingEngine t(dir.path());
  TCaptureInfo& e = *t.engine;
  qint64 free = c.free;
  e.OnQueryFreeBytes = [&](const QString&) { return free; };
  // A recording as far as the supervision sees it.
  e.Capturing = true;
  e.TimeShifting = c.timeShifting;
  if (c.limitEnabled) e.TimeLimitSeconds = c.limit;
  e.OutputFileName = dir.path() + QStringLiteral("/x.mpg");
  e.FreeAtStart = c.free + 100000;
  for (int i = 0; i < c.ticks; ++i) e.CaptureTick();
  ASSERT_EQ(int(t.progress.size()), c.ticks);
  const ProgressReport& last = t.progress.back();
  EXPECT_EQ(last.elapsed, c.ticks);
  EXPECT_EQ(last.stop, c.stopExpected);
  EXPECT_EQ(last.timeShifting, c.timeShifting);
  EXPECT_EQ(last.freeAboveReserve, c.free - TCaptureInfo::kDiskReserveBytes);
  EXPECT_EQ(last.bytes, 100000);
  if (c.ticks > 1) {
    EXPECT_EQ(t.progress[std::size_t(c.ticks) - 2].stop, c.stopBefore);
  }
  e.Capturing = false;
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, CaptureTickTest,
    ::testing::Values(TickCase{"LimitAtSixtiethTick", false, true, 60, 10000000, 60, true, false},
                      TickCase{"NoLimitWhenDisabled", false, false, 60, 10000000, 60, false, false},
                      TickCase{"TimeShiftIgnoresLimit", true, true, 60, 10000000, 60, false, false},
                      TickCase{"ReserveReachedStops", false, false, 60, 500000, 2, true, true},
                      TickCase{"AboveReserveGoesOn", false, false, 60, 500001, 2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureTick, TimeShiftIsReadyAfterFifteenSecondsOnce) {
  QTemporaryDir dir;
  RecordingEngine t(dir.path());
  TCaptureInfo& e = *t.engine;
  e.OnQueryFreeBytes = [](const QString&) { return qint64(1) << 32; };
  std::vector<qint64> readyAt;
  e.OnTimeShiftReady = [&](TCaptureInfo& engine, bool ready) {
    EXPECT_TRUE(ready);
    readyAt.push_back(engine.ElapsedSeconds);
  };
  e.Capturing = true;
  e.TimeShifting = true;
  e.TimeShiftReady = false;
  for (int i = 0; i < 20; ++i) {
    e.CaptureTick();
    EXPECT_EQ(e.TimeShiftReady, i + 1 > 15) << i;
  }
  EXPECT_EQ(readyAt, std::vector<qint64>{16});
  e.Capturing = false;
}

// ---------------------------------------------------------------- start refusals and warnings

TEST(RecordingStart, NeedsMoreThanTheReserveWhereTheFileGoes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  std::vector<QString> measured;
  qint64 free = 499999;
  e.OnQueryFreeBytes = [&](const QString& folder) {
    measured.push_back(folder);
    return free;
  };
  e.FMMode = true;  // an FM recording goes to the FM folder
  t.places.fmPanelShown = true;
  t.recording.AudioFileFormat = 0;
  EXPECT_FALSE(e.StartCapture(t.Request()));
  EXPECT_FALSE(e.Capturing);
  EXPECT_EQ(t.warnings, std::vector<int>{1100});
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured.front(), t.places.audioFolder);

  // The agent's recordings show no box.
  t.warnings.clear();
  e.ScheduledMode = true;
  EXPECT_FALSE(e.StartCapture(t.Request()));
  EXPECT_TRUE(t.warnings.empty());
  e.ScheduledMode = false;

  free = 500000;
  EXPECT_TRUE(e.StartCapture(t.Request()));
  EXPECT_TRUE(e.Capturing);
  EXPECT_EQ(e.FreeAtStart, 500000);
  EXPECT_TRUE(e.StopCapture());
  EXPECT_FALSE(e.Capturing);
}

TEST(RecordingStart, AudioFilesNeedAnAudioPin) {
  QTemporaryDir dir;
  VirtualCardConfig config;
  config.hasAudioDevice = false;
  config.hasChipAudio = false;
  RecordingEngine t(dir.path());
  t.engine.reset();
  t.catalog = MakeCatalog(config, &t.provider);
  t.engine = std::make_unique<TCaptureInfo>(t.catalog, t.clock);
  t.engine->OnWarning = [&](int number, int) { t.warnings.push_back(number); };
  t.engine->Preview.HighQualityPreview = false;
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  t.recording.AudioOption = 1;
  EXPECT_FALSE(e.StartCapture(t.Request()));
  EXPECT_EQ(t.warnings, std::vector<int>{1026});
  EXPECT_FALSE(QFileInfo::exists(e.OutputFileName));
  // Video without an audio pin records the picture alone.
  t.warnings.clear();
  t.recording.AudioOption = 0;
  t.recording.CaptureFormat = 0;
  t.recording.CaptureWidth = 320;
  t.recording.CaptureHeight = 240;
  ASSERT_TRUE(e.StartCapture(t.Request()));
  ASSERT_NE(e.RecorderSink(), nullptr);
  EXPECT_EQ(e.RecorderSink()->PinByName(QStringLiteral("Audio")), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return t.MediaArrived(); }, test::kEventWaitMs));
  EXPECT_TRUE(e.StopCapture());
  EXPECT_TRUE(t.warnings.empty());
}

// A DVD (PAL) recording with the 30 frames code records at 25 frames per
// second, without changing the user's setting; "Disable Audio" records no
// sound.
TEST(RecordingStart, LargePicturesRecordAtTwentyFiveFramesWithoutSoundWhenDisabled) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  t.recording.CaptureFormat = 7;
  t.recording.CaptureWidth = 720;
  t.recording.CaptureHeight = 576;
  t.recording.FrameRate = 5;
  t.recording.AudioOption = 2;
  t.recording.DateTimeFileName = false;
  t.recording.BaseFileName = QStringLiteral("dvd");
  ASSERT_TRUE(e.StartCapture(t.Request()));
  EXPECT_EQ(e.CurrentRecording().FrameRate, 5);  // the request stays as it was asked
  EXPECT_EQ(e.RecorderSink()->PinByName(QStringLiteral("Audio")), nullptr);
  EXPECT_EQ(t.RecordUntilStop(1), 1);
  const auto probed = Probe(e.OutputFileName);
  ASSERT_TRUE(probed);
  ASSERT_TRUE(probed->video);
  EXPECT_EQ(probed->video->frameRate, QStringLiteral("25/1"));
  EXPECT_FALSE(probed->audio);
}

// A disc format of the other standard is refused before anything is written,
// with a text the window and the command line show as it is; the disc of the
// source's own standard records.
TEST(RecordingStart, ADiscOfTheOtherStandardIsRefusedWithItsReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  constexpr long kNtscM = 0x1;
  constexpr int kNtscStation = 67250000;
  ASSERT_TRUE(e.SetVideoStandard(kNtscM));
  ASSERT_TRUE(e.TuneChannelFrequency(kNtscStation));
  t.recording.DateTimeFileName = false;
  t.recording.BaseFileName = QStringLiteral("disc");
  t.recording.CaptureFormat = int(CaptureFormatIndex::DvdPal);
  t.recording.CaptureWidth = 720;
  t.recording.CaptureHeight = 576;
  EXPECT_FALSE(e.StartCapture(t.Request()));
  EXPECT_FALSE(e.Capturing);
  ASSERT_EQ(t.texts.size(), 1u);
  EXPECT_TRUE(t.texts.front().startsWith(QStringLiteral("DVD (PAL) needs a 625-line"))) << t.texts.front().toStdString();
  EXPECT_TRUE(t.texts.front().contains(QStringLiteral("DVD (NTSC)"))) << t.texts.front().toStdString();
  EXPECT_FALSE(QFileInfo::exists(e.OutputFileName));

  t.texts.clear();
  t.recording.CaptureFormat = int(CaptureFormatIndex::DvdNtsc);
  t.recording.CaptureWidth = 720;
  t.recording.CaptureHeight = 480;
  ASSERT_TRUE(e.StartCapture(t.Request()));
  EXPECT_EQ(t.RecordUntilStop(1), 1);
  EXPECT_TRUE(t.texts.empty());
  EXPECT_TRUE(e.LastRecordingResult().ok) << e.LastRecordingResult().error;
  EXPECT_GT(QFileInfo(e.OutputFileName).size(), 0);
}

// A recording into a folder that cannot be written does not start, and the
// live picture comes back at once, as the viewer resumes it after a refusal.
TEST(RecordingStart, AFolderThatCannotBeWrittenLeavesTheLivePictureRunning) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Below a plain file: no user, not even root, can make a file there.
  QFile plain(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  RecordingEngine t(dir.filePath(QStringLiteral("plain/videos")));
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  t.recording.DateTimeFileName = false;
  t.recording.BaseFileName = QStringLiteral("never");
  e.OnQueryFreeBytes = [](const QString&) { return qint64(1) << 32; };  // not the disk-space warning
  std::vector<std::pair<int, QString>> detailed;
  e.OnWarningDetail = [&detailed](int number, const QString& detail) { detailed.emplace_back(number, detail); };
  ASSERT_TRUE(e.StopGraph());  // as the viewer leaves live TV for the recording
  EXPECT_FALSE(e.StartCapture(t.Request()));
  EXPECT_FALSE(e.Capturing);
  ASSERT_EQ(detailed.size(), 1u);
  EXPECT_EQ(detailed[0].first, int(WarningCode::CannotSetOutputFile));
  EXPECT_EQ(detailed[0].second, QStringLiteral("Cannot write into the folder %1: %2.")
                                    .arg(dir.filePath(QStringLiteral("plain/videos")),
                                         QString::fromLocal8Bit(std::strerror(ENOTDIR))));
  // A time shift into the same folder is refused the same way.
  EXPECT_FALSE(e.StartTimeShift(t.Request()));
  EXPECT_FALSE(e.TimeShifting);
  EXPECT_EQ(detailed.size(), 2u);
  ASSERT_TRUE(e.ResumePreview());
  ASSERT_NE(e.WindowFilter(), nullptr);
  EXPECT_TRUE(WaitForFrames(*e.WindowFilter()->Slot(), 10)) << "the live picture stayed black";
}

// ---------------------------------------------------------------- a disk that fills

class TmpfsFolder {
 public:
  explicit TmpfsFolder(const QString& path, const char* size) : path_(path) {
    const QByteArray options = QByteArray("size=") + size;
    mounted_ = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
    if (!mounted_) error_ = errno;
  }
  ~TmpfsFolder() {
    if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  int Error() const { return error_; }

 private:
  QString path_;
  bool mounted_ = false;
  int error_ = 0;
};

// Writes zeros until the file holds `bytes` or the disk is full.
qint64 Fill(const QString& path, qint64 bytes) {
  std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary | std::ios::app);
  const std::vector<char> block(4096, 0);
  qint64 written = 0;
  while (written < bytes && out.write(block.data(), std::streamsize(block.size())).good() && out.flush().good())
    written += qint64(block.size());
  return written;
}

TEST(RecordingDiskFull, StartsAboveTheReserveStopsWhenFullAndTheFilePlays) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TmpfsFolder tmpfs(dir.path(), "2m");
  if (!tmpfs.Mounted())
    GTEST_SKIP() << "a small file system cannot be mounted here (" << strerror(tmpfs.Error())
                 << "); this test needs root";
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  t.recording.CaptureFormat = 1;
  t.recording.CaptureWidth = 320;
  t.recording.CaptureHeight = 240;
  t.recording.BitRate = 4000;
  t.recording.DateTimeFileName = false;
  const QString filler = dir.path() + QStringLiteral("/filler");

  // Too little room: refused with warning 1100, nothing written.
  Fill(filler, e.FreeDiskBytes(dir.path()) - 400000);
  ASSERT_LT(e.FreeDiskBytes(dir.path()), TCaptureInfo::kDiskReserveBytes);
  t.recording.BaseFileName = QStringLiteral("refused");
  EXPECT_FALSE(e.StartCapture(t.Request()));
  EXPECT_EQ(t.warnings, std::vector<int>{1100});
  EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/refused.mpg")));

  // Room for a second or two above the reserve: the tick stops the
  // recording when the free space reaches the reserve.
  t.warnings.clear();
  ASSERT_TRUE(QFile::resize(filler, QFileInfo(filler).size() - 600000));
  ASSERT_GT(e.FreeDiskBytes(dir.path()), TCaptureInfo::kDiskReserveBytes);
  t.recording.BaseFileName = QStringLiteral("reserve");
  ASSERT_TRUE(e.StartCapture(t.Request()));
  const int ticks = t.RecordUntilStop(30);
  EXPECT_LT(ticks, 30);
  ASSERT_FALSE(t.progress.empty());
  EXPECT_TRUE(t.progress.back().stop);
  EXPECT_LE(t.progress.back().freeAboveReserve, 0);
  const auto reserveFile = Discover(e.OutputFileName);
  ASSERT_TRUE(reserveFile);
  EXPECT_TRUE(reserveFile->video);
  EXPECT_GT(reserveFile->durationSeconds, 0.5);
  QFile::remove(e.OutputFileName);

  // The disk fills up between two ticks: the recorder's failed write stops
  // the recording at the next tick, reported as a full disk, and what was
  // written before plays.
  t.progress.clear();
  t.recording.BaseFileName = QStringLiteral("full");
  ASSERT_TRUE(QFile::resize(filler, 0));
  ASSERT_TRUE(e.StartCapture(t.Request()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.MediaArrived(); }, test::kEventWaitMs));
  QTest::qWait(1000);  // a second of pictures while the pipeline runs
  Fill(filler, qint64(1) << 30);
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.RecordingFailed(); }, test::kEventWaitMs)) << "the recorder never found the disk full";
  e.CaptureTick();
  ASSERT_FALSE(t.progress.empty());
  EXPECT_TRUE(t.progress.back().stop);
  EXPECT_LE(t.progress.back().freeAboveReserve, 0);
  EXPECT_TRUE(e.StopCapture());
  ASSERT_TRUE(WaitForFinishedRecordings(e));
  EXPECT_TRUE(e.LastRecordingResult().diskFull) << e.LastRecordingResult().error;
  QFile::remove(filler);
  const auto fullFile = Discover(e.OutputFileName);
  ASSERT_TRUE(fullFile) << "the file written before the disk filled does not play";
  EXPECT_TRUE(fullFile->video);
  const auto probed = Probe(e.OutputFileName);
  ASSERT_TRUE(probed);
  EXPECT_EQ(probed->format, QStringLiteral("mpeg"));
  EXPECT_GT(probed->durationSeconds, 0.5);
}

// ---------------------------------------------------------------- killed outright

TEST(RecordingKilled, LeavesAProgramStreamThatPlaysUpToTheKill) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess helper;
  helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  helper.start(QStringLiteral(ORVEL_RECORDING_HELPER), {dir.path()});
  ASSERT_TRUE(helper.waitForStarted(10000));
  QString file;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    helper.waitForReadyRead(100);
    const QString line = QString::fromUtf8(helper.readLine()).trimmed();
    if (line.startsWith(QLatin1String("recording "))) file = line.mid(10);
    return !file.isEmpty();
  }, test::kGenerousMs)) << "the helper did not start recording";
  QElapsedTimer timer;
  timer.start();
  // Let the helper record a few seconds, then kill it without warning.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > 300000 && timer.elapsed() > 3000; }, test::kStepWaitMs));
  helper.kill();  // SIGKILL
  ASSERT_TRUE(helper.waitForFinished(10000));
  const double recorded = timer.elapsed() / 1000.0;

  const auto probed = Probe(file, true);
  ASSERT_TRUE(probed) << "ffprobe cannot read the killed recording";
  EXPECT_EQ(probed->format, QStringLiteral("mpeg"));
  ASSERT_TRUE(probed->video);
  EXPECT_EQ(probed->video->codec, QStringLiteral("mpeg2video"));
  ASSERT_TRUE(probed->audio);
  EXPECT_EQ(probed->audio->codec, QStringLiteral("mp2"));
  // What was recorded up to about a second before the kill decodes. The
  // frame window allows a second more either way: the start line may reach
  // us late, and a loaded machine drops (and counts) some frames.
  const QStringList rate = probed->video->frameRate.split(QLatin1Char('/'));
  ASSERT_EQ(rate.size(), 2);
  const double fps = rate[0].toDouble() / rate[1].toDouble();
  EXPECT_GE(double(probed->video->framesRead), (recorded - 2.5) * fps);
  EXPECT_LE(double(probed->video->framesRead), (recorded + 1.5) * fps);
  const auto found = Discover(file);
  ASSERT_TRUE(found);
  EXPECT_GT(found->durationSeconds, recorded - 1.5);
}

// A stop returns at once: the recorder encodes what is still queued on its
// own thread and its result comes back through the event loop, while the
// engine takes the next command (the live picture) meanwhile.
TEST(RecordingStop, ReturnsAtOnceAndTheResultFollowsThroughTheEventLoop) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RecordingEngine t(dir.path());
  ASSERT_TRUE(t.Start());
  TCaptureInfo& e = *t.engine;
  t.recording.CaptureFormat = 0;
  t.recording.CaptureWidth = 320;
  t.recording.CaptureHeight = 240;
  t.recording.DateTimeFileName = false;
  t.recording.BaseFileName = QStringLiteral("stopped");
  int reports = 0;
  QString reportedFile;
  RecordingResult reported;
  e.OnRecordingFinished = [&](TCaptureInfo&, const QString& file, const RecordingResult& result) {
    ++reports;
    reportedFile = file;
    reported = result;
  };
  ASSERT_TRUE(e.StartCapture(t.Request()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.RecorderStats().videoFramesEncoded >= 25; }, test::kEventWaitMs));
  EXPECT_TRUE(e.StopCapture());
  EXPECT_FALSE(e.Capturing);
  EXPECT_EQ(reports, 0) << "the stop waited for the recorder";
  EXPECT_EQ(e.FinishingRecordingCount(), 1);
  EXPECT_TRUE(e.ResumePreview());

  ASSERT_TRUE(WaitForFinishedRecordings(e));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(reportedFile, e.OutputFileName);
  ASSERT_TRUE(reported.ok) << reported.error;
  EXPECT_EQ(e.LastRecordingResult().stats.videoSlotsWritten, reported.stats.videoSlotsWritten);
  EXPECT_GE(reported.stats.videoSlotsWritten, 25);
  const auto found = Discover(e.OutputFileName);
  ASSERT_TRUE(found && found->video) << e.OutputFileName.toStdString();
  EXPECT_NEAR(found->durationSeconds, reported.durationSeconds, 0.1);
}

}  // namespace
}  // namespace orvel::test
