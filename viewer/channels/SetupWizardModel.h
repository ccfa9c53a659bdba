#pragma once

#include "viewer/channels/ChannelRecords.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

namespace orvel {

class TChannelInfo;

// The sound lists of the wizard's second page and the chosen entries.
struct WizardSound {
  QStringList liveSources;
  QStringList recordSources;
  int liveIndex = -1;
  int recordIndex = -1;
};

// What Cancel puts back: both TV tables and the store's TV-system settings.
// Memory channels and FM presets are not kept.
struct WizardBackup {
  std::array<TChannelRecord, kTVChannelCount + 1> antenna{};
  std::array<TChannelRecord, kTVChannelCount + 1> cable{};
  uint8_t tableIndex = 0;
  uint8_t defaultStandard = 0;
  int32_t countryCode = 0;
  uint8_t tvSystem = 0;
  uint8_t scanCableType = 0;

  static WizardBackup Take(const TChannelInfo& store);
  void Restore(TChannelInfo& store) const;
};

// The TV setup wizard without its window: three pages (the country or TV
// system; the scan kind, cable type and sound sources; the scan itself),
// which controls are enabled, what the scans show, and what Finish and
// Cancel leave in the channel store. The window shows this state after
// every call and OnChanged.
class SetupWizardModel {
 public:
  enum CableType { kAntenna = 0, kCable = 1, kBoth = 2 };
  static constexpr int kFirstPage = 1;
  static constexpr int kLastPage = 3;
  static constexpr int32_t kFreeScanStep = 250000;
  static constexpr int kVerifyCountMin = 1;
  static constexpr int kVerifyCountMax = 10;

  // localeCountryCode: the country of the user's locale, the choice
  // preselected while the store holds no country yet.
  SetupWizardModel(TChannelInfo& store, bool firstRun, int32_t localeCountryCode, WizardSound sound);

  // ---- page 1
  bool CountryChecked() const { return countryChecked_; }
  void SetCountryChecked(bool on);
  int Letter() const { return letter_; }
  // The letter list's entries change the country list to that letter's
  // entries with its first one selected.
  void SelectLetter(int letter);
  QStringList Countries() const;
  int CountryPosition() const { return countryPosition_; }
  void SelectCountry(int position);
  int SystemIndex() const { return systemIndex_; }
  void SelectSystem(int index) { systemIndex_ = index; Changed(); }

  // ---- page 2
  bool UseFreeScan() const { return useFreeScan_; }
  void SetUseFreeScan(bool on);
  int CableTypeIndex() const { return cableType_; }
  void SetCableType(int type);
  bool CableTypeEnabled() const { return !useFreeScan_; }
  const WizardSound& Sound() const { return sound_; }
  void SelectLiveSound(int index) { sound_.liveIndex = index; }
  void SelectRecordSound(int index) { sound_.recordIndex = index; }

  // ---- page 3
  bool VerifyCountShown() const;
  int VerifyCountValue() const { return verifyCount_; }
  void SetVerifyCount(int n);
  bool AntennaRowEnabled() const { return cableType_ != kCable; }
  bool CableRowEnabled() const { return cableType_ != kAntenna; }
  int AntennaProgress() const { return antennaProgress_; }
  int CableProgress() const { return cableProgress_; }
  QString AntennaResult() const { return antennaResult_; }
  QString CableResult() const { return cableResult_; }
  int FreeProgress() const { return freeProgress_; }
  int FreeProgressMax() const;
  QString FrequencyLabel() const { return frequencyLabel_; }
  const QStringList& Memo() const { return memo_; }
  bool StepListEnabled() const { return stepListEnabled_; }
  uint8_t ChosenTable() const { return chosenTable_; }
  uint8_t ChosenStandard() const { return chosenStandard_; }

  // ---- pages and buttons
  int Page() const { return page_; }
  bool FirstRun() const { return firstRun_; }
  void Next();
  void Back();
  // Runs the scan of page 3; returns when it ended or was aborted. The
  // event loop runs once per step, which is how Abort reaches the scan.
  void Start();
  void Abort();
  // Writes the choice into the store; the window then closes with OK.
  void Finish();
  // Puts the backup back; the window then closes with Cancel.
  void Cancel();
  bool Scanning() const { return scanning_; }

  struct Buttons {
    bool start = true, abort = false, back = true, finish = true, cancel = true, next = true;
    bool operator==(const Buttons&) const = default;
  };
  const Buttons& Enabled() const { return buttons_; }
  bool BackVisible() const { return page_ > kFirstPage; }
  bool NextVisible() const { return page_ < kLastPage; }
  bool FinishVisible() const { return page_ == kLastPage; }

  // The scans' events as the store reports them.
  void TableScanStep(int channel, bool found, bool isAntenna);
  void TableScanDone(int lastChannel, int foundCount, int table, bool aborted);
  void FreeScanStep(int slot, int32_t frequency, bool found);
  void FreeScanDone(int foundCount, bool aborted);

  // Result texts (their translations may be given).
  QString TotalScanText = QStringLiteral("Channels scanned");
  QString FindText = QStringLiteral("found");

  // The frequency table could not be loaded when page 3 opened, and the
  // chosen sound sources on Finish.
  std::function<void()> OnChanged;
  std::function<void(const WizardSound& sound)> OnSoundChosen;

 private:
  void Changed() const;
  void ShowScanPage();
  void MapChoice();
  void ScanEnded();
  void BindScanEvents();
  void UnbindScanEvents();

  TChannelInfo& store_;
  bool firstRun_;
  WizardBackup backup_;
  WizardSound sound_;
  int32_t countryPathCode_ = 0;
  int32_t systemPathCode_ = 0;
  int page_ = kFirstPage;
  bool countryChecked_ = true;
  int letter_ = 0;
  int countryPosition_ = 0;
  int systemIndex_ = 0;
  bool useFreeScan_ = false;
  int cableType_ = kBoth;
  int verifyCount_ = 1;
  uint8_t chosenTable_ = 0;
  uint8_t chosenStandard_ = 0;
  Buttons buttons_;
  bool scanning_ = false;
  int antennaProgress_ = 0;
  int cableProgress_ = 0;
  QString antennaResult_;
  QString cableResult_;
  int freeProgress_ = 0;
  QString frequencyLabel_;
  QStringList memo_;
  bool stepListEnabled_ = true;
};

}  // namespace orvel
