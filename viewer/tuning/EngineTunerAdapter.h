#pragma once

#include "viewer/channels/TunerControl.h"

namespace orvel {
class TAudioAdjustInfo;
class TCaptureInfo;
}  // namespace orvel

namespace orvel::viewer {

// Lets the channel store drive the capture engine: its tuner operations and
// the parts of the device a channel change touches. The live sound is the
// line input of the sound card, muted through the sound adjustment.
class EngineTunerAdapter final : public TunerControl, public CaptureDeviceControl, public ChannelScanTuner {
 public:
  EngineTunerAdapter(TCaptureInfo& engine, TAudioAdjustInfo* audio);

  bool HasTuner() const override;
  bool SetVideoStandard(uint32_t standardBit) override;
  QString VideoStandardName() const override;
  bool SetTunerCountry(int32_t countryCode) override;
  bool SetTVAudioMode(int modeIndex) override;
  bool TuneChannelFrequency(int32_t frequency) override;
  bool TuneFMFrequency(int32_t frequency) override;
  bool TuneFrequency(int32_t frequency) override;
  bool SignalLocked() const override;
  int32_t TunerStatus() const override;
  void SetCoarseTuning(bool on) override;
  int32_t TVMinFrequency() const override;
  int32_t TVMaxFrequency() const override;

  void SetLiveMute(bool mute) override;
  bool RouteInput(int source) override;
  bool RestartPreview() override;
  void SetVendorStandardClass(int standardClass) override;

 private:
  TCaptureInfo& engine_;
  TAudioAdjustInfo* audio_;
};

}  // namespace orvel::viewer
