#pragma once

#include "shared/ScheduledItem.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::agent {

// What the entry dialog starts from during one run of the agent: the first
// Insert shows the defaults, later ones the last entry accepted by OK. The
// viewer's source and channel, when it asked for the Insert, go over either
// for that one Insert.
struct TEntryTemplate {
  TScheduledItem item;
  bool firstInsert = true;
  struct Channel {
    int32_t source = 0;
    int32_t channel = 0;
  };
  std::optional<Channel> viewerChannel;
};

// The state of one spin box of the dialog.
struct SpinBoxState {
  int value = 0;
  int minimum = 0;
  int maximum = 0;
  bool enabled = true;
};

// The state of one drop-down list of the dialog.
struct ChoiceBoxState {
  QStringList items;
  int index = -1;  // -1: nothing selected
  bool enabled = true;
  bool visible = true;
  QString Current() const { return items.value(index); }
};

// Everything the entry dialog shows; the widget draws exactly this.
struct EntryControls {
  ChoiceBoxState source, format, audioFormat, size, quality, frameRate, audioOption, rule;
  SpinBoxState channel, bitRate;
  SpinBoxState year, month, day, hour, minute, second;
  SpinBoxState durationHour, durationMinute, durationSecond;
  bool dateTimeName = true;                       // else the user's name (then the name field is enabled)
  QString nameText = QStringLiteral("capture");
  bool dateEnabled = true;                        // year, month, day and the calendar button
};

// The spin boxes, for setting a value by name.
enum class EntrySpin { Channel, BitRate, Year, Month, Day, Hour, Minute, Second, DurationHour, DurationMinute, DurationSecond };

// Whether an entry is refused because its start has passed (the entry
// dialog's OK and the command line's --add judge alike). A recurring entry
// may start earlier today: the schedule moves it to its next day.
bool StartHasPassed(const QDateTime& start, bool recurring, const QDateTime& now);

// The behaviour of the schedule entry dialog (Insert and Edit): the presets
// each format brings, the audio-only switch, date ranges with month lengths,
// the recording rules with a customized day set, and what OK writes into the
// entry. The dialog widget only draws EntryControls and forwards the user's
// changes here.
class TSetScheduledRecordModel {
 public:
  enum class Mode { Insert, Edit };
  // What OK found: accepted, or the numbered warning that keeps the dialog open.
  enum class OkResult { Accepted, StartTooEarly, NoDuration };
  // Asks the user for a day set, starting from the given one (the day-set dialog).
  using DaySetChooser = std::function<int(int current)>;

  TSetScheduledRecordModel(Mode mode, const TMultiLangInfo* language, TEntryTemplate& entryTemplate,
                           QString outputFolder);

  // Opens on the entry (Edit mode; ignored for Insert) at the given time.
  void Open(const TScheduledItem& entry, const QDateTime& now);
  // The language's texts for the lists; the selections stay.
  void ApplyCaptions();

  const EntryControls& Controls() const { return c_; }
  Mode DialogMode() const { return mode_; }
  QString Title() const;
  QString DurationLabel() const;
  // A note beside the source when the viewer cannot serve it fully yet;
  // empty otherwise.
  QString SourceNote() const;
  int CustomizedDaySet() const { return customDays_; }

  void SelectSource(int index);
  void SelectFormat(int index);
  void SelectAudioFormat(int index);
  void SelectSize(int index);
  void SelectQuality(int index);
  void SelectFrameRate(int index);
  void SelectAudioOption(int index);
  // The last rule ("Customized") asks for a day set first.
  void SelectRule(int index, const DaySetChooser& chooseDaySet);
  void SetSpin(EntrySpin spin, int value);
  void SetDate(int year, int month, int day);
  void SetDateTimeName(bool on);
  void SetNameText(const QString& text);

  // OK: builds the entry; on Accepted it is in Result() and in the template.
  OkResult Accept(const QDateTime& now);
  const TScheduledItem& Result() const { return buffer_; }

  // The rule value of a rule list index (the customized set for the last).
  static int RuleOfIndex(int index, int customizedDaySet);
  // The rule list index of a rule value.
  static int IndexOfRule(int rule);
  // A spin box's text while it is typed: an integer outside the range is
  // clamped to it; anything else is left to the box (nullopt).
  static std::optional<int> TypedValue(const QString& text, const SpinBoxState& box);
  // The value when the box is left: its minimum when the text is no integer.
  static int ValueOnLeave(const QString& text, const SpinBoxState& box);
  static int DaysInMonth(int year, int month);

 private:
  SpinBoxState& Spin(EntrySpin spin);
  void SourceChangeStep();
  void FormatChangeStep();
  void AudioOptionStep();
  void ApplyEnables();
  void SetRanges(const QDateTime& now);
  void FillFromBuffer();
  void FillTimes(const QDateTime& start);
  void UpdateDayRange();
  QString Text(const char* key, const QString& builtIn) const;
  QString FileNameFor(const QDateTime& start) const;

  Mode mode_;
  const TMultiLangInfo* language_;
  TEntryTemplate& template_;
  QString outputFolder_;
  TScheduledItem buffer_;
  int customDays_ = 127;
  EntryControls c_;
  // What the current format allows to be changed.
  bool sizeFree_ = true, bitRateFree_ = true, qualityFree_ = true, frameRateFree_ = true;
};

}  // namespace orvel::agent
