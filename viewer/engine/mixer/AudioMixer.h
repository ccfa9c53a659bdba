#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvel {

// Component types of a mixer destination, numbered as the system mixer
// line types the sound settings were written with.
enum MixerComponentType { kMixerSpeakers = 4, kMixerWaveIn = 7 };

// One destination of a mixer (the speakers, or the recording input) and
// the source lines ("connections") mixed into it.
struct MixerDestination {
  int componentType = 0;
  QString name;
  QStringList connections;
};

// The system sound mixer as the sound adjustment sees it: mixers, each with
// destinations, each with connections; volumes 0..65535 per channel and a
// mute switch, on a destination itself (connection -1) or on one of its
// connections.
class AudioMixer {
 public:
  virtual ~AudioMixer() = default;

  virtual int MixerCount() const = 0;
  virtual QString ProductName(int mixer) const = 0;
  virtual std::vector<MixerDestination> Destinations(int mixer) const = 0;

  // Left channel volume; nothing when the line has no volume control.
  virtual std::optional<int> Volume(int mixer, int destination, int connection) const = 0;
  virtual bool SetVolume(int mixer, int destination, int connection, int left, int right) = 0;
  virtual std::optional<bool> Muted(int mixer, int destination, int connection) const = 0;
  virtual bool SetMuted(int mixer, int destination, int connection, bool muted) = 0;

  // A control changed, by us or by another program.
  std::function<void()> OnControlChange;

 protected:
  void ControlChanged() {
    if (OnControlChange) OnControlChange();
  }
};

}  // namespace orvel
