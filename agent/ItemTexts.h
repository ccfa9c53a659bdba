#pragma once

#include "shared/ScheduledItem.h"
#include "shared/recording/RecordingFormats.h"
#include "shared/TimeStamp.h"

#include <QString>
#include <QTime>

#include <iterator>

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::agent {

// The current language's text of a key, or the built-in English text when
// the language has none (or there is no language).
QString AgentText(const TMultiLangInfo* language, const char* key, const QString& builtIn);

// A time stamp in the locale's short date and long time (without a zone).
QString ShortDateLongTime(TimeStamp t);
// A time of day in the locale's long time format (without a zone).
QString LongTimeText(const QTime& time);

// The named recording rules, in the order the entry dialog lists them; a
// day set that is none of them is "Customized".
struct NamedRule {
  int rule;
  const char* key;
  const char* text;
};
inline constexpr NamedRule kNamedRules[] = {
    {0, "OnceOnly", "Once only"},
    {127, "EveryDay", "Everyday"},
    {1, "EverySun", "Every Sunday"},
    {2, "EveryMon", "Every Monday"},
    {4, "EveryTue", "Every Tuesday"},
    {8, "EveryWed", "Every Wednesday"},
    {16, "EveryThr", "Every Thursday"},
    {32, "EveryFri", "Every Friday"},
    {64, "EverySat", "Every Saturday"},
    {62, "EveryMonToFri", "Every Monday to Friday"},
    {65, "EverySatSun", "Every Saturday and Sunday"},
};
inline constexpr int kNamedRuleCount = static_cast<int>(std::size(kNamedRules));

// Sources of an entry (the FM source is only ever set from the command line
// or by older files: the entry dialog does not offer it).
enum class CaptureSource : int32_t { Antenna = 0, Cable = 1, Memory = 2, Composite = 3, SVideo = 4, FM = 5 };

// Whether an entry's audio option is the given one; values outside the list
// are none of them.
bool HasAudioOption(const TScheduledItem& item, AudioOption option);
bool IsFMEntry(const TScheduledItem& item);
// FM and audio-only entries name an audio file format ("Wave", "MP3").
bool HasAudioFormat(const TScheduledItem& item);

// The pieces of an entry's one-line summary, in the current language.
class TItemTexts {
 public:
  explicit TItemTexts(const TMultiLangInfo* language) : language_(language) {}

  QString Source(const TScheduledItem& item) const;
  QString Format(const TScheduledItem& item) const;
  QString Quality(const TScheduledItem& item) const;
  QString Audio(const TScheduledItem& item) const;
  QString Rule(int rule) const;
  // The whole line: start and end, duration, source, channel, format, the
  // video options and the rule, each with its label.
  QString Summary(const TScheduledItem& item) const;

 private:
  QString Text(const char* key, const QString& builtIn) const { return AgentText(language_, key, builtIn); }
  QString Label(const char* key, const char* builtIn) const;

  const TMultiLangInfo* language_;
};

}  // namespace orvel::agent
