#pragma once

#include "shared/ScheduledItem.h"
#include "shared/TimeStamp.h"
#include "shared/WarningCode.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace orvel {
class Autostart;
class Clock;
class PowerControl;
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::agent {

enum TScheduleState { ssNoRecording = 0, ssPrepareRecording = 1, ssRecording = 2 };

// Kinds of agent log lines; the viewer's result codes 0 ... 4 are the same.
enum TLogKind { lkOutOfDate = 0, lkFileError = 1, lkDiskFull = 2, lkPVRFailed = 3, lkNotSupport = 4, lkFinished = 5 };

// How the agent reaches the viewer when an entry is due.
class ViewerLink {
 public:
  virtual ~ViewerLink() = default;
  virtual bool ViewerRunning() = 0;
  // Synchronous: returns when the viewer's handler has returned; results the
  // viewer sends back meanwhile are handled during the wait.
  virtual void SendStartRecording(bool isFM) = 0;
  // Starts the viewer with "srec_fm" or "srec_tv"; false when that fails.
  virtual bool LaunchViewer(bool isFM) = 0;
};

// The agent's list of scheduled recordings, its settings, its log and the
// one-second pass that hands due recordings to the viewer.
class TScheduledInfo {
 public:
  struct Dependencies {
    Clock* clock = nullptr;                 // required
    QString programFolder;                  // "Relay.rec" is written there
    const TMultiLangInfo* language = nullptr;
    Autostart* autostart = nullptr;         // written when AutoExecuteAtStartup changes
    QString agentExecutable;                // what the autostart entry starts
    PowerControl* power = nullptr;          // null: no power-off schedule
    ViewerLink* viewer = nullptr;           // null: nothing is handed over
  };

  explicit TScheduledInfo(Dependencies deps);
  ~TScheduledInfo();
  TScheduledInfo(const TScheduledInfo&) = delete;
  TScheduledInfo& operator=(const TScheduledInfo&) = delete;

  void ResetSettings();
  void Start();
  void Stop();

  // Inserts the entry in start order; false (list unchanged) when it overlaps
  // an entry on a common day.
  bool AddItem(const TScheduledItem& item);
  bool DeleteItem(int index);
  // Puts the entry in place of the one at the index as one change of the
  // list; false (list unchanged) when it overlaps another entry.
  bool ReplaceItem(int index, const TScheduledItem& item);
  bool DeleteAllItems();
  bool GetItem(int index, TScheduledItem* destination) const;
  int ItemCount() const { return static_cast<int>(items_.size()); }

  void RefreshAllItems();
  void BuildTodayList();
  QString ItemSummary(int index) const;
  uint32_t NextTimeToPowerOnInterval() const;

  // "QelAgent.cfg". Load returns false when the file was damaged (warning
  // 2006 raised); Save returns false when the file could not be written (the
  // previous file then stays).
  bool LoadSettings(const QString& path);
  bool LoadSettings(QIODevice& file);
  bool SaveSettings(const QString& path) const;

  // The log "slog.txt". `detail` follows the kind's text on its line.
  void AddLog(int kind, const QString& detail = {});
  // A recording the viewer finished: logged with the entry it came from.
  void LogFinishedRecording();
  void LoadLog(const QString& path);
  bool SaveLog(const QString& path) const;
  const QStringList& LogLines() const { return log_; }
  void ClearLog() { log_.clear(); }
  const QStringList& TodayList() const { return today_; }

  // One pass of the schedule state machine; true when an entry was handed
  // over ("Relay.rec" written) and the viewer must be told now.
  bool CheckSchedule();
  // The timer's work: CheckSchedule, then reach the viewer.
  void TimerTick();
  bool TimerActive() const { return timer_.isActive(); }

  TScheduleState ScheduleState() const { return state_; }
  bool AutoExecuteAtStartup() const { return autoExecute_; }
  void SetAutoExecuteAtStartup(bool value);
  const QString& OutputFolder() const { return outputFolder_; }
  void SetOutputFolder(const QString& folder) { outputFolder_ = folder; }
  int AlertPrepareRecording() const { return alertPrepareRecording_; }
  int LastStartedIndex() const { return lastStartedIndex_; }
  // The entry handed to the viewer last (a once-only one has left the list).
  const TScheduledItem& LastStartedItem() const { return lastStarted_; }
  bool StartedIsFM() const { return startedIsFM_; }
  bool SupportPowerOffSchedule() const { return supportPowerOff_; }
  void SetSupportPowerOffSchedule(bool value) { supportPowerOff_ = value; }
  bool EnablePowerOffSchedule() const { return enablePowerOff_; }
  void SetEnablePowerOffSchedule(bool value) { enablePowerOff_ = value; }
  void SetLanguage(const TMultiLangInfo* language) { deps_.language = language; }

  // The text of a log kind in the current language.
  QString LogText(int kind) const;

  std::function<void()> OnPrepareRecording;
  std::function<void(bool startRecording)> OnStartRecording;
  std::function<void()> OnListIsChanged;
  std::function<void()> OnLogIsChanged;
  // A line was added to the log: its kind and text.
  std::function<void(int kind, const QString& text)> OnLogAdded;
  std::function<void()> OnRefreshAllItem;
  std::function<void()> OnPowerOffSettingIsChanged;
  std::function<void(int number)> OnWarning;

 private:
  TimeStamp Now() const;
  // The start of a timer pass: power support, and the list brought up to date.
  void BeginPass(TimeStamp now);
  // Hands the entry at the index to the viewer: "Relay.rec", the list.
  bool HandOver(int index);
  void InsertWithoutCheck(const TScheduledItem& item);
  // Tells OnListIsChanged, or notes the change while a group of changes runs,
  // so that no one sees (or writes) the list half-way through a group.
  void ListChanged();
  // Holds back the change notices until the outermost group ends.
  class ChangeGroup {
   public:
    explicit ChangeGroup(TScheduledInfo& owner);
    ~ChangeGroup();
    ChangeGroup(const ChangeGroup&) = delete;
    ChangeGroup& operator=(const ChangeGroup&) = delete;

   private:
    TScheduledInfo& owner_;
  };
  void LogPassedOccurrences(TimeStamp from, TimeStamp to);
  bool StartedBefore(int64_t occurrenceMs);
  QString Text(const char* key, const QString& builtIn) const;
  void Warn(WarningCode code) const;

  Dependencies deps_;
  std::vector<TScheduledItem> items_;
  QStringList log_;
  QStringList today_;
  QTimer timer_;
  int alertPrepareRecording_ = 3;
  bool autoExecute_ = false;
  QString outputFolder_;
  TScheduleState state_ = ssNoRecording;
  int lastStartedIndex_ = -1;
  TScheduledItem lastStarted_;
  TimeStamp lastTickTime_ = 0;
  // Recurring occurrences started lately (local milliseconds), so that a
  // clock set back, or the hour repeated when summer time ends, does not
  // start one of them twice.
  std::set<int64_t> startedOccurrences_;
  int lastTickWeekday_ = 0;
  bool startedIsFM_ = false;
  bool supportPowerOff_ = false;
  bool enablePowerOff_ = false;
  int openGroups_ = 0;
  bool changedInGroup_ = false;
};

// Whether two entries fall on a common day (both once-only: the same date;
// otherwise a common weekday of their rules, a once-only entry counting with
// the weekday of its start).
bool SharesDay(const TScheduledItem& a, const TScheduledItem& b);

// -1, 0, 1 by the whole-day parts of two time stamps.
int CompareDay(TimeStamp a, TimeStamp b);

}  // namespace orvel::agent
