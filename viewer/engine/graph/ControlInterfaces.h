#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "viewer/engine/graph/MediaType.h"

namespace orvel {

// The analog TV control interfaces a device filter may expose, found through
// MediaGraph::FindInterface. Values follow the published analog TV model:
// tuner modes TV 1 / FM 2, tuning flags exact 1 / coarse 3, analog video
// standard bits, TV sound mode bits, physical connector types.

enum class InterfaceKind {
  StreamFormat,        // format of a stream pin
  TVTuner,             // mode, country, available modes
  TVAudio,             // sound modes
  TunerPropertySet,    // frequency, status, mode capabilities, standard
  AnalogVideoDecoder,  // standards, horizontal lock
  Crossbar,            // pins, routes
  PictureControls,     // brightness, contrast, ...
  AudioInputMixer,     // enable switch and level of an input line
  // Filters of cards with a hardware MPEG encoder (EncoderInterfaces.h).
  MuxSettings,           // output type of an MPEG multiplexer
  AudioEncoderSettings,  // bit rate, sample rate, channels
  FileSink,              // the file a writer writes
  DecoderSnapshot,       // a decoder's picture written to a file
};

class ControlInterface {
 public:
  virtual ~ControlInterface() = default;
};

class StreamFormatControl : public ControlInterface {
 public:
  virtual std::vector<MediaType> Capabilities() const = 0;
  virtual MediaType Format() const = 0;
  virtual bool SetFormat(const MediaType& type) = 0;
};

enum TunerMode { kTunerModeTV = 1, kTunerModeFM = 2 };
enum TuningFlags { kTuneExact = 1, kTuneCoarse = 3 };

struct TunerStatus {
  int currentFrequency = 0;
  int pllOffset = 0;        // 0 on the carrier; sign tells the side
  int signalStrength = 0;   // 0 none .. 100 full
  bool busy = false;
};

struct TunerModeCaps {
  int mode = kTunerModeTV;
  long standards = 0;
  int minFrequency = 0;
  int maxFrequency = 0;
};

class TunerPropertySet : public ControlInterface {
 public:
  virtual bool SetFrequency(int hz, int tuningFlags) = 0;
  virtual int Frequency() const = 0;
  virtual std::optional<TunerStatus> Status() const = 0;
  virtual std::optional<TunerModeCaps> ModeCapabilities(int mode) const = 0;
  virtual bool SetStandard(long standardBit) = 0;
  virtual long Standard() const = 0;
};

class TVTunerControl : public ControlInterface {
 public:
  virtual int Mode() const = 0;
  virtual bool SetMode(int mode) = 0;
  virtual int AvailableModes() const = 0;  // bit set of tuner modes
  virtual int Country() const = 0;
  virtual bool SetCountry(int countryCode) = 0;
};

// TV sound modes: mono 0x1, stereo 0x2, language A 0x10, B 0x20, C 0x40.
class TVAudioControl : public ControlInterface {
 public:
  virtual std::optional<int> AvailableModes() const = 0;
  virtual int Mode() const = 0;
  virtual bool SetMode(int modes) = 0;
};

class AnalogVideoDecoder : public ControlInterface {
 public:
  virtual long AvailableStandards() const = 0;
  virtual long Standard() const = 0;
  virtual bool SetStandard(long standardBit) = 0;
  virtual bool HorizontalLocked() const = 0;
};

// Published physical connector types.
enum PhysicalConnector {
  kVideoTuner = 1,
  kVideoComposite = 2,
  kVideoSVideo = 3,
  kVideoAux = 9,
  kVideoDecoder = 12,
  kAudioTuner = 4096,
  kAudioLine = 4097,
  kAudioAux = 4102,
  kAudioDecoder = 4105,
};

struct CrossbarPinInfo {
  int connectorType = 0;
  int relatedPin = -1;  // the audio pin of a video pin and the reverse
};

class CrossbarControl : public ControlInterface {
 public:
  virtual int InputCount() const = 0;
  virtual int OutputCount() const = 0;
  virtual std::optional<CrossbarPinInfo> PinInfo(PinDirection direction, int index) const = 0;
  virtual bool CanRoute(int output, int input) const = 0;
  virtual bool Route(int output, int input) = 0;
  virtual int RoutedTo(int output) const = 0;  // input index, -1 none
};

// Picture properties in the order of the published video amplifier.
enum class PictureProperty { Brightness, Contrast, Hue, Saturation, Sharpness };

struct PictureRange {
  int min = 0;
  int max = 0;
  int step = 1;
  int defaultValue = 0;
};

class PictureControls : public ControlInterface {
 public:
  virtual std::optional<PictureRange> Range(PictureProperty property) const = 0;
  virtual std::optional<int> Value(PictureProperty property) const = 0;
  virtual bool SetValue(PictureProperty property, int value) = 0;
};

// The enable switch and mix level of one input line of an audio capture device.
class AudioInputMixer : public ControlInterface {
 public:
  virtual bool Enabled() const = 0;
  virtual bool SetEnabled(bool on) = 0;
  virtual double MixLevel() const = 0;
  virtual bool SetMixLevel(double level) = 0;
};

}  // namespace orvel
