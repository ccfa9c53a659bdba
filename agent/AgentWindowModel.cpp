/*
 * Backs the agent window: it turns the schedule into grid rows and button states, and it runs the
 * entry dialog for Insert and Edit before writing the result back to the schedule. The widget
 * calls these methods, and any problem is reported through the Warn callback rather than a return
 * code. The dialog runner is injected, and dialogOpen_ stops a second dialog from opening while
 * one is showing. template_ carries the viewer's suggested channel into every dialog opened from
 * here.
 */
#include "agent/AgentWindowModel.h"

#include "agent/ItemTexts.h"
#include "agent/ScheduledInfo.h"
#include "shared/MultiLangInfo.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/Clock.h"

#include <algorithm>

namespace orvel::agent {

namespace {
// These keys name the header columns in the same order as the seven cells that Rows builds for
// each entry.
constexpr const char* kHeaderKeys[] = {"StartingTime", "Duration", "MapSource", "Channel",
                                       "Format",       "RecordingRule", "Filename"};

// Searches by value rather than by position, so an entry keeps being found after earlier entries
// are removed; when two entries are equal, the first one wins; -1 means no entry matches.
int IndexOf(const TScheduledInfo& schedule, const TScheduledItem& entry) {
  for (int i = 0; i < schedule.ItemCount(); ++i) {
    TScheduledItem item;
    if (schedule.GetItem(i, &item) && item == entry) return i;
  }
  return -1;
}

}  // namespace

TAgentWindowModel::TAgentWindowModel(TScheduledInfo& schedule, TMultiLangInfo* language, const Clock& clock,
                                     Warn warn)
    : schedule_(schedule), language_(language), clock_(clock), warn_(std::move(warn)) {}

QString TAgentWindowModel::Text(const char* key, const QString& builtIn) const {
  return AgentText(language_, key, builtIn);
}

// Without a Warn function the warning is dropped silently.
void TAgentWindowModel::Raise(WarningCode warning) const {
  if (warn_) warn_(warning);
}

QStringList TAgentWindowModel::HeaderLabels() const {
  QStringList labels;
  // An empty built-in text means a language without the key gives an empty label, not an English
  // one.
  for (const char* key : kHeaderKeys) labels << Text(key, QString());
  return labels;
}

QList<QStringList> TAgentWindowModel::Rows() const {
  QList<QStringList> rows;
  // A single TItemTexts instance serves every row, because each text it produces depends only on
  // the language and the item.
  const TItemTexts texts(language_);
  for (int i = 0; i < schedule_.ItemCount(); ++i) {
    TScheduledItem item;
    schedule_.GetItem(i, &item);
    rows << QStringList{ShortDateLongTime(item.StartTime), FormatSeconds(item.Duration), texts.Source(item),
                        QString::number(item.Channel),     texts.Format(item),          texts.Rule(item.RecordingRule),
                        item.FileName};
  }
  return rows;
}

AgentButtonStates TAgentWindowModel::Buttons() const {
  const bool entries = schedule_.ItemCount() > 0;
  AgentButtonStates states;
  // Edit and both remove buttons depend only on whether the list has any entries.
  states.edit = states.remove = states.removeAll = entries;
  states.powerOffVisible = schedule_.SupportPowerOffSchedule();
  // Shutdown needs entries and platform support; powerOffVisible depends on support alone.
  states.shutdown = entries && schedule_.SupportPowerOffSchedule();
  return states;
}

int TAgentWindowModel::TodayListExtent(const QStringList& lines, const std::function<int(const QString&)>& widthOf) {
  if (lines.isEmpty()) return 0;
  // Length in characters picks the line, and the first of several equally long lines wins.
  // Example: if "abcd" measures 41 pixels, the extent is 41*3/2 = 61 after integer division.
  const auto longest = std::max_element(lines.begin(), lines.end(),
                                        [](const QString& a, const QString& b) { return a.size() < b.size(); });
  return widthOf(*longest) * 3 / 2;
}

bool TAgentWindowModel::RunDialog(TSetScheduledRecordModel::Mode mode, const TScheduledItem& entry,
                                  TScheduledItem* result) {
  // Without a runner, or while a dialog is already open (a re-entrant call), nothing opens and the
  // call counts as a cancel.
  if (!runDialog_ || dialogOpen_) return false;
  TSetScheduledRecordModel dialog(mode, language_, template_, schedule_.OutputFolder());
  dialog.Open(entry, clock_.now());
  // The flag is set only for the duration of the runner call, so EntryDialogOpen reports true
  // exactly while the user is in the dialog.
  dialogOpen_ = true;
  const bool accepted = runDialog_(dialog);
  dialogOpen_ = false;
  // *result is written only when the dialog is accepted, so callers keep their own value on
  // cancel.
  if (accepted) *result = dialog.Result();
  return accepted;
}

void TAgentWindowModel::SuggestViewerChannel(int32_t source, int32_t channel) {
  // This only stores the channel in template_; the next RunDialog passes template_ to the dialog.
  template_.viewerChannel = TEntryTemplate::Channel{source, channel};
}

bool TAgentWindowModel::Insert() {
  TScheduledItem entry;
  // An empty item is the starting entry, so the dialog takes its defaults from template_ and the
  // clock.
  if (!RunDialog(TSetScheduledRecordModel::Mode::Insert, TScheduledItem{}, &entry)) return false;
  if (schedule_.AddItem(entry)) return true;
  Raise(WarningCode::InsertNotAllowed);
  return false;
}

bool TAgentWindowModel::Edit(int row) {
  if (schedule_.ItemCount() == 0) {
    Raise(WarningCode::NoItemToModify);
    return false;
  }
  // A negative row means nothing is selected; this returns quietly, unlike the empty-list case
  // above, which raises a warning.
  if (row < 0) return false;
  TScheduledItem old;
  if (!schedule_.GetItem(row, &old)) {
    Raise(WarningCode::ItemNotEditable);
    return false;
  }
  TScheduledItem edited;
  if (!RunDialog(TSetScheduledRecordModel::Mode::Edit, old, &edited)) return false;
  // The timer keeps running while the dialog is open and may have started
  // or purged entries: the old entry is found again by its contents, so a
  // neighbour is never deleted in its place.
  const int at = IndexOf(schedule_, old);
  // If the old entry is gone, the edit is added as a new entry instead of being dropped.
  if (at < 0) {
    if (schedule_.AddItem(edited)) return true;
    Raise(WarningCode::InsertNotAllowed);
    return false;
  }
  if (!schedule_.ReplaceItem(at, edited)) Raise(WarningCode::EditNotAllowed);
  return true;
}

// A negative row never reaches the schedule; every other index is checked by DeleteItem.
bool TAgentWindowModel::Delete(int row) { return row >= 0 && schedule_.DeleteItem(row); }

bool TAgentWindowModel::DeleteAll() { return schedule_.DeleteAllItems(); }

bool TAgentWindowModel::TakeFolder(const QString& folder) {
  // The schedule's folder changes only after EnsureFolder succeeds.
  if (!EnsureFolder(folder)) return false;
  schedule_.SetOutputFolder(folder);
  return true;
}

bool TAgentWindowModel::ChooseLanguage(const QString& name) {
  // Returning false here means there is no need to apply the captions again.
  if (language_ == nullptr || name.isEmpty() || name == language_->CurrentName()) return false;
  language_->SelectLanguage(name);
  return true;
}

}  // namespace orvel::agent
