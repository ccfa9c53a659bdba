#include "apps/viewer/EngineAdapters.h"

#include "shared/MultiLangInfo.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/engine/CaptureInfo.h"

#include <algorithm>

namespace orvel {

// ---------------------------------------------------------------- live control

bool EngineLiveControl::StartPreview() { return engine_.StartPreview(); }
bool EngineLiveControl::ResumePreview() { return engine_.ResumePreview(); }
bool EngineLiveControl::StopGraph() { return engine_.StopGraph(); }
bool EngineLiveControl::RunGraph() { return engine_.RunGraph(); }

bool EngineLiveControl::FMOn() {
  if (!engine_.TVTunerCtl || !engine_.TVTunerCtl->SetMode(kTunerModeFM)) return false;
  engine_.FMMode = true;
  channels_.SaveState();
  channels_.SetGroup(kGroupFM);
  channels_.SetChannel(channels_.FMChannel);
  return true;
}

bool EngineLiveControl::FMOff() {
  if (engine_.TVTunerCtl && !engine_.TVTunerCtl->SetMode(kTunerModeTV)) return false;
  engine_.FMMode = false;
  channels_.RestoreState();
  // Leaving FM radio stopped the graph: the picture comes back with it.
  return engine_.ResumePreview();
}

bool EngineLiveControl::HasTuner() const { return engine_.HasTuner; }
bool EngineLiveControl::HasAuxInput() const { return engine_.HasAuxInput; }

void EngineLiveControl::SelectVendorInput(int input) {
  if (engine_.Vendor()) engine_.Vendor()->SelectInput(input);
}

// ---------------------------------------------------------------- tuner link

bool EngineTunerLink::HasTuner() const { return engine_.HasTuner && engine_.TunerProperties; }

bool EngineTunerLink::SetVideoStandard(uint32_t bit) {
  bool ok = false;
  if (engine_.VideoDecoder) ok = engine_.VideoDecoder->SetStandard(long(bit));
  if (engine_.TunerProperties) ok = engine_.TunerProperties->SetStandard(long(bit)) || ok;
  if (ok) engine_.VideoStandard = long(bit);
  return ok;
}

QString EngineTunerLink::VideoStandardName() const {
  return StandardListName(StandardIndexOfBit(uint32_t(engine_.VideoStandard)));
}

bool EngineTunerLink::SetTunerCountry(int32_t code) {
  return engine_.TVTunerCtl && engine_.TVTunerCtl->SetCountry(code);
}

bool EngineTunerLink::SetTVAudioMode(int index) {
  static const int kModes[] = {0x1, 0x2, 0x10, 0x20, 0x40};
  if (!engine_.TVAudioCtl || index < 0 || index > 4) return false;
  const auto available = engine_.TVAudioCtl->AvailableModes();
  if (available && !(*available & kModes[index])) return false;
  return engine_.TVAudioCtl->SetMode(kModes[index]);
}

bool EngineTunerLink::TuneChannelFrequency(int32_t frequency) {
  if (!engine_.TunerProperties) return false;
  return engine_.TunerProperties->SetFrequency(frequency == 0 ? 100000000 : frequency, kTuneExact);
}

bool EngineTunerLink::TuneFMFrequency(int32_t frequency) {
  return engine_.TunerProperties && engine_.TunerProperties->SetFrequency(frequency, kTuneExact);
}

void EngineTunerLink::SetLiveMute(bool) {}

bool EngineTunerLink::RouteInput(int source) {
  static const int kConnector[] = {kVideoTuner, kVideoComposite, kVideoSVideo, kVideoAux};
  if (source < 0 || source > 3 || !engine_.CrossbarFilter()) return false;
  auto* crossbar =
      dynamic_cast<CrossbarControl*>(engine_.CrossbarFilter()->Interface(InterfaceKind::Crossbar, PinCategory::Any));
  if (!crossbar) return false;
  for (int in = 0; in < crossbar->InputCount(); ++in) {
    const auto info = crossbar->PinInfo(PinDirection::Input, in);
    if (!info || info->connectorType != kConnector[source]) continue;
    for (int out = 0; out < crossbar->OutputCount(); ++out) {
      const auto outInfo = crossbar->PinInfo(PinDirection::Output, out);
      if (!outInfo || outInfo->connectorType != kVideoDecoder || !crossbar->CanRoute(out, in)) continue;
      if (!crossbar->Route(out, in)) return false;
      if (info->relatedPin >= 0 && outInfo->relatedPin >= 0) crossbar->Route(outInfo->relatedPin, info->relatedPin);
      engine_.InputType = kConnector[source];
      return true;
    }
  }
  return false;
}

bool EngineTunerLink::RestartPreview() { return engine_.StopGraph() && engine_.ResumePreview(); }

void EngineTunerLink::SetVendorStandardClass(int) {}

bool EngineTunerLink::Locked() const {
  if (!engine_.TunerProperties) return false;
  const auto status = engine_.TunerProperties->Status();
  return status && status->signalStrength > 0 && std::abs(status->pllOffset) <= 1;
}

// ---------------------------------------------------------------- settings

StoredCaptureSettings EngineCaptureSettings::CaptureSettings() const {
  StoredCaptureSettings s = held_;
  s.VideoDeviceIndex = engine_.VideoDeviceIndex;
  s.ColorFormat = engine_.ColorFormat;
  s.AudioDeviceIndex = engine_.AudioDeviceIndex;
  s.AudioFormatIndex = engine_.AudioFormatIndex;
  s.AudioInputIndex = engine_.AudioInputIndex;
  s.AudioOption = uint8_t(engine_.AudioOption);
  s.HighQualityPreview = engine_.HighQualityPreview;
  return s;
}

void EngineCaptureSettings::SetCaptureSettings(const StoredCaptureSettings& s) {
  held_ = s;
  engine_.VideoDeviceIndex = s.VideoDeviceIndex;
  engine_.ColorFormat = s.ColorFormat;
  engine_.AudioDeviceIndex = s.AudioDeviceIndex;
  engine_.AudioFormatIndex = s.AudioFormatIndex;
  engine_.AudioInputIndex = s.AudioInputIndex;
  engine_.AudioOption = s.AudioOption;
  engine_.HighQualityPreview = s.HighQualityPreview;
}

void EngineCaptureSettings::LoadDefaults() {
  engine_.LoadDefaults();
  held_ = StoredCaptureSettings{};
  SetCaptureSettings(CaptureSettings());
}

void EngineCaptureSettings::SetUseVMR(bool on) { engine_.UseVMR = on; }

// ---------------------------------------------------------------- volume, language

void HeldVolume::SetVolume(int level) { level_ = std::clamp(level, 0, 65536); }
void HeldVolume::SetRecordLevel(int32_t level) { recordLevel_ = std::clamp(level, 0, 65536); }

QString ViewerLanguage::CurrentLanguageName() const { return language_.CurrentName(); }
void ViewerLanguage::SelectLanguage(const QString& name) { language_.SelectLanguage(name); }
void ViewerLanguage::SelectDefaultLanguage() { SelectCountryLanguage(&language_, &country_); }

}  // namespace orvel
