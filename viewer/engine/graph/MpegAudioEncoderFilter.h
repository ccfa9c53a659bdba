#pragma once

#include "viewer/engine/graph/EncoderInterfaces.h"
#include "viewer/engine/graph/Filter.h"

namespace orvel {

// MPEG-1 Layer II sound for the recordings of cards with a hardware video
// encoder: raw sound in on "Input", MPEG audio out on "Output", at the bit
// rate, sample rate and channels set through its settings.
class MpegAudioEncoderFilter : public Filter, public AudioEncoderSettings {
 public:
  explicit MpegAudioEncoderFilter(const QString& friendlyName);
  ~MpegAudioEncoderFilter() override;

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;
  bool SetBitRate(int bitsPerSecond) override;
  bool SetSampleRate(int hz) override;
  bool SetChannels(int channels) override;

  int BitRate() const { return bitRate_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }

 private:
  void ApplyFormat();

  ElementPtr capsFilter_, encoder_;
  int bitRate_ = 224000;
  int sampleRate_ = 48000;
  int channels_ = 2;
};

}  // namespace orvel
