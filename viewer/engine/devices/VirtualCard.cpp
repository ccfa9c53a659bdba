/*
 * Holds the virtual card's state and derives from it what the decoder receives and what the
 * capture filters draw. Each setter that changes state calls Changed(), which runs the subscribed
 * listeners synchronously; Signal() looks up the nearest station in the landscape, and Picture()
 * turns the routed input and that signal into a pattern, text and tone.
 */
#include "viewer/engine/devices/VirtualCard.h"

#include <cstdlib>

namespace orvel {

namespace {
// Ranges of the picture controls, in the units of the common 713x drivers.
constexpr PictureRange kRanges[] = {
    {0, 255, 1, 128},   // brightness
    {0, 127, 1, 64},    // contrast
    {-128, 127, 1, 0},  // hue
    {0, 127, 1, 64},    // saturation
    {0, 15, 1, 8},      // sharpness
};
}  // namespace

VirtualCard::VirtualCard(VirtualCardConfig config, BroadcastLandscape landscape)
    : config_(std::move(config)), landscape_(std::move(landscape)) {
  // Picture values start at the range defaults; kRanges is indexed by PictureProperty, so its
  // order follows that enum.
  for (std::size_t i = 0; i < picture_.size(); ++i) picture_[i] = kRanges[i].defaultValue;
}

bool VirtualCard::SetFrequency(int hz) {
  const bool fm = mode_ == kTunerModeFM;
  // The allowed band depends on the current mode, so a caller switching to FM sets the mode before
  // the frequency; an out-of-band value leaves the frequency unchanged and notifies no one.
  const int min = fm ? config_.fmMinFrequency : config_.tvMinFrequency;
  const int max = fm ? config_.fmMaxFrequency : config_.tvMaxFrequency;
  if (hz < min || hz > max) return false;
  frequency_ = hz;
  Changed();
  return true;
}

bool VirtualCard::SetTunerMode(int mode) {
  if (mode != kTunerModeTV && mode != kTunerModeFM) return false;
  // The mode must be offered and not refused; switching neither checks nor moves the current
  // frequency.
  if ((mode & config_.tunerModes) == 0 || (mode & config_.refusedTunerModes) != 0) return false;
  mode_ = mode;
  Changed();
  return true;
}

VirtualSignal VirtualCard::Signal() const {
  VirtualSignal signal;
  if (mode_ == kTunerModeFM) {
    signal.fm = landscape_.FMStationNear(frequency_);
    if (signal.fm) {
      // Strength falls linearly from the station's own strength on its frequency to 0 at kFMRange
      // away.
      const int distance = std::abs(signal.fm->frequency - frequency_);
      signal.locked = true;
      signal.strength = signal.fm->strength * (BroadcastLandscape::kFMRange - distance) /
                        BroadcastLandscape::kFMRange;
    }
    return signal;
  }
  signal.station = landscape_.TVStationNear(frequency_);
  if (signal.station) {
    // The PLL offset counts whole steps from the carrier and reaches 0 on it,
    // signed like the tuning error.
    const int delta = frequency_ - signal.station->frequency;
    // Integer division truncates toward zero, so any offset under one kPLLStep either side gives
    // 0.
    signal.pllOffset = delta / BroadcastLandscape::kPLLStep;
    signal.locked = true;
    // 100 on the carrier, falling to 50 at kLockRange away.
    signal.strength = 100 - 50 * std::abs(delta) / BroadcastLandscape::kLockRange;
  }
  return signal;
}

void VirtualCard::SetVideoInput(int connectorType) {
  videoInput_ = connectorType;
  Changed();
}

void VirtualCard::SetStandard(long standard) {
  standard_ = standard;
  Changed();
}

void VirtualCard::SetAudioMode(int modes) {
  audioMode_ = modes;
  Changed();
}

std::optional<PictureRange> VirtualCard::Range(PictureProperty property) const {
  const auto i = static_cast<std::size_t>(property);
  if (i >= picture_.size()) return std::nullopt;
  return kRanges[i];
}

int VirtualCard::PictureValue(PictureProperty property) const {
  return picture_[static_cast<std::size_t>(property)];
}

bool VirtualCard::SetPictureValue(PictureProperty property, int value) {
  const auto range = Range(property);
  if (!range || value < range->min || value > range->max) return false;
  picture_[static_cast<std::size_t>(property)] = value;
  Changed();
  return true;
}

VirtualPicture VirtualCard::Picture() const {
  VirtualPicture picture;
  // A non-tuner input shows a fixed pattern whatever the tuner receives.
  switch (videoInput_) {
    case kVideoComposite:
      picture = {QStringLiteral("smpte"), 0, QStringLiteral("Composite"), true, false, 1000};
      return picture;
    case kVideoSVideo:
      picture = {QStringLiteral("bar"), 0x202020, QStringLiteral("S-Video"), true, false, 800};
      return picture;
    case kVideoAux:
      picture = {QStringLiteral("pinwheel"), 0, QStringLiteral("Camera"), true, false, 600};
      return picture;
    default:
      break;
  }
  const VirtualSignal signal = Signal();
  if (mode_ == kTunerModeFM) {
    picture.noiseSound = signal.fm == nullptr;
    // The tone comes from the station frequency: 98500000 Hz gives 985 % 20 = 5, so 300 + 5 * 40 =
    // 500 Hz; without a station there is noise and a zero tone.
    picture.toneHz = signal.fm ? 300 + (signal.fm->frequency / 100000) % 20 * 40 : 0;
    return picture;  // no picture on the radio; the video shows snow
  }
  if (!signal.station) return picture;
  const TVStation& s = *signal.station;
  picture.pattern = s.pattern;
  picture.background = s.colour;
  picture.text = QStringLiteral("%1\n%2 MHz").arg(s.name).arg(s.frequency / 1e6, 0, 'f', 2);
  picture.clock = true;
  picture.noiseSound = false;
  // 175250000 Hz gives 175 % 40 = 15, so 220 + 15 * 20 = 520 Hz.
  picture.toneHz = 220 + (s.frequency / 1000000) % 40 * 20;
  return picture;
}

int VirtualCard::Subscribe(std::function<void()> onChanged) {
  listeners_[nextId_] = std::move(onChanged);
  // Ids start at 1 and are never reused; Unsubscribe of an unknown id does nothing.
  return nextId_++;
}

void VirtualCard::Unsubscribe(int id) { listeners_.erase(id); }

void VirtualCard::Changed() {
  const auto listeners = listeners_;  // a listener may unsubscribe
  for (const auto& [id, listener] : listeners) listener();
}

}  // namespace orvel
