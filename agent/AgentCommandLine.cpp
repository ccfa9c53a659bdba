/*
 * Turns the agent's argument list into one AgentCommandLine value. AgentOptions registers every
 * option on a single QCommandLineParser, and ParseAgentCommandLine picks one action by a fixed
 * order of precedence: help, version, list, remove, a stray --json, add, then plain arguments.
 * ParseAdd fills a TScheduledItem from the table of integer options. The usage text is stored
 * before parsing, so an error result carries it too. A generated date-time file name is kept
 * without its folder until ItemIn adds one.
 */
#include "agent/AgentCommandLine.h"

#include <QCommandLineParser>
#include <QDateTime>

namespace orvel::agent {

namespace {

// One integer recording option: its name and help text, the TScheduledItem member it writes
// through a pointer-to-member, the value used when the option is absent, and the inclusive range
// that a given value must fall in.
struct IntOption {
  const char* name;
  const char* description;
  int32_t TScheduledItem::*field;
  // The default is not range-checked. For duration, the default 0 lies below the minimum 1, which
  // is how ParseAdd notices a missing --duration.
  int defaultValue;
  int minimum;
  int maximum;
};

// The recording options of an entry, with the values a new entry gets.
const IntOption kIntOptions[] = {
    {"duration", "Length in seconds (1 ... 86399).", &TScheduledItem::Duration, 0, 1, 86399},
    {"source", "0 antenna, 1 cable, 2 memory channel, 3 composite, 4 S-Video, 5 FM.", &TScheduledItem::CaptureSource,
     0, 0, 5},
    {"channel", "Channel number.", &TScheduledItem::Channel, 1, 0, 160},
    {"format", "Video format 0 ... 9, or for FM and audio only 0 Wave, 1 MP3.", &TScheduledItem::CaptureFormat, 1,
     0, 9},
    {"width", "Picture width.", &TScheduledItem::CaptureWidth, 720, 16, 4096},
    {"height", "Picture height.", &TScheduledItem::CaptureHeight, 576, 16, 4096},
    {"quality", "0 Fastest ... 6 Highest.", &TScheduledItem::CaptureQuality, 3, 0, 6},
    {"bitrate", "Kilobits per second.", &TScheduledItem::BitRate, 4000, 32, 50000},
    {"framerate", "1 23.97, 2 24, 3 25, 4 29.97, 5 30 frames per second.", &TScheduledItem::FrameRate, 3, 1, 5},
    {"audio", "0 audio and video, 1 audio only, 2 no audio.", &TScheduledItem::AudioOption, 0, 0, 2},
    {"rule", "0 once only, else the weekday set (Sunday 1 ... Saturday 64).", &TScheduledItem::RecordingRule, 0, 0,
     127},
};

// The options the agent understands, registered on one parser.
struct AgentOptions {
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
  QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};
  QCommandLineOption add{QStringLiteral("add"), QStringLiteral("Add an entry to the schedule and end.")};
  QCommandLineOption list{QStringLiteral("list"), QStringLiteral("Print the schedule, entries numbered from 1, and end.")};
  QCommandLineOption json{QStringLiteral("json"),
                          QStringLiteral("With --list: print the schedule as JSON (a stable, machine-readable form).")};
  QCommandLineOption remove{QStringLiteral("remove"), QStringLiteral("Remove entry number n of --list and end."),
                            QStringLiteral("n")};
  QCommandLineOption start{QStringLiteral("start"), QStringLiteral("Start of the entry, local time."),
                           QStringLiteral("yyyy-MM-dd HH:mm:ss")};
  QCommandLineOption file{QStringLiteral("file"), QStringLiteral("Output file without extension."),
                          QStringLiteral("path")};
  // ParseAdd reads recording[i] together with kIntOptions[i], so both lists must keep the same
  // length and order.
  QList<QCommandLineOption> recording;  // in the order of kIntOptions

  explicit AgentOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Scheduled: the scheduling agent of Orvel Tervo. Without options it runs in the notification area;\n"
        "any other argument opens its window for a new entry."));
    parser.addOptions({help, version, add, list, json, remove, start, file});
    for (const IntOption& o : kIntOptions) {
      // Each integer option takes one value, shown in the help as n.
      recording.append(QCommandLineOption(QString::fromLatin1(o.name), QString::fromLatin1(o.description),
                                          QStringLiteral("n")));
      parser.addOption(recording.last());
    }
    // The positional argument is only documented here; ParseAgentCommandLine reads the plain
    // arguments itself.
    parser.addPositionalArgument(QStringLiteral("argument"), QStringLiteral("Opens the window for a new entry."));
  }
};

// The result is taken by value, so the usage text already set on it stays with the error.
AgentCommandLine Failed(AgentCommandLine result, const QString& text) {
  result.action = AgentCommandLine::Action::Error;
  result.error = text;
  return result;
}

// The entry of --add from its options.
AgentCommandLine ParseAdd(const QCommandLineParser& parser, const AgentOptions& options, AgentCommandLine result) {
  // Only this exact format parses. Any other form, or a missing --start (an empty value), gives an
  // invalid date-time.
  const QDateTime startTime =
      QDateTime::fromString(parser.value(options.start), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!startTime.isValid()) return Failed(result, QStringLiteral("--add needs --start \"yyyy-MM-dd HH:mm:ss\"."));
  TScheduledItem& item = result.item;
  for (int i = 0; i < options.recording.size(); ++i) {
    const IntOption& o = kIntOptions[i];
    // An absent option keeps its table default; for example, no --width gives 720.
    int value = o.defaultValue;
    if (parser.isSet(options.recording[i])) {
      bool ok = false;
      value = parser.value(options.recording[i]).toInt(&ok);
      // A value that is not a number, or that is out of range, fails the whole --add. For example,
      // --channel 200 reports "from 0 to 160".
      if (!ok || value < o.minimum || value > o.maximum)
        return Failed(result, QStringLiteral("--%1 must be a number from %2 to %3.")
                                  .arg(QString::fromLatin1(o.name))
                                  .arg(o.minimum)
                                  .arg(o.maximum));
    }
    // The write goes through the member pointer, so the table alone decides which field each
    // option fills.
    item.*(o.field) = value;
  }
  // A given --duration is at least 1, so only a missing --duration leaves the default 0 here.
  if (item.Duration == 0) return Failed(result, QStringLiteral("--add needs --duration in seconds (1 ... 86399)."));
  item.StartTime = ToTimeStamp(startTime);
  // The end is the start plus the duration. For example, 23:00:00 with 7200 s ends at 01:00:00 on
  // the next day.
  item.EndTime = ToTimeStamp(startTime.addSecs(item.Duration));
  item.DateTimeFileName = !parser.isSet(options.file);
  // Without --file, the name is the start time as yyyyMMdd_HHmmss and has no folder yet.
  item.FileName = item.DateTimeFileName ? startTime.toString(QStringLiteral("yyyyMMdd_HHmmss")) : parser.value(options.file);
  result.action = AgentCommandLine::Action::Add;
  return result;
}

}  // namespace

// The folder is joined by plain concatenation with no separator inserted, and only onto a
// generated date-time name. A --file path is returned as given.
TScheduledItem AgentCommandLine::ItemIn(const QString& outputFolder) const {
  TScheduledItem placed = item;
  if (placed.DateTimeFileName) placed.FileName = outputFolder + placed.FileName;
  return placed;
}

AgentCommandLine ParseAgentCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  const AgentOptions options(parser);
  AgentCommandLine result;
  // The command line is read before any application object exists, when
  // the parser cannot know the program's name.
  result.usage = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("Scheduled"));
  // The parser expects a program name first, so a fixed one is prepended. A failed parse, such as
  // an unknown option or a missing value, becomes Error with the parser's own text.
  if (!parser.parse(QStringList{QStringLiteral("Scheduled")} + arguments)) return Failed(result, parser.errorText());
  // The first matching branch wins. For example, "--list --remove 2" lists and ignores --remove,
  // and --json counts as an error only when none of the branches before it matched.
  if (parser.isSet(options.help)) {
    result.action = AgentCommandLine::Action::Help;
  } else if (parser.isSet(options.version)) {
    result.action = AgentCommandLine::Action::Version;
  } else if (parser.isSet(options.list)) {
    result.action = AgentCommandLine::Action::List;
    result.json = parser.isSet(options.json);
  } else if (parser.isSet(options.remove)) {
    bool ok = false;
    result.removeNumber = parser.value(options.remove).toInt(&ok);
    // A non-number or anything below 1 is rejected; only this lower bound is checked here.
    if (!ok || result.removeNumber < 1)
      return Failed(result, QStringLiteral("--remove needs an entry number from --list (1 or more)."));
    result.action = AgentCommandLine::Action::Remove;
  } else if (parser.isSet(options.json)) {
    return Failed(result, QStringLiteral("--json goes with --list."));
  } else if (parser.isSet(options.add)) {
    return ParseAdd(parser, options, result);
  } else {
    // Any plain argument asks for the insert window. The second and third, when present, are read
    // as channel and source; a missing one is an empty string, which fails toInt.
    const QStringList plain = parser.positionalArguments();
    result.openInsert = !plain.isEmpty();
    bool channelOk = false, sourceOk = false;
    const int channel = plain.value(1).toInt(&channelOk);
    const int source = plain.value(2).toInt(&sourceOk);
    // Both must parse, with channel at least 1 and source at least 0. For example, "srec_tv 5 1"
    // gives channel 5 and source 1, while "srec_tv" alone opens the window with both left at 0.
    if (channelOk && sourceOk && channel > 0 && source >= 0) {
      result.insertChannel = channel;
      result.insertSource = source;
    }
  }
  return result;
}

}  // namespace orvel::agent
