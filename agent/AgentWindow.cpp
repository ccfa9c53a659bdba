#include "agent/AgentWindow.h"

#include "agent/ScheduledInfo.h"
#include "shared/DirDialog.h"
#include "shared/MultiLangInfo.h"
#include "shared/ScheduledUtility.h"
#include "shared/WarningForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The tray picture: a recording dot; the second picture of the pair is the
// dark phase of the flashing before a start.
QIcon MakeIcon(const QColor& color) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(40, 40, 40));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(1, 5, 30, 22, 4, 4);
  painter.setBrush(color);
  painter.drawEllipse(QPointF(16, 16), 7, 7);
  return QIcon(pixmap);
}

// Pieces of an entry's summary line, for the grid's columns.
const char* const kSourceNames[] = {"TV Tuner (Antenna)", "TV Tuner (Cable)", "TV Tuner (Memory)",
                                    "Composite",          "S-Video",          "FM"};
const char* const kFormatNames[] = {"MPEG 1",    "MPEG 2",     "MPEG 4",    "AVI",         "VCD (NTSC)",
                                    "VCD (PAL)", "DVD (NTSC)", "DVD (PAL)", "SVCD (NTSC)", "SVCD (PAL)"};

QString Pick(const char* const* table, int size, int index) {
  return index >= 0 && index < size ? QString::fromLatin1(table[index]) : QString();
}

}  // namespace

TFormMainWindow::TFormMainWindow(TScheduledInfo& schedule, const TMultiLangInfo* language, WarningBox& warnings,
                                 QWidget* parent)
    : QWidget(parent), schedule_(schedule), language_(language), warnings_(warnings) {
  setObjectName(QStringLiteral("ORVEL_SCHEDULED_RECORD"));
  resize(534, 513);
  icons_[0] = MakeIcon(QColor(220, 30, 30));
  icons_[1] = MakeIcon(QColor(90, 90, 90));
  setWindowIcon(icons_[0]);

  pages_ = new QTabWidget(this);
  auto* listPage = new QWidget;
  grid_ = new QTableWidget(0, 7, listPage);
  grid_->setObjectName(QStringLiteral("StringGridScheduledList"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  const int widths[] = {147, 78, 104, 62, 64, 137, 353};
  for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, widths[c]);
  insert_ = new QPushButton;
  edit_ = new QPushButton;
  delete_ = new QPushButton;
  deleteAll_ = new QPushButton;
  auto* listButtons = new QHBoxLayout;
  for (QPushButton* b : {insert_, edit_, delete_, deleteAll_}) listButtons->addWidget(b);
  listButtons->addStretch();
  auto* listLayout = new QVBoxLayout(listPage);
  listLayout->addWidget(grid_);
  listLayout->addLayout(listButtons);

  auto* todayPage = new QWidget;
  today_ = new QListWidget(todayPage);
  QFont bold = today_->font();
  bold.setBold(true);
  today_->setFont(bold);
  auto* refresh = new QPushButton(QStringLiteral("Refresh"));
  auto* todayLayout = new QVBoxLayout(todayPage);
  todayLayout->addWidget(today_);
  todayLayout->addWidget(refresh, 0, Qt::AlignLeft);

  auto* logPage = new QWidget;
  log_ = new QPlainTextEdit(logPage);
  log_->setReadOnly(true);
  log_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* clear = new QPushButton(QStringLiteral("Clear"));
  auto* logLayout = new QVBoxLayout(logPage);
  logLayout->addWidget(log_);
  logLayout->addWidget(clear, 0, Qt::AlignLeft);

  auto* setupPage = new QWidget;
  auto* folderGroup = new QGroupBox(QStringLiteral("Output Folder"));
  folder_ = new QLineEdit;
  folder_->setStyleSheet(QStringLiteral("background: #ffff80"));
  auto* browse = new QToolButton;
  browse->setText(QStringLiteral("..."));
  auto* folderLayout = new QHBoxLayout(folderGroup);
  folderLayout->addWidget(folder_);
  folderLayout->addWidget(browse);
  autoExecute_ = new QCheckBox(QStringLiteral("Auto-execute at start up"));
  powerOff_ = new QCheckBox(QStringLiteral("Enable Power-off when schedule recording is finished"));
  auto* setupLayout = new QVBoxLayout(setupPage);
  setupLayout->addWidget(folderGroup);
  setupLayout->addWidget(autoExecute_);
  setupLayout->addWidget(powerOff_);
  setupLayout->addStretch();

  pages_->addTab(listPage, QString());
  pages_->addTab(todayPage, QString());
  pages_->addTab(logPage, QString());
  pages_->addTab(setupPage, QString());
  pages_->setCurrentIndex(3);

  execute_ = new QPushButton;
  shutdown_ = new QPushButton;
  ok_ = new QPushButton;
  close_ = new QPushButton;
  auto* bar = new QHBoxLayout;
  for (QPushButton* b : {execute_, shutdown_}) bar->addWidget(b);
  bar->addStretch();
  for (QPushButton* b : {ok_, close_}) bar->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(bar);

  trayMenu_ = new QMenu(this);
  tray_ = new QSystemTrayIcon(icons_[0], this);
  tray_->setContextMenu(trayMenu_);
  flashTimer_.setInterval(250);

  connect(insert_, &QPushButton::clicked, this, &TFormMainWindow::ShowInsert);
  connect(edit_, &QPushButton::clicked, this, [this] {
    if (schedule_.ItemCount() == 0) warnings_.ShowWarning(2001);
  });
  connect(delete_, &QPushButton::clicked, this, &TFormMainWindow::DeleteSelected);
  connect(deleteAll_, &QPushButton::clicked, this, [this] {
    schedule_.DeleteAllItems();
    Refresh();
  });
  connect(refresh, &QPushButton::clicked, this, &TFormMainWindow::UpdateTodayToDoList);
  connect(clear, &QPushButton::clicked, this, [this] {
    schedule_.ClearLog();
    UpdateLog();
  });
  connect(browse, &QToolButton::clicked, this, [this] {
    const QString chosen = BrowseFolder(this);
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  connect(powerOff_, &QCheckBox::toggled, this, [this](bool on) { schedule_.SetEnablePowerOffSchedule(on); });
  connect(pages_, &QTabWidget::currentChanged, this, [this] { TakeFolderField(); });
  connect(execute_, &QPushButton::clicked, this, [this] {
    if (OnExecuteViewer && !OnExecuteViewer()) warnings_.ShowWarningText(QStringLiteral("Cannot execute PVR..."));
  });
  connect(shutdown_, &QPushButton::clicked, this, &TFormMainWindow::ShutdownClicked);
  connect(ok_, &QPushButton::clicked, this, &TFormMainWindow::ApplySetup);
  connect(close_, &QPushButton::clicked, this, [this] {
    ApplySetup();
    close();
  });
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
      pages_->setCurrentIndex(0);
      ActivateWindow();
    }
  });
  connect(&flashTimer_, &QTimer::timeout, this, [this] {
    flashState_ = !flashState_;
    if (isVisible())
      setWindowTitle(flashState_ ? Text("AgentAP", QStringLiteral("Scheduled Recording Agent")).toUpper()
                                 : Text("AgentAP", QStringLiteral("Scheduled Recording Agent")));
    else
      tray_->setIcon(icons_[flashState_ ? 0 : 1]);
  });

  folder_->setText(schedule_.OutputFolder());
  autoExecute_->setChecked(schedule_.AutoExecuteAtStartup());
  ApplyCaptions();
  Refresh();
  UpdateLog();
}

TFormMainWindow::~TFormMainWindow() = default;

QString TFormMainWindow::Text(const char* key, const QString& builtIn) const {
  if (language_ != nullptr) {
    const QString text = language_->LookupText(QString::fromLatin1(key));
    if (!text.isEmpty()) return text;
  }
  return builtIn;
}

void TFormMainWindow::ApplyCaptions() {
  setWindowTitle(Text("AgentAP", QStringLiteral("Scheduled Recording Agent")));
  tray_->setToolTip(windowTitle());
  pages_->setTabText(0, Text("ScheduledRecord", QStringLiteral("Scheduled record")));
  pages_->setTabText(1, Text("ToDoList", QStringLiteral("Today To-do List")));
  pages_->setTabText(2, Text("Log", QStringLiteral("Log")));
  pages_->setTabText(3, Text("Setup", QStringLiteral("Setup")));
  insert_->setText(Text("Insert", QStringLiteral("Insert")));
  edit_->setText(Text("Edit", QStringLiteral("Edit")));
  delete_->setText(Text("Delete", QStringLiteral("Delete")));
  deleteAll_->setText(Text("DeleteAll", QStringLiteral("Delete all")));
  execute_->setText(Text("ExecuteMIRA", QStringLiteral("Execute MIRA")));
  shutdown_->setText(Text("EnablePowerOff", QStringLiteral("Start Power-off Schedule")));
  ok_->setText(Text("OK", QStringLiteral("OK")));
  close_->setText(Text("Close", QStringLiteral("Close")));
  autoExecute_->setText(Text("AutoExecuting", QStringLiteral("Auto-execute at start up")));
  powerOff_->setText(
      Text("EnablePowerOff2", QStringLiteral("Enable Power-off when schedule recording is finished")));
  // Without language texts the grid's header row stays empty.
  const char* headers[] = {"StartingTime", "Duration", "MapSource", "Channel", "Format", "RecordingRule", "Filename"};
  QStringList labels;
  for (const char* key : headers) labels << Text(key, QString());
  grid_->setHorizontalHeaderLabels(labels);

  trayMenu_->clear();
  auto open = [this](int page) {
    pages_->setCurrentIndex(page);
    ActivateWindow();
  };
  trayMenu_->addAction(Text("Open", QStringLiteral("Open")), this, [open] { open(0); });
  trayMenu_->addAction(Text("Insert", QStringLiteral("Insert")), this, &TFormMainWindow::ShowInsert);
  trayMenu_->addSeparator();
  trayMenu_->addAction(Text("ToDoList", QStringLiteral("Today to-do List")), this, [open] { open(1); });
  trayMenu_->addAction(Text("Log", QStringLiteral("Log")), this, [open] { open(2); });
  trayMenu_->addAction(Text("ExecuteMIRA", QStringLiteral("Execute MIRA")), execute_, &QPushButton::click);
  trayMenu_->addSeparator();
  trayMenu_->addAction(Text("Close", QStringLiteral("Exit")), close_, &QPushButton::click);
}

void TFormMainWindow::Refresh() {
  UpdateScheduledList();
  UpdateTodayToDoList();
  const bool hasEntries = schedule_.ItemCount() > 0;
  shutdown_->setEnabled(hasEntries && schedule_.SupportPowerOffSchedule());
  shutdown_->setVisible(schedule_.SupportPowerOffSchedule());
  powerOff_->setVisible(schedule_.SupportPowerOffSchedule());
  edit_->setEnabled(hasEntries);
  delete_->setEnabled(hasEntries);
  deleteAll_->setEnabled(hasEntries);
}

void TFormMainWindow::UpdateScheduledList() {
  grid_->clearContents();
  grid_->setRowCount(std::max(1, schedule_.ItemCount()));
  const QLocale locale;
  for (int row = 0; row < schedule_.ItemCount(); ++row) {
    TScheduledItem item;
    schedule_.GetItem(row, &item);
    const QDateTime start = FromTimeStamp(item.StartTime);
    const bool fm = item.CaptureSource == 5;
    const QString format = fm || item.AudioOption == 1 ? QString::fromLatin1(item.CaptureFormat == 1 ? "MP3" : "Wave")
                                                       : Pick(kFormatNames, 10, item.CaptureFormat);
    const QString cells[] = {locale.toString(start.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                 locale.toString(start.time(), QStringLiteral("HH:mm:ss")),
                             FormatSeconds(item.Duration),
                             Pick(kSourceNames, 6, item.CaptureSource),
                             QString::number(item.Channel),
                             format,
                             BuiltInRuleName(item.RecordingRule),
                             item.FileName};
    for (int c = 0; c < 7; ++c) grid_->setItem(row, c, new QTableWidgetItem(cells[c]));
  }
}

void TFormMainWindow::UpdateTodayToDoList() {
  today_->clear();
  today_->addItems(schedule_.TodayList());
}

void TFormMainWindow::UpdateLog() { log_->setPlainText(schedule_.LogLines().join(QLatin1Char('\n'))); }

void TFormMainWindow::TakeFolderField() {
  if (EnsureFolder(folder_->text())) schedule_.SetOutputFolder(folder_->text());
}

void TFormMainWindow::ApplySetup() {
  TakeFolderField();
  schedule_.SetAutoExecuteAtStartup(autoExecute_->isChecked());
  MinimizeToTray();
}

void TFormMainWindow::MinimizeToTray() {
  hide();
  if (QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();
}

void TFormMainWindow::ActivateWindow() {
  tray_->hide();
  showNormal();
  raise();
  activateWindow();
}

void TFormMainWindow::ShowInsert() {
  pages_->setCurrentIndex(0);
  ActivateWindow();
}

void TFormMainWindow::QuitWithoutQuestion() {
  exitQuestion_ = false;
  close();
}

void TFormMainWindow::StartFlashing() {
  flashState_ = false;
  flashTimer_.start();
}

void TFormMainWindow::StopFlashing() {
  flashState_ = false;
  flashTimer_.stop();
  setWindowTitle(Text("AgentAP", QStringLiteral("Scheduled Recording Agent")));
  tray_->setIcon(icons_[isVisible() ? 0 : 1]);
  Refresh();
}

void TFormMainWindow::DeleteSelected() {
  const int row = grid_->currentRow();
  if (row >= 0 && schedule_.DeleteItem(row)) Refresh();
}

void TFormMainWindow::ShutdownClicked() {
  if (schedule_.ItemCount() > 0) {
    if (schedule_.NextTimeToPowerOnInterval() == 0) warnings_.ShowWarning(2008);
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        Text("PowerOffSchedule", QStringLiteral("Do you want to continue power-off after scheduled recording?")));
    powerOff_->setChecked(answer == QMessageBox::Yes);
  }
  if (OnRequestPowerOff) OnRequestPowerOff();
}

void TFormMainWindow::closeEvent(QCloseEvent* event) {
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
  QApplication::quit();
}

}  // namespace orvel
