#pragma once

#include "shared/WarningCode.h"
#include "viewer/channels/ChannelRecords.h"
#include "viewer/channels/FrequencyTable.h"
#include "viewer/channels/TunerControl.h"
#include "viewer/channels/VideoStandards.h"
#include "viewer/engine/card/CardIdentity.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {

class Clock;

// The one store of everything the viewer knows about channels: 160 antenna
// and 160 cable channels, 50 memory channels pointing into them, 50 FM
// presets, the current and previous channel of each group, the TV system
// chosen in the setup wizard, and the operations that move between channels
// and tune them. Runs on the UI thread; the waits go through the clock.
class TChannelInfo {
 public:
  // programFolder holds "TVTable.tbl" and the "MaxAutoScan.cfg" marker.
  TChannelInfo(Clock& clock, QString programFolder);

  // The engine is created after the store; until it binds its controls, and
  // for a device without them, nothing is tuned or routed.
  void BindDevice(TunerControl* tuner, CaptureDeviceControl* device);
  // The tuner the scans use; without one they do nothing.
  // Unbinding while a scan runs (the viewer closing from inside the scan's
  // event-loop pass) ends the scan: it touches the scanner no more.
  void BindScanner(ChannelScanTuner* scanner) {
    if (!scanner && Scanning) AbortScan = 1;
    scanner_ = scanner;
  }
  const ChannelScanTuner* Scanner() const { return scanner_; }

  void Reset();
  void SpreadFMChannels(int32_t low, int32_t high);

  int32_t CurrentChannel() const;
  int32_t PreviousChannelNumber() const;  // the previous number of the group
  int32_t NextValid(int32_t n) const;
  int32_t PreviousValid(int32_t n) const;
  int32_t NextChannel() const { return NextValid(CurrentChannel()); }
  int32_t PreviousChannel() const { return PreviousValid(CurrentChannel()); }
  int ValidCount() const;

  void SetChannel(int32_t n);
  int32_t RecallChannel();
  void SetGroup(int g);
  void SetTableIndex(uint8_t index) { TableIndex = index; }
  void SetDefaultStandard(uint8_t standard);
  bool SetCountryCode(int32_t code);
  bool SetStandard(int standard);
  bool ApplyStandard(int standard);
  void SetAudioMode(int mode);
  void SetInputSource(int source);

  bool InsertChannel(int n, bool antenna);
  bool DeleteChannel(int n, bool antenna);
  bool InsertMemoryChannel(int n);
  bool DeleteMemoryChannel(int n);
  bool ResetMemoryChannels();

  // Loads both TV tables from "TVTable.tbl"; the CannotLoadFrequencyTable warning and no change when
  // the file cannot be read or holds no such table.
  bool LoadFrequencyTable(uint8_t index);
  // Puts a loaded table pair into both TV tables (all channels invalid).
  void ApplyFrequencyTable(const FrequencyTablePair& tables);

  bool NeedsSetup() const { return CountryCode <= 0 && TVSystem == kNoStandard; }
  void SaveState();
  void RestoreState();

  // Tunes an FM frequency when a tuner exists, muting the live sound around
  // it when asked.
  void TuneFM(int32_t frequency, bool mute);

  // The channel scans. TableScan walks the table frequencies (kind 0
  // antenna, 1 cable, 2 both) and marks the channels with a picture;
  // FreeScan sweeps the tuner's TV range in steps (Hz) and numbers the
  // stations it finds in frequency order. Both let the event loop run once
  // per step and stop when AbortScan is set; false only without a tuner.
  bool TableScan(int kind);
  bool FreeScan(int32_t step);

  // Stored settings.
  uint8_t TableIndex = 0;
  uint8_t DefaultStandard = 0;
  int32_t CountryCode = 0;
  uint8_t TVSystem = kNoStandard;
  uint8_t ScanCableType = 2;
  uint8_t AbortScan = 0;
  uint8_t Group = kGroupNone;
  uint8_t InputSource = kInputNone;
  uint8_t AudioMode = kAudioModeNotSet;
  uint8_t CompositeStandard = 0;
  uint8_t SVideoStandard = 0;
  int32_t PrevTVChannel = 4;
  int32_t TVChannel = 4;
  int32_t MemoryChannel = 4;
  int32_t PrevMemoryChannel = 4;
  int32_t FMChannel = 4;
  int32_t PrevFMChannel = 4;
  uint8_t Scanning = 0;
  int32_t VerifyCount = 1;
  uint8_t ShowVerifyCount = 0;
  int32_t SavedChannel = 4;
  uint8_t SavedGroup = kGroupNone;
  uint8_t SavedInputSource = kInputNone;
  // Card family of the chosen device (set by the card identification); it
  // decides the preview restart after a standard change and the vendor
  // control's standard class.
  CardFamilyCode CardFamily = CardFamilyCode::Other;

  // Event hooks, called only when set.
  std::function<void(TChannelInfo&, int32_t number, const QString& caption)> OnChannelChanged;
  std::function<void(TChannelInfo&, int group)> OnGroupChanged;
  std::function<void(TChannelInfo&)> OnInputChanged;
  std::function<void(TChannelInfo&, int mode, const QString& modeName)> OnAudioModeChanged;
  std::function<void(TChannelInfo&, const QString& standardName)> OnStandardChanged;
  std::function<void(TChannelInfo&, int channel, bool found, bool isAntenna)> OnTableScanStep;
  std::function<void(TChannelInfo&, int lastChannel, int foundCount, int kind, bool aborted)>
      OnTableScanDone;
  std::function<void(TChannelInfo&, int slot, int32_t frequency, bool found)> OnFreeScanStep;
  std::function<void(TChannelInfo&, int foundCount, bool aborted)> OnFreeScanDone;
  // Numbered warnings (the frequency table, the video standard).
  std::function<void(WarningCode code)> OnWarning;

  // Index 0 of each table is unused so that channel numbers index directly.
  std::array<TChannelRecord, kTVChannelCount + 1> Antenna{};
  std::array<TChannelRecord, kTVChannelCount + 1> Cable{};
  std::array<TMemoryChannelRecord, kMemoryChannelCount + 1> Memory{};
  std::array<TFMMemoryChannelRecord, kFMChannelCount + 1> FM{};

  static QString MemoryDefaultName(int n);
  static QString FMDefaultName(int n);

 private:
  int GroupLimit() const;
  bool IsValidEntry(int i) const;
  int32_t& CurrentRef();
  int32_t& PreviousRef();
  std::array<TChannelRecord, kTVChannelCount + 1>& Table(bool antenna) {
    return antenna ? Antenna : Cable;
  }
  void TuneTV(int32_t frequency, int standard, uint8_t audio, QString& caption);
  void ScanTable(bool antenna, int doneTable);
  bool ScanTune(int64_t frequency);
  void StartFreeScan();
  std::optional<int64_t> SettleOnCarrier(int64_t f, int32_t offset, int32_t step, int64_t maxFrequency);
  int64_t FollowCarrier(int64_t f, int32_t step, int64_t maxFrequency);
  void StoreFreeScanChannel(int slot, int64_t frequency);
  static void RunEventLoopOnce();

  Clock& clock_;
  QString programFolder_;
  TunerControl* tuner_ = nullptr;
  CaptureDeviceControl* device_ = nullptr;
  ChannelScanTuner* scanner_ = nullptr;
};

}  // namespace orvel
