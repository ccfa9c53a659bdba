/*
 * Builds the language-aware texts for a scheduled entry: times in the locale's format, source,
 * format, quality, audio option and recording rule, plus the one-line Summary that puts them
 * together with labels. Every lookup goes through AgentText, which falls back to built-in English
 * when a text is missing. Both the grid rows and the recording notices use these pieces.
 */
#include "agent/ItemTexts.h"

#include "shared/MultiLangInfo.h"
#include "shared/ScheduledUtility.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace orvel::agent {

namespace {

// A bounds-checked table lookup that returns nullptr for a negative or too-large index instead of
// reading outside the table.
template <typename T, size_t N>
const T* At(const T (&table)[N], int index) {
  return index >= 0 && index < static_cast<int>(N) ? &table[index] : nullptr;
}

// The single-day rules, Sunday first, for spelling out a customized set.
constexpr int kWeekdayRuleIndex[] = {2, 3, 4, 5, 6, 7, 8};

}  // namespace

QString AgentText(const TMultiLangInfo* language, const char* key, const QString& builtIn) {
  if (language != nullptr) {
    const QString text = language->LookupText(QString::fromLatin1(key));
    // An empty text counts as missing, so the built-in text is used.
    if (!text.isEmpty()) return text;
  }
  return builtIn;
}

// A desktop's "long time" never showed the time zone; the locale's format does.
QString LongTimeText(const QTime& time) {
  QString format = QLocale().timeFormat(QLocale::LongFormat);
  // Removes the 't' runs, which are the zone fields in a Qt format string, together with the
  // blanks around them. Example: "h:mm:ss AP t" becomes "h:mm:ss AP".
  format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
  return QLocale().toString(time, format.trimmed());
}

QString ShortDateLongTime(TimeStamp t) {
  const QDateTime dateTime = FromTimeStamp(t);
  return QLocale().toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ') + LongTimeText(dateTime.time());
}

bool IsFMEntry(const TScheduledItem& item) { return item.CaptureSource == int32_t(CaptureSource::FM); }

bool HasAudioOption(const TScheduledItem& item, AudioOption option) {
  return item.AudioOption == static_cast<int32_t>(option);
}

bool HasAudioFormat(const TScheduledItem& item) { return IsFMEntry(item) || HasAudioOption(item, AudioOption::AudioOnly); }

QString TItemTexts::Label(const char* key, const char* builtIn) const {
  const QString text = Text(key, QString());
  // A language label gets one blank before the value, while the built-in label brings its own ":
  // ". Example: "Capture format: " against a language's "Format ".
  return text.isEmpty() ? QString::fromLatin1(builtIn) : text + QLatin1Char(' ');
}

QString TItemTexts::Source(const TScheduledItem& item) const {
  static constexpr const char* kTunerKinds[] = {"Antenna", "Cable", "Memory"};
  // Only sources 0..2 index the tuner kinds. Without either text the result is English, such as
  // "TV Tuner (Cable)" for source 1; if only one text exists, the other part is left empty.
  if (const auto* kind = At(kTunerKinds, item.CaptureSource)) {
    const QString tuner = Text("TVTuner", QString());
    const QString kindText = Text(*kind, QString());
    if (tuner.isEmpty() && kindText.isEmpty())
      return QStringLiteral("TV Tuner (") + QString::fromLatin1(*kind) + QLatin1Char(')');
    return tuner + QStringLiteral(" (") + kindText + QLatin1Char(')');
  }
  switch (CaptureSource(item.CaptureSource)) {
    case CaptureSource::Composite: return Text("Composite", QStringLiteral("Composite"));
    case CaptureSource::SVideo: return Text("SVideo", QStringLiteral("S-Video"));
    // FM is never looked up in the language.
    case CaptureSource::FM: return QStringLiteral("FM");
    // An unknown source gives an empty cell.
    default: return {};
  }
}

QString TItemTexts::Format(const TScheduledItem& item) const {
  std::string_view name;
  // FM and audio-only entries name an audio file format; other entries name a capture format only
  // when its index is in range, and otherwise get an empty text.
  if (HasAudioFormat(item))
    name = AudioFileFormatName(item.CaptureFormat);
  else if (item.CaptureFormat >= 0 && item.CaptureFormat < kCaptureFormatCount)
    name = CaptureFormatInfoOf(item.CaptureFormat).name;
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString TItemTexts::Quality(const TScheduledItem& item) const {
  // The quality names are also their language keys.
  const std::string key(CaptureQualityName(item.CaptureQuality));
  // The quality name is both the key and the built-in text; an empty name skips the lookup
  // altogether.
  return key.empty() ? QString() : Text(key.c_str(), QString::fromStdString(key));
}

QString TItemTexts::Audio(const TScheduledItem& item) const {
  if (HasAudioOption(item, AudioOption::AudioAndVideo)) return Text("NormalSound", QStringLiteral("Normal"));
  if (HasAudioOption(item, AudioOption::AudioOnly)) return QStringLiteral("SAP");
  if (HasAudioOption(item, AudioOption::NoAudio)) return Text("NoAudio", QStringLiteral(" None"));
  // Any value outside the three known options gives an empty text.
  return {};
}

QString TItemTexts::Rule(int rule) const {
  const auto named =
      std::find_if(std::begin(kNamedRules), std::end(kNamedRules), [&](const NamedRule& r) { return r.rule == rule; });
  // A named rule wins when the set matches one exactly. Example: 65 gives "Every Saturday and
  // Sunday" and 0 gives "Once only".
  if (named != std::end(kNamedRules)) return Text(named->key, QString::fromLatin1(named->text));
  QString s = Text("Customized", QStringLiteral("Customized")) + QStringLiteral(" (");
  for (int day = 1; day <= 7; ++day) {
    // Every day whose WeekdayBit is set adds its single-day rule text followed by a blank, so the
    // list ends with a blank before ')'.
    if ((rule & WeekdayBit(day)) == 0) continue;
    const NamedRule& single = kNamedRules[kWeekdayRuleIndex[day - 1]];
    s += Text(single.key, QString::fromLatin1(single.text)) + QLatin1Char(' ');
  }
  return s + QLatin1Char(')');
}

QString TItemTexts::Summary(const TScheduledItem& item) const {
  QString s = ShortDateLongTime(item.StartTime) + QStringLiteral(" - ") + ShortDateLongTime(item.EndTime);
  const QString durationText = Text("Duration", QString());
  // Without a language text the duration goes through FormatSeconds; with one, it is written as
  // plain seconds followed by "sec.".
  if (durationText.isEmpty())
    s += QStringLiteral(", Duration: ") + FormatSeconds(item.Duration);
  else
    s += QLatin1Char(' ') + durationText + QLatin1Char(' ') + QString::number(item.Duration) + QStringLiteral(" sec.");
  s += QStringLiteral(", ");

  // A language's source label is followed directly by the value, with one
  // blank before the TV values.
  const QString sourceLabel = Text("CaptureSource", QString());
  QString source = Source(item);
  const bool tuner = item.CaptureSource >= 0 && item.CaptureSource <= int32_t(CaptureSource::Memory);
  // Only the tuner sources (0..2) get the extra blank, and only after a language's label, because
  // the built-in label already ends in a blank.
  if (tuner && !sourceLabel.isEmpty()) source.prepend(QLatin1Char(' '));
  s += (sourceLabel.isEmpty() ? QStringLiteral("Capture source: ") : sourceLabel) + source + QStringLiteral(", ");

  const QString channelLabel = Text("Channel", QString());
  s += (channelLabel.isEmpty() ? QStringLiteral("Channel: ") : channelLabel + QStringLiteral(": ")) +
       QString::number(item.Channel) + QStringLiteral(", ");

  s += Label("CaptureFormat", "Capture format: ") + Format(item) + QStringLiteral(", ");
  // FM entries carry no video settings, so size, quality and audio are left out.
  if (!IsFMEntry(item)) {
    s += Label("CaptureSize", "Capture size: ") + QString::asprintf("%d x %d ", item.CaptureWidth, item.CaptureHeight) +
         QStringLiteral(", ");
    s += Label("CaptureQulaity", "Capture quality: ") + Quality(item) + QStringLiteral(", ");
    s += Label("AudioOption", "Audio: ") + Audio(item) + QStringLiteral(", ");
  }
  return s + Label("RecordingRule", "Recording rule: ") + Rule(item.RecordingRule);
}

}  // namespace orvel::agent
