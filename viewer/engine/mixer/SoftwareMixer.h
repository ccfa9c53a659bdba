#pragma once

#include <QString>

#include <memory>

#include "viewer/engine/graph/SoundLevel.h"
#include "viewer/engine/mixer/AudioMixer.h"

namespace orvel {

// The mixer of a machine without a sound card mixer (and of the virtual
// card): one mixer whose speakers destination mixes one "Line" connection
// (the TV sound) and whose recording destination has that line too. The
// speakers' volume and mute and the line's volume and mute set the gain of
// the live sound, which the graph's sound renderers apply with a GStreamer
// volume element. Like a sound card's mixer, whose levels the system keeps,
// it keeps its volumes in a small file when given one (mute is not kept: the
// viewer always leaves the sound on).
class SoftwareMixer : public AudioMixer {
 public:
  static constexpr int kFull = 65535;
  explicit SoftwareMixer(std::shared_ptr<SoundLevel> liveLevel, QString levelsFile = {});

  int MixerCount() const override { return 1; }
  QString ProductName(int mixer) const override;
  std::vector<MixerDestination> Destinations(int mixer) const override;
  std::optional<int> Volume(int mixer, int destination, int connection) const override;
  bool SetVolume(int mixer, int destination, int connection, int left, int right) override;
  std::optional<bool> Muted(int mixer, int destination, int connection) const override;
  bool SetMuted(int mixer, int destination, int connection, bool muted) override;

 private:
  struct Control {
    int left = kFull;
    int right = kFull;
    bool muted = false;
  };
  Control* Find(int mixer, int destination, int connection);
  const Control* Find(int mixer, int destination, int connection) const;
  void Apply();
  void LoadLevels();
  void SaveLevels() const;

  std::shared_ptr<SoundLevel> liveLevel_;
  QString levelsFile_;
  Control speakers_, speakersLine_, recording_, recordingLine_;
};

}  // namespace orvel
