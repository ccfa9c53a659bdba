// The disc formats are made for the tools a user takes next: dvdauthor
// authors a DVD from a DVD recording, vcdimager makes a Video CD or Super
// Video CD image from a VCD or SVCD recording, and neither warns. Runs where
// both tools are installed (the project's install script installs them).

#include "RecordingTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel::disc_test {
namespace {

using test::Offline;
using test::SineTone;
using test::SyntheticPictures;

// Length of each recording fed to the recorder, in seconds of pictures and sound.
constexpr double kSeconds = 3.0;
// Two minutes per tool run. A tool still running after this leaves ToolRun::finished false, and
// the test then stops on that run.
constexpr int kToolTimeoutMs = 120000;

// Which tool a case goes to and, for vcdimager, which disc type it asks for (vcd2 or svcd with
// -t).
enum class DiscTool : std::uint8_t { Dvdauthor, VcdimagerVcd, VcdimagerSvcd };

// One disc format for one source standard. `lines` chooses the tool's VIDEO_FORMAT and the source
// field order in SettingsOf, and `name` names both the recording file and the test.
struct DiscCase {
  std::string name;
  CaptureFormatIndex format;
  int lines;
  DiscTool tool;
};

// Each of the three disc families, in PAL (625 lines) and NTSC (525 lines).
const DiscCase kCases[] = {
    {"dvd-pal", CaptureFormatIndex::DvdPal, kLines625, DiscTool::Dvdauthor},
    {"dvd-ntsc", CaptureFormatIndex::DvdNtsc, kLines525, DiscTool::Dvdauthor},
    {"vcd-pal", CaptureFormatIndex::VcdPal, kLines625, DiscTool::VcdimagerVcd},
    {"vcd-ntsc", CaptureFormatIndex::VcdNtsc, kLines525, DiscTool::VcdimagerVcd},
    {"svcd-pal", CaptureFormatIndex::SvcdPal, kLines625, DiscTool::VcdimagerSvcd},
    {"svcd-ntsc", CaptureFormatIndex::SvcdNtsc, kLines525, DiscTool::VcdimagerSvcd},
};

// Lets gtest print a parameter as its name instead of as raw bytes.
void PrintTo(const DiscCase& c, std::ostream* out) { *out << c.name; }

// The settings the engine makes for a disc format of the source's standard.
EncoderSettings SettingsOf(const DiscCase& c) {
  // The case's format index, used for every preset lookup below.
  const int format = static_cast<int>(c.format);
  const auto& info = CaptureFormatInfoOf(format);
  EncoderSettings settings;
  settings.kind = RecordingKindOf(false, false, 0, 0, format);
  settings.captureFormat = format;
  // The preset is multiplied by 1000 to give the encoder's bit rate.
  settings.bitRate = info.bitRatePreset * 1000;
  settings.quality = static_cast<int>(info.qualityPreset);
  settings.frameSize = info.presetSize;
  settings.frameRateCode = info.frameRateCodePreset;
  settings.audioSampleRate = MpegAudioSampleRateOf(format);
  settings.sourceLines = c.lines;
  // The field order follows from whether the source has 525 lines and from the preset picture
  // height.
  settings.sourceFieldOrder = AnalogFieldOrder(c.lines == kLines525, info.presetSize.height);
  return settings;
}

// The outcome of one tool run. `finished` is true only if the process ended normally within
// kToolTimeoutMs.
struct ToolRun {
  bool finished = false;
  int exitCode = -1;
  QString output;  // standard output and error together
};

// `videoFormat`: "PAL" or "NTSC", which dvdauthor needs for the disc's menu
// domain, where no recording tells it.
ToolRun RunTool(const QString& program, const QStringList& arguments, const QString& folder,
                const QString& videoFormat) {
  QProcess process;
  // The temporary folder is the working directory, so any relative files the tool writes land
  // beside the recording.
  process.setWorkingDirectory(folder);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VIDEO_FORMAT"), videoFormat);
  process.setProcessEnvironment(environment);
  // Standard error goes into the same stream as standard output, so Complaints sees the warnings a
  // tool writes to either one.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  ToolRun run;
  // If the program cannot start or times out, waitForFinished returns false, so the run counts as
  // not finished.
  run.finished = process.waitForFinished(kToolTimeoutMs) && process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.output = QString::fromLocal8Bit(process.readAll());
  return run;
}

// The lines a tool marks as warnings or errors: dvdauthor writes "WARN:" and
// "ERR:", vcdimager "++ WARN:" and "** ERROR:".
QStringList Complaints(const QString& output) {
  // Matches anywhere in a line, ignoring case. "** ERROR:" matches through ERR, "++ WARN:" through
  // WARN, and any line containing "unknown" is also counted.
  static const QRegularExpression kComplaint(QStringLiteral("WARN|ERR|unknown"),
                                             QRegularExpression::CaseInsensitiveOption);
  QStringList complaints;
  // A trailing newline leaves an empty last piece, which never matches.
  for (const QString& line : output.split(QLatin1Char('\n')))
    if (kComplaint.match(line).hasMatch()) complaints << line;
  return complaints;
}

class DiscAuthoring : public ::testing::TestWithParam<DiscCase> {
 protected:
  void SetUp() override {
    // Every case is skipped unless both tools are present, even cases that use only one of them.
    // GTEST_SKIP leaves SetUp, and the test body does not run.
    if (QStandardPaths::findExecutable(QStringLiteral("dvdauthor")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("vcdimager")).isEmpty())
      GTEST_SKIP() << "dvdauthor or vcdimager is not installed (scripts/install-deps.sh installs them)";
    // Every recording and tool output goes into this directory.
    ASSERT_TRUE(dir_.isValid());
  }

  // A few seconds of the format, with sound, as a live recording writes it.
  std::string Record(const DiscCase& c) {
    // The recording is named after the case, e.g. "dvd-pal.mpg" in the temporary directory.
    const std::string path = dir_.filePath(QString::fromStdString(c.name) + QStringLiteral(".mpg")).toStdString();
    const EncoderSettings settings = SettingsOf(c);
    // Stereo sound at the MPEG sample rate of the format.
    const AudioSourceFormat sound{settings.audioSampleRate, 2};
    const RecordingPlan plan = PlanRecording(settings, sound);
    MediaRecorder recorder(plan, sound, Offline());
    std::string error;
    // On a failed start the test fails, and the empty path stops the test at its ASSERT_FALSE.
    if (!recorder.Start(path, &error)) {
      ADD_FAILURE() << error;
      return {};
    }
    // Pictures are made at the plan's video size, which may differ from the format preset.
    SyntheticPictures pictures(RawVideoFormat::I420, plan.video->size.width, plan.video->size.height);
    SineTone tone(sound.sampleRate, sound.channels);
    // Feeds kSeconds of pictures at the plan's rate, together with the tone.
    test::Feed(recorder, &pictures, plan.video->rate.PerSecond(), &tone, sound.sampleRate, kSeconds);
    const RecordingResult result = recorder.Stop();
    if (!result.ok) ADD_FAILURE() << result.error;
    // An empty path signals failure to the caller, as for a failed start.
    return result.ok ? path : std::string();
  }

  QTemporaryDir dir_;
};

TEST_P(DiscAuthoring, TheDiscToolTakesTheRecordingWithoutComplaint) {
  const DiscCase& c = GetParam();
  const std::string recording = Record(c);
  ASSERT_FALSE(recording.empty());
  const QString file = QString::fromStdString(recording);
  const QString folder = dir_.path();
  // 525 lines means NTSC, and anything else means PAL.
  const QString videoFormat = c.lines == kLines525 ? QStringLiteral("NTSC") : QStringLiteral("PAL");

  std::vector<ToolRun> runs;
  if (c.tool == DiscTool::Dvdauthor) {
    const QString disc = dir_.filePath(QStringLiteral("disc"));
    // The first dvdauthor run adds the recording to the disc folder as a title.
    runs.push_back(RunTool(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), disc, QStringLiteral("-t"), file}, folder,
                           videoFormat));
    // The second run (-T) writes the table of contents for the titles already authored. It must
    // come after the title run.
    runs.push_back(
        RunTool(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), disc, QStringLiteral("-T")}, folder, videoFormat));
    // The first title set's first VOB file shows that the title run wrote video.
    EXPECT_FALSE(QDir(disc + QStringLiteral("/VIDEO_TS")).entryList({QStringLiteral("VTS_01_1.VOB")}).isEmpty())
        << "no title set written";
  } else {
    // VCD cases ask for "vcd2", and SVCD cases for "svcd".
    const QString type = c.tool == DiscTool::VcdimagerVcd ? QStringLiteral("vcd2") : QStringLiteral("svcd");
    const QString cue = dir_.filePath(QStringLiteral("disc.cue"));
    const QString bin = dir_.filePath(QStringLiteral("disc.bin"));
    runs.push_back(RunTool(QStringLiteral("vcdimager"),
                       {QStringLiteral("-t"), type, QStringLiteral("-c"), cue, QStringLiteral("-b"), bin, file},
                       folder, videoFormat));
    // The image holds the whole recording plus the disc's own structures, so an image no larger
    // than the recording means none was written.
    EXPECT_GT(QFileInfo(bin).size(), QFileInfo(file).size()) << "no disc image written";
  }
  // Tool output is printed even when a run passes. Each run must finish, exit with 0, and produce
  // no complaint line.
  for (const ToolRun& run : runs) {
    std::printf("[ tool     ] %s\n%s", c.name.c_str(), run.output.toStdString().c_str());
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Comparing the joined complaint lines with "" puts the offending lines themselves into the
    // failure message.
    EXPECT_EQ(Complaints(run.output).join(QLatin1Char('\n')).toStdString(), "") << run.output.toStdString();
  }
}

// Test names are built from the case names.
INSTANTIATE_TEST_SUITE_P(EveryDiscFormat, DiscAuthoring, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  // gtest names allow no '-', so "svcd-ntsc" becomes "svcd_ntsc".
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace orvel::disc_test
