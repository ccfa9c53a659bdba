/*
 * Models the TV setup wizard over a channel store. The constructor snapshots the store for Cancel
 * and preselects the choice from the store or the locale. Entering page 3 maps that choice to a
 * table, a standard and a country code. Start runs the store's scan synchronously, with the
 * store's scan callbacks redirected to this model, which updates progress, results and buttons and
 * calls OnChanged. Finish writes the choice into the store; Cancel restores the snapshot.
 */
#include "viewer/channels/SetupWizardModel.h"

#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/CountryTable.h"
#include "viewer/channels/TunerControl.h"

#include <algorithm>
#include <utility>

namespace orvel {

namespace {

constexpr int kLetterCount = 26;
constexpr int kHzPerKHz = 1000;

}  // namespace

WizardBackup WizardBackup::Take(const TChannelInfo& store) {
  WizardBackup b;
  b.antenna = store.Antenna;
  b.cable = store.Cable;
  b.tableIndex = store.TableIndex;
  b.defaultStandard = store.DefaultStandard;
  b.countryCode = store.CountryCode;
  b.tvSystem = store.TVSystem;
  b.scanCableType = store.ScanCableType;
  return b;
}

void WizardBackup::Restore(TChannelInfo& store) const {
  store.SetCountryCode(countryCode);
  store.SetDefaultStandard(defaultStandard);
  store.SetTableIndex(tableIndex);
  // The tables last: setting the default standard writes it into every
  // record, and a record may have had a standard of its own.
  store.Antenna = antenna;
  store.Cable = cable;
  store.TVSystem = tvSystem;
  store.ScanCableType = scanCableType;
}

SetupWizardModel::SetupWizardModel(TChannelInfo& store, bool firstRun, int32_t localeCountryCode, WizardSound sound)
    : store_(store), firstRun_(firstRun), backup_(WizardBackup::Take(store)), sound_(std::move(sound)) {
  // A store code of 0 or below means no country yet, so the locale's code is preselected; both
  // paths start from the same code.
  countryPathCode_ = store.CountryCode > 0 ? store.CountryCode : localeCountryCode;
  systemPathCode_ = countryPathCode_;
  // kNoStandard in TVSystem marks the country path, as Finish writes it.
  countryChecked_ = store.TVSystem == kNoStandard;
  useFreeScan_ = false;
  const orvel::CountryPosition where = FindCountry(countryPathCode_);
  letter_ = where.letter;
  countryPosition_ = where.position;
  systemIndex_ = countryChecked_ ? 0 : std::clamp<int>(store.TVSystem, 0, kTVSystemCount - 1);
  cableType_ = std::clamp<int>(store.ScanCableType, kAntenna, kBoth);
  verifyCount_ = std::clamp(store.VerifyCount, kVerifyCountMin, kVerifyCountMax);
  // Cancel stays disabled on a first run; ScanEnded keeps the same rule.
  buttons_.cancel = !firstRun_;
}

void SetupWizardModel::Changed() const {
  if (OnChanged) OnChanged();
}

// ---------------------------------------------------------------- page 1 and 2

void SetupWizardModel::SetCountryChecked(bool on) {
  countryChecked_ = on;
  Changed();
}

void SetupWizardModel::SelectLetter(int letter) {
  if (letter < 0 || letter >= kLetterCount) return;
  letter_ = letter;
  // A new letter always starts at its first entry, since the old position belongs to another list.
  countryPosition_ = 0;
  Changed();
}

QStringList SetupWizardModel::Countries() const { return CountryNames(letter_); }

void SetupWizardModel::SelectCountry(int position) {
  // There is no range check here: MapChoice falls back to TV system 0 when the position has no
  // entry.
  countryPosition_ = position;
  Changed();
}

void SetupWizardModel::SetUseFreeScan(bool on) {
  useFreeScan_ = on;
  Changed();
}

void SetupWizardModel::SetCableType(int type) {
  cableType_ = std::clamp(type, int(kAntenna), int(kBoth));
  Changed();
}

// ---------------------------------------------------------------- page 3

bool SetupWizardModel::VerifyCountShown() const { return store_.ShowVerifyCount != 0; }

void SetupWizardModel::SetVerifyCount(int n) { verifyCount_ = std::clamp(n, kVerifyCountMin, kVerifyCountMax); }

int SetupWizardModel::FreeProgressMax() const {
  const ChannelScanTuner* scanner = store_.Scanner();
  if (!scanner) return 0;
  // The difference is taken in 64 bits, then in kHz: a tuner spanning 44,000,000 to 870,000,000 Hz
  // gives 826,000. Without a scanner the bar has no range.
  return int((int64_t(scanner->TVMaxFrequency()) - scanner->TVMinFrequency()) / kHzPerKHz);
}

void SetupWizardModel::Next() {
  if (page_ >= kLastPage) return;
  ++page_;
  // Only the step onto page 3 maps the choice; going Back and then Next again remaps it.
  if (page_ == kLastPage) ShowScanPage();
  Changed();
}

void SetupWizardModel::Back() {
  if (page_ <= kFirstPage) return;
  --page_;
  Changed();
}

// The country or TV-system choice fixes the table, the standard and the
// code handed to the tuner.
void SetupWizardModel::MapChoice() {
  TVSystemChoice choice;
  if (countryChecked_) {
    // Only the active path's code changes, so switching paths keeps each path's last code for
    // Finish.
    choice = LookupCountry(letter_, countryPosition_).value_or(LookupTVSystem(0));
    countryPathCode_ = choice.countryCode;
  } else {
    choice = LookupTVSystem(systemIndex_);
    systemPathCode_ = choice.countryCode;
  }
  chosenTable_ = uint8_t(choice.tableIndex);
  chosenStandard_ = uint8_t(choice.standard);
}

void SetupWizardModel::ShowScanPage() {
  antennaProgress_ = cableProgress_ = 0;
  antennaResult_.clear();
  cableResult_.clear();
  freeProgress_ = 0;
  frequencyLabel_.clear();
  memo_.clear();
  MapChoice();
  // In table mode the table is loaded at once, so that the scan walks its
  // frequencies; a missing table file is warned about by the store.
  if (!useFreeScan_) store_.LoadFrequencyTable(chosenTable_);
  buttons_.abort = false;
}

void SetupWizardModel::BindScanEvents() {
  store_.OnTableScanStep = [this](TChannelInfo&, int channel, bool found, bool antenna) {
    TableScanStep(channel, found, antenna);
  };
  store_.OnTableScanDone = [this](TChannelInfo&, int last, int found, int table, bool aborted) {
    TableScanDone(last, found, table, aborted);
  };
  store_.OnFreeScanStep = [this](TChannelInfo&, int slot, int32_t frequency, bool found) {
    FreeScanStep(slot, frequency, found);
  };
  store_.OnFreeScanDone = [this](TChannelInfo&, int found, bool aborted) { FreeScanDone(found, aborted); };
}

void SetupWizardModel::UnbindScanEvents() {
  store_.OnTableScanStep = nullptr;
  store_.OnTableScanDone = nullptr;
  store_.OnFreeScanStep = nullptr;
  store_.OnFreeScanDone = nullptr;
}

void SetupWizardModel::Start() {
  if (page_ != kLastPage || scanning_ || !buttons_.start) return;
  // While a scan runs only Abort is enabled; Next keeps its state.
  buttons_ = Buttons{false, true, false, false, false, buttons_.next};
  store_.VerifyCount = verifyCount_;
  scanning_ = true;
  // The store's scan events come here while the wizard's scan runs; the
  // previous receivers get them back afterwards.
  auto tableStep = std::move(store_.OnTableScanStep);
  auto tableDone = std::move(store_.OnTableScanDone);
  auto freeStep = std::move(store_.OnFreeScanStep);
  auto freeDone = std::move(store_.OnFreeScanDone);
  BindScanEvents();
  if (useFreeScan_) {
    // The channel list stays disabled until FreeScanDone.
    stepListEnabled_ = false;
    memo_.clear();
    freeProgress_ = 0;
    Changed();
    store_.FreeScan(kFreeScanStep);
  } else {
    antennaProgress_ = cableProgress_ = 0;
    antennaResult_.clear();
    cableResult_.clear();
    Changed();
    store_.TableScan(cableType_);
  }
  // Unbinding before the restore drops the lambdas that capture this, so none outlives the scan.
  UnbindScanEvents();
  store_.OnTableScanStep = std::move(tableStep);
  store_.OnTableScanDone = std::move(tableDone);
  store_.OnFreeScanStep = std::move(freeStep);
  store_.OnFreeScanDone = std::move(freeDone);
  scanning_ = false;
  Changed();
}

// The buttons after a scan ended by itself or by Abort.
void SetupWizardModel::ScanEnded() {
  buttons_.start = buttons_.back = buttons_.finish = true;
  buttons_.abort = false;
  buttons_.cancel = !firstRun_;
}

void SetupWizardModel::Abort() {
  if (!buttons_.abort) return;
  // The flag stops the running scan. The bars of the enabled rows are filled at once, and the
  // buttons do not wait for the Done event.
  store_.AbortScan = 1;
  if (useFreeScan_) {
    freeProgress_ = FreeProgressMax();
  } else {
    if (AntennaRowEnabled()) antennaProgress_ = kTVChannelCount;
    if (CableRowEnabled()) cableProgress_ = kTVChannelCount;
  }
  ScanEnded();
  Changed();
}

void SetupWizardModel::TableScanStep(int channel, bool, bool isAntenna) {
  (isAntenna ? antennaProgress_ : cableProgress_) = channel;
  Changed();
}

void SetupWizardModel::TableScanDone(int lastChannel, int foundCount, int table, bool) {
  // This gives, for example, "Channels scanned = 125, found 12 " with a trailing space. Table
  // kAntenna fills the antenna row; any other value fills the cable row.
  const QString text = QStringLiteral("%1 = %2, %3 %4 ").arg(TotalScanText).arg(lastChannel).arg(FindText).arg(foundCount);
  (table == kAntenna ? antennaResult_ : cableResult_) = text;
  // Only the last pass of the chosen kind ends the scan.
  if (table == cableType_) ScanEnded();
  Changed();
}

void SetupWizardModel::FreeScanStep(int slot, int32_t frequency, bool found) {
  frequencyLabel_ = QString::number(frequency) + QStringLiteral(" Hz");
  if (const ChannelScanTuner* scanner = store_.Scanner())
    freeProgress_ = int((int64_t(frequency) - scanner->TVMinFrequency()) / kHzPerKHz);
  if (found) memo_ << QStringLiteral("Channel %1 is set to %2 Hz").arg(slot).arg(frequency);
  Changed();
}

void SetupWizardModel::FreeScanDone(int, bool) {
  freeProgress_ = FreeProgressMax();
  stepListEnabled_ = true;
  ScanEnded();
  Changed();
}

// ---------------------------------------------------------------- Finish and Cancel

void SetupWizardModel::Finish() {
  // A free scan records kBoth whatever cable type page 2 showed.
  store_.ScanCableType = uint8_t(useFreeScan_ ? kBoth : cableType_);
  // chosenTable_ and chosenStandard_ are the values MapChoice set when page 3 opened.
  store_.SetTableIndex(chosenTable_);
  if (countryChecked_) {
    // kNoStandard is what the constructor reads back as the country path.
    store_.TVSystem = kNoStandard;
    store_.SetCountryCode(countryPathCode_);
  } else {
    store_.TVSystem = uint8_t(std::clamp(systemIndex_, 0, kTVSystemCount - 1));
    store_.SetCountryCode(systemPathCode_);
  }
  store_.SetDefaultStandard(chosenStandard_);
  store_.VerifyCount = verifyCount_;
  if (OnSoundChosen) OnSoundChosen(sound_);
}

void SetupWizardModel::Cancel() {
  // A running scan is told to stop before the backup goes back.
  if (scanning_) store_.AbortScan = 1;
  backup_.Restore(store_);
}

}  // namespace orvel
