// The real viewer as a process on vivid, in the test guest: one run that
// starts on the card, takes a snapshot, shows the mosaic, switches to
// S-Video and back, shifts time, survives an injected streaming fault and
// is closed by vivid's disconnect.
// The cases share the run (a viewer start costs several seconds under
// emulation) and follow each other in the order written; a case whose
// viewer is gone fails at once.
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "shared/ProtocolMessages.h"
#include "shared/platform/Clock.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerProcess.h"
#include "tests/v4l2vm/VividCard.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/PreviewInfo.h"
#include "viewer/channels/VideoStandards.h"
#include "viewer/core/ChannelSettingsFile.h"
#include "viewer/core/CommandCode.h"
#include "viewer/core/MainSettingsFile.h"
#include "viewer/engine/devices/V4L2Device.h"

namespace orvel::test {

using namespace orvel::viewer;
namespace {

const QString kViewerClass = QString::fromLatin1(kViewerWindowClass);
// A start of the viewer and its graph under emulation.
constexpr int kViewerStartMs = 120000;
// The US table: channels 2-4 and 7-13 lie on vivid's carriers.
constexpr int32_t kUnitedStates = 1;
constexpr uint8_t kUnitedStatesTable = 0;
constexpr int32_t kFirstChannel = 7;  // 175.25 MHz
constexpr uint32_t kSVideoStandardBit = 0x10;  // PAL B
// Lower-right quarter of vivid's 75 % colour bars (magenta, red, blue,
// black): far from grey. Noise and the colourless band off a station are
// grey.
constexpr int kColourful = 60;

int Colourfulness(const QColor& c) {
  return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
}

// The channels an earlier run set up, written as the viewer writes them: the
// US table, its channels on vivid's carriers valid (and no others), the
// mosaic two by two stepping every second. No first run (a scan under
// emulation) is needed.
bool WriteVividChannels(const TempProgramFolder& folder, std::vector<int32_t>* valid) {
  ManualClock clock;
  TChannelInfo store(clock, BuiltProgramFolder());
  store.SetTableIndex(kUnitedStatesTable);
  store.SetCountryCode(kUnitedStates);
  store.SetDefaultStandard(0);
  if (!store.LoadFrequencyTable(kUnitedStatesTable)) return false;
  for (int32_t n = 1; n <= kTVChannelCount; ++n) {
    TChannelRecord& r = store.Antenna[n];
    r.Valid = r.DefaultFrequency > 0 && DistanceToStation(r.DefaultFrequency) <= kCleanPictureHz;
    if (r.Valid) valid->push_back(n);
  }
  store.TVChannel = kFirstChannel;
  store.InputSource = kInputTuner;
  // S-Video on the other line count: a change of input and of standard.
  store.SVideoStandard = StandardIndexOfBit(kSVideoStandardBit);
  TPreviewInfo preview;
  preview.SetDimension(2);
  preview.Interval = 1;
  ChannelSettingsFile file(folder.path(), store, preview, [] { return std::make_pair(87500000, 108000000); });
  return file.SaveChannelSettings();
}

// The main settings: the small preview picture. The full one takes more
// than the guest's two emulated processors, and time shifting then starves.
bool WriteSmallPreviewSettings(const TempProgramFolder& folder) {
  MainSettingsRecord settings;
  settings.Capture.HighQualityPreview = false;
  QFile file(folder.file(QString::fromLatin1(kMainSettingsFileName)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  WriteMainSettings(file, settings);
  return file.error() == QFileDevice::NoError;
}

bool PressVividButton(uint32_t control) {
  V4L2Device device(std::make_shared<SystemV4L2Io>(), kVividNode, {});
  return device.SetControl(control, 1);
}

// vivid's input 0 is its TV tuner, input 1 its first S-Video input.
constexpr int kVividTunerInput = 0;
constexpr int kVividSVideoInput = 1;

std::optional<int> CardInput() {
  V4L2Device device(std::make_shared<SystemV4L2Io>(), kVividNode, {});
  return device.Input();
}

// "play-progress <percent> <position> <duration> <picture ms>": the picture
// the time-shift player shows, on the recording's time line.
qint64 PictureMsOf(const QString& line) { return line.isEmpty() ? -1 : line.section(QLatin1Char(' '), 5, 5).toLongLong(); }

class VividViewer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempProgramFolder;
    link_ = new MessageTransport(QStringLiteral("VIVID_PEER"));
    if (!WriteVividChannels(*folder_, &channels_) || !WriteSmallPreviewSettings(*folder_)) return;
    // The card as the settings left it: on its tuner (the tests before may
    // have routed S-Video). vivid refuses to switch between its TV and
    // S-Video inputs while it streams.
    V4L2Device card(std::make_shared<SystemV4L2Io>(), kVividNode, {});
    if (!card.SetInput(kVividTunerInput)) return;
    viewer_ = new ViewerProcess(*folder_);
  }
  static void TearDownTestSuite() {
    delete viewer_;
    delete link_;
    delete folder_;
    viewer_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(viewer_) << "the settings were not written or the card not set to its tuner";
    ASSERT_FALSE(viewer_->Finished(0)) << "the viewer has ended\n" << Trace();
  }
  static ViewerProcess& Viewer() { return *viewer_; }
  static std::string Trace() { return viewer_->Trace().toStdString(); }
  static void Command(CommandCode code) {
    link_->send(kViewerClass, Message{SRM_COMMAND, CommandNumber(code), 0});
  }
  // A command from the shell, as "OrvelTervo --command" sends it.
  static ShellVerdict ShellCommand(int64_t code) {
    return VerdictOf(link_->send(kViewerClass, Message{SRM_SHELL_COMMAND, code, int64_t(ShellCommandMode::Any)}));
  }

  static inline TempProgramFolder* folder_ = nullptr;
  static inline MessageTransport* link_ = nullptr;
  static inline ViewerProcess* viewer_ = nullptr;
  static inline std::vector<int32_t> channels_;
};

TEST_F(VividViewer, StartsOnTheCardAndShowsItsPicture) {
  ASSERT_EQ(channels_, (std::vector<int32_t>{2, 3, 4, 7, 8, 9, 10, 11, 12, 13}));
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" watching /dev/video0$"), kViewerStartMs).isEmpty()) << Trace();
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" ready$"), kViewerStartMs).isEmpty()) << Trace();
  EXPECT_TRUE(Viewer().Lines().filter(QStringLiteral("first-run")).isEmpty()) << "the written channels were taken";
  if (Viewer().Lines().filter(QStringLiteral(" first-frame")).isEmpty()) {
    ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" first-frame$"), kGenerousMs).isEmpty()) << Trace();
  }
  EXPECT_TRUE(Viewer().Lines().filter(QStringLiteral(" warning ")).isEmpty()) << Trace();
}

// The snapshot is vivid's NTSC picture (the small preview of a 525-line
// standard), its colour bars in it.
TEST_F(VividViewer, ASnapshotHoldsTheCardsPicture) {
  Command(CommandCode::Snapshot);
  const QString line = Viewer().WaitFor(QStringLiteral(" snapshot-picture "));
  ASSERT_FALSE(line.isEmpty()) << Trace();
  EXPECT_EQ(line.section(QLatin1Char(' '), 2, 2), QStringLiteral("320x240")) << line.toStdString();
  EXPECT_GT(Colourfulness(QColor(line.section(QLatin1Char(' '), 3, 3))), kColourful) << line.toStdString();
}

// One page of the mosaic: each cell is left with the picture of one of
// vivid's stations.
TEST_F(VividViewer, TheMosaicShowsTheCardsStations) {
  Command(CommandCode::ChannelPreview);
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" mosaic-start 2 4$")).isEmpty()) << Trace();
  // The first step keeps the picture from before the mosaic.
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" mosaic-cell 1 1 0 ")).isEmpty()) << Trace();
  for (int cell = 0; cell < 4; ++cell) {
    const QString line = Viewer().WaitFor(QStringLiteral(" mosaic-cell "));
    ASSERT_FALSE(line.isEmpty()) << Trace();
    const QStringList f = line.split(QLatin1Char(' '));
    EXPECT_TRUE(std::count(channels_.begin(), channels_.end(), f.value(4).toInt())) << line.toStdString();
    EXPECT_GT(Colourfulness(QColor(f.value(5))), kColourful) << line.toStdString();
  }
  Command(CommandCode::ChannelPreview);  // opens the selected cell: live again
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" mosaic-stop$")).isEmpty()) << Trace();
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" state 0$")).isEmpty()) << Trace();
  // vivid shows colour bars on its S-Video inputs too: the pictures were the
  // tuner's.
  EXPECT_EQ(CardInput(), kVividTunerInput);
}

// The user's S-Video choice and back while the live picture runs: vivid
// refuses a new input or standard while it streams, so the capture stops
// around each change; the picture comes back each time, without a warning.
TEST_F(VividViewer, SVideoAndBackSwitchInputAndStandardWithThePictureBack) {
  struct Step {
    CommandCode command;
    const char* input;     // the trace's input source
    const char* standard;  // the standard the input is kept on
    int cardInput;
  };
  const Step steps[] = {{CommandCode::SVideo, "2", "PAL B", kVividSVideoInput},
                        {CommandCode::Antenna, "0", "NTSC M", kVividTunerInput}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.input);
    Command(step.command);
    ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" input %1$").arg(QLatin1String(step.input))).isEmpty()) << Trace();
    ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" standard %1$").arg(QLatin1String(step.standard))).isEmpty())
        << Trace();
    ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" channel-frame$")).isEmpty()) << "the picture is back\n" << Trace();
    EXPECT_EQ(CardInput(), step.cardInput);
    Command(CommandCode::Snapshot);
    const QString line = Viewer().WaitFor(QStringLiteral(" snapshot-picture "));
    ASSERT_FALSE(line.isEmpty()) << Trace();
    EXPECT_GT(Colourfulness(QColor(line.section(QLatin1Char(' '), 3, 3))), kColourful) << line.toStdString();
  }
  EXPECT_TRUE(Viewer().Lines().filter(QStringLiteral(" warning ")).isEmpty()) << Trace();
}

// Time shifting on the card: once enough is recorded it plays behind live
// with a moving picture; a pause holds the picture, play goes on from it;
// Stop gives the live picture back and deletes the files.
TEST_F(VividViewer, TimeShiftingPausesAndResumesWithPictures) {
  Command(CommandCode::TimeShift);
  const QString shifting = Viewer().WaitFor(QStringLiteral(" timeshift "));
  ASSERT_FALSE(shifting.isEmpty()) << Trace();
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" timeshift-ready$"), 2 * kGenerousMs).isEmpty()) << Trace();
  const QString video = shifting.section(QLatin1Char(' '), 2);
  Command(CommandCode::Play);
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" state 7$")).isEmpty()) << Trace();
  const qint64 playing = PictureMsOf(Viewer().WaitFor(QStringLiteral(" play-progress ")));
  const qint64 moved = PictureMsOf(Viewer().WaitFor(QStringLiteral(" play-progress ")));
  EXPECT_GE(playing, 0) << Trace();
  EXPECT_GT(moved, playing) << Trace();

  Command(CommandCode::Pause);
  const qint64 paused = PictureMsOf(Viewer().WaitFor(QStringLiteral(" play-progress ")));
  const qint64 stillPaused = PictureMsOf(Viewer().WaitFor(QStringLiteral(" play-progress ")));
  EXPECT_NEAR(double(stillPaused), double(paused), 100.0) << Trace();

  Command(CommandCode::Play);
  Viewer().WaitFor(QStringLiteral(" play-progress "));
  const qint64 resumed = PictureMsOf(Viewer().WaitFor(QStringLiteral(" play-progress ")));
  EXPECT_GT(resumed, stillPaused) << Trace();
  EXPECT_LT(resumed, stillPaused + 3000) << "on from where it paused";

  // Live TV again only once the card's picture runs again.
  Command(CommandCode::Stop);
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" state 0$")).isEmpty()) << Trace();
  EXPECT_TRUE(Viewer().Lines().filter(QStringLiteral(" warning ")).isEmpty()) << Trace();
  EXPECT_FALSE(QFileInfo::exists(video)) << "the time-shift file is deleted";
}

// vivid's fatal streaming error stops the picture as a failing card does:
// the viewer tells the user in a warning box (which the next shell command
// closes, as it does) and brings the picture back; commands go on working.
TEST_F(VividViewer, AnInjectedStreamingFaultWarnsAndThePictureComesBack) {
  ASSERT_TRUE(PressVividButton(kFatalStreamingError));
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" stream-error$")).isEmpty()) << Trace();
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" warning ")).isEmpty()) << Trace();
  // No such command: only an open warning box changes the answer.
  constexpr int64_t kNoCommand = 999999;
  bool warned = false;
  for (int tries = 0; tries < kGenerousMs / 250 && !warned; ++tries) {
    warned = ShellCommand(kNoCommand) == ShellVerdict::WarningClosed;
    if (!warned) QTest::qWait(250);
  }
  EXPECT_TRUE(warned) << Trace();
  // The box closes from the viewer's event loop, a moment later.
  bool closed = false;
  for (int tries = 0; tries < 20 && !closed; ++tries) {
    closed = ShellCommand(kNoCommand) == ShellVerdict::Unknown;
    if (!closed) QTest::qWait(250);
  }
  EXPECT_TRUE(closed) << Trace();
  EXPECT_EQ(ShellCommand(CommandNumber(CommandCode::NextChannel)), ShellVerdict::Accepted);
  ASSERT_FALSE(Viewer().WaitFor(QStringLiteral(" channel \\d+")).isEmpty()) << Trace();
  EXPECT_FALSE(Viewer().WaitFor(QStringLiteral(" channel-frame$")).isEmpty()) << "the picture is back\n" << Trace();
  EXPECT_TRUE(Viewer().Lines().filter(QStringLiteral(" device-removed")).isEmpty()) << "a fault is no removal";
}

// vivid's disconnect (the device unregistered, as a USB grabber pulled out)
// ends the viewer the normal way, settings saved. Runs last: the card is
// gone afterwards.
TEST_F(VividViewer, DisconnectClosesTheViewerWithSettingsSaved) {
  const QDateTime before = QDateTime::currentDateTime();
  ASSERT_TRUE(PressVividButton(kDisconnect));
  EXPECT_FALSE(Viewer().WaitFor(QStringLiteral(" device-removed$")).isEmpty()) << Trace();
  EXPECT_FALSE(Viewer().WaitFor(QStringLiteral(" settings-saved$")).isEmpty()) << Trace();
  ASSERT_TRUE(Viewer().Finished());
  EXPECT_EQ(Viewer().ExitCode(), 0);
  EXPECT_TRUE(Viewer().Lines().filter(QStringLiteral(" warning ")).size() == 1) << "only the fault's\n" << Trace();
  for (const QString& name : {QStringLiteral("QelMIRA.cfg"), QStringLiteral("QelMIRA2.cfg")})
    EXPECT_GE(QFileInfo(folder_->file(name)).lastModified(), before.addSecs(-1)) << name.toStdString();
}

}  // namespace
}  // namespace orvel::test
