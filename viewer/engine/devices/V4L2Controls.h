#pragma once

#include <memory>
#include <vector>

#include "viewer/engine/devices/TVAudioFilter.h"
#include "viewer/engine/devices/V4L2Card.h"
#include "viewer/engine/graph/Filter.h"

namespace orvel {

// The analog filters of a V4L2 card. They join the capture filter through the
// same media names as the virtual card's (tuner video -> crossbar tuner
// input, tuner audio -> TV audio -> crossbar audio tuner input, crossbar
// outputs -> the capture filter's analog inputs), since one card's filters
// are in a graph at a time.

// The TV tuner of the video node; in FM mode the radio node's tuner.
class V4L2Tuner : public Filter, public TunerPropertySet, public TVTunerControl {
 public:
  V4L2Tuner(const QString& friendlyName, std::shared_ptr<V4L2Card> card);

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;

  bool SetFrequency(int hz, int tuningFlags) override;
  int Frequency() const override { return frequency_; }
  std::optional<TunerStatus> Status() const override;
  std::optional<TunerModeCaps> ModeCapabilities(int mode) const override;
  bool SetStandard(long standardBit) override;
  long Standard() const override;

  int Mode() const override { return mode_; }
  bool SetMode(int mode) override;
  int AvailableModes() const override;
  int Country() const override { return country_; }
  bool SetCountry(int countryCode) override;

 private:
  // The node and tuner index serving the current mode; null when none.
  V4L2Device* Device() const;
  uint32_t TunerIndex() const;

  std::shared_ptr<V4L2Card> card_;
  int mode_ = kTunerModeTV;
  int country_ = 1;
  int frequency_ = 0;
};

// Sound modes of the TV tuner: received sub-channels and the audio mode.
class V4L2TVAudio : public TVAudioFilter {
 public:
  V4L2TVAudio(const QString& friendlyName, std::shared_ptr<V4L2Card> card);
  std::optional<int> AvailableModes() const override;
  int Mode() const override;
  bool SetMode(int modes) override;

 private:
  std::shared_ptr<V4L2Card> card_;
};

// The card's inputs as crossbar routes: one input pin per V4L2 input with its
// connector type, one per audio input (or, for a driver that switches sound
// with the video input, a tuner and a line pin standing for that), and the
// decoder's video and audio outputs.
class V4L2Crossbar : public Filter, public CrossbarControl {
 public:
  V4L2Crossbar(const QString& friendlyName, std::shared_ptr<V4L2Card> card);
  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;

  int InputCount() const override { return int(inputs_.size()); }
  int OutputCount() const override { return int(outputs_.size()); }
  std::optional<CrossbarPinInfo> PinInfo(PinDirection direction, int index) const override;
  bool CanRoute(int output, int input) const override;
  bool Route(int output, int input) override;
  int RoutedTo(int output) const override;

 private:
  struct Connector {
    int type = 0;
    int related = -1;
    int index = -1;  // the V4L2 input or audio input; -1 for a stand-in pin
  };
  static bool IsVideo(int type) { return type < kAudioTuner; }
  void AddConnector(PinDirection direction, Connector connector, const QString& name, const QString& medium);
  void ListInputs();
  bool SwitchVideoInput(V4L2Device& video, int index);

  std::shared_ptr<V4L2Card> card_;
  std::vector<Connector> inputs_;
  std::vector<Connector> outputs_;
  int audioRoute_ = -1;
};

}  // namespace orvel
