/*
 * Builds the agent's window in code: four tab pages, a button bar and a notification-area icon.
 * The widgets are wired to TAgentWindowModel for the list logic and to TScheduledInfo for settings
 * and the log. The constructor builds pages and the tray before the Connect steps and
 * ApplyCaptions use them, and it hands the model RunEntryDialog as the way to show the Insert/Edit
 * form. Each list change ends in Refresh, which redraws the grid and today's list and re-reads the
 * button states. OK hides the window to the tray; closeEvent quits the application, after an
 * optional question.
 */
#include "agent/AgentWindow.h"

#include "agent/FormCaptions.h"
#include "agent/ScheduledInfo.h"
#include "agent/SetScheduledRecordForm.h"
#include "shared/MultiLangInfo.h"
#include "shared/widgets/DirDialog.h"
#include "shared/widgets/WarningForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvel::agent {

namespace {

// Each tick toggles the flash phase, so one full on/off cycle takes 500 ms.
constexpr int kFlashIntervalMs = 250;

// The button's built-in English says what it does; its language key keeps
// the old name so that translations still find it.
QString StartViewerText() { return QStringLiteral("Start the viewer"); }
// Pixel widths of the seven grid columns, indexed by column.
constexpr int kGridColumnWidths[] = {147, 78, 104, 62, 64, 137, 353};

// The tray picture: a recording dot; the second picture of the pair is the
// dark phase of the flashing before a start.
QIcon MakeIcon(const QColor& color) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(40, 40, 40));
  painter.setPen(Qt::NoPen);
  // A dark rounded body, then a dot of the given colour with radius 7 at the centre.
  painter.drawRoundedRect(1, 5, 30, 22, 4, 4);
  painter.setBrush(color);
  painter.drawEllipse(QPointF(16, 16), 7, 7);
  return QIcon(pixmap);
}

// All bar buttons share this fixed 100×33 size; shutdown_ is widened afterwards.
QPushButton* BarButton(const char* objectName) {
  auto* button = new QPushButton;
  button->setObjectName(QString::fromLatin1(objectName));
  button->setFixedSize(100, 33);
  return button;
}

}  // namespace

TFormMainWindow::TFormMainWindow(TScheduledInfo& schedule, TMultiLangInfo* language, WarningBox& warnings,
                                 const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      schedule_(schedule),
      language_(language),
      warnings_(warnings),
      clock_(clock),
      model_(schedule, language, clock, [&warnings](WarningCode w) { warnings.ShowWarning(w); }) {
  setObjectName(QStringLiteral("ORVEL_SCHEDULED_RECORD"));
  setFixedSize(534, 513);
  // Index 0, the red dot, is the normal icon; index 1, the grey dot, is the dark flash phase.
  icons_[0] = MakeIcon(QColor(220, 30, 30));
  icons_[1] = MakeIcon(QColor(90, 90, 90));
  setWindowIcon(icons_[0]);

  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("PageControlSetup"));
  pages_->setStyleSheet(QStringLiteral("QTabBar::tab { color: navy; font-weight: bold; font-size: 13px; }"));
  // Tabs are added in the order of the Page values, because setTabText, setCurrentIndex and
  // OpenPage use those values as tab indexes.
  pages_->addTab(BuildListPage(), QString());
  pages_->addTab(BuildTodayPage(), QString());
  pages_->addTab(BuildLogPage(), QString());
  pages_->addTab(BuildSetupPage(), QString());
  pages_->setCurrentIndex(kPageSetup);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(BuildButtonBar());
  BuildTray();

  // The model calls back here when it needs the entry form; RunEntryDialog shows it modally and
  // reports acceptance.
  model_.SetEntryDialogRunner([this](TSetScheduledRecordModel& dialog) { return RunEntryDialog(dialog); });
  ConnectListPage();
  ConnectSetupPage();
  ConnectButtonBar();
  flashTimer_.setInterval(kFlashIntervalMs);
  connect(&flashTimer_, &QTimer::timeout, this, &TFormMainWindow::FlashTick);

  folder_->setText(schedule_.OutputFolder());
  autoExecute_->setChecked(schedule_.AutoExecuteAtStartup());
  ApplyCaptions();
  Refresh();
  UpdateLog();
}

TFormMainWindow::~TFormMainWindow() = default;

QWidget* TFormMainWindow::BuildListPage() {
  auto* page = new QWidget;
  // The grid starts with one row; UpdateScheduledList sets the real row count.
  grid_ = new QTableWidget(1, 7);
  grid_->setObjectName(QStringLiteral("StringGridScheduledList"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are read-only; entries change only through the entry dialog.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid_->verticalHeader()->hide();
  grid_->setWordWrap(false);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid_->setFixedSize(500, 380);
  for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, kGridColumnWidths[c]);
  insert_ = BarButton("BitBtnInsert");
  edit_ = BarButton("BitBtnEdit");
  delete_ = BarButton("BitBtnDelete");
  deleteAll_ = BarButton("BitBtnDeleteAll");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {insert_, edit_, delete_, deleteAll_}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(grid_);
  layout->addLayout(buttons);
  return page;
}

QWidget* TFormMainWindow::BuildTodayPage() {
  auto* page = new QWidget;
  today_ = new QListWidget;
  today_->setObjectName(QStringLiteral("ListBoxTodayToDo"));
  QFont bold = today_->font();
  bold.setBold(true);
  today_->setFont(bold);
  refresh_ = BarButton("BitBtnToDoListRefresh");
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(today_);
  layout->addWidget(refresh_, 0, Qt::AlignLeft);
  return page;
}

QWidget* TFormMainWindow::BuildLogPage() {
  auto* page = new QWidget;
  log_ = new QPlainTextEdit;
  log_->setObjectName(QStringLiteral("MemoLog"));
  log_->setReadOnly(true);
  log_->setLineWrapMode(QPlainTextEdit::NoWrap);
  clear_ = BarButton("BitBtnLogClear");
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(log_);
  layout->addWidget(clear_, 0, Qt::AlignLeft);
  return page;
}

QWidget* TFormMainWindow::BuildSetupPage() {
  auto* page = new QWidget;
  folderGroup_ = new QGroupBox;
  folder_ = new QLineEdit;
  folder_->setObjectName(QStringLiteral("EditOutputFolder"));
  folder_->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff80; }"));
  browse_ = new QPushButton(QStringLiteral("..."));
  browse_->setObjectName(QStringLiteral("SBtnSelectFolder"));
  browse_->setFixedWidth(33);
  auto* folderLayout = new QHBoxLayout(folderGroup_);
  folderLayout->addWidget(folder_);
  folderLayout->addWidget(browse_);
  autoExecute_ = new QCheckBox;
  autoExecute_->setObjectName(QStringLiteral("CheckBoxAutoExecuting"));
  powerOff_ = new QCheckBox;
  powerOff_->setObjectName(QStringLiteral("CheckBoxPowerOffSchedule"));
  languageLabel_ = new QLabel;
  languageLabel_->setObjectName(QStringLiteral("LabelMultiLanguage"));
  languages_ = new QComboBox;
  languages_->setObjectName(QStringLiteral("ComboBoxMultiLanguageOption"));
  // Without a language object the combo box stays empty.
  if (language_ != nullptr) languages_->addItems(language_->LanguageNames());
  auto* languageRow = new QHBoxLayout;
  languageRow->addWidget(languageLabel_);
  languageRow->addWidget(languages_, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(folderGroup_);
  layout->addWidget(autoExecute_);
  layout->addWidget(powerOff_);
  layout->addLayout(languageRow);
  layout->addStretch();
  return page;
}

QLayout* TFormMainWindow::BuildButtonBar() {
  execute_ = BarButton("BitBtnExecuteMIRA");
  shutdown_ = BarButton("BitBtnShutdown");
  shutdown_->setFixedWidth(170);
  ok_ = BarButton("BitBtnOK");
  close_ = BarButton("BitBtnClose");
  auto* bar = new QHBoxLayout;
  bar->addWidget(execute_);
  bar->addWidget(shutdown_);
  bar->addStretch();
  bar->addWidget(ok_);
  bar->addWidget(close_);
  return bar;
}

void TFormMainWindow::BuildTray() {
  trayMenu_ = new QMenu(this);
  tray_ = new QSystemTrayIcon(icons_[0], this);
  tray_->setContextMenu(trayMenu_);
  // A single or double click on the icon opens the schedule page; the context menu handles other
  // clicks.
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) OpenPage(kPageScheduledRecord);
  });
}

void TFormMainWindow::ConnectListPage() {
  connect(insert_, &QPushButton::clicked, this, &TFormMainWindow::InsertClicked);
  connect(edit_, &QPushButton::clicked, this, &TFormMainWindow::EditClicked);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, &TFormMainWindow::EditClicked);
  connect(delete_, &QPushButton::clicked, this, [this] {
    // The grid is redrawn only when the model reports that it deleted something.
    if (model_.Delete(grid_->currentRow())) Refresh();
  });
  connect(deleteAll_, &QPushButton::clicked, this, [this] {
    model_.DeleteAll();
    Refresh();
  });
  connect(refresh_, &QPushButton::clicked, this, &TFormMainWindow::UpdateTodayToDoList);
  connect(clear_, &QPushButton::clicked, this, [this] {
    schedule_.ClearLog();
    UpdateLog();
  });
}

void TFormMainWindow::ConnectSetupPage() {
  connect(browse_, &QPushButton::clicked, this, [this] {
    const QString chosen = BrowseFolder(this);
    // A cancelled browse returns an empty string and leaves the field unchanged.
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  // Power-off takes effect at once, while the folder and auto-execute settings wait for OK or
  // Close.
  connect(powerOff_, &QCheckBox::toggled, this, [this](bool on) { schedule_.SetEnablePowerOffSchedule(on); });
  // Every tab switch hands the typed folder to the model, so an edit is taken even without OK.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { model_.TakeFolder(folder_->text()); });
  // activated fires only on a user's choice, so setCurrentText in ApplyCaptions does not loop back
  // into LanguageChosen.
  connect(languages_, &QComboBox::activated, this,
          [this](int index) { LanguageChosen(languages_->itemText(index)); });
}

void TFormMainWindow::ConnectButtonBar() {
  connect(execute_, &QPushButton::clicked, this, [this] {
    // With no callback nothing happens; a callback that returns false shows the warning.
    if (OnExecuteViewer && !OnExecuteViewer()) warnings_.ShowWarningText(QStringLiteral("Cannot execute PVR..."));
  });
  connect(shutdown_, &QPushButton::clicked, this, &TFormMainWindow::ShutdownClicked);
  connect(ok_, &QPushButton::clicked, this, &TFormMainWindow::ApplySetup);
  connect(close_, &QPushButton::clicked, this, [this] {
    // Close applies the setup first, which also hides the window to the tray; close() then goes
    // through closeEvent.
    ApplySetup();
    close();
  });
}

void TFormMainWindow::ApplyCaptions() {
  setWindowTitle(Text("AgentAP", QStringLiteral("Scheduled Recording Agent")));
  // The tooltip follows the translated title.
  tray_->setToolTip(windowTitle());
  ApplyPageCaptions();
  SetButtonCaption(execute_, language_, "ExecuteMIRA", StartViewerText());
  SetButtonCaption(shutdown_, language_, "EnablePowerOff", QStringLiteral("Start Power-off Schedule"));
  SetButtonCaption(ok_, language_, "OK", QStringLiteral("OK"));
  SetButtonCaption(close_, language_, "Close", QStringLiteral("Close"));
  grid_->setHorizontalHeaderLabels(model_.HeaderLabels());
  if (language_ != nullptr) languages_->setCurrentText(language_->CurrentName());
  // The menu is rebuilt from scratch so its texts follow the current language.
  FillTrayMenu();
  if (entryDialog_) entryDialog_->ApplyCaptions();
}

void TFormMainWindow::ApplyPageCaptions() {
  pages_->setTabText(kPageScheduledRecord, Text("ScheduledRecord", QStringLiteral("Scheduled record")));
  pages_->setTabText(kPageToDoList, Text("ToDoList", QStringLiteral("Today To-do List")));
  pages_->setTabText(kPageLog, Text("Log", QStringLiteral("Log")));
  pages_->setTabText(kPageSetup, Text("Setup", QStringLiteral("Setup")));
  SetButtonCaption(insert_, language_, "Insert", QStringLiteral("Insert"));
  SetButtonCaption(edit_, language_, "Edit", QStringLiteral("Edit"));
  SetButtonCaption(delete_, language_, "Delete", QStringLiteral("Delete"));
  SetButtonCaption(deleteAll_, language_, "DeleteAll", QStringLiteral("Delete all"));
  SetButtonCaption(refresh_, language_, "Refresh", QStringLiteral("Refresh"));
  SetButtonCaption(clear_, language_, "Clear", QStringLiteral("Clear"));
  folderGroup_->setTitle(Text("OutputFolder", QStringLiteral("Output Folder")));
  autoExecute_->setText(Text("AutoExecuting", QStringLiteral("Auto-execute at start up")));
  powerOff_->setText(Text("EnablePowerOff2", QStringLiteral("Enable Power-off when schedule recording is finished")));
  languageLabel_->setText(Text("MultiLanguage", QStringLiteral("Multi language option")));
}

void TFormMainWindow::FillTrayMenu() {
  trayMenu_->clear();
  trayMenu_->addAction(Text("Open", QStringLiteral("Open")), this, [this] { OpenPage(kPageScheduledRecord); });
  trayMenu_->addAction(Text("Insert", QStringLiteral("Insert")), this, &TFormMainWindow::ShowInsert);
  trayMenu_->addSeparator();
  trayMenu_->addAction(Text("ToDoList", QStringLiteral("Today to-do List")), this, [this] { OpenPage(kPageToDoList); });
  trayMenu_->addAction(Text("Log", QStringLiteral("Log")), this, [this] { OpenPage(kPageLog); });
  // These items click the bar buttons, so menu and button behave alike. Exit goes through Close,
  // which applies the setup and may ask the exit question.
  trayMenu_->addAction(Text("ExecuteMIRA", StartViewerText()), execute_, &QPushButton::click);
  trayMenu_->addSeparator();
  trayMenu_->addAction(Text("Close", QStringLiteral("Exit")), close_, &QPushButton::click);
}

void TFormMainWindow::Refresh() {
  UpdateScheduledList();
  UpdateTodayToDoList();
  const AgentButtonStates buttons = model_.Buttons();
  shutdown_->setEnabled(buttons.shutdown);
  // One flag hides both the shutdown button and the power-off check box.
  shutdown_->setVisible(buttons.powerOffVisible);
  powerOff_->setVisible(buttons.powerOffVisible);
  edit_->setEnabled(buttons.edit);
  delete_->setEnabled(buttons.remove);
  deleteAll_->setEnabled(buttons.removeAll);
}

void TFormMainWindow::UpdateScheduledList() {
  const QList<QStringList> rows = model_.Rows();
  // clearContents drops the old cells, and the row count then matches the model's rows.
  grid_->clearContents();
  grid_->setRowCount(int(rows.size()));
  for (int row = 0; row < rows.size(); ++row)
    for (int c = 0; c < rows[row].size(); ++c) grid_->setItem(row, c, new QTableWidgetItem(rows[row][c]));
}

void TFormMainWindow::UpdateTodayToDoList() {
  today_->clear();
  today_->addItems(schedule_.TodayList());
  const QFontMetrics metrics(today_->font());
  // The model picks the widest line using the font's pixel advance for each line.
  const int extent = TAgentWindowModel::TodayListExtent(
      schedule_.TodayList(), [&metrics](const QString& line) { return metrics.horizontalAdvance(line); });
  // Every line is as wide as the extent, so the list scrolls sideways that far.
  for (int i = 0; i < today_->count(); ++i)
    today_->item(i)->setSizeHint(QSize(extent, metrics.height() + 2));
}

void TFormMainWindow::UpdateLog() { log_->setPlainText(schedule_.LogLines().join(QLatin1Char('\n'))); }

void TFormMainWindow::ApplySetup() {
  model_.TakeFolder(folder_->text());
  schedule_.SetAutoExecuteAtStartup(autoExecute_->isChecked());
  // OK ends with the window in the tray, not closed.
  MinimizeToTray();
}

void TFormMainWindow::MinimizeToTray() {
  hide();
  if (QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();
}

void TFormMainWindow::ActivateWindow() {
  // The icon hides while the window shows, and MinimizeToTray reverses this.
  tray_->hide();
  showNormal();
  raise();
  activateWindow();
}

void TFormMainWindow::OpenPage(Page page) {
  ActivateWindow();
  pages_->setCurrentIndex(page);
}

void TFormMainWindow::ShowInsertFor(int32_t source, int32_t channel) {
  // Ignored while an Insert or Edit dialog is open, so the suggestion cannot change a form in use.
  if (model_.EntryDialogOpen()) return;
  // The suggestion is stored before the deferred InsertClicked reads it through the model.
  model_.SuggestViewerChannel(source, channel);
  ShowInsert();
}

void TFormMainWindow::ShowInsert() {
  if (model_.EntryDialogOpen()) return;
  OpenPage(kPageScheduledRecord);
  // The dialog runs its own loop: it is opened from a fresh event, not from
  // inside the message or menu handler that asked for it.
  QTimer::singleShot(0, this, &TFormMainWindow::InsertClicked);
}

bool TFormMainWindow::RunEntryDialog(TSetScheduledRecordModel& dialog) {
  TFormSetScheduledRecord form(dialog, language_, warnings_, clock_, this);
  // entryDialog_ points to a local form and is valid only while exec runs; it is reset to null
  // right after.
  entryDialog_ = &form;
  const bool accepted = form.exec() == QDialog::Accepted;
  entryDialog_ = nullptr;
  return accepted;
}

void TFormMainWindow::InsertClicked() {
  model_.Insert();
  Refresh();
}

void TFormMainWindow::EditClicked() {
  // The grid has no header row of its own among its rows: row r is entry r.
  if (model_.Edit(schedule_.ItemCount() == 0 ? -1 : grid_->currentRow())) Refresh();
}

void TFormMainWindow::LanguageChosen(const QString& name) {
  // Captions and the saved language change only when the model accepts the name.
  if (model_.ChooseLanguage(name)) {
    schedule_.SetLanguage(language_);
    ApplyCaptions();
    Refresh();
  }
}

void TFormMainWindow::QuitWithoutQuestion() {
  // Cleared so that closeEvent skips the question.
  exitQuestion_ = false;
  // Any open dialog (entry, day set, date, question) is cancelled first.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
  // The close is deferred so the loops of the rejected dialogs unwind before the window closes.
  QTimer::singleShot(0, this, &QWidget::close);
}

void TFormMainWindow::StartFlashing() {
  flashState_ = false;
  flashTimer_.start();
}

void TFormMainWindow::FlashTick() {
  // A visible window flashes "* title *" in its title bar; a hidden one swaps the tray icon
  // between red and grey on each tick.
  flashState_ = !flashState_;
  const QString title = Text("AgentAP", QStringLiteral("Scheduled Recording Agent"));
  if (isVisible())
    setWindowTitle(flashState_ ? QStringLiteral("* %1 *").arg(title) : title);
  else
    tray_->setIcon(icons_[flashState_ ? 0 : 1]);
}

void TFormMainWindow::StopFlashing() {
  flashState_ = false;
  flashTimer_.stop();
  setWindowTitle(Text("AgentAP", QStringLiteral("Scheduled Recording Agent")));
  // After flashing, a visible window gets the red icon and a hidden one the grey.
  tray_->setIcon(icons_[isVisible() ? 0 : 1]);
  Refresh();
}

void TFormMainWindow::ShutdownClicked() {
  if (schedule_.ItemCount() > 0) {
    // When the next start interval is 0 while entries remain, a warning comes first. The answer
    // then sets the check box, whose toggled signal stores the setting in the schedule.
    if (schedule_.NextTimeToPowerOnInterval() == 0) warnings_.ShowWarning(WarningCode::ItemStartsSoon);
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        Text("PowerOffSchedule", QStringLiteral("Do you want to continue power-off after scheduled recording?")));
    powerOff_->setChecked(answer == QMessageBox::Yes);
  }
  // The callback runs whatever the answer, and also when the schedule is empty.
  if (OnRequestPowerOff) OnRequestPowerOff();
}

void TFormMainWindow::closeEvent(QCloseEvent* event) {
  // The question is asked only when exitQuestion_ is set and entries remain; "No" keeps the agent
  // running.
  if (exitQuestion_ && schedule_.ItemCount() > 0) {
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        Text("AgentExit", QStringLiteral("You still have item(s) for scheduled recording, Exit now?")));
    if (answer != QMessageBox::Yes) {
      event->ignore();
      return;
    }
  }
  event->accept();
  // Accepting the close also ends the application, so closing this window exits the agent.
  QApplication::quit();
}

}  // namespace orvel::agent
