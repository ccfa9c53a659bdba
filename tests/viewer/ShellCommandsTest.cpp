// The shell's way into the running viewer: the readable command names, the
// viewer's verdict on each command in each state, and the command line of
// recording without windows.
#include "tests/viewer/ViewerFixture.h"
#include "viewer/core/RecordCommandLine.h"
#include "viewer/core/ShellCommands.h"

#include <gtest/gtest.h>

namespace orvel::test {

using namespace orvel::viewer;
namespace {

using viewer::ParseRecordCommandLine;
using viewer::ParseShellCommand;
using viewer::RecordRequest;
using viewer::ShellRequest;
using viewer::ShellStep;
using M = ShellCommandMode;

// Gives every command the same mode; most words work in any mode, while "fm" and "tv" need TV and
// FM respectively.
std::vector<ShellStep> Steps(std::initializer_list<CommandCode> codes, M mode = M::Any) {
  std::vector<ShellStep> steps;
  for (CommandCode c : codes) steps.push_back({c, mode});
  return steps;
}

// Names are matched without regard to case ("Channel-Down"). "channel N" becomes one digit command
// per digit followed by Enter, with leading zeros dropped, so "007" gives 7 then Enter. A bare
// number is taken as a command number.
TEST(ShellCommands, NamesAndNumbersBecomeCommandsOfTheTable) {
  const struct {
    QStringList words;
    std::vector<ShellStep> steps;
  } cases[] = {
      {{"channel-up"}, Steps({CommandCode::NextChannel})},
      {{"Channel-Down"}, Steps({CommandCode::PreviousChannel})},
      {{"channel", "12"}, Steps({DigitCommand(1), DigitCommand(2), CommandCode::Enter})},
      {{"channel", "007"}, Steps({DigitCommand(7), CommandCode::Enter})},
      {{"mute"}, Steps({CommandCode::Mute})},
      {{"volume-up"}, Steps({CommandCode::VolumeUp})},
      {{"volume-down"}, Steps({CommandCode::VolumeDown})},
      {{"snapshot"}, Steps({CommandCode::Snapshot})},
      {{"record"}, Steps({CommandCode::Capture})},
      {{"stop"}, Steps({CommandCode::Stop})},
      {{"time-shift"}, Steps({CommandCode::TimeShift})},
      {{"pause"}, Steps({CommandCode::Pause})},
      {{"play"}, Steps({CommandCode::Play})},
      {{"full-screen"}, Steps({CommandCode::FullScreen})},
      {{"fm"}, Steps({CommandCode::FMTV}, M::TV)},
      {{"tv"}, Steps({CommandCode::FMTV}, M::FM)},
      {{"quit"}, Steps({CommandCode::Exit})},
      {{"4001"}, Steps({CommandCode::NextChannel})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.join(' ').toStdString());
    const ShellRequest r = ParseShellCommand(c.words);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.steps, c.steps);
  }
  // "list" sets the list flag instead of producing steps.
  EXPECT_TRUE(ParseShellCommand({QStringLiteral("list")}).list);
  // The name list shows the channel form with its argument placeholder, as "channel N".
  for (const char* name : {"channel-up", "quit", "time-shift", "fm", "tv", "channel N"})
    EXPECT_TRUE(viewer::ShellCommandNames().contains(QLatin1String(name))) << name;
}

// Refused are an empty word list, unknown words, "channel" without a number, with 0, with
// non-digits or with five digits, a negative number, and a name followed by an extra word; each
// gives an error and no steps.
TEST(ShellCommands, WordsThatAreNoCommandAreRefusedWithAReason) {
  const QStringList cases[] = {{}, {"warp-speed"}, {"channel"}, {"channel", "0"}, {"channel", "x"},
                               {"channel", "12345"}, {"-5"}, {"mute", "loudly"}};
  for (const QStringList& words : cases) {
    SCOPED_TRACE(words.join(' ').toStdString());
    const ShellRequest r = ParseShellCommand(words);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.steps.empty());
  }
}

// The viewer's verdict on a command in its state: accepted ones run only
// when the caller runs them, refused ones never.
TEST(ShellCommands, TheViewerJudgesEachCommandByItsCondition) {
  ViewerCore v;
  v.StartLive();
  // Wraps the check so only the verdict part of the packed reply is compared.
  auto verdict = [&](CommandCode code, M mode = M::Any) {
    return VerdictOf(v.commands->CheckShellCommand(CommandNumber(code), mode));
  };
  EXPECT_EQ(verdict(CommandCode::NextChannel), ShellVerdict::Accepted);
  // Checking is not running: the channel stays at live TV's 2.
  EXPECT_EQ(v.channels.TVChannel, 2);  // judged, not run
  EXPECT_EQ(verdict(CommandCode::Stop), ShellVerdict::NotAllowed);
  EXPECT_EQ(verdict(CommandCode::FMTV, M::FM), ShellVerdict::NotAllowed);  // "tv" while on TV
  EXPECT_EQ(verdict(CommandCode::FMTV, M::TV), ShellVerdict::Accepted);
  // A number outside the command table, including one too large for 32 bits, is Unknown, not
  // refused.
  EXPECT_EQ(VerdictOf(v.commands->CheckShellCommand(4711, M::Any)), ShellVerdict::Unknown);
  EXPECT_EQ(VerdictOf(v.commands->CheckShellCommand(int64_t(1) << 40, M::Any)), ShellVerdict::Unknown);

  v.commands->ExecuteCommand(CommandCode::Capture);
  ASSERT_EQ(v.main.State, vsCapture);
  // The reply packs the verdict together with the state at the time of the check, so the message
  // can name that state.
  const int64_t refused = v.commands->CheckShellCommand(CommandNumber(CommandCode::NextChannel), M::Any);
  EXPECT_EQ(VerdictOf(refused), ShellVerdict::NotAllowed);
  EXPECT_EQ(StateOf(refused), vsCapture);
  EXPECT_EQ(viewer::ShellReplyMessage(QStringLiteral("channel-up"), refused),
            QStringLiteral("\"channel-up\" is not possible now: the viewer is in recording."));
  EXPECT_EQ(verdict(CommandCode::Stop), ShellVerdict::Accepted);

  // While a scan runs, even Exit is answered with Scanning.
  v.channels.Scanning = 1;
  EXPECT_EQ(verdict(CommandCode::Exit), ShellVerdict::Scanning);
  // An accepted command produces no reply text.
  EXPECT_TRUE(viewer::ShellReplyMessage(QStringLiteral("quit"), ShellReply(ShellVerdict::Accepted, 0)).isEmpty());
}

TEST(ShellCommands, AnOpenWarningIsOnlyClosed) {
  ViewerCore v;
  v.StartLive();
  int64_t reply = 0;
  // The hook runs while the warning is open, so the check happens with the warning on screen; the
  // check only closes the warning, and the windows stay open because Exit is not run.
  v.onWarningShown = [&] { reply = v.commands->CheckShellCommand(CommandNumber(CommandCode::Exit), M::Any); };
  v.warnings.ShowWarning(WarningCode::DiskWillBeFull);
  EXPECT_EQ(VerdictOf(reply), ShellVerdict::WarningClosed);
  EXPECT_FALSE(v.windows.closed);
  v.onWarningShown = nullptr;
  // Once the warning is gone, the same Exit check is Accepted.
  EXPECT_EQ(VerdictOf(v.commands->CheckShellCommand(CommandNumber(CommandCode::Exit), M::Any)),
            ShellVerdict::Accepted);
}

TEST(RecordCommandLine, OptionsBecomeTheRecordingRequest) {
  // "dvd" picks capture format 7 and sets followsStandard with 6 as its NTSC counterpart; without
  // --channel the channel is 0, and without --input the input stays unset.
  const RecordRequest dvd = ParseRecordCommandLine({"--record", "5", "--format", "dvd", "--output", "/tmp/a.mpg"});
  ASSERT_TRUE(dvd.error.isEmpty()) << dvd.error.toStdString();
  EXPECT_EQ(dvd.seconds, 5);
  ASSERT_TRUE(dvd.format.has_value());
  EXPECT_EQ(dvd.format->captureFormat, 7);  // DVD (PAL)
  EXPECT_TRUE(dvd.format->followsStandard);
  EXPECT_EQ(dvd.format->ntscFormat, 6);
  EXPECT_EQ(dvd.output, QStringLiteral("/tmp/a.mpg"));
  EXPECT_EQ(dvd.channel, 0);
  EXPECT_FALSE(dvd.input.has_value());

  const RecordRequest channel = ParseRecordCommandLine({"--record", "60", "--channel", "12"});
  EXPECT_EQ(channel.channel, 12);
  EXPECT_FALSE(channel.format.has_value());
  const RecordRequest svideo = ParseRecordCommandLine({"--record", "60", "--input", "svideo", "--format", "mp3"});
  EXPECT_EQ(svideo.input, std::optional<uint8_t>(kInputSVideo));
  // "mp3" selects an audio file format (1) rather than a video capture format.
  EXPECT_EQ(svideo.format->audioFile, std::optional<int>(1));
}

TEST(RecordCommandLine, BadOptionsAreRefusedWithAReason) {
  // Refused are a missing, zero, out-of-range or non-numeric duration, a channel combined with a
  // composite input, channel 0, unknown inputs or formats, an empty output, a stray word and an
  // unknown option.
  const QStringList cases[] = {
      {"--record"},
      {"--record", "0"},
      {"--record", "86400"},
      {"--record", "ten"},
      {"--record", "5", "--channel", "3", "--input", "composite"},
      {"--record", "5", "--channel", "0"},
      {"--record", "5", "--input", "camera"},
      {"--record", "5", "--format", "betamax"},
      {"--record", "5", "--output", ""},
      {"--record", "5", "extra"},
      {"--record", "5", "--colour"},
  };
  for (const QStringList& words : cases) {
    SCOPED_TRACE(words.join(' ').toStdString());
    EXPECT_FALSE(ParseRecordCommandLine(words).error.isEmpty());
  }
}

}  // namespace
}  // namespace orvel::test
