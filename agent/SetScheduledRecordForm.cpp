/*
 * Builds the schedule-entry dialog and keeps it a view of a TSetScheduledRecordModel: each user
 * action on a widget is handed to the model, and Sync then redraws every widget from the model's
 * EntryControls. While Sync writes to the widgets, the syncing_ flag stops the spin and radio
 * signals from feeding those writes back into the model. Captions come from the language lookup
 * and are re-applied through ApplyCaptions, which ends in a Sync. A one-second timer refreshes the
 * current-time panel, and OK asks the model to accept, either closing the dialog or showing a
 * warning and staying open.
 */
#include "agent/SetScheduledRecordForm.h"

#include "agent/CalendarForm.h"
#include "agent/FormCaptions.h"
#include "agent/ItemTexts.h"
#include "agent/RuleForm.h"
#include "shared/platform/Clock.h"
#include "shared/widgets/WarningForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvel::agent {

namespace {

// One caption: key is looked up in the language, and builtIn is the text shown when the language
// has none.
struct LabelText {
  const char* key;
  const char* builtIn;
};
// The labels of the dialog, by language key.
constexpr LabelText kLabels[] = {
    {"CaptureSource", "Capture Source:"}, {"Channel", "Channel:"},
    {"CaptureFormat", "Capture format (profile):"}, {"CaptureSize", "Capture size:"},
    {"CaptureQuality", "Capture quality:"}, {"BitRate", "Bit rate (kbps):"},
    {"FrameRate", "Frame rate:"}, {"AudioOption", "Capture Audio option:"},
    {"CurrentTime", "Current time:"}, {"StartingTime", "Starting time:"},
    {"Year", "Year"}, {"Month", "Month"}, {"Day", "Day"}, {"Hour", "Hour"}, {"Minute", "Minute"},
    {"Second", "Second"}, {"RecordingRule", "Recording rule:"},
};

// Describes the spin box by its own live value and range, not the model's copy, so validation uses
// the limits the widget currently shows.
SpinBoxState StateOf(const QSpinBox& box) { return {box.value(), box.minimum(), box.maximum(), true}; }

}  // namespace

// TypedValue gives a number only for an integer outside the range, and that number is written back
// clamped. For example, with range 1..160, typing "200" becomes "160" and is accepted. In-range or
// non-numeric text gets the ordinary QSpinBox check.
QValidator::State EntrySpinBox::validate(QString& input, int& pos) const {
  if (const auto clamped = TSetScheduledRecordModel::TypedValue(input, StateOf(*this))) {
    input = QString::number(*clamped);
    // Puts the cursor at the end of the replaced text so that typing continues after it.
    pos = int(input.size());
    return QValidator::Acceptable;
  }
  return QSpinBox::validate(input, pos);
}

// Makes only the embedded line edit read-only, so the spin box itself stays enabled.
void EntrySpinBox::SetTypingAllowed(bool allowed) { lineEdit()->setReadOnly(!allowed); }

// Runs on text left unaccepted. Text that is no integer falls to the minimum, so an emptied
// bit-rate box with range 500..10000 becomes "500".
void EntrySpinBox::fixup(QString& input) const {
  input = QString::number(TSetScheduledRecordModel::ValueOnLeave(input, StateOf(*this)));
}

// Order matters: labels_ must be filled before the Build functions look labels up, since
// operator[] would otherwise insert null pointers. The combos and spins must exist before
// ConnectChoices, and ApplyCaptions needs the group boxes and ends in the first Sync.
TFormSetScheduledRecord::TFormSetScheduledRecord(TSetScheduledRecordModel& model, const TMultiLangInfo* language,
                                                 WarningBox& warnings, const Clock& clock, QWidget* parent)
    : QDialog(parent), model_(model), language_(language), warnings_(warnings), clock_(clock) {
  setObjectName(QStringLiteral("FormSetScheduledRecord"));
  // The dialog cannot be resized.
  setFixedSize(512, 511);
  for (const LabelText& l : kLabels) labels_[QString::fromLatin1(l.key)] = new QLabel;
  ok_ = new QPushButton;
  ok_->setObjectName(QStringLiteral("BitBtnOK"));
  // As the default button, OK is the one Enter presses.
  ok_->setDefault(true);
  cancel_ = new QPushButton;
  cancel_->setObjectName(QStringLiteral("BitBtnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildCaptureGroup());
  layout->addWidget(BuildTimeGroup());
  layout->addLayout(buttons);
  ConnectChoices();
  connect(ok_, &QPushButton::clicked, this, &TFormSetScheduledRecord::OkClicked);
  // Cancel never calls the model's Accept, so the model's entry buffer and template stay as they
  // were.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  showTime_.setInterval(1000);
  connect(&showTime_, &QTimer::timeout, this, &TFormSetScheduledRecord::ShowCurrentTime);
  showTime_.start();
  ApplyCaptions();
  // Fills the time panel at once instead of leaving it empty until the first tick.
  ShowCurrentTime();
}

TFormSetScheduledRecord::~TFormSetScheduledRecord() = default;

// Lays out a four-column grid of label and widget pairs. The format row spans three columns and
// holds both the video and the audio format combo, and Sync shows only one of them. The source
// note spans the whole last row.
QGroupBox* TFormSetScheduledRecord::BuildCaptureGroup() {
  captureGroup_ = new QGroupBox;
  source_ = new QComboBox;
  source_->setObjectName(QStringLiteral("ComboBoxCaptureSource"));
  format_ = new QComboBox;
  format_->setObjectName(QStringLiteral("ComboBoxCaptureFormat"));
  audioFormat_ = new QComboBox;
  audioFormat_->setObjectName(QStringLiteral("ComboBoxCaptureAudioFormat"));
  size_ = new QComboBox;
  size_->setObjectName(QStringLiteral("ComboBoxCaptureSize"));
  quality_ = new QComboBox;
  quality_->setObjectName(QStringLiteral("ComboBoxCaptureQuality"));
  frameRate_ = new QComboBox;
  frameRate_->setObjectName(QStringLiteral("ComboBoxFrameRate"));
  audioOption_ = new QComboBox;
  audioOption_->setObjectName(QStringLiteral("ComboBoxCaptureAudioOption"));
  auto* formats = new QHBoxLayout;  // the audio formats take the video formats' place
  formats->setContentsMargins(0, 0, 0, 0);
  formats->addWidget(format_);
  formats->addWidget(audioFormat_);
  EntrySpinBox* bitRate = AddSpin(EntrySpin::BitRate, QStringLiteral("SpinEditBitRate"));
  // Each arrow step changes the bit rate by 50.
  bitRate->setSingleStep(50);
  auto* grid = new QGridLayout;
  // Puts the label in column c and its widget in column c + 1.
  auto row = [&](int r, int c, const char* key, QWidget* w) {
    grid->addWidget(labels_[QString::fromLatin1(key)], r, c);
    grid->addWidget(w, r, c + 1);
  };
  row(0, 0, "CaptureSource", source_);
  row(0, 2, "Channel", AddSpin(EntrySpin::Channel, QStringLiteral("SpinEditChannel")));
  grid->addWidget(labels_[QStringLiteral("CaptureFormat")], 1, 0);
  grid->addLayout(formats, 1, 1, 1, 3);
  row(2, 0, "CaptureSize", size_);
  row(2, 2, "CaptureQuality", quality_);
  row(3, 0, "BitRate", bitRate);
  row(3, 2, "FrameRate", frameRate_);
  grid->addWidget(labels_[QStringLiteral("AudioOption")], 4, 0);
  grid->addWidget(audioOption_, 4, 1, 1, 3);
  sourceNote_ = new QLabel;
  sourceNote_->setWordWrap(true);
  // Red text, because the note is a caution about the chosen source.
  sourceNote_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
  grid->addWidget(sourceNote_, 5, 0, 1, 4);
  auto* layout = new QVBoxLayout(captureGroup_);
  layout->addLayout(grid);
  layout->addWidget(BuildFileNameGroup());
  return captureGroup_;
}

// Both radio buttons end up with fileGroup_ as parent, so Qt keeps them exclusive. Sync also sets
// both states explicitly.
QGroupBox* TFormSetScheduledRecord::BuildFileNameGroup() {
  fileGroup_ = new QGroupBox;
  dateTimeName_ = new QRadioButton;
  dateTimeName_->setObjectName(QStringLiteral("RadioButtonDateTimeFormat"));
  userName_ = new QRadioButton;
  userName_->setObjectName(QStringLiteral("RadioButtonUserDefine"));
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("EditCaptureFile"));
  name_->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff80; }"));
  auto* layout = new QVBoxLayout(fileGroup_);
  layout->addWidget(dateTimeName_);
  auto* user = new QHBoxLayout;
  user->addWidget(userName_);
  user->addWidget(name_, 1);
  layout->addLayout(user);
  return fileGroup_;
}

// From top to bottom the group shows current time, starting time, its spin row, the duration
// label, the duration spins and then the rule.
QGroupBox* TFormSetScheduledRecord::BuildTimeGroup() {
  timeGroup_ = new QGroupBox;
  currentTime_ = new QLabel;
  currentTime_->setObjectName(QStringLiteral("PanelCurrentTime"));
  currentTime_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  duration_ = new QLabel;
  duration_->setObjectName(QStringLiteral("LabelDuration"));
  rule_ = new QComboBox;
  rule_->setObjectName(QStringLiteral("ComboBoxRecordingRule"));
  auto* now = new QHBoxLayout;
  now->addWidget(labels_[QStringLiteral("CurrentTime")]);
  now->addWidget(currentTime_, 1);
  auto* ruleRow = new QHBoxLayout;
  ruleRow->addWidget(labels_[QStringLiteral("RecordingRule")]);
  ruleRow->addWidget(rule_, 1);
  auto* layout = new QVBoxLayout(timeGroup_);
  layout->addLayout(now);
  layout->addWidget(labels_[QStringLiteral("StartingTime")]);
  layout->addLayout(BuildStartRow());
  layout->addWidget(duration_);
  layout->addLayout(BuildDurationRow());
  layout->addLayout(ruleRow);
  return timeGroup_;
}

// Six columns: each key's label sits in row 0 and its spin in row 1. The calendar button takes
// column 6 of the spin row.
QLayout* TFormSetScheduledRecord::BuildStartRow() {
  struct Column {
    EntrySpin spin;
    const char* key;
    const char* name;
  };
  const Column columns[] = {{EntrySpin::Year, "Year", "SpinEditYear"},       {EntrySpin::Month, "Month", "SpinEditMonth"},
                            {EntrySpin::Day, "Day", "SpinEditDay"},          {EntrySpin::Hour, "Hour", "SpinEditHour"},
                            {EntrySpin::Minute, "Minute", "SpinEditMinute"}, {EntrySpin::Second, "Second", "SpinEditSecond"}};
  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    grid->addWidget(labels_[QString::fromLatin1(columns[i].key)], 0, i);
    grid->addWidget(AddSpin(columns[i].spin, QString::fromLatin1(columns[i].name)), 1, i);
  }
  // Year and month change only by their arrows.
  spins_[EntrySpin::Year]->SetTypingAllowed(false);
  spins_[EntrySpin::Month]->SetTypingAllowed(false);
  // This button, like the date spins, is enabled only while the model allows a date.
  calendar_ = new QToolButton;
  calendar_->setObjectName(QStringLiteral("SbtnCalander"));
  calendar_->setText(QStringLiteral("..."));
  grid->addWidget(calendar_, 1, 6);
  connect(calendar_, &QToolButton::clicked, this, &TFormSetScheduledRecord::ChooseDate);
  return grid;
}

// Hour, minute and second spins, separated by colons.
QLayout* TFormSetScheduledRecord::BuildDurationRow() {
  auto* row = new QHBoxLayout;
  row->addWidget(AddSpin(EntrySpin::DurationHour, QStringLiteral("SpinEditDurationHour")));
  row->addWidget(new QLabel(QStringLiteral(":")));
  row->addWidget(AddSpin(EntrySpin::DurationMinute, QStringLiteral("SpinEditDurationMinute")));
  row->addWidget(new QLabel(QStringLiteral(":")));
  row->addWidget(AddSpin(EntrySpin::DurationSecond, QStringLiteral("SpinEditDurationSecond")));
  row->addStretch();
  return row;
}

// The spin is registered in spins_ under its EntrySpin so that SyncSpins can find it. With
// keyboard tracking off, valueChanged fires only when editing ends or an arrow is used, so a
// half-typed "2" on the way to "25" never reaches the model.
EntrySpinBox* TFormSetScheduledRecord::AddSpin(EntrySpin spin, QString objectName) {
  auto* box = new EntrySpinBox;
  box->setObjectName(objectName);
  box->setKeyboardTracking(false);
  spins_[spin] = box;
  connect(box, &QSpinBox::valueChanged, this, [this, spin](int value) {
    // Sync's setRange and setValue emit valueChanged, and this guard keeps those drawn values from
    // being written back into the model.
    if (syncing_) return;
    model_.SetSpin(spin, value);
    // A full redraw is needed because one spin can change another; changing the month, for
    // example, can lower the day's maximum and value.
    Sync();
  });
  return box;
}

// The combos use activated, which Qt emits only for user choices and not for setCurrentIndex, so
// they need no syncing_ guard.
void TFormSetScheduledRecord::ConnectChoices() {
  auto bind = [this](QComboBox* box, std::function<void(int)> select) {
    connect(box, &QComboBox::activated, this, [this, select = std::move(select)](int index) {
      select(index);
      Sync();
    });
  };
  TSetScheduledRecordModel& m = model_;
  bind(source_, [&m](int i) { m.SelectSource(i); });
  bind(format_, [&m](int i) { m.SelectFormat(i); });
  bind(audioFormat_, [&m](int i) { m.SelectAudioFormat(i); });
  bind(size_, [&m](int i) { m.SelectSize(i); });
  bind(quality_, [&m](int i) { m.SelectQuality(i); });
  bind(frameRate_, [&m](int i) { m.SelectFrameRate(i); });
  bind(audioOption_, [&m](int i) { m.SelectAudioOption(i); });
  // The rule has its own slot because choosing the customized rule opens the day-set dialog.
  connect(rule_, &QComboBox::activated, this, &TFormSetScheduledRecord::ChooseRule);
  // toggled also fires from Sync's setChecked and from the exclusive partner being unchecked,
  // hence the guard. Watching one button covers both choices.
  connect(dateTimeName_, &QRadioButton::toggled, this, [this](bool on) {
    if (syncing_) return;
    model_.SetDateTimeName(on);
    Sync();
  });
  // textEdited is not emitted by setText, so Sync's own writes do not loop back here. No Sync
  // follows because the name text changes no other widget.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.SetNameText(text); });
}

void TFormSetScheduledRecord::ChooseRule(int index) {
  // The model calls the chooser only for the customized rule, passing the current day set, and
  // stores what the dialog returns.
  model_.SelectRule(index, [this](int current) { return TFormRule::ShowDaySetDialog(this, current, language_); });
  Sync();
}

void TFormSetScheduledRecord::ChooseDate() {
  // The calendar opens at today's date from the clock, not at the date in the spins. An empty
  // result means the user cancelled, and nothing changes.
  const std::optional<QDate> date = TFormCalander::ShowDateDialog(this, clock_.now().date(), language_);
  if (!date) return;
  model_.SetDate(date->year(), date->month(), date->day());
  Sync();
}

// Only Accepted closes the dialog. Each warning leaves it open, with the user's entries still in
// place.
void TFormSetScheduledRecord::OkClicked() {
  switch (model_.Accept(clock_.now())) {
    case TSetScheduledRecordModel::OkResult::Accepted: accept(); break;
    case TSetScheduledRecordModel::OkResult::StartTooEarly: warnings_.ShowWarning(WarningCode::StartTooEarly); break;
    case TSetScheduledRecordModel::OkResult::NoDuration: warnings_.ShowWarning(WarningCode::NoDuration); break;
  }
}

// The list is rebuilt only when its texts differ, so an unchanged list is not cleared and refilled
// on every sync. An index of -1 shows no selection.
void TFormSetScheduledRecord::SyncChoice(QComboBox* box, const ChoiceBoxState& state) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  if (items != state.items) {
    box->clear();
    box->addItems(state.items);
  }
  box->setCurrentIndex(state.index);
  box->setEnabled(state.enabled);
  box->setVisible(state.visible);
}

// The range is set before the value so that a new value is not clamped by an old range. For
// example, day 31 would be cut to 28 if setValue ran while the maximum was still 28.
void TFormSetScheduledRecord::SyncSpins() {
  const EntryControls& c = model_.Controls();
  const std::pair<EntrySpin, const SpinBoxState*> states[] = {
      {EntrySpin::Channel, &c.channel},        {EntrySpin::BitRate, &c.bitRate},
      {EntrySpin::Year, &c.year},              {EntrySpin::Month, &c.month},
      {EntrySpin::Day, &c.day},                {EntrySpin::Hour, &c.hour},
      {EntrySpin::Minute, &c.minute},          {EntrySpin::Second, &c.second},
      {EntrySpin::DurationHour, &c.durationHour}, {EntrySpin::DurationMinute, &c.durationMinute},
      {EntrySpin::DurationSecond, &c.durationSecond}};
  for (const auto& [spin, state] : states) {
    // at() expects each listed spin to exist, and AddSpin registers every one of them.
    EntrySpinBox* box = spins_.at(spin);
    box->setRange(state->minimum, state->maximum);
    box->setValue(state->value);
    box->setEnabled(state->enabled);
  }
  // Overrides the per-spin enable: the date spins follow only c.dateEnabled.
  for (EntrySpin dateSpin : {EntrySpin::Year, EntrySpin::Month, EntrySpin::Day})
    spins_.at(dateSpin)->setEnabled(c.dateEnabled);
}

// syncing_ stays true for the whole redraw, so no widget signal raised here reaches the model.
void TFormSetScheduledRecord::Sync() {
  syncing_ = true;
  const EntryControls& c = model_.Controls();
  SyncChoice(source_, c.source);
  SyncChoice(format_, c.format);
  SyncChoice(audioFormat_, c.audioFormat);
  SyncChoice(size_, c.size);
  SyncChoice(quality_, c.quality);
  SyncChoice(frameRate_, c.frameRate);
  SyncChoice(audioOption_, c.audioOption);
  SyncChoice(rule_, c.rule);
  SyncSpins();
  // A label is as usable as its box.
  labels_[QStringLiteral("Channel")]->setEnabled(c.channel.enabled);
  labels_[QStringLiteral("CaptureSize")]->setEnabled(c.size.enabled);
  labels_[QStringLiteral("CaptureQuality")]->setEnabled(c.quality.enabled);
  labels_[QStringLiteral("BitRate")]->setEnabled(c.bitRate.enabled);
  labels_[QStringLiteral("FrameRate")]->setEnabled(c.frameRate.enabled);
  calendar_->setEnabled(c.dateEnabled);
  dateTimeName_->setChecked(c.dateTimeName);
  userName_->setChecked(!c.dateTimeName);
  // The text is written only when it differs, because setText would move the cursor while the user
  // types.
  if (name_->text() != c.nameText) name_->setText(c.nameText);
  name_->setEnabled(!c.dateTimeName);
  duration_->setText(model_.DurationLabel());
  sourceNote_->setText(model_.SourceNote());
  // The note takes no space when the model has nothing to say.
  sourceNote_->setVisible(!sourceNote_->text().isEmpty());
  syncing_ = false;
}

void TFormSetScheduledRecord::SetLabel(QLabel* label, const char* key, const QString& builtIn) {
  // Falls back to builtIn when the language gives no text for key.
  label->setText(AgentText(language_, key, builtIn));
}

void TFormSetScheduledRecord::ApplyCaptions() {
  // The model's item lists are re-captioned first, so the Sync at the end sees different texts and
  // SyncChoice rebuilds the combos.
  model_.ApplyCaptions();
  setWindowTitle(model_.Title());
  for (const LabelText& l : kLabels) SetLabel(labels_[QString::fromLatin1(l.key)], l.key, QString::fromLatin1(l.builtIn));
  captureGroup_->setTitle(AgentText(language_, "Capture", QStringLiteral("Capture")));
  fileGroup_->setTitle(AgentText(language_, "FileOption", QStringLiteral("Filename option")));
  timeGroup_->setTitle(AgentText(language_, "TimeOption", QStringLiteral("Time options")));
  dateTimeName_->setText(
      AgentText(language_, "DateTimeFormat", QStringLiteral("Date-time format (yyyy_mm_dd@hh_mm_ss.xxx)")));
  userName_->setText(
      AgentText(language_, "UserFormat2", QStringLiteral("User define (file extension is auto appended)")));
  SetButtonCaption(ok_, language_, "OK", QStringLiteral("OK"));
  SetButtonCaption(cancel_, language_, "Cancel", QStringLiteral("Cancel"));
  Sync();
  // The day-set or date dialog open above this one follows too.
  for (QDialog* dialog : findChildren<QDialog*>()) {
    if (auto* rule = dynamic_cast<TFormRule*>(dialog)) rule->ApplyCaptions();
    if (auto* calendar = dynamic_cast<TFormCalander*>(dialog)) calendar->ApplyCaptions();
  }
}

// Called by the one-second timer.
void TFormSetScheduledRecord::ShowCurrentTime() { currentTime_->setText(LongTimeText(clock_.now().time())); }

}  // namespace orvel::agent
