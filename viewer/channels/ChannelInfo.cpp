#include "viewer/channels/ChannelInfo.h"

#include "shared/platform/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

namespace orvel {

namespace {

constexpr int32_t kFMResetBase = 87500000;
constexpr int32_t kFMResetStep = 400000;
constexpr int32_t kFMResetTop = 108000000;
constexpr int kAudioModeTries = 10;
constexpr int kAudioModeRetryMs = 200;
constexpr int kSettleAfterTuneMs = 100;

bool IsGroupWithFiftyEntries(int group) { return group == kGroupMemory || group == kGroupFM; }

}  // namespace

TChannelInfo::TChannelInfo(Clock& clock, QString programFolder)
    : clock_(clock), programFolder_(std::move(programFolder)) {
  Reset();
}

void TChannelInfo::BindDevice(TunerControl* tuner, CaptureDeviceControl* device) {
  tuner_ = tuner;
  device_ = device;
}

QString TChannelInfo::MemoryDefaultName(int n) { return QStringLiteral("Memory %1").arg(n); }

QString TChannelInfo::FMDefaultName(int n) { return QStringLiteral("FM Memory %1").arg(n); }

void TChannelInfo::Reset() {
  TableIndex = 0;
  DefaultStandard = 0;
  CountryCode = 0;
  TVSystem = kNoStandard;
  ScanCableType = 2;
  AbortScan = 0;
  Group = kGroupNone;
  InputSource = kInputNone;
  AudioMode = kAudioModeNotSet;
  CompositeStandard = 0;
  SVideoStandard = 0;
  PrevTVChannel = TVChannel = 4;
  MemoryChannel = PrevMemoryChannel = 4;
  FMChannel = PrevFMChannel = 4;
  Scanning = 0;
  VerifyCount = 1;
  // The wizard offers its verify-count control only where this marker file
  // was put by hand; its content does not matter.
  ShowVerifyCount = QFileInfo::exists(programFolder_ + QStringLiteral("/MaxAutoScan.cfg")) ? 1 : 0;
  Antenna.fill(TChannelRecord{});
  Cable.fill(TChannelRecord{});
  ResetMemoryChannels();
  SaveState();
  for (int i = 1; i <= kFMChannelCount; ++i) {
    FM[i].Frequency = std::min(kFMResetBase + i * kFMResetStep, kFMResetTop);
    FM[i].Name = FMDefaultName(i);
  }
}

void TChannelInfo::SpreadFMChannels(int32_t low, int32_t high) {
  int64_t step = (static_cast<int64_t>(high) - low) / kFMChannelCount;
  if (step <= 0) return;
  step -= step % 100000;  // whole 100 kHz steps
  for (int i = 1; i <= kFMChannelCount; ++i) {
    FM[i].Frequency = static_cast<int32_t>(std::min<int64_t>(low + i * step, high));
    FM[i].Name = FMDefaultName(i);
  }
}

int TChannelInfo::GroupLimit() const {
  return IsGroupWithFiftyEntries(Group) ? kMemoryChannelCount : kTVChannelCount;
}

int32_t TChannelInfo::CurrentChannel() const {
  if (Group == kGroupMemory) return MemoryChannel;
  if (Group == kGroupFM) return FMChannel;
  return TVChannel;
}

int32_t TChannelInfo::PreviousChannelNumber() const {
  if (Group == kGroupMemory) return PrevMemoryChannel;
  if (Group == kGroupFM) return PrevFMChannel;
  return PrevTVChannel;
}

int32_t& TChannelInfo::CurrentRef() {
  if (Group == kGroupMemory) return MemoryChannel;
  if (Group == kGroupFM) return FMChannel;
  return TVChannel;
}

int32_t& TChannelInfo::PreviousRef() {
  if (Group == kGroupMemory) return PrevMemoryChannel;
  if (Group == kGroupFM) return PrevFMChannel;
  return PrevTVChannel;
}

bool TChannelInfo::IsValidEntry(int i) const {
  switch (Group) {
    case kGroupMemory:
      return Memory[i].Valid != 0;
    case kGroupFM:
      return FM[i].Frequency != 0;
    case kGroupAntenna:
      return Antenna[i].Valid != 0;
    default:
      return Cable[i].Valid != 0;
  }
}

int32_t TChannelInfo::NextValid(int32_t n) const {
  const int max = GroupLimit();
  // The loop bounds are kept inside the table so that a number from outside
  // it (a damaged settings file) never indexes past the arrays.
  for (int i = std::max(n + 1, 1); i <= max; ++i) {
    if (IsValidEntry(i)) return i;
  }
  for (int i = 1; i <= std::min(n - 1, max); ++i) {
    if (IsValidEntry(i)) return i;
  }
  return n;
}

int32_t TChannelInfo::PreviousValid(int32_t n) const {
  const int max = GroupLimit();
  for (int i = std::min(n - 1, max); i >= 1; --i) {
    if (IsValidEntry(i)) return i;
  }
  for (int i = max; i >= std::max(n + 1, 1); --i) {
    if (IsValidEntry(i)) return i;
  }
  return n;
}

int TChannelInfo::ValidCount() const {
  int count = 0;
  for (int i = 1; i <= GroupLimit(); ++i) {
    // Memory entries count by their channel reference, not their valid flag.
    const bool counts = Group == kGroupMemory ? Memory[i].Channel != 0 : IsValidEntry(i);
    if (counts) ++count;
  }
  return count;
}

void TChannelInfo::SetChannel(int32_t n) {
  QString caption;
  if (n >= 1 && n <= GroupLimit()) {
    int32_t& current = CurrentRef();
    if (n != current) PreviousRef() = current;
    current = n;

    if (Group == kGroupNone) return;
    if (Group == kGroupFM) {
      caption = FM[n].Name;
      TuneFM(FM[n].Frequency, true);
    } else if (Group == kGroupMemory) {
      const TMemoryChannelRecord& memory = Memory[n];
      caption = memory.Name;
      // An emptied slot (channel 0), a channel outside the tables or a source
      // that is neither antenna nor cable has nothing to tune.
      const bool tunable = memory.Source <= 1 && memory.Channel >= 1 && memory.Channel <= kTVChannelCount;
      if (tunable) {
        const TChannelRecord& r = (memory.Source == 0 ? Antenna : Cable)[memory.Channel];
        TuneTV(r.Frequency, r.Standard, r.AudioMode, caption);
      }
    } else if (Group == kGroupAntenna || Group == kGroupCable) {
      const TChannelRecord& r = (Group == kGroupAntenna ? Antenna : Cable)[n];
      caption = r.Name;
      TuneTV(r.Frequency, r.Standard, r.AudioMode, caption);
    } else {
      return;  // no such group: nothing to select
    }
  }
  if (OnChannelChanged) OnChannelChanged(*this, CurrentChannel(), caption);
}

void TChannelInfo::TuneTV(int32_t frequency, int standard, uint8_t audio, QString& caption) {
  SetStandard(standard);
  if (device_) device_->SetLiveMute(true);
  if (tuner_) tuner_->TuneChannelFrequency(frequency);
  // Some decoders only accept the sound mode once the carrier is locked, so
  // it is asked for again a few times. A record without a preferred mode
  // (5) asks for nothing: the request would be refused every time.
  if (audio < kAudioModeNotSet && audio != AudioMode) {
    for (int i = 0; i < kAudioModeTries; ++i) {
      clock_.sleep(kAudioModeRetryMs);
      SetAudioMode(audio);
      if (AudioMode == audio || AudioMode == kAudioModeNotSet) break;
    }
  }
  if (AudioMode == kAudioModeNotSet) SetAudioMode(0);
  const QString suffix = AudioModeName(AudioMode, standard);
  clock_.sleep(kSettleAfterTuneMs);
  if (device_) device_->SetLiveMute(false);
  if (!suffix.isEmpty()) caption += QStringLiteral("- ") + suffix;
}

int32_t TChannelInfo::RecallChannel() {
  SetChannel(PreviousChannelNumber());
  return CurrentChannel();
}

void TChannelInfo::SetGroup(int g) {
  // Values above 4 only come from a damaged settings file; they select
  // nothing, like 4.
  if (g == Group || g < 0 || g >= kGroupNone) return;
  Group = static_cast<uint8_t>(g);
  if (OnGroupChanged) OnGroupChanged(*this, g);
  SetChannel(CurrentChannel());
}

void TChannelInfo::SetDefaultStandard(uint8_t standard) {
  DefaultStandard = standard;
  for (int i = 1; i <= kTVChannelCount; ++i) {
    Antenna[i].Standard = standard;
    Cable[i].Standard = standard;
  }
  if (HasVendorControl(CardFamily) && device_) device_->SetVendorStandardClass(standard == 0 ? 1 : standard == 1 ? 2 : 3);
}

bool TChannelInfo::SetCountryCode(int32_t code) {
  CountryCode = code;
  return tuner_ && tuner_->SetTunerCountry(code);
}

bool TChannelInfo::SetStandard(int standard) {
  const uint32_t bit = StandardBit(standard);
  if (bit == 0 || !tuner_ || !tuner_->SetVideoStandard(bit)) return false;
  if (OnStandardChanged) OnStandardChanged(*this, tuner_->VideoStandardName());
  return true;
}

bool TChannelInfo::ApplyStandard(int standard) {
  bool ok = SetStandard(standard);
  if (ok && PreviewSizeFollowsStandard(CardFamily)) ok = device_ && device_->RestartPreview();
  if (!ok && OnWarning) OnWarning(WarningCode::CannotSetVideoStandard);
  return ok;
}

void TChannelInfo::SetAudioMode(int mode) {
  if (mode < 0 || mode >= kAudioModeNotSet || !tuner_) return;
  if (!tuner_->SetTVAudioMode(mode)) return;
  AudioMode = static_cast<uint8_t>(mode);
  if (OnAudioModeChanged) OnAudioModeChanged(*this, mode, AudioModeName(mode, DefaultStandard));
}

void TChannelInfo::SetInputSource(int source) {
  // Values above 4 only come from a damaged settings file; they mean none.
  const int k = (source < 0 || source > kInputNone) ? kInputNone : source;
  if (k == InputSource) return;
  const bool routed = k < kInputNone && device_ && device_->RouteInput(k);
  InputSource = static_cast<uint8_t>(k);
  if (routed && OnInputChanged) OnInputChanged(*this);
}

bool TChannelInfo::InsertChannel(int n, bool antenna) {
  if (n < 1 || n > kTVChannelCount) return false;
  auto& table = Table(antenna);
  const int32_t frequency = table[n].Frequency;
  std::move_backward(table.begin() + n, table.begin() + kTVChannelCount, table.begin() + kTVChannelCount + 1);
  TChannelRecord& r = table[n];
  r = TChannelRecord{};
  r.Valid = 1;
  r.Standard = DefaultStandard;
  r.Frequency = r.DefaultFrequency = frequency;
  return true;
}

bool TChannelInfo::DeleteChannel(int n, bool antenna) {
  if (n < 1 || n > kTVChannelCount) return false;
  auto& table = Table(antenna);
  std::move(table.begin() + n + 1, table.begin() + kTVChannelCount + 1, table.begin() + n);
  TChannelRecord& last = table[kTVChannelCount];
  last = TChannelRecord{};
  last.Standard = DefaultStandard;
  return true;
}

bool TChannelInfo::InsertMemoryChannel(int n) {
  if (n < 1 || n > kMemoryChannelCount) return false;
  std::move_backward(Memory.begin() + n, Memory.begin() + kMemoryChannelCount,
                     Memory.begin() + kMemoryChannelCount + 1);
  Memory[n] = TMemoryChannelRecord{1, 0, n, MemoryDefaultName(n)};
  return true;
}

bool TChannelInfo::DeleteMemoryChannel(int n) {
  if (n < 1 || n > kMemoryChannelCount) return false;
  std::move(Memory.begin() + n + 1, Memory.begin() + kMemoryChannelCount + 1, Memory.begin() + n);
  Memory[kMemoryChannelCount] = TMemoryChannelRecord{};
  return true;
}

bool TChannelInfo::ResetMemoryChannels() {
  for (int i = 1; i <= kMemoryChannelCount; ++i) Memory[i] = TMemoryChannelRecord{1, 0, i, MemoryDefaultName(i)};
  return true;
}

bool TChannelInfo::LoadFrequencyTable(uint8_t index) {
  QFile file(programFolder_ + QLatin1Char('/') + QLatin1String(kFrequencyTableFileName));
  std::optional<FrequencyTablePair> tables;
  if (file.open(QIODevice::ReadOnly)) tables = ReadFrequencyTable(file, index);
  if (!tables) {
    if (OnWarning) OnWarning(WarningCode::CannotLoadFrequencyTable);
    return false;
  }
  ApplyFrequencyTable(*tables);
  return true;
}

void TChannelInfo::ApplyFrequencyTable(const FrequencyTablePair& tables) {
  for (int n = 1; n <= kTVChannelCount; ++n) {
    for (auto* pair : {&Antenna, &Cable}) {
      TChannelRecord& r = (*pair)[n];
      r.Frequency = r.DefaultFrequency = (pair == &Antenna ? tables.antenna : tables.cable)[n];
      r.Valid = 0;
      r.Found = 0;
      r.AudioMode = 0;
    }
  }
}

void TChannelInfo::SaveState() {
  SavedChannel = CurrentChannel();
  SavedGroup = Group;
  SavedInputSource = InputSource;
}

void TChannelInfo::RestoreState() {
  SetInputSource(SavedInputSource);
  AudioMode = kAudioModeNotSet;  // the next tune sets the sound mode again
  SetGroup(SavedGroup);
  SetChannel(SavedChannel);
}

void TChannelInfo::TuneFM(int32_t frequency, bool mute) {
  if (!tuner_ || !tuner_->HasTuner()) return;
  if (mute && device_) device_->SetLiveMute(true);
  tuner_->TuneFMFrequency(frequency);
  if (mute && device_) device_->SetLiveMute(false);
}

// ---------------------------------------------------------------- scans

void TChannelInfo::RunEventLoopOnce() {
  // Abort, progress bars and the result memo are serviced here.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

bool TChannelInfo::ScanTune(int64_t frequency) {
  if (frequency < INT32_MIN || frequency > INT32_MAX) return false;
  return scanner_->TuneFrequency(static_cast<int32_t>(frequency));
}

bool TChannelInfo::TableScan(int kind) {
  AbortScan = 0;
  if (!scanner_) return false;
  SetStandard(DefaultStandard);
  Scanning = 1;
  if (kind != 1) ScanTable(true, 0);
  if (AbortScan) {
    Scanning = 0;
    return true;  // an abort in the antenna pass skips the cable pass
  }
  if (kind != 0) ScanTable(false, kind);
  Scanning = 0;
  return true;
}

void TChannelInfo::ScanTable(bool antenna, int doneTable) {
  auto& table = Table(antenna);
  int found = 0;
  int i = 1;
  for (; i <= kTVChannelCount && scanner_; ++i) {
    TChannelRecord& r = table[i];
    ScanTune(r.DefaultFrequency);
    r.Found = scanner_->SignalLocked() ? 1 : 0;
    r.Valid = r.Found;
    if (r.Valid) ++found;
    RunEventLoopOnce();
    if (AbortScan) break;
    if (OnTableScanStep) OnTableScanStep(*this, i, r.Valid != 0, antenna);
  }
  if (OnTableScanDone) OnTableScanDone(*this, i - 1, found, doneTable, AbortScan != 0);
}

// Empties both tables and the memory channels before a sweep numbers what
// it finds from 1.
void TChannelInfo::StartFreeScan() {
  for (int n = 1; n <= kTVChannelCount; ++n) {
    Antenna[n] = TChannelRecord{};
    Antenna[n].Standard = DefaultStandard;
    Cable[n] = Antenna[n];
  }
  ResetMemoryChannels();
  SetStandard(DefaultStandard);
  Scanning = 1;
  AbortScan = 0;
}

// Walks on while the tuner stays on the carrier (offset 0), keeping the last
// such frequency. Out of the tuner's range the offset is -10, so the walk
// always ends; the range test also ends it for a tuner that refuses to tune
// at all.
int64_t TChannelInfo::FollowCarrier(int64_t f, int32_t step, int64_t maxFrequency) {
  int64_t g = f;
  do {
    g += step;
    ScanTune(g);
    if (scanner_->SignalLocked() && scanner_->TunerStatus() == 0) f = g;
  } while (scanner_->TunerStatus() == 0 && g <= maxFrequency);
  return f;
}

// From a frequency where the signal locked with the tuner offset `offset`:
// the carrier's frequency, or none when the signal is lost first.
std::optional<int64_t> TChannelInfo::SettleOnCarrier(int64_t f, int32_t offset, int32_t step, int64_t maxFrequency) {
  if (offset == 0) return FollowCarrier(f, step, maxFrequency);
  int64_t g = f;
  while (g <= maxFrequency) {
    g += step;
    ScanTune(g);
    if (!scanner_->SignalLocked()) break;
    if (scanner_->TunerStatus() == 0) return FollowCarrier(g, step, maxFrequency);
    // Two offsets of opposite sign around the carrier: it lies between.
    if ((scanner_->TunerStatus() + offset) / 2 == 0) return g;
  }
  return std::nullopt;
}

void TChannelInfo::StoreFreeScanChannel(int slot, int64_t frequency) {
  TChannelRecord& r = Antenna[slot];
  r.Frequency = r.DefaultFrequency = int32_t(frequency);
  r.Found = 1;
  r.Valid = 1;
  r.AudioMode = 0;
  if (OnFreeScanStep) OnFreeScanStep(*this, slot, int32_t(frequency), true);
}

bool TChannelInfo::FreeScan(int32_t step) {
  if (!scanner_) return false;
  if (step <= 0) return false;  // the sweep would never move on
  scanner_->SetCoarseTuning(true);
  StartFreeScan();
  const int64_t maxFrequency = scanner_->TVMaxFrequency();
  int slot = 1;
  int64_t f = scanner_->TVMinFrequency();
  while (f <= maxFrequency && slot <= kTVChannelCount && AbortScan == 0 && scanner_) {
    ScanTune(f);
    const bool locked = scanner_->SignalLocked();
    const int32_t offset = scanner_->TunerStatus();
    if (OnFreeScanStep) OnFreeScanStep(*this, slot, int32_t(f), false);
    const std::optional<int64_t> carrier =
        locked && scanner_ ? SettleOnCarrier(f, offset, step, maxFrequency) : std::nullopt;
    if (carrier) {
      f = *carrier;
      StoreFreeScanChannel(slot, f);
      ++slot;
      // The next station lies at least a channel width above this carrier.
      f += 1;
      f += DefaultStandard <= 1 ? 5000000 : 6000000;
    } else {
      if (OnFreeScanStep) OnFreeScanStep(*this, slot, int32_t(f), false);
    }
    f += step;
    RunEventLoopOnce();
  }
  Cable = Antenna;
  if (OnFreeScanDone) OnFreeScanDone(*this, slot - 1, AbortScan != 0);
  Scanning = 0;
  if (scanner_) scanner_->SetCoarseTuning(false);
  return true;
}

}  // namespace orvel
