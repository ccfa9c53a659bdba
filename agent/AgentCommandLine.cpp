#include "agent/AgentCommandLine.h"

#include <QCommandLineParser>
#include <QDateTime>

namespace orvel {

namespace {

struct IntOption {
  const char* name;
  const char* description;
  int32_t TScheduledItem::*field;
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

}  // namespace

AgentCommandLine ParseAgentCommandLine(const QStringList& arguments, const QString& outputFolder) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Scheduled: the scheduling agent of Orvel Tervo. Without options it runs in the notification area;\n"
      "any other argument opens its window for a new entry."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
  const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
  const QCommandLineOption add(QStringLiteral("add"), QStringLiteral("Add an entry to the schedule and end."));
  const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Print the schedule and end."));
  const QCommandLineOption start(QStringLiteral("start"), QStringLiteral("Start of the entry, local time."),
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("Output file without extension."),
                                QStringLiteral("path"));
  parser.addOptions({help, version, add, list, start, file});
  QList<QCommandLineOption> intOptions;
  for (const IntOption& o : kIntOptions) {
    intOptions.append(QCommandLineOption(QString::fromLatin1(o.name), QString::fromLatin1(o.description),
                                         QStringLiteral("n")));
    parser.addOption(intOptions.last());
  }
  parser.addPositionalArgument(QStringLiteral("argument"), QStringLiteral("Opens the window for a new entry."));

  AgentCommandLine result;
  result.usage = parser.helpText();
  if (!parser.parse(QStringList{QStringLiteral("Scheduled")} + arguments)) {
    result.action = AgentCommandLine::Action::Error;
    result.error = parser.errorText();
    return result;
  }
  if (parser.isSet(help)) {
    result.action = AgentCommandLine::Action::Help;
    return result;
  }
  if (parser.isSet(version)) {
    result.action = AgentCommandLine::Action::Version;
    return result;
  }
  if (parser.isSet(list)) {
    result.action = AgentCommandLine::Action::List;
    return result;
  }
  if (!parser.isSet(add)) {
    result.openInsert = !parser.positionalArguments().isEmpty();
    return result;
  }

  auto fail = [&](const QString& text) {
    result.action = AgentCommandLine::Action::Error;
    result.error = text;
    return result;
  };
  const QDateTime startTime = QDateTime::fromString(parser.value(start), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!startTime.isValid()) return fail(QStringLiteral("--add needs --start \"yyyy-MM-dd HH:mm:ss\"."));
  TScheduledItem& item = result.item;
  for (int i = 0; i < intOptions.size(); ++i) {
    const IntOption& o = kIntOptions[i];
    int value = o.defaultValue;
    if (parser.isSet(intOptions[i])) {
      bool ok = false;
      value = parser.value(intOptions[i]).toInt(&ok);
      if (!ok || value < o.minimum || value > o.maximum)
        return fail(QStringLiteral("--%1 must be a number from %2 to %3.").arg(QString::fromLatin1(o.name)).arg(o.minimum).arg(o.maximum));
    }
    item.*(o.field) = value;
  }
  if (item.Duration == 0) return fail(QStringLiteral("--add needs --duration in seconds (1 ... 86399)."));
  item.StartTime = ToTimeStamp(startTime);
  item.EndTime = ToTimeStamp(startTime.addSecs(item.Duration));
  if (parser.isSet(file)) {
    item.FileName = parser.value(file);
    item.DateTimeFileName = false;
  } else {
    item.FileName = outputFolder + startTime.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    item.DateTimeFileName = true;
  }
  result.action = AgentCommandLine::Action::Add;
  return result;
}

}  // namespace orvel
