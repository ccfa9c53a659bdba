#include "agent/ScheduledInfo.h"

#include "agent/ItemTexts.h"

#include "shared/AtomicFile.h"
#include "shared/FieldIO.h"
#include "shared/MultiLangInfo.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/Autostart.h"
#include "shared/platform/Clock.h"
#include "shared/platform/PowerControl.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace orvel::agent {

namespace {

// Whole milliseconds of a time stamp; all list arithmetic is done on these so
// that projected times compare exactly. A damaged settings file may hold any
// double: the milliseconds are kept within some thirty thousand years either
// way, so sums and differences of them never overflow, and a time that is
// not a number counts as the earliest one (long past).
constexpr double kMsLimit = 1e15;
int64_t Ms(TimeStamp t) {
  const double ms = t * static_cast<double>(kMsPerDay);
  if (std::isnan(ms)) return static_cast<int64_t>(-kMsLimit);
  return std::llround(std::clamp(ms, -kMsLimit, kMsLimit));
}
TimeStamp FromMs(int64_t ms) { return static_cast<double>(ms) / static_cast<double>(kMsPerDay); }
int64_t DateMs(TimeStamp t) {
  const int64_t ms = Ms(t);
  const int64_t rest = ((ms % kMsPerDay) + kMsPerDay) % kMsPerDay;
  return ms - rest;
}
int64_t TimeOfDayMs(TimeStamp t) { return Ms(t) - DateMs(t); }

// The entry's start moved onto the day of `day`.
TimeStamp OnDay(TimeStamp day, TimeStamp start) { return FromMs(DateMs(day) + TimeOfDayMs(start)); }

int RuleOrWeekday(const TScheduledItem& item) {
  return item.RecordingRule != 0 ? item.RecordingRule : WeekdayBit(DayOfWeek(item.StartTime));
}

struct LogKindText {
  const char* key;
  const char* text;
};
constexpr LogKindText kLogKinds[] = {
    {"OutOfDate", "Out of Date, remove this item..."},
    {"FileError", "File writing error..."},
    {"DiskFull", "Disk is full..."},
    {"PVRFailed", "PVR can not be executed..."},
    {"NotSupport", "This capture option (FM or TV mode) is not supported..."},
    {"RecordingDone", "Recording finished:"},
};

}  // namespace

bool SharesDay(const TScheduledItem& a, const TScheduledItem& b) {
  if (a.RecordingRule == 0 && b.RecordingRule == 0) return DateMs(a.StartTime) == DateMs(b.StartTime);
  if (a.RecordingRule == b.RecordingRule) return true;
  return (RuleOrWeekday(a) & RuleOrWeekday(b)) != 0;
}

int CompareDay(TimeStamp a, TimeStamp b) {
  const double dayA = std::trunc(a);
  const double dayB = std::trunc(b);
  if (dayA == dayB) return 0;
  return a >= b ? 1 : -1;
}

TScheduledInfo::TScheduledInfo(Dependencies deps) : deps_(std::move(deps)) {
  Q_ASSERT(deps_.clock != nullptr);
  timer_.setInterval(1000);
  timer_.callOnTimeout([this] { TimerTick(); });
  lastTickTime_ = Now();
  lastTickWeekday_ = DayOfWeek(lastTickTime_);
  ResetSettings();
}

TScheduledInfo::~TScheduledInfo() {
  Stop();
  items_.clear();
}

TimeStamp TScheduledInfo::Now() const { return ToTimeStamp(deps_.clock->now()); }

QString TScheduledInfo::Text(const char* key, const QString& builtIn) const {
  return AgentText(deps_.language, key, builtIn);
}

void TScheduledInfo::Warn(WarningCode code) const {
  if (OnWarning) OnWarning(WarningNumber(code));
}

void TScheduledInfo::ResetSettings() {
  items_.clear();
  autoExecute_ = false;
  outputFolder_ = DefaultFolder();
  startedIsFM_ = false;
}

void TScheduledInfo::Start() {
  RefreshAllItems();
  BuildTodayList();
  timer_.start();
}

void TScheduledInfo::Stop() { timer_.stop(); }

bool TScheduledInfo::AddItem(const TScheduledItem& item) {
  const int64_t newStart = Ms(item.StartTime);
  const int64_t newEnd = Ms(item.EndTime);
  size_t insertAt = items_.size();
  for (size_t i = 0; i < items_.size(); ++i) {
    const TScheduledItem& existing = items_[i];
    const bool sameDay = SharesDay(item, existing);
    int64_t s = Ms(existing.StartTime);
    int64_t e = Ms(existing.EndTime);
    if (sameDay) {
      s = Ms(OnDay(item.StartTime, existing.StartTime));
      e = s + int64_t{existing.Duration} * 1000;
      // Touching windows overlap: no entry may start in the second another ends.
      const bool overlaps = newStart == s || newEnd == e || (s <= newStart && newStart <= e) ||
                            (s <= newEnd && newEnd <= e) || (newStart <= s && newEnd >= e);
      if (overlaps) return false;
    }
    if (newStart < s) {
      insertAt = i;
      break;
    }
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(insertAt), item);
  BuildTodayList();
  ListChanged();
  return true;
}

void TScheduledInfo::InsertWithoutCheck(const TScheduledItem& item) {
  const auto at = std::find_if(items_.begin(), items_.end(),
                               [&](const TScheduledItem& e) { return Ms(item.StartTime) < Ms(e.StartTime); });
  items_.insert(at, item);
  BuildTodayList();
  ListChanged();
}

bool TScheduledInfo::DeleteItem(int index) {
  if (index < 0 || index >= ItemCount()) return false;
  items_.erase(items_.begin() + index);
  BuildTodayList();
  ListChanged();
  return true;
}

bool TScheduledInfo::ReplaceItem(int index, const TScheduledItem& item) {
  TScheduledItem old;
  if (!GetItem(index, &old)) return false;
  ChangeGroup group(*this);
  DeleteItem(index);
  if (AddItem(item)) return true;
  InsertWithoutCheck(old);
  return false;
}

TScheduledInfo::ChangeGroup::ChangeGroup(TScheduledInfo& owner) : owner_(owner) { ++owner_.openGroups_; }

TScheduledInfo::ChangeGroup::~ChangeGroup() {
  if (--owner_.openGroups_ > 0 || !owner_.changedInGroup_) return;
  owner_.changedInGroup_ = false;
  owner_.ListChanged();
}

void TScheduledInfo::ListChanged() {
  if (openGroups_ > 0) {
    changedInGroup_ = true;
    return;
  }
  if (OnListIsChanged) OnListIsChanged();
}

bool TScheduledInfo::DeleteAllItems() {
  ChangeGroup group(*this);
  for (int i = ItemCount() - 1; i >= 0; --i) DeleteItem(i);
  items_.clear();
  return true;
}

bool TScheduledInfo::GetItem(int index, TScheduledItem* destination) const {
  if (destination == nullptr || index < 0 || index >= ItemCount()) return false;
  *destination = items_[static_cast<size_t>(index)];
  return true;
}

void TScheduledInfo::RefreshAllItems() {
  const TimeStamp now = Now();
  const TimeStamp today = FromMs(DateMs(now));
  ChangeGroup group(*this);
  for (int i = ItemCount() - 1; i >= 0; --i) {
    const TScheduledItem& item = items_[static_cast<size_t>(i)];
    if (item.RecordingRule == 0 && Ms(item.StartTime) < Ms(now)) {
      items_.erase(items_.begin() + i);
      changedInGroup_ = true;
      AddLog(lkOutOfDate);
    }
  }
  for (;;) {
    const auto stale = std::find_if(items_.begin(), items_.end(), [&](const TScheduledItem& item) {
      return item.RecordingRule != 0 && CompareDay(item.StartTime, today) != 0;
    });
    if (stale == items_.end()) break;
    TScheduledItem moved = *stale;
    moved.StartTime = OnDay(today, stale->StartTime);
    moved.EndTime = FromMs(Ms(moved.StartTime) + int64_t{moved.Duration} * 1000);
    DeleteItem(static_cast<int>(stale - items_.begin()));
    // An entry that now overlaps one it was never compared with must not be
    // lost: it goes back in start order without the overlap test.
    if (!AddItem(moved)) InsertWithoutCheck(moved);
  }
  if (OnRefreshAllItem) OnRefreshAllItem();
}

void TScheduledInfo::BuildTodayList() {
  today_.clear();
  const TimeStamp now = Now();
  const int weekday = DayOfWeek(now);
  const int64_t todayMs = DateMs(now);
  for (int i = 0; i < ItemCount(); ++i) {
    const TScheduledItem& item = items_[static_cast<size_t>(i)];
    if (item.RecordingRule != 0 && (item.RecordingRule & WeekdayBit(weekday)) == 0) continue;
    const int64_t occurrence = item.RecordingRule != 0 ? todayMs + TimeOfDayMs(item.StartTime) : Ms(item.StartTime);
    if (DateMs(FromMs(occurrence)) == todayMs && Ms(now) < occurrence) today_.append(ItemSummary(i));
  }
}

QString TScheduledInfo::ItemSummary(int index) const {
  if (index < 0 || index >= ItemCount()) return {};
  return TItemTexts(deps_.language).Summary(items_[static_cast<size_t>(index)]);
}

uint32_t TScheduledInfo::NextTimeToPowerOnInterval() const {
  if (items_.empty()) return 0;
  const TimeStamp now = Now();
  const int weekday = DayOfWeek(now);
  const int64_t todayMs = DateMs(now);
  int64_t next = 0;
  bool first = true;
  for (const TScheduledItem& item : items_) {
    int64_t c = Ms(item.StartTime);
    if (item.RecordingRule != 0) {
      c = todayMs + TimeOfDayMs(item.StartTime);
      const bool todayAhead = (item.RecordingRule & WeekdayBit(weekday)) != 0 && Ms(now) < c;
      if (!todayAhead) {
        int days = 0;
        for (int d = weekday + 1; d <= 7 && days == 0; ++d)
          if (item.RecordingRule & WeekdayBit(d)) days = d - weekday;
        for (int j = 1; j <= weekday && days == 0; ++j)
          if (item.RecordingRule & WeekdayBit(j)) days = 7 - weekday + j;
        c += int64_t{days} * kMsPerDay;
      }
    }
    if (first || c < next) next = c;
    first = false;
  }
  const int32_t seconds = SecondsBetween(now, FromMs(next));
  return seconds > 180 ? static_cast<uint32_t>(seconds - 180) : 0u;
}

void TScheduledInfo::SetAutoExecuteAtStartup(bool value) {
  if (value == autoExecute_) return;
  autoExecute_ = value;
  if (deps_.autostart == nullptr) return;
  if (value)
    deps_.autostart->Enable(deps_.agentExecutable, QStringLiteral("Orvel Tervo Agent"));
  else
    deps_.autostart->Disable();
}

bool TScheduledInfo::LoadSettings(const QString& path) {
  QFile file(path);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    Warn(WarningCode::ScheduleFileCorrupt);
    return false;
  }
  return LoadSettings(file);
}

bool TScheduledInfo::LoadSettings(QIODevice& file) {
  if (file.size() == 0) {
    SetAutoExecuteAtStartup(true);
    return true;
  }
  bool ok = true;
  if (ReadIntField(file, ok) != kRecordMagic || !ok) {
    Warn(WarningCode::ScheduleFileCorrupt);
    return false;
  }
  autoExecute_ = ReadBoolField(file, ok);
  const QString folder = ReadStringField(file, ok);  // a length outside 0 ... 512 fails here
  if (!ok) {
    Warn(WarningCode::ScheduleFileCorrupt);
    return false;
  }
  outputFolder_ = folder;
  items_.clear();
  const int32_t count = ReadIntField(file, ok);
  // A count whose records cannot all be in the rest of the file is damage;
  // the entries that are there are still read.
  const int64_t room = (file.size() - file.pos()) / kScheduledItemSize;
  const int64_t readable = std::clamp<int64_t>(count, 0, room);
  for (int64_t i = 0; ok && i < readable; ++i) {
    TScheduledItem item = ReadScheduledItem(file, ok);
    if (ok) items_.push_back(item);
  }
  if (!ok || count < 0 || readable < count || ReadIntField(file, ok) != kRecordMagic || !ok) {
    Warn(WarningCode::ScheduleFileCorrupt);
    return false;
  }
  return true;
}

bool TScheduledInfo::SaveSettings(const QString& path) const {
  return WriteFileAtomically(path, [this](QIODevice& out) {
    WriteIntField(out, kRecordMagic);
    WriteBoolField(out, autoExecute_);
    WriteStringField(out, outputFolder_);
    WriteIntField(out, ItemCount());
    for (const TScheduledItem& item : items_) WriteScheduledItem(out, item);
    WriteIntField(out, kRecordMagic);
  });
}

QString TScheduledInfo::LogText(int kind) const {
  if (kind < 0 || kind >= static_cast<int>(std::size(kLogKinds))) return {};
  const LogKindText& entry = kLogKinds[kind];
  return Text(entry.key, QString::fromLatin1(entry.text));
}

void TScheduledInfo::AddLog(int kind, const QString& detail) {
  const QString text = detail.isEmpty() ? LogText(kind) : LogText(kind) + QLatin1Char(' ') + detail;
  log_.append(ShortDateLongTime(Now()) + QStringLiteral(" : ") + text);
  if (OnLogIsChanged) OnLogIsChanged();
  if (OnLogAdded) OnLogAdded(kind, text);
}

// What a user looks for in the log: which entry, how long, and where the
// file went.
void TScheduledInfo::LogFinishedRecording() {
  const TScheduledItem& item = lastStarted_;
  const TItemTexts texts(deps_.language);
  QString detail = texts.Source(item);
  if (!IsFMEntry(item)) detail += QStringLiteral(" %1").arg(item.Channel);
  detail += QStringLiteral(", ") + FormatSeconds(item.Duration);
  if (!item.FileName.isEmpty()) detail += QStringLiteral(", ") + item.FileName;
  AddLog(lkFinished, detail);
}

void TScheduledInfo::LoadLog(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  log_ = lines;
}

bool TScheduledInfo::SaveLog(const QString& path) const {
  return WriteFileAtomically(path, [this](QIODevice& out) {
    for (const QString& line : log_) out.write((line + QStringLiteral("\r\n")).toUtf8());
  });
}

void TScheduledInfo::BeginPass(TimeStamp now) {
  if (deps_.power != nullptr) {
    supportPowerOff_ = deps_.power->CanHibernate();
    if (OnPowerOffSettingIsChanged) OnPowerOffSettingIsChanged();
  }
  const int32_t sinceLastTick = SecondsBetween(lastTickTime_, now);
  LogPassedOccurrences(lastTickTime_, now);
  lastTickTime_ = now;
  const int weekday = DayOfWeek(now);
  // A new day, two ticks in one second, or a clock moved forward: the list
  // is brought up to date first. A clock set back alone does not refresh.
  if (weekday != lastTickWeekday_ || sinceLastTick == 0 || sinceLastTick > 30) {
    RefreshAllItems();
    lastTickWeekday_ = weekday;
  }
}

bool TScheduledInfo::HandOver(int index) {
  state_ = ssRecording;
  const TScheduledItem started = items_[static_cast<size_t>(index)];
  lastStarted_ = started;
  startedIsFM_ = IsFMEntry(started);
  // A failed write is not reported here: the viewer then cannot read the
  // hand-off and answers that it could not record, which is logged.
  WriteRelayFile(deps_.programFolder + QLatin1Char('/') + QString::fromLatin1(kRelayFileName), started);
  // The position is remembered for recurring entries only; a once-only
  // entry is never passed over because of it (it would neither start nor
  // ever be purged), and the recording state already prevents a second
  // start within the same second.
  if (started.RecordingRule != 0)
    lastStartedIndex_ = index;
  else
    DeleteItem(index);
  if (OnStartRecording) OnStartRecording(true);
  return true;
}

bool TScheduledInfo::CheckSchedule() {
  if (items_.empty()) return false;
  const TimeStamp now = Now();
  BeginPass(now);
  const int weekday = DayOfWeek(now);
  const int64_t todayMs = DateMs(now);
  for (int i = 0; i < ItemCount();) {
    const TScheduledItem& item = items_[static_cast<size_t>(i)];
    const int rule = item.RecordingRule;
    if (rule != 0 && (rule & WeekdayBit(weekday)) == 0) {
      ++i;
      continue;
    }
    const TimeStamp occurrence = rule != 0 ? FromMs(todayMs + TimeOfDayMs(item.StartTime)) : item.StartTime;
    const int32_t untilStart = SecondsBetween(now, occurrence);
    if (untilStart < 0) {
      if (rule == 0) {
        DeleteItem(i);
        AddLog(lkOutOfDate);
        if (OnStartRecording) OnStartRecording(false);
      } else {
        ++i;
      }
      continue;
    }
    if (untilStart > alertPrepareRecording_) {
      state_ = ssNoRecording;
      ++i;
      continue;
    }
    if (untilStart >= 1) {
      if (state_ != ssNoRecording) return false;
      state_ = ssPrepareRecording;
      if (OnPrepareRecording) OnPrepareRecording();
      return false;
    }
    if (state_ == ssRecording) return false;
    if (rule != 0 && StartedBefore(Ms(occurrence))) {
      ++i;
      continue;
    }
    return HandOver(i);
  }
  return false;
}

// A recurring entry whose start the clock passed between two ticks without a
// tick near it (the clock moved forward, summer time began, a tick came late)
// is logged as out of date, as a once-only entry is: no start is lost
// without a word. Days beyond a week of a longer jump are not listed.
void TScheduledInfo::LogPassedOccurrences(TimeStamp from, TimeStamp to) {
  constexpr int64_t kStartWindowMs = 1000;  // a tick this close to a start starts it
  constexpr int kMostDays = 8;
  const int64_t first = Ms(from) + kStartWindowMs;
  const int64_t last = Ms(to) - kStartWindowMs;
  if (last < first) return;
  const int64_t lastDay = std::min(DateMs(to), DateMs(from) + kMostDays * kMsPerDay);
  for (const TScheduledItem& item : items_) {
    if (item.RecordingRule == 0) continue;
    for (int64_t day = DateMs(from); day <= lastDay; day += kMsPerDay) {
      const int64_t occurrence = day + TimeOfDayMs(item.StartTime);
      if ((item.RecordingRule & WeekdayBit(DayOfWeek(FromMs(day)))) != 0 && first <= occurrence &&
          occurrence <= last)
        AddLog(lkOutOfDate);
    }
  }
}

// Whether the recurring occurrence was started already; otherwise it is
// noted as started now. Notes older than two days are dropped.
bool TScheduledInfo::StartedBefore(int64_t occurrenceMs) {
  if (!startedOccurrences_.insert(occurrenceMs).second) return true;
  const int64_t stale = Ms(Now()) - 2 * kMsPerDay;
  startedOccurrences_.erase(startedOccurrences_.begin(), startedOccurrences_.lower_bound(stale));
  return false;
}

void TScheduledInfo::TimerTick() {
  if (!CheckSchedule()) return;
  if (deps_.viewer == nullptr) return;
  if (deps_.viewer->ViewerRunning()) {
    deps_.viewer->SendStartRecording(startedIsFM_);
  } else if (!deps_.viewer->LaunchViewer(startedIsFM_)) {
    AddLog(lkPVRFailed);
  }
}

}  // namespace orvel::agent
