/*
 * Holds the state of every box in the schedule-entry dialog (items, index, range, enable and
 * visibility) in c_, together with the TScheduledItem being edited in buffer_. Open resets the
 * ranges, loads buffer_ from the entry template (Insert) or the given entry (Edit) and copies it
 * into the controls. Each Select or SetSpin call changes one control and then runs the steps that
 * depend on it: a source change sets the channel range and re-runs the format step, a format
 * change sets the size list and presets, and the audio option decides which format list is shown.
 * Accept checks the start time and the duration, writes the controls back into buffer_ and keeps
 * the result in the template for the next Insert.
 */
#include "agent/SetScheduledRecordModel.h"

#include "agent/ItemTexts.h"
#include "shared/ScheduledUtility.h"

#include <QDate>

#include <algorithm>

namespace orvel::agent {

namespace {

// Indexes in the rule combo: the first entry counts as a single recording, and index 11 as the
// customized day set.
constexpr int kRuleOnceOnly = 0;
constexpr int kRuleCustomized = 11;

// Channel maxima: 160 for the Antenna and Cable sources, 50 for any other source.
constexpr int kChannelsTV = 160;
constexpr int kChannelsMemory = 50;

// The entry a first Insert shows.
TScheduledItem DefaultEntry() {
  // Used only while the template is still marked firstInsert.
  TScheduledItem item;
  item.Duration = 600;
  item.CaptureSource = int32_t(CaptureSource::Antenna);
  item.Channel = 1;
  item.CaptureFormat = 1;
  item.CaptureWidth = 640;
  item.CaptureHeight = 480;
  item.CaptureQuality = int32_t(CaptureQuality::Normal);
  item.BitRate = 4000;
  item.FrameRate = 5;
  item.AudioOption = int32_t(AudioOption::AudioAndVideo);
  item.RecordingRule = 0;
  item.DateTimeFileName = true;
  item.FileName = QStringLiteral("capture");
  return item;
}

// A new entry starts at the next whole five minutes: a start the user can
// keep as it is, never one that has passed by the time OK is pressed.
constexpr qint64 kNewStartStepMs = 5 * 60 * 1000;
// Rounds up to the next five-minute mark of the day. For example, at 10:07:30.250 intoStep is 150
// 250 ms, so 149 750 ms are added, giving 10:10:00.000. Exactly at 10:10:00.000 intoStep is 0, and
// a full step gives 10:15.
QDateTime NextWholeStep(const QDateTime& now) {
  const qint64 intoStep = now.time().msecsSinceStartOfDay() % kNewStartStepMs;
  return now.addMSecs(kNewStartStepMs - intoStep);
}

QString Latin(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// Width and height from characters 1 ... 3 and 5 ... 7 of a size text.
std::pair<int, int> SizeOf(const QString& text) {
  bool okWidth = false;
  bool okHeight = false;
  const int width = text.mid(0, 3).trimmed().toInt(&okWidth);
  const int height = text.mid(4, 3).trimmed().toInt(&okHeight);
  if (!okWidth || !okHeight) return {640, 480};
  return {width, height};
}

}  // namespace

// The format, audio-format and frame-rate lists do not depend on the language, so they are filled
// once here. Frame rate starts at the last code, channel at 1 in 1..160, bit rate at 4000 in
// 500..10000, and duration at 10 minutes.
TSetScheduledRecordModel::TSetScheduledRecordModel(Mode mode, const TMultiLangInfo* language,
                                                   TEntryTemplate& entryTemplate, QString outputFolder)
    : mode_(mode), language_(language), template_(entryTemplate), outputFolder_(std::move(outputFolder)) {
  for (int format = 0; format < kCaptureFormatCount; ++format)
    c_.format.items << Latin(CaptureFormatInfoOf(format).name);
  c_.audioFormat.items = QStringList{Latin(AudioFileFormatName(int(AudioFileFormat::Wave))),
                                     Latin(AudioFileFormatName(int(AudioFileFormat::Mp3)))};
  c_.audioFormat.visible = false;
  for (int code = 1; code <= kFrameRateCodeCount; ++code) c_.frameRate.items << Latin(FrameRateName(code));
  c_.frameRate.index = kFrameRateCodeCount - 1;
  c_.channel = {1, 1, kChannelsTV, true};
  c_.bitRate = {4000, 500, 10000, true};
  c_.durationMinute.value = 10;
  ApplyCaptions();
}

QString TSetScheduledRecordModel::Text(const char* key, const QString& builtIn) const {
  return AgentText(language_, key, builtIn);
}

void TSetScheduledRecordModel::ApplyCaptions() {
  // "TV " goes before the tuner kinds only when the language names them.
  auto tuner = [this](const char* key) {
    const QString text = Text(key, QString());
    return text.isEmpty() ? QString::fromLatin1(key) : QStringLiteral("TV ") + text;
  };
  // The source index and the CaptureSource value are used as one another throughout this file, so
  // this order must follow that enum.
  c_.source.items = QStringList{tuner("Antenna"), tuner("Cable"), tuner("Memory"),
                                Text("Composite", QStringLiteral("Composite")), Text("SVideo", QStringLiteral("SVideo"))};
  // ApplyCaptions runs again on each Open and on each language change, so the lists are cleared
  // before they are refilled.
  c_.quality.items.clear();
  // The quality names are also their language keys.
  for (int quality = 0; quality < kCaptureQualityCount; ++quality) {
    const std::string key(CaptureQualityName(quality));
    c_.quality.items << Text(key.c_str(), QString::fromStdString(key));
  }
  c_.audioOption.items = QStringList{Text("AudioOption1", QStringLiteral("Capture Audio and Video")),
                                     Text("AudioOption2", QStringLiteral("Capture Audio only")),
                                     Text("AudioOption3", QStringLiteral("Disable Audio"))};
  c_.rule.items.clear();
  for (const NamedRule& named : kNamedRules) c_.rule.items << Text(named.key, QString::fromLatin1(named.text));
  // The customized rule is always the last item, after the named rules.
  c_.rule.items << Text("UserFormat", QStringLiteral("Customized"));
}

QString TSetScheduledRecordModel::Title() const {
  const bool insert = mode_ == Mode::Insert;
  return Text("AgentAP", QStringLiteral("Scheduled Agent")) + QStringLiteral(" - ") +
         (insert ? Text("Insert", QStringLiteral("Insert")) : Text("Edit", QStringLiteral("Edit")));
}

QString TSetScheduledRecordModel::DurationLabel() const {
  // Counts the spins in seconds, so 1 h 2 min 3 s shows 3723.
  const int total = c_.durationHour.value * 3600 + c_.durationMinute.value * 60 + c_.durationSecond.value;
  return Text("Duration", QStringLiteral("Duration")) + QStringLiteral(" (") +
         Text("TotalLength", QStringLiteral("Total length is")) + QLatin1Char(' ') + QString::number(total) +
         QStringLiteral(" sec.)");
}

QString TSetScheduledRecordModel::SourceNote() const {
  // Only the Memory source has a note. An empty text lets the form hide the label.
  if (c_.source.index != int(CaptureSource::Memory)) return {};
  return Text("MemoryChannelNote",
              QStringLiteral("The viewer cannot store memory channels yet: until it can, an entry for a "
                             "memory channel records no chosen station."));
}

// Captions and ranges come first because the SetSpin calls inside FillFromBuffer and FillTimes
// clamp to the ranges set here.
void TSetScheduledRecordModel::Open(const TScheduledItem& entry, const QDateTime& now) {
  ApplyCaptions();
  SetRanges(now);
  if (mode_ == Mode::Insert) {
    buffer_ = template_.firstInsert ? DefaultEntry() : template_.item;
    if (template_.viewerChannel) {
      buffer_.CaptureSource = template_.viewerChannel->source;
      buffer_.Channel = template_.viewerChannel->channel;
      // A viewer channel is used for a single Insert only.
      template_.viewerChannel.reset();
    }
    buffer_.StartTime = ToTimeStamp(NextWholeStep(now));
    // EndTime equals StartTime until Accept adds the duration.
    buffer_.EndTime = buffer_.StartTime;
  } else {
    buffer_ = entry;
  }
  FillFromBuffer();
  FillTimes(FromTimeStamp(buffer_.StartTime));
}

// The year runs from the current year to 1000 years later. The day keeps a maximum of 31 until the
// year or month spins call UpdateDayRange. Channel and bit rate keep their ranges.
void TSetScheduledRecordModel::SetRanges(const QDateTime& now) {
  c_.year = {now.date().year(), now.date().year(), now.date().year() + 1000, true};
  c_.month = {1, 1, 12, true};
  c_.day = {1, 1, 31, true};
  c_.hour = {0, 0, 23, true};
  c_.minute = {0, 0, 59, true};
  c_.second = {0, 0, 59, true};
  c_.durationHour = {0, 0, 23, true};
  c_.durationMinute = {0, 0, 59, true};
  c_.durationSecond = {0, 0, 59, true};
}

// Order matters: the source step sets the channel maximum before the channel is clamped to it, and
// the format step writes its presets before the entry's own bit rate, frame rate and quality
// replace them.
void TSetScheduledRecordModel::FillFromBuffer() {
  const TScheduledItem& b = buffer_;
  // An FM entry (added on the command line) is not in the five-item list:
  // nothing is selected and OK keeps its source.
  c_.source.index = b.CaptureSource >= 0 && b.CaptureSource < c_.source.items.size() ? b.CaptureSource : -1;
  SourceChangeStep();
  SetSpin(EntrySpin::Channel, b.Channel);
  c_.format.index = b.CaptureFormat >= 0 && b.CaptureFormat < c_.format.items.size() ? b.CaptureFormat : -1;
  FormatChangeStep();
  const bool audioOnly = b.AudioOption == int32_t(AudioOption::AudioOnly);
  // Only capture formats 0 and 1 are taken as audio-format indexes. Any other value selects the
  // first audio format.
  c_.audioFormat.index = audioOnly && (b.CaptureFormat == 0 || b.CaptureFormat == 1) ? b.CaptureFormat : 0;
  const QString ownSize = QString::asprintf("%3dx%3d", b.CaptureWidth, b.CaptureHeight);
  c_.size.index = c_.size.items.indexOf(ownSize);
  // An entry at a size the format list does not offer (written by an older
  // agent, which offered other sizes) shows its size, so that OK keeps it.
  if (c_.size.index < 0 && mode_ == Mode::Edit && c_.format.index >= 0 && b.CaptureWidth > 0 && b.CaptureHeight > 0) {
    c_.size.items << ownSize;
    c_.size.index = int(c_.size.items.size()) - 1;
  }
  SetSpin(EntrySpin::BitRate, b.BitRate);
  // Frame-rate codes are 1-based, so code 5 is index 4. Code 0 or less gives -1, which means no
  // selection.
  c_.frameRate.index = std::clamp(b.FrameRate - 1, -1, int(c_.frameRate.items.size()) - 1);
  c_.quality.index = std::clamp(b.CaptureQuality, -1, int(c_.quality.items.size()) - 1);
  c_.audioOption.index = std::clamp(b.AudioOption, -1, int(c_.audioOption.items.size()) - 1);
  // An audio-only entry swaps the video format list for the audio one.
  if (audioOnly) AudioOptionStep();
  c_.rule.index = IndexOfRule(b.RecordingRule);
  // A rule value that matches no named rule is kept as the customized day set.
  if (c_.rule.index == kRuleCustomized) customDays_ = b.RecordingRule;
  c_.dateTimeName = b.DateTimeFileName;
  // A name the user gave is shown again (without the output folder it was
  // put in), so that OK without a change keeps it.
  if (mode_ == Mode::Edit && !b.DateTimeFileName)
    c_.nameText = b.FileName.startsWith(outputFolder_) ? b.FileName.mid(outputFolder_.size()) : b.FileName;
  ApplyEnables();
}

// Year and month are set before the day, so the day is clamped to that month. A duration of 3723 s
// splits into 1, 2 and 3. A negative duration counts as 0, and more than 23 hours is clamped to 23
// by SetSpin.
void TSetScheduledRecordModel::FillTimes(const QDateTime& start) {
  SetSpin(EntrySpin::Year, start.date().year());
  SetSpin(EntrySpin::Month, start.date().month());
  SetSpin(EntrySpin::Day, start.date().day());
  SetSpin(EntrySpin::Hour, start.time().hour());
  SetSpin(EntrySpin::Minute, start.time().minute());
  SetSpin(EntrySpin::Second, start.time().second());
  const int duration = std::max(0, buffer_.Duration);
  SetSpin(EntrySpin::DurationHour, duration / 3600);
  SetSpin(EntrySpin::DurationMinute, duration / 60 % 60);
  SetSpin(EntrySpin::DurationSecond, duration % 60);
}

// Any source change leaves audio-only mode and shows the video formats again. The channel spin is
// enabled only for the sources up to Memory; Composite, SVideo and no selection disable it. The
// channel value is pulled down to the new maximum, so channel 120 becomes 50 when Memory is
// chosen.
void TSetScheduledRecordModel::SourceChangeStep() {
  c_.format.visible = true;
  c_.audioFormat.visible = false;
  if (c_.audioOption.index == int(AudioOption::AudioOnly)) c_.audioOption.index = int(AudioOption::AudioAndVideo);
  const int source = c_.source.index;
  c_.channel.enabled = source >= 0 && source <= int(CaptureSource::Memory);
  const bool tvTable = source == int(CaptureSource::Antenna) || source == int(CaptureSource::Cable);
  c_.channel.maximum = tvTable ? kChannelsTV : kChannelsMemory;
  c_.channel.value = std::min(c_.channel.value, c_.channel.maximum);
  FormatChangeStep();
}

void TSetScheduledRecordModel::FormatChangeStep() {
  const int format = c_.format.index;
  // Without a valid format there are no sizes to offer, and no size is selected.
  if (format < 0 || format >= kCaptureFormatCount) {
    c_.size.items.clear();
    c_.size.index = -1;
    return;
  }
  // The viewer's own format table: an entry offers what the viewer records.
  // The agent does not know the card, so it offers the standard size lists.
  const CaptureFormatInfo& p = CaptureFormatInfoOf(format);
  c_.size.items.clear();
  for (const FrameSize& size : OfferedSizes(format)) c_.size.items << QString::fromStdString(FrameSizeText(size));
  // This is -1 when the preset size is not among the offered sizes.
  c_.size.index = c_.size.items.indexOf(QString::fromStdString(FrameSizeText(p.presetSize)));
  // A format without a bit rate of its own (the lossless archive) keeps the
  // box at its lowest value; the recording does not read it.
  c_.bitRate.value = std::max(p.bitRatePreset, c_.bitRate.minimum);
  c_.quality.index = int(p.qualityPreset);
  c_.frameRate.index = p.frameRateCodePreset - 1;
  sizeFree_ = p.sizeEditable;
  bitRateFree_ = p.bitRateEditable;
  qualityFree_ = p.qualityEditable;
  frameRateFree_ = p.frameRateEditable;
  ApplyEnables();
}

// Shows exactly one of the two format lists. Going back to video re-runs the format step, which
// restores the format presets.
void TSetScheduledRecordModel::AudioOptionStep() {
  const bool audioOnly = c_.audioOption.index == int(AudioOption::AudioOnly);
  c_.audioFormat.visible = audioOnly;
  c_.format.visible = !audioOnly;
  if (audioOnly) {
    if (c_.audioFormat.index < 0) c_.audioFormat.index = 0;
  } else {
    if (c_.format.index < 0) c_.format.index = 0;
    FormatChangeStep();
  }
  ApplyEnables();
}

// A box is editable when the format leaves it free and there is a picture
// to record at all.
void TSetScheduledRecordModel::ApplyEnables() {
  // Depends on sizeFree_ and the other Free flags set by the last FormatChangeStep.
  const bool video = c_.audioOption.index != int(AudioOption::AudioOnly);
  c_.size.enabled = video && sizeFree_;
  c_.bitRate.enabled = video && bitRateFree_;
  c_.quality.enabled = video && qualityFree_;
  c_.frameRate.enabled = video && frameRateFree_;
  // The date can be chosen only for the single-recording rule, since other rules give no fixed
  // date.
  c_.dateEnabled = c_.rule.index == kRuleOnceOnly;
}

void TSetScheduledRecordModel::SelectSource(int index) {
  // Each Select method clamps its index to -1 ... count - 1, so a too-large index selects the last
  // item and a negative one selects nothing.
  c_.source.index = std::clamp(index, -1, int(c_.source.items.size()) - 1);
  SourceChangeStep();
}

void TSetScheduledRecordModel::SelectFormat(int index) {
  c_.format.index = std::clamp(index, -1, int(c_.format.items.size()) - 1);
  FormatChangeStep();
}

void TSetScheduledRecordModel::SelectAudioFormat(int index) {
  c_.audioFormat.index = std::clamp(index, -1, int(c_.audioFormat.items.size()) - 1);
}

void TSetScheduledRecordModel::SelectSize(int index) {
  c_.size.index = std::clamp(index, -1, int(c_.size.items.size()) - 1);
}

void TSetScheduledRecordModel::SelectQuality(int index) {
  c_.quality.index = std::clamp(index, -1, int(c_.quality.items.size()) - 1);
}

void TSetScheduledRecordModel::SelectFrameRate(int index) {
  c_.frameRate.index = std::clamp(index, -1, int(c_.frameRate.items.size()) - 1);
}

void TSetScheduledRecordModel::SelectAudioOption(int index) {
  c_.audioOption.index = std::clamp(index, -1, int(c_.audioOption.items.size()) - 1);
  AudioOptionStep();
}

void TSetScheduledRecordModel::SelectRule(int index, const DaySetChooser& chooseDaySet) {
  c_.rule.index = std::clamp(index, -1, int(c_.rule.items.size()) - 1);
  // The previous day set is passed as the starting point, and the dialog's result replaces it.
  // Without a chooser the old set stays.
  if (c_.rule.index == kRuleCustomized && chooseDaySet) customDays_ = chooseDaySet(customDays_);
  ApplyEnables();
}

SpinBoxState& TSetScheduledRecordModel::Spin(EntrySpin spin) {
  switch (spin) {
    case EntrySpin::Channel: return c_.channel;
    case EntrySpin::BitRate: return c_.bitRate;
    case EntrySpin::Year: return c_.year;
    case EntrySpin::Month: return c_.month;
    case EntrySpin::Day: return c_.day;
    case EntrySpin::Hour: return c_.hour;
    case EntrySpin::Minute: return c_.minute;
    case EntrySpin::Second: return c_.second;
    case EntrySpin::DurationHour: return c_.durationHour;
    case EntrySpin::DurationMinute: return c_.durationMinute;
    case EntrySpin::DurationSecond: return c_.durationSecond;
  }
  // Reached only by a value outside the listed enum cases.
  return c_.channel;
}

void TSetScheduledRecordModel::SetSpin(EntrySpin spin, int value) {
  SpinBoxState& box = Spin(spin);
  // For example, after a year or month change, January 31 moved to February of a common year
  // becomes day 28.
  box.value = std::clamp(value, box.minimum, box.maximum);
  if (spin == EntrySpin::Year || spin == EntrySpin::Month) UpdateDayRange();
}

void TSetScheduledRecordModel::UpdateDayRange() {
  c_.day.maximum = DaysInMonth(c_.year.value, c_.month.value);
  c_.day.value = std::min(c_.day.value, c_.day.maximum);
}

void TSetScheduledRecordModel::SetDate(int year, int month, int day) {
  // Year, month, day in this order, so the day is clamped to the chosen month.
  SetSpin(EntrySpin::Year, year);
  SetSpin(EntrySpin::Month, month);
  SetSpin(EntrySpin::Day, day);
}

void TSetScheduledRecordModel::SetDateTimeName(bool on) { c_.dateTimeName = on; }

void TSetScheduledRecordModel::SetNameText(const QString& text) { c_.nameText = text; }

QString TSetScheduledRecordModel::FileNameFor(const QDateTime& start) const {
  // The name is the output folder followed by the start as yyyyMMdd_HHmmss.
  if (c_.dateTimeName) return outputFolder_ + start.toString(QStringLiteral("yyyyMMdd_HHmmss"));
  // A full path typed by the user names its own folder.
  if (c_.nameText.startsWith(QLatin1Char('/'))) return c_.nameText;
  return outputFolder_ + c_.nameText;
}

bool StartHasPassed(const QDateTime& start, bool recurring, const QDateTime& now) {
  // A recurring entry may start in the past, because its rule gives later dates.
  return now > start && !recurring;
}

TSetScheduledRecordModel::OkResult TSetScheduledRecordModel::Accept(const QDateTime& now) {
  const QDateTime start(QDate(c_.year.value, c_.month.value, c_.day.value),
                        QTime(c_.hour.value, c_.minute.value, c_.second.value));
  // An empty customized set is no recurrence at all.
  const bool recurring = c_.rule.index > kRuleOnceOnly && (c_.rule.index != kRuleCustomized || customDays_ != 0);
  // The start time is checked before the duration, so an entry with both faults reports the start.
  if (StartHasPassed(start, recurring, now)) return OkResult::StartTooEarly;
  const int duration = c_.durationHour.value * 3600 + c_.durationMinute.value * 60 + c_.durationSecond.value;
  if (duration == 0) return OkResult::NoDuration;

  TScheduledItem& b = buffer_;
  b.StartTime = ToTimeStamp(start);
  b.EndTime = ToTimeStamp(start.addSecs(duration));
  b.Duration = duration;
  // With no source selected, as for an FM entry, the buffer keeps its own source.
  if (c_.source.index >= 0) b.CaptureSource = c_.source.index;
  b.Channel = c_.channel.value;
  // In audio-only mode the audio format index is stored as the capture format.
  b.CaptureFormat = c_.format.visible ? c_.format.index : c_.audioFormat.index;
  const auto [width, height] = SizeOf(c_.size.Current());
  b.CaptureWidth = width;
  b.CaptureHeight = height;
  b.BitRate = c_.bitRate.value;
  b.FrameRate = c_.frameRate.index + 1;
  b.CaptureQuality = c_.quality.index;
  b.RecordingRule = RuleOfIndex(c_.rule.index, customDays_);
  b.DateTimeFileName = c_.dateTimeName;
  b.AudioOption = c_.audioOption.index;
  // The name is cut to kScheduledItemMaxFileNameBytes characters.
  b.FileName = FileNameFor(start).left(kScheduledItemMaxFileNameBytes);
  // The next Insert starts from this entry instead of DefaultEntry.
  template_.item = b;
  template_.firstInsert = false;
  return OkResult::Accepted;
}

int TSetScheduledRecordModel::RuleOfIndex(int index, int customizedDaySet) {
  // Named indexes map to their rule value. Any other index, including the customized one, yields
  // the day set.
  if (index >= 0 && index < kNamedRuleCount) return kNamedRules[index].rule;
  return customizedDaySet;
}

int TSetScheduledRecordModel::IndexOfRule(int rule) {
  // The first named rule with this value wins. No match falls to the customized index.
  for (int i = 0; i < kNamedRuleCount; ++i)
    if (kNamedRules[i].rule == rule) return i;
  return kRuleCustomized;
}

std::optional<int> TSetScheduledRecordModel::TypedValue(const QString& text, const SpinBoxState& box) {
  if (!IsInteger(text)) return std::nullopt;
  const int value = text.trimmed().toInt();
  // An in-range value is left to QSpinBox's own check. Otherwise the value is clamped, so "75"
  // with range 0..59 gives 59.
  if (value >= box.minimum && value <= box.maximum) return std::nullopt;
  return std::clamp(value, box.minimum, box.maximum);
}

int TSetScheduledRecordModel::ValueOnLeave(const QString& text, const SpinBoxState& box) {
  // Text that is no integer gives the minimum. Any integer is clamped into the range.
  if (!IsInteger(text)) return box.minimum;
  return std::clamp(text.trimmed().toInt(), box.minimum, box.maximum);
}

int TSetScheduledRecordModel::DaysInMonth(int year, int month) {
  // The month is clamped to 1..12. An invalid date gives 31, and February of a leap year gives 29.
  const QDate first(year, std::clamp(month, 1, 12), 1);
  return first.isValid() ? first.daysInMonth() : 31;
}

}  // namespace orvel::agent
