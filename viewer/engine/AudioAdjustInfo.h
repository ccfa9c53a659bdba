#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "viewer/engine/mixer/AudioMixer.h"
#include "viewer/engine/mixer/LineInMonitor.h"

namespace orvel {

// What the sound adjustment knows of one system mixer.
struct TMixerInfo {
  int speakersDestination = -1;
  int waveInDestination = -1;
  int speakersConnections = 0;
  int waveInConnections = 0;
  QString productName;
};

// The viewer's sound: master volume and mute of the speakers, mute of the
// line input that carries the TV card's sound, and the recording level of
// that line, through the system mixer. One sound card model switches its
// line input with the maker's line-in monitor program instead.
class TAudioAdjustInfo {
 public:
  // Builds the mixer table and chooses the mixers. monitor may be null (no
  // such program is ever started then).
  TAudioAdjustInfo(AudioMixer& mixer, std::unique_ptr<LineInMonitor> monitor = nullptr);
  ~TAudioAdjustInfo();
  TAudioAdjustInfo(const TAudioAdjustInfo&) = delete;
  TAudioAdjustInfo& operator=(const TAudioAdjustInfo&) = delete;

  void SetMute(bool on);
  void SetLineMute(bool on);
  void SetVolume(int volume);
  void SetRecordLevel(int level);
  void CheckSonipass();
  QString RecordMixerName() const;
  int MixerIndexByName(const QString& name) const;

  bool MixerAvailable = false;
  int Volume = -1;
  int RecordLevel = -1;
  bool Muted = false;
  bool LineMuted = false;
  int PlaybackLineIndex = -1;
  int RecordLineIndex = -1;
  bool UseSonipass = false;
  int PlaybackMixer = -1;
  int RecordMixer = -1;
  std::vector<TMixerInfo> Mixers;
  QStringList PlaybackSources;
  QStringList RecordSources;

  // Volume or mute changed in the mixer (by us or another program).
  std::function<void(TAudioAdjustInfo& owner, int volume, bool muted)> OnVolumeChanged;

  static int ClampLevel(int value);
  // The last source whose lower-case name contains "line"; the last source
  // when none does; -1 for no sources.
  static int LineSourceIndex(const QStringList& sources);

 private:
  void ReadLevels();
  void ControlChanged();

  AudioMixer& mixer_;
  std::unique_ptr<LineInMonitor> monitor_;
  bool sonipassState_ = false;
};

}  // namespace orvel
