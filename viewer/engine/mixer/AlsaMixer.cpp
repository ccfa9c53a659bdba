/*
 * Turns each sound card's simple mixer elements into at most two destinations, speakers and
 * recording, each with a main control and a list of connection elements, all held as element
 * indices. Volume and mute calls resolve a mixer, destination and connection to one card element
 * through Find, and map the card's volume range to a 0..kFull scale. The poll descriptors of the
 * calls object are watched; any activity handles the pending events and reports a control change.
 */
#include "viewer/engine/mixer/AlsaMixer.h"

#include <algorithm>

namespace orvel {

namespace {
// Index of the first element with this name that has a volume in the wanted direction, or -1.
int FirstNamed(const std::vector<SimpleMixerElement>& elements, const char* name, bool capture) {
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto& e = elements[i];
    if (e.name == QLatin1String(name) && (capture ? e.captureVolume : e.playbackVolume)) return int(i);
  }
  return -1;
}
}  // namespace

AlsaMixer::AlsaMixer(std::unique_ptr<SimpleMixerCalls> calls) : calls_(std::move(calls)) {
  for (int card = 0; card < calls_->CardCount(); ++card) {
    const auto elements = calls_->Elements(card);
    std::vector<Destination> list;

    Destination speakers;
    speakers.description = {kMixerSpeakers, QStringLiteral("Speakers"), {}};
    // The speakers' control is Master's playback volume, else the first element with any playback
    // volume; a card with neither gets no speakers destination.
    speakers.control = FirstNamed(elements, "Master", false);
    for (std::size_t i = 0; i < elements.size() && speakers.control < 0; ++i)
      if (elements[i].playbackVolume) speakers.control = int(i);
    if (speakers.control >= 0) {
      for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& e = elements[i];
        // Every other element with a playback volume or switch becomes a speakers connection.
        if (int(i) == speakers.control || !(e.playbackVolume || e.playbackSwitch)) continue;
        speakers.connections.push_back(int(i));
        speakers.description.connections << e.name;
      }
      list.push_back(speakers);
    }

    Destination recording;
    recording.description = {kMixerWaveIn, QStringLiteral("Recording"), {}};
    recording.capture = true;
    // The recording control is the Capture element, -1 if it has none; the destination is still
    // listed when any other element can capture.
    recording.control = FirstNamed(elements, "Capture", true);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const auto& e = elements[i];
      if (int(i) == recording.control || !(e.captureVolume || e.captureSwitch)) continue;
      recording.connections.push_back(int(i));
      recording.description.connections << e.name;
    }
    if (recording.control >= 0 || !recording.connections.empty()) list.push_back(recording);
    // Every card gets a list, even an empty one, so mixer indices match card numbers.
    destinations_.push_back(list);
  }
  for (int fd : calls_->PollDescriptors()) {
    auto notifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    // Any descriptor becoming readable handles the card events and reports a change.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { TakeChanges(); });
    notifiers_.push_back(std::move(notifier));
  }
}

void AlsaMixer::TakeChanges() {
  calls_->HandleEvents();
  ControlChanged();
}

int AlsaMixer::MixerCount() const { return static_cast<int>(destinations_.size()); }

QString AlsaMixer::ProductName(int mixer) const { return calls_->CardName(mixer); }

std::vector<MixerDestination> AlsaMixer::Destinations(int mixer) const {
  std::vector<MixerDestination> list;
  if (mixer < 0 || mixer >= MixerCount()) return list;
  for (const Destination& d : destinations_[std::size_t(mixer)]) list.push_back(d.description);
  return list;
}

std::optional<AlsaMixer::Line> AlsaMixer::Find(int mixer, int destination, int connection) const {
  if (mixer < 0 || mixer >= MixerCount()) return std::nullopt;
  const auto& list = destinations_[std::size_t(mixer)];
  if (destination < 0 || destination >= int(list.size())) return std::nullopt;
  const Destination& d = list[std::size_t(destination)];
  int element = -1;
  // A negative connection means the destination's own control, which for recording may be -1; a
  // connection past the list gives no line.
  if (connection < 0)
    element = d.control;
  else if (connection < int(d.connections.size()))
    element = d.connections[std::size_t(connection)];
  if (element < 0) return std::nullopt;
  return Line{mixer, element, d.capture};
}

int AlsaMixer::ToMixerScale(long value, long min, long max) {
  // An empty or inverted range maps to 0.
  if (max <= min) return 0;
  const long long v = std::clamp(value, min, max) - min;
  // Clamped, then rounded to nearest; e.g. value 0 in -10..10 gives kFull/2.
  return int((v * kFull + (max - min) / 2) / (max - min));
}

long AlsaMixer::FromMixerScale(int value, long min, long max) {
  const long long v = std::clamp(value, 0, kFull);
  // Rounded to nearest the same way, so 0 gives min and kFull gives max.
  return long(min + (v * (max - min) + kFull / 2) / kFull);
}

std::optional<int> AlsaMixer::Volume(int mixer, int destination, int connection) const {
  const auto line = Find(mixer, destination, connection);
  if (!line) return std::nullopt;
  const auto range = calls_->VolumeRange(line->card, line->element, line->capture);
  // Only channel 0 is read, so a stereo element reports its left volume.
  const auto value = calls_->Volume(line->card, line->element, line->capture, 0);
  if (!range || !value) return std::nullopt;
  return ToMixerScale(*value, range->first, range->second);
}

bool AlsaMixer::SetVolume(int mixer, int destination, int connection, int left, int right) {
  const auto line = Find(mixer, destination, connection);
  if (!line) return false;
  const auto range = calls_->VolumeRange(line->card, line->element, line->capture);
  if (!range) return false;
  // Both channels are set even when the left one fails; success needs both.
  const bool leftOk = calls_->SetVolume(line->card, line->element, line->capture, 0,
                                        FromMixerScale(left, range->first, range->second));
  const bool rightOk = calls_->SetVolume(line->card, line->element, line->capture, 1,
                                         FromMixerScale(right, range->first, range->second));
  return leftOk && rightOk;
}

std::optional<bool> AlsaMixer::Muted(int mixer, int destination, int connection) const {
  const auto line = Find(mixer, destination, connection);
  if (!line) return std::nullopt;
  const auto on = calls_->Switch(line->card, line->element, line->capture);
  if (!on) return std::nullopt;
  // Muted is the inverse of the element's switch; no value when the switch can't be read.
  return !*on;
}

bool AlsaMixer::SetMuted(int mixer, int destination, int connection, bool muted) {
  const auto line = Find(mixer, destination, connection);
  // An unknown line is false without touching the card.
  return line && calls_->SetSwitch(line->card, line->element, line->capture, !muted);
}

}  // namespace orvel
