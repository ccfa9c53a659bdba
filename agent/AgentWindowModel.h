#pragma once

#include "agent/SetScheduledRecordModel.h"
#include "shared/WarningCode.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orvel {
class Clock;
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::agent {

class TScheduledInfo;

// Which buttons the list's state allows.
struct AgentButtonStates {
  bool edit = false;
  bool remove = false;
  bool removeAll = false;
  bool shutdown = false;         // the power-off schedule button
  bool powerOffVisible = false;  // that button and its check box
};

// The behaviour of the agent's window: the grid's rows, the buttons' states,
// Insert/Edit/Delete with their warnings, the folder and the language of the
// setup page. The widget binds to it; the entry dialog is run through a
// function so that a test can play the user.
class TAgentWindowModel {
 public:
  // Runs the entry dialog on an opened model; true when OK accepted it.
  using EntryDialogRunner = std::function<bool(TSetScheduledRecordModel& dialog)>;
  using Warn = std::function<void(WarningCode)>;

  TAgentWindowModel(TScheduledInfo& schedule, TMultiLangInfo* language, const Clock& clock, Warn warn);

  void SetEntryDialogRunner(EntryDialogRunner runner) { runDialog_ = std::move(runner); }

  // The grid: header texts (empty without language texts) and one row of
  // seven cells per entry; an empty list shows one empty row.
  QStringList HeaderLabels() const;
  QList<QStringList> Rows() const;
  AgentButtonStates Buttons() const;
  // The to-do list's scroll extent: 0 for no lines, else 3/2 of the width of
  // the line with the most characters.
  static int TodayListExtent(const QStringList& lines, const std::function<int(const QString&)>& widthOf);

  // The list's handlers; true when the list changed.
  bool Insert();
  // The next Insert starts on the viewer's source and channel.
  void SuggestViewerChannel(int32_t source, int32_t channel);
  bool Edit(int row);  // row: the entry's index (the grid row below the header)
  bool Delete(int row);
  bool DeleteAll();
  bool EntryDialogOpen() const { return dialogOpen_; }

  // Takes the folder field when it is usable; false leaves the old folder.
  bool TakeFolder(const QString& folder);
  // Selects the named language when it is not the current one; true when
  // the captions must be applied again.
  bool ChooseLanguage(const QString& name);

  QString Text(const char* key, const QString& builtIn) const;
  TEntryTemplate& EntryTemplate() { return template_; }

 private:
  bool RunDialog(TSetScheduledRecordModel::Mode mode, const TScheduledItem& entry, TScheduledItem* result);
  void Raise(WarningCode warning) const;

  TScheduledInfo& schedule_;
  TMultiLangInfo* language_;
  const Clock& clock_;
  Warn warn_;
  EntryDialogRunner runDialog_;
  TEntryTemplate template_;
  bool dialogOpen_ = false;
};

}  // namespace orvel::agent
