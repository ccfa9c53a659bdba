#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// The tuner operations of the capture engine that the channel store uses.
// The engine implements it; the store holds it without owning it.
class TunerControl {
 public:
  virtual ~TunerControl() = default;

  // Whether the device has a tuner at all.
  virtual bool HasTuner() const = 0;
  // Asks for an analog video standard bit; false when it cannot be set.
  virtual bool SetVideoStandard(uint32_t standardBit) = 0;
  // The name of the standard the tuner layer now holds ("PAL B").
  virtual QString VideoStandardName() const = 0;
  // Hands the country (dialling code) to the tuner.
  virtual bool SetTunerCountry(int32_t countryCode) = 0;
  // Asks the TV audio decoder for audio mode index 0..4 (the engine maps
  // the index to the device's mode bits for its card family).
  virtual bool SetTVAudioMode(int modeIndex) = 0;
  // Tunes a TV frequency in Hz (0 asks for the engine's idle frequency).
  virtual bool TuneChannelFrequency(int32_t frequency) = 0;
  // Tunes an FM frequency in Hz.
  virtual bool TuneFMFrequency(int32_t frequency) = 0;
};

// The tuner as the channel scans use it.
class ChannelScanTuner {
 public:
  virtual ~ChannelScanTuner() = default;

  // The channel scans' tune: a TV frequency without pausing the graph.
  // Afterwards SignalLocked tells whether a picture was found and
  // TunerStatus holds the tuner's PLL offset (0 on the carrier; -10 when the
  // frequency lies outside the tuner's TV range).
  virtual bool TuneFrequency(int32_t frequency) = 0;
  virtual bool SignalLocked() const = 0;
  virtual int32_t TunerStatus() const = 0;
  // Coarse tuning is faster and used for the sweep of a free scan.
  virtual void SetCoarseTuning(bool on) = 0;
  // The tuner's TV range in Hz.
  virtual int32_t TVMinFrequency() const = 0;
  virtual int32_t TVMaxFrequency() const = 0;
};

// The other parts of the capture device that a channel change drives: the
// live sound, the video input, the preview graph and the vendor control.
class CaptureDeviceControl {
 public:
  virtual ~CaptureDeviceControl() = default;

  // Mutes or unmutes the live sound around a tune.
  virtual void SetLiveMute(bool mute) = 0;
  // Routes input 0 tuner, 1 composite, 2 S-Video, 3 camera; false on failure.
  virtual bool RouteInput(int source) = 0;
  // Stops the preview graph, rebuilds and runs it (cards whose preview size
  // follows the video standard); false when stopping or rebuilding fails.
  virtual bool RestartPreview() = 0;
  // Tells the vendor control object of the Empia 2800 family the standard
  // class: 1 NTSC-M, 2 NTSC-J, 3 any other.
  virtual void SetVendorStandardClass(int standardClass) = 0;
};

}  // namespace orvel
