/*
 * Builds the three-page setup dialog over a SetupWizardModel and runs it. The widgets keep no
 * state of their own: Connect sends each user edit to a model setter, the model's OnChanged calls
 * Refresh, and Refresh rewrites every control from the model with the connected widgets' signals
 * blocked so its own writes do not loop back. The constructor therefore has to create all pages
 * before Connect and Refresh, because both use every widget pointer. RunSetupWizard keeps the
 * model on its stack and shows the window modally. It detaches the model from the window before
 * deleting it, then applies the result to the channel store.
 */
#include "viewer/ui/SetupWizard.h"

#include "shared/MultiLangInfo.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/CountryTable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel::viewer {

namespace {

// Floor for the dialog font, so a language with a very small size still gives readable text.
constexpr int kSmallestFontPoints = 6;
// One row per letter A to Z in the letter list; row i is the letter 'A' + i.
constexpr int kLetters = 26;

// Caption for key in the chosen language, with the English text as the fallback handed to
// LanguageText.
QString Text(const TMultiLangInfo* language, const char* key, const char* english) {
  return LanguageText(language, key, english);
}

// Every button gets the object name "BitBtn" plus its key, e.g. "BitBtnNext". When a language is
// set, the caption's hint becomes its tooltip.
QPushButton* Button(QWidget* parent, const TMultiLangInfo* language, const char* key, const char* english) {
  auto* b = new QPushButton(Text(language, key, english), parent);
  b->setObjectName(QStringLiteral("BitBtn") + QString::fromLatin1(key));
  if (language) b->setToolTip(language->LookupCaption(QString::fromLatin1(key)).hint);
  return b;
}

// Table-scan bar counted in channels, from 0 to kTVChannelCount, without the percentage text.
QProgressBar* Bar(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, kTVChannelCount);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

}  // namespace

TFormTVSetupWizard::TFormTVSetupWizard(SetupWizardModel& model, const TMultiLangInfo* language, QWidget* parent)
    : QDialog(parent), model_(model), language_(language) {
  setObjectName(QStringLiteral("TFormTVSetupWizard"));
  setWindowTitle(Text(language, "WizardForm", "TV Setup Wizard"));
  if (language) {
    QFont f = font();
    // Example: a language size of 4 points gives 6; a size of 9 stays 9.
    f.setPointSize(std::max(language->LanguageFontSize(), kSmallestFontPoints));
    setFont(f);
  }
  // The scan texts are handed to the model before any page is built, for the result lines it
  // produces.
  model_.TotalScanText = Text(language, "TotalScan", "Channels scanned");
  model_.FindText = Text(language, "Find", "found");
  setMinimumSize(520, 400);
  auto* layout = new QVBoxLayout(this);
  Pages = new QStackedWidget(this);
  // Stack indices 0, 1 and 2 are pages 1, 2 and 3. Refresh selects them by Page() minus
  // kFirstPage, so this order must match the model's page numbering.
  Pages->addWidget(CountryPage());
  Pages->addWidget(ScanKindPage());
  Pages->addWidget(ScanPage());
  layout->addWidget(Pages, 1);
  layout->addLayout(BottomButtons());
  // Connect runs only after all pages exist, and OnChanged is set after Connect. The closing
  // Refresh copies the model's starting state into the widgets.
  Connect();
  model_.OnChanged = [this] { Refresh(); };
  Refresh();
}

// Page 1: a country, picked by first letter and then by name, or a TV system from a fixed list.
// The two radio buttons share this page as parent, so checking one unchecks the other.
QWidget* TFormTVSetupWizard::CountryPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  RadioButtonCountry = new QRadioButton(Text(language_, "Country", "Country"), page);
  RadioButtonTVSystem = new QRadioButton(Text(language_, "TVSystem", "TV system"), page);
  ListBoxLetter = new QListWidget(page);
  // Example: i = 2 adds "C". The row index, not the letter, is what reaches the model.
  for (int i = 0; i < kLetters; ++i) ListBoxLetter->addItem(QString(QChar(u'A' + i)));
  ListBoxLetter->setMaximumWidth(60);
  // The country list starts empty; RefreshCountries fills it for the model's letter.
  ListBoxCountry = new QListWidget(page);
  ListBoxTVSystem = new QListWidget(page);
  ListBoxTVSystem->addItems(TVSystemNames());
  grid->addWidget(RadioButtonCountry, 0, 0, 1, 2);
  grid->addWidget(new QLabel(Text(language_, "CountryDesc", "Country selected by letter"), page), 1, 0, 1, 2);
  grid->addWidget(ListBoxLetter, 2, 0);
  grid->addWidget(ListBoxCountry, 2, 1);
  grid->addWidget(RadioButtonTVSystem, 0, 2);
  grid->addWidget(ListBoxTVSystem, 2, 2);
  return page;
}

// Page 2: the default table (with its antenna, cable or both choice) or a free scan, plus the live
// and recording sound sources.
QWidget* TFormTVSetupWizard::ScanKindPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* scan = new QGroupBox(Text(language_, "Scan", "Scan"), page);
  auto* scanLayout = new QVBoxLayout(scan);
  RadioButtonDefaultTable = new QRadioButton(Text(language_, "UseDefaultTable", "Use default table"), scan);
  RadioGroupCableType = new QGroupBox(Text(language_, "CableType", "Cable Type"), scan);
  auto* types = new QHBoxLayout(RadioGroupCableType);
  // Each row holds a language key and its English fallback. Index i is also the cable type sent to
  // SetCableType and read back through CableTypeIndex.
  const char* keys[3][2] = {{"Antenna", "Antenna"}, {"Cable", "Cable"}, {"Both", "Both"}};
  for (int i = 0; i < 3; ++i) {
    CableTypeButtons[i] = new QRadioButton(Text(language_, keys[i][0], keys[i][1]), RadioGroupCableType);
    types->addWidget(CableTypeButtons[i]);
  }
  RadioButtonFreeScan = new QRadioButton(Text(language_, "UseFreeScan", "Use free scan"), scan);
  scanLayout->addWidget(RadioButtonDefaultTable);
  scanLayout->addWidget(RadioGroupCableType);
  scanLayout->addWidget(RadioButtonFreeScan);
  layout->addWidget(scan);
  auto* sound = new QGridLayout;
  ComboBoxLiveSound = new QComboBox(page);
  // The sound lists are filled and selected here, before Connect, so these first settings do not
  // reach the model's setters.
  ComboBoxLiveSound->addItems(model_.Sound().liveSources);
  ComboBoxLiveSound->setCurrentIndex(model_.Sound().liveIndex);
  ComboBoxRecordSound = new QComboBox(page);
  ComboBoxRecordSound->addItems(model_.Sound().recordSources);
  ComboBoxRecordSound->setCurrentIndex(model_.Sound().recordIndex);
  sound->addWidget(new QLabel(Text(language_, "TVLiveSound", "TV Live Sound:"), page), 0, 0);
  sound->addWidget(ComboBoxLiveSound, 0, 1);
  sound->addWidget(new QLabel(Text(language_, "RecordingSound", "Record Sound:"), page), 1, 0);
  sound->addWidget(ComboBoxRecordSound, 1, 1);
  layout->addLayout(sound);
  layout->addStretch();
  return page;
}

// Page 3 rows for a table scan: a progress bar and a result label each for antenna and cable.
// Refresh enables each row and shows this panel only while free scan is off.
QWidget* TFormTVSetupWizard::TableRows() {
  PanelTable = new QWidget(this);
  auto* grid = new QGridLayout(PanelTable);
  LabelAntenna = new QLabel(Text(language_, "Antenna", "Antenna") + QLatin1Char(':'), PanelTable);
  ProgressBarAntenna = Bar(PanelTable);
  LabelAntennaResult = new QLabel(PanelTable);
  LabelCable = new QLabel(Text(language_, "Cable", "Cable") + QLatin1Char(':'), PanelTable);
  ProgressBarCable = Bar(PanelTable);
  LabelCableResult = new QLabel(PanelTable);
  grid->addWidget(LabelAntenna, 0, 0);
  grid->addWidget(ProgressBarAntenna, 0, 1);
  grid->addWidget(LabelAntennaResult, 1, 1);
  grid->addWidget(LabelCable, 2, 0);
  grid->addWidget(ProgressBarCable, 2, 1);
  grid->addWidget(LabelCableResult, 3, 1);
  return PanelTable;
}

// Page 3 rows for a free scan, shown instead of the table rows. The step list holds a single fixed
// entry, and Refresh sets the progress bar's range.
QWidget* TFormTVSetupWizard::FreeScanRows() {
  PanelFree = new QWidget(this);
  auto* grid = new QGridLayout(PanelFree);
  LabelStepSize = new QLabel(Text(language_, "StepSize", "Step Size:"), PanelFree);
  ComboBoxStep = new QComboBox(PanelFree);
  ComboBoxStep->addItem(QStringLiteral("0.25 MHz"));
  ProgressBarFree = new QProgressBar(PanelFree);
  ProgressBarFree->setTextVisible(false);
  LabelFrequencyValue = new QLabel(PanelFree);
  MemoResult = new QPlainTextEdit(PanelFree);
  MemoResult->setReadOnly(true);
  grid->addWidget(LabelStepSize, 0, 0);
  grid->addWidget(ComboBoxStep, 0, 1);
  grid->addWidget(ProgressBarFree, 1, 0, 1, 2);
  grid->addWidget(new QLabel(Text(language_, "Frequency", "Frequency:"), PanelFree), 2, 0);
  grid->addWidget(LabelFrequencyValue, 2, 1);
  grid->addWidget(MemoResult, 3, 0, 1, 2);
  return PanelFree;
}

// Page 3: both scan panels stacked, then the verify count and Start/Abort. Refresh decides which
// panel is visible.
QWidget* TFormTVSetupWizard::ScanPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(TableRows());
  layout->addWidget(FreeScanRows());
  auto* verify = new QHBoxLayout;
  LabelVerifyCount = new QLabel(
      Text(language_, "ScaningVerifyCount", "Maximum verified count for channel scaning"), page);
  SpinEditVerifyCount = new QSpinBox(page);
  // The range comes from the model's constants. The first value is set before Connect, so it is
  // not echoed back to SetVerifyCount.
  SpinEditVerifyCount->setRange(SetupWizardModel::kVerifyCountMin, SetupWizardModel::kVerifyCountMax);
  SpinEditVerifyCount->setValue(model_.VerifyCountValue());
  verify->addWidget(LabelVerifyCount);
  verify->addWidget(SpinEditVerifyCount);
  verify->addStretch();
  layout->addLayout(verify);
  auto* buttons = new QHBoxLayout;
  BitBtnStart = Button(page, language_, "Start", "Start");
  BitBtnAbort = Button(page, language_, "Abort", "Abort");
  buttons->addStretch();
  buttons->addWidget(BitBtnStart);
  buttons->addWidget(BitBtnAbort);
  layout->addLayout(buttons);
  layout->addStretch();
  return page;
}

QLayout* TFormTVSetupWizard::BottomButtons() {
  auto* row = new QHBoxLayout;
  BitBtnBack = Button(this, language_, "Back", "Back");
  BitBtnNext = Button(this, language_, "Next", "Next");
  BitBtnFinish = Button(this, language_, "Finish", "Finish");
  BitBtnCancel = Button(this, language_, "Cancel", "Cancel");
  // The bottom buttons take the language's size plus one.
  for (QPushButton* b : {BitBtnBack, BitBtnNext, BitBtnFinish, BitBtnCancel}) {
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 1);
    b->setFont(f);
    // With autoDefault off, none of these becomes the dialog's default button, so Enter does not
    // press Next or Finish.
    b->setAutoDefault(false);
  }
  row->addStretch();
  row->addWidget(BitBtnBack);
  row->addWidget(BitBtnNext);
  row->addWidget(BitBtnFinish);
  row->addWidget(BitBtnCancel);
  return row;
}

// Each control forwards to one model setter. The model then calls OnChanged, so the display always
// changes through Refresh and never here.
void TFormTVSetupWizard::Connect() {
  connect(RadioButtonCountry, &QRadioButton::toggled, this, [this](bool on) { model_.SetCountryChecked(on); });
  connect(ListBoxLetter, &QListWidget::currentRowChanged, this, [this](int row) { model_.SelectLetter(row); });
  // clear() and an empty list report row -1. The country and system handlers drop that row, so the
  // model is never given a negative index.
  connect(ListBoxCountry, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) model_.SelectCountry(row);
  });
  connect(ListBoxTVSystem, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) model_.SelectSystem(row);
  });
  connect(RadioButtonFreeScan, &QRadioButton::toggled, this, [this](bool on) { model_.SetUseFreeScan(on); });
  for (int i = 0; i < 3; ++i)
    connect(CableTypeButtons[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) model_.SetCableType(i);
    });
  connect(ComboBoxLiveSound, &QComboBox::currentIndexChanged, this, [this](int i) { model_.SelectLiveSound(i); });
  connect(ComboBoxRecordSound, &QComboBox::currentIndexChanged, this, [this](int i) { model_.SelectRecordSound(i); });
  connect(SpinEditVerifyCount, &QSpinBox::valueChanged, this, [this](int n) { model_.SetVerifyCount(n); });
  connect(BitBtnNext, &QPushButton::clicked, this, [this] { model_.Next(); });
  connect(BitBtnBack, &QPushButton::clicked, this, [this] { model_.Back(); });
  connect(BitBtnStart, &QPushButton::clicked, this, [this] { model_.Start(); });
  connect(BitBtnAbort, &QPushButton::clicked, this, [this] { model_.Abort(); });
  // Finish lets the model apply its choices before the dialog closes as accepted, so exec in
  // RunSetupWizard returns Accepted.
  connect(BitBtnFinish, &QPushButton::clicked, this, [this] {
    model_.Finish();
    accept();
  });
  // Cancel goes through the reject override, which may refuse to close the window.
  connect(BitBtnCancel, &QPushButton::clicked, this, &TFormTVSetupWizard::reject);
}

// The country list is rebuilt only when the model's letter differs from the one last shown.
// shownLetter_ starts at -1, so the first Refresh always fills it. Rebuilding on every Refresh
// would clear the list and its selection each time.
void TFormTVSetupWizard::RefreshCountries() {
  if (shownLetter_ == model_.Letter()) return;
  shownLetter_ = model_.Letter();
  ListBoxCountry->clear();
  ListBoxCountry->addItems(model_.Countries());
}

// Copies the whole model state into the widgets. The blockers live until the function returns, so
// writes to these widgets do not call back into the model's setters and re-enter Refresh.
void TFormTVSetupWizard::Refresh() {
  const QSignalBlocker blockers[] = {QSignalBlocker(RadioButtonCountry), QSignalBlocker(ListBoxLetter),
                                     QSignalBlocker(ListBoxCountry),     QSignalBlocker(ListBoxTVSystem),
                                     QSignalBlocker(RadioButtonFreeScan), QSignalBlocker(SpinEditVerifyCount)};
  Pages->setCurrentIndex(model_.Page() - SetupWizardModel::kFirstPage);
  // Page 1.
  const bool country = model_.CountryChecked();
  RadioButtonCountry->setChecked(country);
  RadioButtonTVSystem->setChecked(!country);
  ListBoxLetter->setEnabled(country);
  ListBoxCountry->setEnabled(country);
  ListBoxTVSystem->setEnabled(!country);
  ListBoxLetter->setCurrentRow(model_.Letter());
  RefreshCountries();
  // The country row is set after a possible rebuild, because clear() drops the selection.
  ListBoxCountry->setCurrentRow(model_.CountryPosition());
  ListBoxTVSystem->setCurrentRow(model_.SystemIndex());
  // Page 2.
  RadioButtonDefaultTable->setChecked(!model_.UseFreeScan());
  RadioButtonFreeScan->setChecked(model_.UseFreeScan());
  RadioGroupCableType->setEnabled(model_.CableTypeEnabled());
  // CableTypeIndex must be 0, 1 or 2, within CableTypeButtons.
  CableTypeButtons[model_.CableTypeIndex()]->setChecked(true);
  // Page 3.
  PanelTable->setVisible(!model_.UseFreeScan());
  PanelFree->setVisible(model_.UseFreeScan());
  for (QWidget* w : {static_cast<QWidget*>(LabelAntenna), static_cast<QWidget*>(ProgressBarAntenna),
                     static_cast<QWidget*>(LabelAntennaResult)})
    w->setEnabled(model_.AntennaRowEnabled());
  for (QWidget* w : {static_cast<QWidget*>(LabelCable), static_cast<QWidget*>(ProgressBarCable),
                     static_cast<QWidget*>(LabelCableResult)})
    w->setEnabled(model_.CableRowEnabled());
  ProgressBarAntenna->setValue(model_.AntennaProgress());
  ProgressBarCable->setValue(model_.CableProgress());
  LabelAntennaResult->setText(model_.AntennaResult());
  LabelCableResult->setText(model_.CableResult());
  // A range of 0 to 0 turns a QProgressBar into a busy indicator, so the maximum is at least 1.
  // For example, a FreeProgressMax of 0 gives the range 0..1.
  ProgressBarFree->setRange(0, std::max(model_.FreeProgressMax(), 1));
  ProgressBarFree->setValue(model_.FreeProgress());
  LabelFrequencyValue->setText(model_.FrequencyLabel());
  // The text is replaced only when it differs, so a Refresh with no new scan lines keeps the
  // memo's scroll position and selection.
  if (MemoResult->toPlainText() != model_.Memo().join(QLatin1Char('\n')))
    MemoResult->setPlainText(model_.Memo().join(QLatin1Char('\n')));
  LabelStepSize->setEnabled(model_.StepListEnabled());
  ComboBoxStep->setEnabled(model_.StepListEnabled());
  LabelVerifyCount->setVisible(model_.VerifyCountShown());
  SpinEditVerifyCount->setVisible(model_.VerifyCountShown());
  SpinEditVerifyCount->setValue(model_.VerifyCountValue());
  // Buttons.
  const SetupWizardModel::Buttons& b = model_.Enabled();
  BitBtnStart->setEnabled(b.start);
  BitBtnAbort->setEnabled(b.abort);
  BitBtnBack->setEnabled(b.back);
  BitBtnFinish->setEnabled(b.finish);
  BitBtnCancel->setEnabled(b.cancel);
  BitBtnNext->setEnabled(b.next);
  BitBtnBack->setVisible(model_.BackVisible());
  BitBtnNext->setVisible(model_.NextVisible());
  BitBtnFinish->setVisible(model_.FinishVisible());
}

// After Dismiss the window closes in every case, and the model is not told to cancel.
void TFormTVSetupWizard::reject() {
  if (dismissed_) {
    QDialog::reject();
    return;
  }
  // Escape and the window's close box count as Cancel, only where Cancel could be pressed.
  if (!model_.Enabled().cancel || model_.Scanning()) return;
  // The model's Cancel runs before the dialog closes, so the model has reacted by the time exec
  // returns Rejected.
  model_.Cancel();
  QDialog::reject();
}

// For a closing viewer. OnChanged is cleared first, so no later model change refreshes a window
// that is going away. reject then closes the window without calling the model's Cancel.
void TFormTVSetupWizard::Dismiss() {
  dismissed_ = true;
  model_.OnChanged = nullptr;
  reject();
}

// ---------------------------------------------------------------- RunSetupWizard

bool RunSetupWizard(TChannelInfo& store, bool firstRun, const SetupWizardContext& context) {
  // Read before anything changes the store, for the retune at the end.
  const int32_t remembered = store.CurrentChannel();
  // The baseline for spotting a changed standard: the device's own index when the context can
  // report it, otherwise the store's DefaultStandard.
  const int standardBefore = context.deviceStandard ? context.deviceStandard() : store.DefaultStandard;
  // Where the platform has no older media framework to rule out, the
  // locale's country goes to the tuner before a first run.
  if (firstRun) store.SetCountryCode(context.localeCountryCode);
  SetupWizardModel model(store, firstRun, context.localeCountryCode, context.sound);
  model.OnSoundChosen = context.onSoundChosen;
  bool finished = false;
  {
    // The QPointer becomes null if the window is destroyed while exec runs, and deleting a null
    // pointer does nothing. Auto-delete on close is off, so the window outlives exec and is
    // deleted here.
    QPointer<TFormTVSetupWizard> window = new TFormTVSetupWizard(model, context.language, context.parent);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (context.onOpen) context.onOpen(window);
    finished = window->exec() == QDialog::Accepted;
    // onOpen gets null once exec returns, so a closing viewer no longer holds a window that is
    // about to be deleted.
    if (context.onOpen) context.onOpen(nullptr);
    // OnChanged captures the window, and the model outlives this block, so the handler is cleared
    // before the delete.
    model.OnChanged = nullptr;
    delete window.data();
  }
  if (firstRun) {
    // Any ScanCableType other than kCable picks the antenna group.
    store.SetGroup(store.ScanCableType == SetupWizardModel::kCable ? kGroupCable : kGroupAntenna);
    store.CompositeStandard = store.DefaultStandard;
    store.SVideoStandard = store.DefaultStandard;
  }
  // Compared with the value from before the wizard. An unchanged standard skips both ApplyStandard
  // and the warning.
  if (store.DefaultStandard != standardBefore) {
    store.ApplyStandard(store.DefaultStandard);
    if (!firstRun && context.warn) context.warn(WarningCode::FrequencyTableChanged);
  }
  // Channel 1 becomes the previous channel; the remembered one is tuned on
  // its new frequency.
  store.SetChannel(1);
  store.SetChannel(remembered);
  return finished;
}

}  // namespace orvel::viewer
