#pragma once

#include "agent/AgentWindowModel.h"

#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTableWidget;

namespace orvel {
class Clock;
class TMultiLangInfo;
class WarningBox;
}  // namespace orvel

namespace orvel::agent {

class TFormSetScheduledRecord;
class TScheduledInfo;

// The agent's window: the schedule grid, today's to-do list, the log and the
// setup page, with a button bar; and its notification-area icon, where the
// agent lives most of the time. Its behaviour is TAgentWindowModel's.
class TFormMainWindow : public QWidget {
  Q_OBJECT
 public:
  enum Page { kPageScheduledRecord = 0, kPageToDoList = 1, kPageLog = 2, kPageSetup = 3 };

  TFormMainWindow(TScheduledInfo& schedule, TMultiLangInfo* language, WarningBox& warnings, const Clock& clock,
                  QWidget* parent = nullptr);
  ~TFormMainWindow() override;

  // After every change of the list: grid, today list, button states.
  void Refresh();
  void UpdateScheduledList();
  void UpdateTodayToDoList();
  void UpdateLog();
  // The language's captions, on the window and on an open entry dialog.
  void ApplyCaptions();

  // As the OK button: takes the setup page and goes to the tray.
  void ApplySetup();
  void MinimizeToTray();
  // Restores from the tray and brings the window to the front.
  void ActivateWindow();
  // Restores the window on the given page.
  void OpenPage(Page page);
  // As the tray's "Insert": the window on the schedule page and the Insert
  // dialog; nothing when an entry dialog is already open.
  void ShowInsert();
  // The same, the dialog starting on the viewer's source and channel.
  void ShowInsertFor(int32_t source, int32_t channel);
  // Ends the agent without the exit question, open dialogs cancelled.
  void QuitWithoutQuestion();

  // The flashing icon before a start.
  void StartFlashing();
  void StopFlashing();
  bool Flashing() const { return flashTimer_.isActive(); }

  TAgentWindowModel& Model() { return model_; }
  // The open Insert/Edit dialog, or null.
  TFormSetScheduledRecord* OpenEntryDialog() const { return entryDialog_; }
  QTableWidget* StringGridScheduledList() const { return grid_; }
  QListWidget* ListBoxTodayToDo() const { return today_; }
  QPlainTextEdit* MemoLog() const { return log_; }
  QLineEdit* EditOutputFolder() const { return folder_; }
  QCheckBox* CheckBoxAutoExecuting() const { return autoExecute_; }
  QCheckBox* CheckBoxPowerOffSchedule() const { return powerOff_; }
  QComboBox* ComboBoxMultiLanguageOption() const { return languages_; }
  QPushButton* BitBtnShutdown() const { return shutdown_; }
  QTabWidget* PageControlSetup() const { return pages_; }

  // Runs when the user asks to start the viewer.
  std::function<bool()> OnExecuteViewer;
  // Runs when the power-off button asks for the power-off step.
  std::function<void()> OnRequestPowerOff;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildListPage();
  QWidget* BuildTodayPage();
  QWidget* BuildLogPage();
  QWidget* BuildSetupPage();
  QLayout* BuildButtonBar();
  void BuildTray();
  void ConnectListPage();
  void ConnectSetupPage();
  void ConnectButtonBar();
  void FillTrayMenu();
  void ApplyPageCaptions();
  bool RunEntryDialog(TSetScheduledRecordModel& dialog);
  void InsertClicked();
  void EditClicked();
  void ShutdownClicked();
  void LanguageChosen(const QString& name);
  void FlashTick();
  QString Text(const char* key, const QString& builtIn) const { return model_.Text(key, builtIn); }

  TScheduledInfo& schedule_;
  TMultiLangInfo* language_;
  WarningBox& warnings_;
  const Clock& clock_;
  TAgentWindowModel model_;
  bool exitQuestion_ = true;
  TFormSetScheduledRecord* entryDialog_ = nullptr;  // lives while RunEntryDialog runs it

  QTabWidget* pages_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QListWidget* today_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  QGroupBox* folderGroup_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QCheckBox* autoExecute_ = nullptr;
  QCheckBox* powerOff_ = nullptr;
  QLabel* languageLabel_ = nullptr;
  QComboBox* languages_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* deleteAll_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* execute_ = nullptr;
  QPushButton* shutdown_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* close_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* trayMenu_ = nullptr;
  QIcon icons_[2];
  QTimer flashTimer_;
  bool flashState_ = false;
};

}  // namespace orvel::agent
