/*
 * Builds the two command-line listings of a schedule: numbered text lines from the schedule's
 * summaries in its current language, and an indented JSON document. For JSON, each item is copied
 * out with GetItem and turned by EntryObject into an object, with coded fields named through the
 * tables below.
 */
#include "agent/ScheduleListing.h"

#include "agent/ItemTexts.h"
#include "agent/ScheduledInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iterator>

namespace orvel::agent {

namespace {

constexpr int kJsonVersion = 1;

// A name's position in its table is its stored code, so the order must stay: source code 0 is
// "antenna", and audio code 2 is "no-audio".
const char* const kSourceNames[] = {"antenna", "cable", "memory", "composite", "svideo", "fm"};
const char* const kAudioNames[] = {"audio-and-video", "audio-only", "no-audio"};
// Weekday bits from Sunday 1 to Saturday 64.
const char* const kWeekdayNames[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

// The name of a code in a table, or the code as text when it is outside it
// (a damaged or newer file).
template <size_t N>
QString NameOf(const char* const (&names)[N], int32_t code) {
  // Codes outside the table come out as numbers: a source of 6 gives "6", and -1 gives "-1".
  return code >= 0 && code < int32_t(N) ? QString::fromLatin1(names[code]) : QString::number(code);
}

// The text has no zone offset, so the JSON times read as the agent's local clock.
QString LocalIso(TimeStamp t) { return FromTimeStamp(t).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

QJsonArray Weekdays(int32_t rule) {
  QJsonArray days;
  // Each set bit adds its day in Sunday-first order: rule 65 (1 + 64) gives ["sunday",
  // "saturday"], and rule 0 gives an empty array; bits above 64 are ignored.
  for (int day = 0; day < int(std::size(kWeekdayNames)); ++day)
    if (rule & (1 << day)) days.append(QString::fromLatin1(kWeekdayNames[day]));
  return days;
}

QJsonObject EntryObject(int number, const TScheduledItem& item, const TItemTexts& texts) {
  return QJsonObject{
      {QStringLiteral("number"), number},
      {QStringLiteral("start"), LocalIso(item.StartTime)},
      {QStringLiteral("end"), LocalIso(item.EndTime)},
      {QStringLiteral("duration"), item.Duration},
      {QStringLiteral("source"), NameOf(kSourceNames, item.CaptureSource)},
      {QStringLiteral("sourceCode"), item.CaptureSource},
      {QStringLiteral("channel"), item.Channel},
      {QStringLiteral("format"), item.CaptureFormat},
      {QStringLiteral("formatName"), texts.Format(item)},
      {QStringLiteral("quality"), item.CaptureQuality},
      {QStringLiteral("bitRate"), item.BitRate},
      {QStringLiteral("frameRate"), item.FrameRate},
      {QStringLiteral("width"), item.CaptureWidth},
      {QStringLiteral("height"), item.CaptureHeight},
      {QStringLiteral("audio"), NameOf(kAudioNames, item.AudioOption)},
      {QStringLiteral("rule"), item.RecordingRule},
      {QStringLiteral("weekdays"), Weekdays(item.RecordingRule)},
      {QStringLiteral("file"), item.FileName},
      {QStringLiteral("summary"), texts.Summary(item)},
  };
}

}  // namespace

QString ScheduleAsText(const TScheduledInfo& schedule) {
  QString text;
  // Each number is the list position plus one; an empty schedule gives an empty string.
  for (int i = 0; i < schedule.ItemCount(); ++i)
    text += QStringLiteral("%1: %2\n").arg(i + 1).arg(schedule.ItemSummary(i));
  return text;
}

QByteArray ScheduleAsJson(const TScheduledInfo& schedule) {
  // The machine-readable form never depends on the user's language.
  const TItemTexts english(nullptr);
  QJsonArray entries;
  for (int i = 0; i < schedule.ItemCount(); ++i) {
    TScheduledItem item;
    // The index is always below ItemCount, so GetItem fills the item.
    schedule.GetItem(i, &item);
    entries.append(EntryObject(i + 1, item, english));
  }
  const QJsonObject root{{QStringLiteral("version"), kJsonVersion}, {QStringLiteral("entries"), entries}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace orvel::agent
