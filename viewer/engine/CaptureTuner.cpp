// The tuner side of the capture engine: TV tuning with its lock test, the
// tuner's ranges, the video standard, the tuner country, the TV sound mode
// and FM radio with tuning, stepping and seeking; also the input selection
// through the crossbar routes.
#include <QCoreApplication>

#include <cstdint>

#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/TuningWaits.h"
#include "viewer/engine/devices/BroadcastLandscape.h"

namespace orvel {

namespace {

constexpr int kOutOfRangeStatus = -10;
constexpr int kIdleFrequency = 100000000;
constexpr int kSeekStep = 100000;
constexpr int kSeekSkip = 200000;

// A negative bound means no bound.
bool OutsideRange(std::int64_t frequency, int minimum, int maximum) {
  return (minimum >= 0 && frequency < minimum) || (maximum >= 0 && frequency > maximum);
}

}  // namespace

QString TCaptureInfo::StandardName(long standardBit) {
  struct Entry {
    long bit;
    const char* name;
  };
  static const Entry kNames[] = {
      {0x1, "NTSC M"},       {0x2, "NTSC M (Japan)"}, {0x4, "NTSC 433"},  {0x10, "PAL B"},
      {0x20, "PAL D"},       {0x80, "PAL H"},         {0x100, "PAL I"},   {0x200, "PAL M"},
      {0x400, "PAL N"},      {0x800, "PAL 60"},       {0x1000, "SECAM B"}, {0x2000, "SECAM D"},
      {0x4000, "SECAM G"},   {0x8000, "SECAM H"},     {0x10000, "SECAM K"}, {0x20000, "SECAM K1"},
      {0x40000, "SECAM L"},  {0x80000, "SECAM L1"},
  };
  for (const Entry& e : kNames)
    if (e.bit == standardBit) return QString::fromLatin1(e.name);
  return {};
}

int TCaptureInfo::LockReads() const {
  const int n = OnQueryVerifyCount ? OnQueryVerifyCount() : VerifyCountFor(parts_.card.family);
  return std::max(n, 1);  // a count of 0 would report a lock without reading
}

// ---------------------------------------------------------------- TV

bool TCaptureInfo::TuneFrequency(int frequency, TunePause pause) {
  const bool pauseAndRun = pause == TunePause::PauseAndRun;
  // Only a running graph is paused, and a tune that gives up runs it again:
  // a failed tune must not leave the picture frozen.
  const bool paused = pauseAndRun && parts_.graph && parts_.graph->IsRunning() && parts_.graph->Pause();
  auto giveUp = [&] {
    if (paused) parts_.graph->Run();
    return false;
  };
  SignalLocked = false;
  if (Capturing) return giveUp();
  if (OutsideRange(frequency, parts_.found.TVMinFrequency, parts_.found.TVMaxFrequency)) {
    TunerStatus = kOutOfRangeStatus;
    return giveUp();
  }
  if (!parts_.found.TunerProperties) return giveUp();
  if (!parts_.found.TunerProperties->SetFrequency(frequency, CoarseTuning ? kTuneCoarse : kTuneExact)) return giveUp();
  if (pauseAndRun) {
    clock_.sleep(kTuneSettleAfterPauseMs);
    if (paused) parts_.graph->Run();
  } else {
    clock_.sleep(kTuneSettleMs);
  }
  if (const auto status = parts_.found.TunerProperties->Status()) TunerStatus = status->pllOffset;

  // Conexant decoders report a lock too early; there every read must agree.
  const bool allMustLock = parts_.card.family == CardFamilyCode::Conexant;
  const int n = LockReads();
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const bool locked = !parts_.found.VideoDecoder || parts_.found.VideoDecoder->HorizontalLocked();
    if (locked) {
      ++count;
      if (!allMustLock) break;
    }
    if (i + 1 < n) clock_.sleep(kLockReadGapMs);
  }
  SignalLocked = allMustLock ? count == n : count > 0;
  TVFrequency = frequency;
  return true;
}

bool TCaptureInfo::TuneChannelFrequency(int frequency) {
  if (frequency == 0) return TuneFrequency(kIdleFrequency, TunePause::No);
  return TuneFrequency(frequency, Preview.PauseOnTune && !ScheduledMode ? TunePause::PauseAndRun : TunePause::No);
}

void TCaptureInfo::ReadTVRange() {
  if (!parts_.found.TunerProperties) return;
  if (const auto caps = parts_.found.TunerProperties->ModeCapabilities(kTunerModeTV)) {
    parts_.found.TVMinFrequency = caps->minFrequency;
    parts_.found.TVMaxFrequency = caps->maxFrequency;
  }
}

void TCaptureInfo::ReadFMRange() {
  if (!parts_.found.TunerProperties) return;
  const auto caps = parts_.found.TunerProperties->ModeCapabilities(kTunerModeFM);
  if (!caps) return;
  parts_.found.FMMinFrequency = caps->minFrequency;
  parts_.found.FMMaxFrequency = caps->maxFrequency;
  const int country = parts_.found.TVTunerCtl ? parts_.found.TVTunerCtl->Country() : 0;
  if (country == 7) {
    parts_.found.FMMinFrequency = 65000000;  // the OIRT band below the CCIR one
  } else if (country == 81) {
    parts_.found.FMMinFrequency = 76000000;  // the Japanese band
    parts_.found.FMMaxFrequency = 90000000;
  }
}

bool TCaptureInfo::SetVideoStandard(long standardBit) {
  if (standardBit == VideoStandard) return true;
  const QString name = StandardName(standardBit);
  if (name.isEmpty()) return false;
  const bool wasRunning = parts_.graph && parts_.graph->IsRunning();
  StopGraph();
  bool ok = true;
  if (parts_.found.VideoDecoder)
    ok = (parts_.found.VideoDecoder->AvailableStandards() & standardBit) != 0 && parts_.found.VideoDecoder->SetStandard(standardBit);
  else if (parts_.found.TunerProperties)
    ok = parts_.found.TunerProperties->SetStandard(standardBit);
  if (wasRunning && !parts_.graph->Run()) ok = false;
  if (!ok) return false;

  const bool lineClassChanged = Is525LineStandard(standardBit) != Is525LineStandard(VideoStandard);
  // The new standard is taken before the rebuild, whose picture size
  // follows it.
  VideoStandard = standardBit;
  VideoStandardName = name;
  if (PreviewSizeFollowsStandard(parts_.card.family) && lineClassChanged && wasRunning)
    SetHighQualityPreview(Preview.HighQualityPreview);
  parts_.SelectVendorInput(InputType);
  return true;
}

bool TCaptureInfo::SetTunerCountry(int countryCode) {
  const bool wasRunning = parts_.graph && parts_.graph->IsRunning();
  StopGraph();
  const bool ok = parts_.found.TVTunerCtl && parts_.found.TVTunerCtl->SetCountry(countryCode);
  if (wasRunning) parts_.graph->Run();
  return ok;
}

int TCaptureInfo::TVAudioModeBits(int index, CardFamilyCode family) {
  static const int kBits[] = {0x1, 0x2, 0x10, 0x20, 0x40};
  if (index < 0 || index > 4) return 0;
  // Conexant decoders want language A along with mono and stereo.
  if (family == CardFamilyCode::Conexant && index == 0) return 0x11;
  if (family == CardFamilyCode::Conexant && index == 1) return 0x12;
  return kBits[index];
}

bool TCaptureInfo::SetTVAudioModeIndex(int index) {
  const int bits = TVAudioModeBits(index, parts_.card.family);
  return bits != 0 && SetTVAudioMode(bits);
}

bool TCaptureInfo::SetTVAudioMode(int modes) {
  if (!parts_.found.TVAudioCtl) return false;
  if (HasVendorControl(parts_.card.family)) return parts_.vendor && parts_.vendor->SetTVAudioMode(modes);
  TVAudioModes = parts_.found.TVAudioCtl->AvailableModes().value_or(0);
  if ((modes & TVAudioModes) == 0) return false;
  return parts_.found.TVAudioCtl->SetMode(modes);
}

// ---------------------------------------------------------------- FM

void TCaptureInfo::SetFMMode(bool on) {
  if (on == FMMode) return;
  if (!parts_.found.TVTunerCtl) {
    FMMode = false;
    return;
  }
  if (on) {
    if ((parts_.found.TVTunerCtl->AvailableModes() & kTunerModeFM) == 0) {
      Warn(WarningCode::FMNotSupported);
      FMMode = false;
      return;
    }
    if (!parts_.found.TVTunerCtl->SetMode(kTunerModeFM)) {
      Warn(WarningCode::CannotSetFMMode);
      FMMode = false;
      return;
    }
    ReadFMRange();
  } else if (!parts_.found.TVTunerCtl->SetMode(kTunerModeTV)) {
    WarnText(QStringLiteral("Cannot set to TV mode"));
    return;
  }
  if (!StopGraph()) return;
  FMMode = on;
  ResumePreview();  // in FM mode without the video branches
}

bool TCaptureInfo::TuneFMFrequency(int frequency) {
  if (Capturing) return false;
  if (OutsideRange(frequency, parts_.found.FMMinFrequency, parts_.found.FMMaxFrequency)) {
    SignalLocked = false;
    return false;
  }
  if (!parts_.found.TunerProperties) return false;
  // Tuners of these cards take an FM frequency only when it is set twice.
  if (!parts_.found.TunerProperties->SetFrequency(frequency, kTuneExact)) return false;
  clock_.sleep(kFMSettleMs);
  int strength = 0;
  if (const auto status = parts_.found.TunerProperties->Status()) strength = status->signalStrength;
  clock_.sleep(kFMSettleMs);
  if (!parts_.found.TunerProperties->SetFrequency(frequency, kTuneExact)) return false;
  clock_.sleep(kFMSettleMs);
  if (const auto status = parts_.found.TunerProperties->Status()) strength = status->signalStrength;
  SignalLocked = strength > 0;
  FMFrequency = frequency;
  if (OnFMTuned) OnFMTuned(*this, frequency, SignalLocked);
  return true;
}

void TCaptureInfo::FMStepUp() {
  if (FMMode) TuneFMFrequency(FMFrequency + FMStep);
}

void TCaptureInfo::FMStepDown() {
  if (FMMode) TuneFMFrequency(FMFrequency - FMStep);
}

bool TCaptureInfo::SeekFM(int start, int step, bool up) {
  if (!FMMode || step <= 0) return false;
  Seeking = true;
  std::int64_t d = start == FMFrequency ? std::int64_t(start) + (up ? kSeekSkip : -kSeekSkip)
                                        : std::int64_t(start) - start % kSeekStep;
  bool found = false;
  bool wrappedPastStart = false;
  // Leaving FM mode from the event loop below ends the seek too: a step
  // after it would tune an FM frequency on the TV tuner.
  while (Seeking && FMMode && !found) {
    d += up ? step : -step;
    bool wrapped = false;
    if (up && parts_.found.FMMaxFrequency >= 0 && d > parts_.found.FMMaxFrequency) {
      d = parts_.found.FMMinFrequency;
      wrapped = true;
    } else if (!up && parts_.found.FMMinFrequency >= 0 && d < parts_.found.FMMinFrequency) {
      d = parts_.found.FMMaxFrequency;
      wrapped = true;
    }
    if (wrapped && (up ? d < start : d > start)) wrappedPastStart = true;
    // One full pass of the band without a station ends the seek.
    if (wrappedPastStart && (up ? d >= start : d <= start)) break;
    // Without bounds a seek would run off the frequency scale.
    if (d < 0 || d > INT32_MAX) break;
    if (TuneFMFrequency(int(d))) found = SignalLocked;
    // A second press of the seek button, or any other command, is handled
    // here; it ends the seek by clearing Seeking or leaving FM mode.
    QCoreApplication::processEvents();
  }
  Seeking = false;
  return found;
}

bool TCaptureInfo::SeekFMUp() { return SeekFM(FMFrequency, kSeekStep, true); }
bool TCaptureInfo::SeekFMDown() { return SeekFM(FMFrequency, kSeekStep, false); }

void TCaptureInfo::SeekCommand(bool up) {
  if (Seeking) {
    Seeking = false;
    return;
  }
  if (up)
    SeekFMUp();
  else
    SeekFMDown();
}

// ---------------------------------------------------------------- inputs

bool TCaptureInfo::SelectInput(int connectorType) {
  // The routes counted are those the last preview build listed. Once the
  // router has been released with the graph objects they can no longer be
  // read, and the user is told that the connector cannot be set.
  int index = 0;
  for (; index < parts_.found.InputCount; ++index) {
    int type = 0;
    if (!parts_.router.InputType(index, type)) {
      Warn(WarningCode::CannotSetVideoConnector);
      return false;
    }
    if (type == connectorType) break;
  }
  if (index >= parts_.found.InputCount) return false;
  if (!parts_.router.SelectRoute(index)) return false;
  InputType = connectorType;
  parts_.SelectVendorInput(connectorType);
  return true;
}

bool TCaptureInfo::SelectInputSource(int source) {
  static const int kConnectors[] = {kVideoTuner, kVideoComposite, kVideoSVideo, kVideoAux};
  if (source < 0 || source > 3) return false;
  return SelectInput(kConnectors[source]);
}

}  // namespace orvel
