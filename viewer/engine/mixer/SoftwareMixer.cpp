/*
 * Keeps four controls, speakers and recording each with their Line, in memory and turns the two
 * speakers controls into the gain of the shared SoundLevel. Levels are read from the INI file at
 * construction and written back after each volume change; mute changes only memory. Each setter
 * clamps, applies the gain and then calls ControlChanged. The recording controls are stored and
 * saved but never reach the gain.
 */
#include "viewer/engine/mixer/SoftwareMixer.h"

#include <QSettings>

#include <algorithm>
#include <array>
#include <utility>

namespace orvel {

SoftwareMixer::SoftwareMixer(std::shared_ptr<SoundLevel> liveLevel, QString levelsFile)
    : liveLevel_(std::move(liveLevel)), levelsFile_(std::move(levelsFile)) {
  LoadLevels();
  // Apply runs after loading so the live sound starts at the loaded levels.
  Apply();
}

namespace {
// The keys of the levels file, one pair per control.
constexpr std::array<const char*, 4> kControlKeys = {"Speakers", "SpeakersLine", "Recording", "RecordingLine"};
}  // namespace

void SoftwareMixer::LoadLevels() {
  if (levelsFile_.isEmpty()) return;
  QSettings file(levelsFile_, QSettings::IniFormat);
  // This order must match kControlKeys, which names the INI group of each control.
  const std::array<Control*, 4> controls = {&speakers_, &speakersLine_, &recording_, &recordingLine_};
  for (size_t i = 0; i < controls.size(); ++i) {
    const QString key = QString::fromLatin1(kControlKeys[i]);
    // A missing key gives full volume and out-of-range values are clamped: a stored 70000 becomes
    // 65535, -5 becomes 0.
    controls[i]->left = std::clamp(file.value(key + QStringLiteral("/Left"), kFull).toInt(), 0, kFull);
    controls[i]->right = std::clamp(file.value(key + QStringLiteral("/Right"), kFull).toInt(), 0, kFull);
  }
}

void SoftwareMixer::SaveLevels() const {
  if (levelsFile_.isEmpty()) return;
  QSettings file(levelsFile_, QSettings::IniFormat);
  const std::array<const Control*, 4> controls = {&speakers_, &speakersLine_, &recording_, &recordingLine_};
  for (size_t i = 0; i < controls.size(); ++i) {
    const QString key = QString::fromLatin1(kControlKeys[i]);
    file.setValue(key + QStringLiteral("/Left"), controls[i]->left);
    file.setValue(key + QStringLiteral("/Right"), controls[i]->right);
  }
  file.sync();
}

QString SoftwareMixer::ProductName(int mixer) const {
  return mixer == 0 ? QStringLiteral("Software Mixer") : QString();
}

std::vector<MixerDestination> SoftwareMixer::Destinations(int mixer) const {
  if (mixer != 0) return {};
  return {{kMixerSpeakers, QStringLiteral("Speakers"), {QStringLiteral("Line")}},
          {kMixerWaveIn, QStringLiteral("Recording"), {QStringLiteral("Line")}}};
}

const SoftwareMixer::Control* SoftwareMixer::Find(int mixer, int destination, int connection) const {
  // Connection -1 is the destination itself and 0 its Line; destination 0 is speakers and 1
  // recording; anything else finds nothing.
  if (mixer != 0 || connection < -1 || connection > 0) return nullptr;
  if (destination == 0) return connection < 0 ? &speakers_ : &speakersLine_;
  if (destination == 1) return connection < 0 ? &recording_ : &recordingLine_;
  return nullptr;
}

SoftwareMixer::Control* SoftwareMixer::Find(int mixer, int destination, int connection) {
  // Reuses the const lookup; casting the const away is allowed because this overload is reached
  // only through a non-const object.
  return const_cast<Control*>(std::as_const(*this).Find(mixer, destination, connection));
}

std::optional<int> SoftwareMixer::Volume(int mixer, int destination, int connection) const {
  const Control* c = Find(mixer, destination, connection);
  if (!c) return std::nullopt;
  return c->left;
}

bool SoftwareMixer::SetVolume(int mixer, int destination, int connection, int left, int right) {
  Control* c = Find(mixer, destination, connection);
  if (!c) return false;
  c->left = std::clamp(left, 0, kFull);
  c->right = std::clamp(right, 0, kFull);
  Apply();
  // Only volumes are saved; SetMuted changes memory and the gain but writes nothing.
  SaveLevels();
  ControlChanged();
  return true;
}

std::optional<bool> SoftwareMixer::Muted(int mixer, int destination, int connection) const {
  const Control* c = Find(mixer, destination, connection);
  if (!c) return std::nullopt;
  return c->muted;
}

bool SoftwareMixer::SetMuted(int mixer, int destination, int connection, bool muted) {
  Control* c = Find(mixer, destination, connection);
  if (!c) return false;
  c->muted = muted;
  Apply();
  ControlChanged();
  return true;
}

void SoftwareMixer::Apply() {
  if (!liveLevel_) return;
  // Muting either the speakers or their Line silences the live sound.
  if (speakers_.muted || speakersLine_.muted) {
    liveLevel_->SetGain(0);
    return;
  }
  // The louder channel decides; the live sound has one gain.
  const double master = std::max(speakers_.left, speakers_.right) / double(kFull);
  const double line = std::max(speakersLine_.left, speakersLine_.right) / double(kFull);
  liveLevel_->SetGain(master * line);
}

}  // namespace orvel
