/*
 * Turns the words after --command into the steps the shell sends to the running viewer, and turns
 * the viewer's replies into messages for the user. ParseShellCommand looks names up in one table,
 * which also feeds the list text. It expands "channel N" into digit steps plus Enter and passes a
 * bare positive number through as a raw command code. The reply helpers decode the state and the
 * verdict or outcome packed into a 64-bit reply, and name the viewer state in the text.
 */
#include "viewer/core/ShellCommands.h"

#include "viewer/core/MainInfo.h"

#include <iterator>

namespace orvel::viewer {

namespace {

using C = CommandCode;
using M = ShellCommandMode;

// One readable command: the name matched on the command line, the command it sends, the mode that
// command needs, and the text the list prints beside it.
struct Name {
  const char* name;
  CommandCode code;
  ShellCommandMode mode;
  const char* description;
};

// clang-format off
const Name kNames[] = {
  {"channel-up", C::NextChannel, M::Any, "the next channel (the next preset in FM radio)"},
  {"channel-down", C::PreviousChannel, M::Any, "the previous channel (the previous preset in FM radio)"},
  {"recall", C::RecallChannel, M::Any, "the channel shown before"},
  {"mute", C::Mute, M::Any, "sound off or on"},
  {"volume-up", C::VolumeUp, M::Any, "louder"},
  {"volume-down", C::VolumeDown, M::Any, "softer"},
  {"snapshot", C::Snapshot, M::Any, "a still picture of the video"},
  {"record", C::Capture, M::Any, "start recording with the recording settings"},
  {"stop", C::Stop, M::Any, "stop recording, time shifting or playback"},
  {"time-shift", C::TimeShift, M::Any, "record live TV in the background, so that it can be paused"},
  {"pause", C::Pause, M::Any, "pause playback, or live TV while time shifting (play goes on from there)"},
  {"play", C::Play, M::Any, "play the recording chosen last, or the delayed TV"},
  {"forward", C::Forward, M::Any, "step forward in playback"},
  {"backward", C::Backward, M::Any, "step backward in playback"},
  {"full-screen", C::FullScreen, M::Any, "full screen on or off"},
  {"mosaic", C::ChannelPreview, M::Any, "the channel mosaic on or off"},
  {"sound-mode", C::SoundMode, M::Any, "the next sound mode of the channel"},
  {"next-source", C::NextSource, M::Any, "the next video source"},
  {"antenna", C::Antenna, M::Any, "the antenna channels"},
  {"cable", C::Cable, M::Any, "the cable channels"},
  {"memory", C::Memory, M::Any, "the memory channels"},
  {"composite", C::Composite, M::Any, "the composite input"},
  {"svideo", C::SVideo, M::Any, "the S-Video input"},
  {"seek-up", C::SeekUp, M::Any, "FM radio: seek the next station up"},
  {"seek-down", C::SeekDown, M::Any, "FM radio: seek the next station down"},
  {"fm", C::FMTV, M::TV, "switch from TV to FM radio"},
  {"tv", C::FMTV, M::FM, "switch from FM radio back to TV"},
  {"quit", C::Exit, M::Any, "close the viewer (its settings are saved)"},
};
// clang-format on

// The longest channel number the numeric entry takes.
constexpr int kMaxChannelDigits = 4;

// "channel N": the digits and Enter, as typed on a remote control.
ShellRequest ChannelRequest(ShellRequest request, const QString& number) {
  // The number is rebuilt with QString::number, so leading zeros vanish: "012" passes (three
  // characters, value 12) and sends Digit 1, Digit 2, Enter. "0", a negative number, text, or five
  // or more characters such as "10000" are refused.
  bool ok = false;
  const int n = number.toInt(&ok);
  if (!ok || n < 1 || number.size() > kMaxChannelDigits) {
    request.error = QStringLiteral("channel needs a channel number from 1 to 9999, not \"%1\".").arg(number);
    return request;
  }
  for (const QChar digit : QString::number(n)) request.steps.push_back({DigitCommand(digit.digitValue()), M::Any});
  request.steps.push_back({C::Enter, M::Any});
  return request;
}

}  // namespace

// The first word is trimmed and lowercased before matching, so "Channel-Up" works. "channel" takes
// exactly one more word, and names and numbers match only when they stand alone, so "mute now" is
// an error. The text keeps the words as given for every later message.
ShellRequest ParseShellCommand(const QStringList& words) {
  ShellRequest request;
  request.text = words.join(QLatin1Char(' '));
  const QString first = words.value(0).trimmed().toLower();
  if (first.isEmpty()) {
    request.error = QStringLiteral("--command needs a command: a name of --command list, or a command number.");
    return request;
  }
  if (first == QLatin1String("list")) {
    request.list = true;
    return request;
  }
  if (first == QLatin1String("channel") && words.size() == 2) return ChannelRequest(request, words[1]);
  if (words.size() == 1) {
    for (const Name& n : kNames)
      if (first == QLatin1String(n.name)) {
        request.steps.push_back({n.code, n.mode});
        return request;
      }
    bool isNumber = false;
    const int code = first.toInt(&isNumber);
    // A positive number becomes that command code unchecked, with mode Any; whether such a command
    // exists is left to the viewer's Unknown verdict. Zero and negative numbers fall through to
    // the error.
    if (isNumber && code > 0) {
      request.steps.push_back({static_cast<CommandCode>(code), M::Any});
      return request;
    }
  }
  request.error =
      QStringLiteral("Unknown command \"%1\"; OrvelTervo --command list shows the names.").arg(request.text);
  return request;
}

QString ShellCommandNames() {
  QString text = QStringLiteral("Commands for the running viewer (OrvelTervo --command NAME):\n");
  // A negative field width left-aligns each name in 14 columns. "channel N" is written first
  // because it takes an argument and so is not in the name table.
  text += QStringLiteral("  %1 %2\n").arg(QStringLiteral("channel N"), -14).arg(QStringLiteral("tune channel N"));
  for (const Name& n : kNames)
    text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(n.name), -14).arg(QString::fromLatin1(n.description));
  text += QStringLiteral("A number instead of a name sends that command number of the viewer's command table.\n");
  return text;
}

QString ViewerStateName(int state) {
  static const char* const kStates[] = {"live TV",          "the channel mosaic", "recording",
                                        "a scheduled recording", "playback",      "FM radio",
                                        "time shifting",    "time-shift playback", "idle"};
  // The names are indexed by ViewerState value, and the assertion ties their count to vsIdle. A
  // value outside the table, such as 12, comes back as "state 12".
  static_assert(std::size(kStates) == vsIdle + 1, "one name for each viewer state");
  if (state < 0 || state >= int(std::size(kStates))) return QStringLiteral("state %1").arg(state);
  return QString::fromLatin1(kStates[state]);
}

QString ShellReplyMessage(const QString& commandText, int64_t reply) {
  // An accepted step gives an empty message; the last line covers a verdict outside the
  // enumerators.
  const QString state = ViewerStateName(StateOf(reply));
  switch (VerdictOf(reply)) {
    case ShellVerdict::Accepted:
      return {};
    case ShellVerdict::NotAllowed:
      return QStringLiteral("\"%1\" is not possible now: the viewer is in %2.").arg(commandText, state);
    case ShellVerdict::Unknown:
      return QStringLiteral("The viewer has no command \"%1\"; OrvelTervo --command list shows the names.")
          .arg(commandText);
    case ShellVerdict::WarningClosed:
      return QStringLiteral("The viewer showed a warning; it was closed and \"%1\" was not run.").arg(commandText);
    case ShellVerdict::Scanning:
      return QStringLiteral("The viewer is scanning for channels; \"%1\" was not run.").arg(commandText);
  }
  return QStringLiteral("The viewer gave no answer to \"%1\".").arg(commandText);
}

bool ReportsOutcome(CommandCode code) {
  return code == C::Capture || code == C::TimeShift || code == C::Snapshot;
}

QString ShellOutcomeMessage(const QString& commandText, int64_t outcomeReply) {
  const QString state = ViewerStateName(StateOf(outcomeReply));
  // Unknown and any value outside the enumerators end at the same final message.
  switch (OutcomeOf(outcomeReply)) {
    case ShellOutcome::Done:
      return {};
    case ShellOutcome::Warned:
      return QStringLiteral("The viewer showed a warning while it ran \"%1\" and is now in %2.").arg(commandText, state);
    case ShellOutcome::Waiting:
      return QStringLiteral("\"%1\" has not finished in the viewer yet; it is in %2.").arg(commandText, state);
    case ShellOutcome::Unknown:
      break;
  }
  return QStringLiteral("The viewer cannot tell how \"%1\" went.").arg(commandText);
}

}  // namespace orvel::viewer
