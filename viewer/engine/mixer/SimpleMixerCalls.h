#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace orvel {

// One simple-mixer element of a sound card, with the controls it has.
struct SimpleMixerElement {
  QString name;
  bool playbackVolume = false;
  bool playbackSwitch = false;
  bool captureVolume = false;
  bool captureSwitch = false;
};

// The ALSA simple-mixer calls the ALSA mixer backend needs, per sound card,
// in ALSA's own units. The program uses libasound (LibasoundMixerCalls);
// tests give a fake. A switch that is on lets the sound through.
class SimpleMixerCalls {
 public:
  virtual ~SimpleMixerCalls() = default;

  virtual int CardCount() const = 0;
  virtual QString CardName(int card) const = 0;
  virtual std::vector<SimpleMixerElement> Elements(int card) const = 0;

  virtual std::optional<std::pair<long, long>> VolumeRange(int card, int element, bool capture) const = 0;
  // channel 0 left, 1 right (a mono element answers the same for both).
  virtual std::optional<long> Volume(int card, int element, bool capture, int channel) const = 0;
  virtual bool SetVolume(int card, int element, bool capture, int channel, long value) = 0;
  virtual std::optional<bool> Switch(int card, int element, bool capture) const = 0;
  virtual bool SetSwitch(int card, int element, bool capture, bool on) = 0;

  // Descriptors that become readable when a control changes, and the call
  // that takes the pending change events.
  virtual std::vector<int> PollDescriptors() const = 0;
  virtual void HandleEvents() = 0;
};

}  // namespace orvel
