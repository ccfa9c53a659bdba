#pragma once

#include <QSocketNotifier>

#include <memory>
#include <vector>

#include "viewer/engine/mixer/AudioMixer.h"
#include "viewer/engine/mixer/SimpleMixerCalls.h"

namespace orvel {

// The system mixer on ALSA's simple mixer: one mixer per sound card. Its
// speakers destination is the "Master" element (else the first element with
// a playback volume) and mixes the other playback elements; its recording
// destination is the "Capture" element and mixes the other elements that
// can record. Volumes are scaled between ALSA's range and 0..65535. Control
// changes (ours or another program's) are noticed through the mixer's poll
// descriptors while the Qt event loop runs.
class AlsaMixer : public AudioMixer {
 public:
  static constexpr int kFull = 65535;
  explicit AlsaMixer(std::unique_ptr<SimpleMixerCalls> calls);

  int MixerCount() const override;
  QString ProductName(int mixer) const override;
  std::vector<MixerDestination> Destinations(int mixer) const override;
  std::optional<int> Volume(int mixer, int destination, int connection) const override;
  bool SetVolume(int mixer, int destination, int connection, int left, int right) override;
  std::optional<bool> Muted(int mixer, int destination, int connection) const override;
  bool SetMuted(int mixer, int destination, int connection, bool muted) override;

  // Takes pending change events now (the notifiers do so from the event loop).
  void TakeChanges();

  static int ToMixerScale(long value, long min, long max);
  static long FromMixerScale(int value, long min, long max);

 private:
  struct Destination {
    MixerDestination description;
    int control = -1;              // element of the destination itself, -1 none
    std::vector<int> connections;  // elements of its connections
    bool capture = false;
  };
  struct Line {
    int card = -1;
    int element = -1;
    bool capture = false;
  };
  std::optional<Line> Find(int mixer, int destination, int connection) const;

  std::unique_ptr<SimpleMixerCalls> calls_;
  std::vector<std::vector<Destination>> destinations_;  // per card
  std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
};

}  // namespace orvel
