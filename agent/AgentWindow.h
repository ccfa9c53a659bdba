#pragma once

#include <QIcon>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTableWidget;

namespace orvel {

class TMultiLangInfo;
class TScheduledInfo;
class WarningBox;

// The agent's window: the schedule grid, today's to-do list, the log and the
// setup page, with a button bar; and its notification-area icon, where the
// agent lives most of the time.
class TFormMainWindow : public QWidget {
  Q_OBJECT
 public:
  TFormMainWindow(TScheduledInfo& schedule, const TMultiLangInfo* language, WarningBox& warnings,
                  QWidget* parent = nullptr);
  ~TFormMainWindow() override;

  // After every change of the list: grid, today list, button states.
  void Refresh();
  void UpdateScheduledList();
  void UpdateTodayToDoList();
  void UpdateLog();
  void ApplyCaptions();

  // As the OK button: takes the setup page and goes to the tray.
  void ApplySetup();
  void MinimizeToTray();
  // Restores from the tray and brings the window to the front.
  void ActivateWindow();
  // Opens the window on the "Scheduled record" page for a new entry.
  void ShowInsert();
  // Ends the agent without the exit question.
  void QuitWithoutQuestion();

  // The flashing icon before a start.
  void StartFlashing();
  void StopFlashing();
  bool Flashing() const { return flashTimer_.isActive(); }

  QTableWidget* StringGridScheduledList() const { return grid_; }
  QListWidget* ListBoxTodayToDo() const { return today_; }
  QPlainTextEdit* MemoLog() const { return log_; }
  QLineEdit* EditOutputFolder() const { return folder_; }
  QCheckBox* CheckBoxAutoExecuting() const { return autoExecute_; }
  QCheckBox* CheckBoxPowerOffSchedule() const { return powerOff_; }
  QPushButton* BitBtnShutdown() const { return shutdown_; }
  QTabWidget* PageControlSetup() const { return pages_; }

  // Runs when the agent asks to launch the viewer by hand ("Execute").
  std::function<bool()> OnExecuteViewer;
  // Runs when the power-off button asks for the power-off step.
  std::function<void()> OnRequestPowerOff;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QString Text(const char* key, const QString& builtIn) const;
  void TakeFolderField();
  void DeleteSelected();
  void ShutdownClicked();

  TScheduledInfo& schedule_;
  const TMultiLangInfo* language_;
  WarningBox& warnings_;
  bool exitQuestion_ = true;

  QTabWidget* pages_;
  QTableWidget* grid_;
  QListWidget* today_;
  QPlainTextEdit* log_;
  QLineEdit* folder_;
  QCheckBox* autoExecute_;
  QCheckBox* powerOff_;
  QPushButton* insert_;
  QPushButton* edit_;
  QPushButton* delete_;
  QPushButton* deleteAll_;
  QPushButton* execute_;
  QPushButton* shutdown_;
  QPushButton* ok_;
  QPushButton* close_;
  QSystemTrayIcon* tray_;
  QMenu* trayMenu_;
  QIcon icons_[2];
  QTimer flashTimer_;
  bool flashState_ = false;
};

}  // namespace orvel
