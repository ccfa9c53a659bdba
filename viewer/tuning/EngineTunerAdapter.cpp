/*
 * Forwards each tuner, device and scan call to the capture engine it holds, changing only argument
 * types. The sound mute goes to the sound adjustment, and the standard class goes to the engine's
 * vendor control, each only when one is present.
 */
#include "viewer/tuning/EngineTunerAdapter.h"

#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/CaptureInfo.h"

namespace orvel::viewer {

EngineTunerAdapter::EngineTunerAdapter(TCaptureInfo& engine, TAudioAdjustInfo* audio)
    : engine_(engine), audio_(audio) {}

bool EngineTunerAdapter::HasTuner() const { return engine_.Found().HasTuner; }

// The bit mask is passed on as a long.
bool EngineTunerAdapter::SetVideoStandard(uint32_t standardBit) { return engine_.SetVideoStandard(long(standardBit)); }

QString EngineTunerAdapter::VideoStandardName() const { return engine_.VideoStandardName; }

bool EngineTunerAdapter::SetTunerCountry(int32_t countryCode) { return engine_.SetTunerCountry(countryCode); }

bool EngineTunerAdapter::SetTVAudioMode(int modeIndex) { return engine_.SetTVAudioModeIndex(modeIndex); }

bool EngineTunerAdapter::TuneChannelFrequency(int32_t frequency) { return engine_.TuneChannelFrequency(frequency); }

bool EngineTunerAdapter::TuneFMFrequency(int32_t frequency) { return engine_.TuneFMFrequency(frequency); }

// Unlike the other tune calls, this one passes the engine an explicit TunePause::No.
bool EngineTunerAdapter::TuneFrequency(int32_t frequency) { return engine_.TuneFrequency(frequency, TCaptureInfo::TunePause::No); }

bool EngineTunerAdapter::SignalLocked() const { return engine_.SignalLocked; }

int32_t EngineTunerAdapter::TunerStatus() const { return engine_.TunerStatus; }

void EngineTunerAdapter::SetCoarseTuning(bool on) { engine_.SetCoarseTuning(on); }

int32_t EngineTunerAdapter::TVMinFrequency() const { return engine_.Found().TVMinFrequency; }

int32_t EngineTunerAdapter::TVMaxFrequency() const { return engine_.Found().TVMaxFrequency; }

void EngineTunerAdapter::SetLiveMute(bool mute) {
  // Without a sound adjustment the mute request is dropped, and the caller gets no sign of it.
  if (audio_) audio_->SetLineMute(mute);
}

bool EngineTunerAdapter::RouteInput(int source) { return engine_.SelectInputSource(source); }

// ResumePreview runs only after StopGraph succeeds, so a failed stop returns false and leaves the
// preview stopped.
bool EngineTunerAdapter::RestartPreview() {
  // Stops, rebuilds at the size of the current standard and runs again.
  if (!engine_.StopGraph()) return false;
  return engine_.ResumePreview();
}

void EngineTunerAdapter::SetVendorStandardClass(int standardClass) {
  // When the engine has no vendor control, nothing happens and nothing is reported.
  if (VendorControl* vendor = engine_.Vendor()) vendor->SetStandardClass(standardClass);
}

}  // namespace orvel::viewer
