/*
 * Wraps the system mixer for the viewer's sound. The constructor scans each mixer's destinations
 * once, chooses a playback mixer and a record mixer, finds their line sources, subscribes to the
 * mixer's change callback and reads the current levels. The setters write through these indices.
 * Changes made in the mixer come back through ControlChanged, which rereads the levels and reports
 * them on OnVolumeChanged. CheckSonipass is a separate call; once it sets UseSonipass, SetLineMute
 * drives the monitor program instead of the mixer.
 */
#include "viewer/engine/AudioAdjustInfo.h"

#include <algorithm>

namespace orvel {

namespace {
constexpr int kLevelMax = 65536;
}

TAudioAdjustInfo::TAudioAdjustInfo(AudioMixer& mixer, std::unique_ptr<LineInMonitor> monitor)
    : mixer_(mixer), monitor_(std::move(monitor)) {
  for (int i = 0; i < mixer_.MixerCount(); ++i) {
    TMixerInfo info;
    info.productName = mixer_.ProductName(i);
    const auto destinations = mixer_.Destinations(i);
    for (std::size_t d = 0; d < destinations.size(); ++d) {
      const int connections = int(destinations[d].connections.size());
      // Only the first speakers destination and the first wave-in destination of a mixer are kept.
      if (destinations[d].componentType == kMixerSpeakers && info.speakersDestination < 0) {
        info.speakersDestination = int(d);
        info.speakersConnections = connections;
      } else if (destinations[d].componentType == kMixerWaveIn && info.waveInDestination < 0) {
        info.waveInDestination = int(d);
        info.waveInConnections = connections;
      }
    }
    Mixers.push_back(info);
  }
  for (int i = 0; i < int(Mixers.size()); ++i) {
    const TMixerInfo& m = Mixers[std::size_t(i)];
    if (PlaybackMixer < 0 && m.speakersDestination >= 0) PlaybackMixer = i;
    // A record mixer needs more than one wave-in connection, and the first mixer that has them is
    // chosen.
    if (RecordMixer < 0 && m.waveInDestination >= 0 && m.waveInConnections > 1) RecordMixer = i;
    // The scan stops once one mixer serves both roles; otherwise each index keeps its first match.
    if (PlaybackMixer >= 0 && PlaybackMixer == RecordMixer) break;
  }
  // The playback mixer takes over recording whenever it has any wave-in destination, even over an
  // earlier pick. Example: mixer 0 has only wave-in with 3 connections, and mixer 1 has speakers
  // plus wave-in with 1. The loop sets RecordMixer 0 and PlaybackMixer 1, and this line changes
  // RecordMixer to 1.
  if (PlaybackMixer >= 0 && Mixers[std::size_t(PlaybackMixer)].waveInDestination >= 0) RecordMixer = PlaybackMixer;
  MixerAvailable = PlaybackMixer >= 0;
  // The callback is set even when no playback mixer exists. It captures this, which is why the
  // destructor clears it.
  mixer_.OnControlChange = [this] { ControlChanged(); };
  // Without a playback mixer, the source lists stay empty and the levels keep their -1 and false
  // defaults.
  if (!MixerAvailable) return;

  const TMixerInfo& playback = Mixers[std::size_t(PlaybackMixer)];
  PlaybackSources = mixer_.Destinations(PlaybackMixer)[std::size_t(playback.speakersDestination)].connections;
  PlaybackLineIndex = LineSourceIndex(PlaybackSources);
  if (RecordMixer >= 0) {
    const TMixerInfo& record = Mixers[std::size_t(RecordMixer)];
    RecordSources = mixer_.Destinations(RecordMixer)[std::size_t(record.waveInDestination)].connections;
    RecordLineIndex = LineSourceIndex(RecordSources);
  }
  ReadLevels();
}

TAudioAdjustInfo::~TAudioAdjustInfo() { mixer_.OnControlChange = nullptr; }

int TAudioAdjustInfo::LineSourceIndex(const QStringList& sources) {
  // The search runs from the end, so the last match wins. For example, {"Line In", "CD", "Aux
  // Line"} gives 2.
  for (int i = int(sources.size()) - 1; i >= 0; --i)
    if (sources[i].toLower().contains(QLatin1String("line"))) return i;
  return int(sources.size()) - 1;
}

int TAudioAdjustInfo::ClampLevel(int value) { return std::clamp(value, 0, kLevelMax); }

void TAudioAdjustInfo::ReadLevels() {
  if (!MixerAvailable) return;
  const int speakers = Mixers[std::size_t(PlaybackMixer)].speakersDestination;
  Volume = mixer_.Volume(PlaybackMixer, speakers, -1).value_or(-1);
  Muted = mixer_.Muted(PlaybackMixer, speakers, -1).value_or(false);
  // When no record line exists, RecordLevel is left as it was, not reset.
  if (RecordMixer >= 0 && RecordLineIndex >= 0)
    RecordLevel =
        mixer_.Volume(RecordMixer, Mixers[std::size_t(RecordMixer)].waveInDestination, RecordLineIndex).value_or(-1);
}

void TAudioAdjustInfo::ControlChanged() {
  ReadLevels();
  // Runs on every control change, including those caused by this class's own setters.
  if (OnVolumeChanged) OnVolumeChanged(*this, Volume, Muted);
}

void TAudioAdjustInfo::SetMute(bool on) {
  if (!MixerAvailable) return;
  // Muted changes only when the mixer accepts the write; LineMuted below works the same way.
  if (mixer_.SetMuted(PlaybackMixer, Mixers[std::size_t(PlaybackMixer)].speakersDestination, -1, on)) Muted = on;
}

void TAudioAdjustInfo::SetLineMute(bool on) {
  if (UseSonipass) {
    // The monitor program switches the line on when it is not muted.
    const bool lineOn = !on;
    // Only a change of state reaches the monitor, so repeated calls with the same value send
    // nothing.
    if (lineOn != sonipassState_) {
      sonipassState_ = lineOn;
      if (monitor_) monitor_->Switch(lineOn);
    }
    return;
  }
  if (!MixerAvailable || PlaybackLineIndex < 0) return;
  if (mixer_.SetMuted(PlaybackMixer, Mixers[std::size_t(PlaybackMixer)].speakersDestination, PlaybackLineIndex, on))
    LineMuted = on;
}

void TAudioAdjustInfo::SetVolume(int volume) {
  if (!MixerAvailable) return;
  const int v = ClampLevel(volume);
  const int speakers = Mixers[std::size_t(PlaybackMixer)].speakersDestination;
  mixer_.SetVolume(PlaybackMixer, speakers, -1, v, v);
  // Destination 0 also gets the level when speakers is another destination. Volume itself is
  // refreshed only through ControlChanged.
  if (speakers != 0) mixer_.SetVolume(PlaybackMixer, 0, -1, v, v);
}

void TAudioAdjustInfo::SetRecordLevel(int level) {
  // No MixerAvailable check is needed, because RecordLineIndex stays -1 unless a playback mixer
  // was found.
  if (RecordMixer < 0 || RecordLineIndex < 0) return;
  const int v = ClampLevel(level);
  mixer_.SetVolume(RecordMixer, Mixers[std::size_t(RecordMixer)].waveInDestination, RecordLineIndex, v, v);
}

void TAudioAdjustInfo::CheckSonipass() {
  for (int i = 0; i < int(Mixers.size()); ++i) {
    const TMixerInfo& m = Mixers[std::size_t(i)];
    const auto destinations = mixer_.Destinations(i);
    // A mixer matches on a name substring, three connections on its second destination and a
    // wave-in destination. One matching mixer is enough.
    const bool threeOnSecond = destinations.size() > 1 && destinations[1].connections.size() == 3;
    if (m.productName.contains(QLatin1String("C-Media Rear")) && threeOnSecond && m.waveInDestination >= 0)
      UseSonipass = true;
  }
  if (!UseSonipass) return;
  // The state follows what was sent, so that the next mute reaches the
  // program (a cleared state would swallow it).
  sonipassState_ = false;
  if (monitor_ && monitor_->Switch(true)) sonipassState_ = true;
}

QString TAudioAdjustInfo::RecordMixerName() const {
  // Any index outside the table, including -1, gives an empty name.
  if (RecordMixer < 0 || RecordMixer >= int(Mixers.size())) return {};
  return Mixers[std::size_t(RecordMixer)].productName;
}

int TAudioAdjustInfo::MixerIndexByName(const QString& name) const {
  // When two mixers share a name, the first exact match wins.
  for (int i = 0; i < int(Mixers.size()); ++i)
    if (Mixers[std::size_t(i)].productName == name) return i;
  return -1;
}

}  // namespace orvel
