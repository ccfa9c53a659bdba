/*
 * Builds device entries from the cards and sound devices found once at construction, and creates
 * filters for them. List and Create both derive from Entries, so an index from List selects the
 * same entry in Create. Filters backed by a card share one V4L2Card per card through the open_
 * cache, while sound capture filters get only the ALSA device and the latency.
 */
#include "viewer/engine/devices/V4L2Provider.h"

#include "viewer/engine/devices/V4L2Capture.h"
#include "viewer/engine/devices/V4L2Controls.h"

namespace orvel {

V4L2Provider::V4L2Provider(std::shared_ptr<V4L2Io> io, Options options)
    : io_(std::move(io)), options_(std::move(options)) {
  // Discovery runs only here; cards_ and sounds_ do not change afterwards, which keeps entry
  // indices stable between List and Create.
  V4L2Discovery discovery(io_, options_.sysRoot, options_.warn);
  cards_ = discovery.Cards();
  sounds_ = discovery.SoundCaptures();
}

// "<card> [<driver>]": the driver name lets the card identification find
// the family (saa7134, bttv, cx88, em28xx), the card name tells cards apart.
QString V4L2Provider::CardPrefix(const V4L2CardInfo& card) {
  return card.driver.isEmpty() ? card.name : QStringLiteral("%1 [%2]").arg(card.name, card.driver);
}
QString V4L2Provider::VideoName(const V4L2CardInfo& card) { return CardPrefix(card) + QStringLiteral(" Video Capture"); }
QString V4L2Provider::TunerName(const V4L2CardInfo& card) { return CardPrefix(card) + QStringLiteral(" TV Tuner"); }
QString V4L2Provider::TVAudioName(const V4L2CardInfo& card) { return CardPrefix(card) + QStringLiteral(" TV Audio"); }
QString V4L2Provider::CrossbarName(const V4L2CardInfo& card) { return CardPrefix(card) + QStringLiteral(" Crossbar"); }
QString V4L2Provider::SoundName(const V4L2CardInfo& card) { return CardPrefix(card) + QStringLiteral(" Audio Capture"); }

std::vector<V4L2Provider::Entry> V4L2Provider::Entries(DeviceCategory category) const {
  std::vector<Entry> entries;
  // Entries follow card order, so a card's position in a category list is its rank among the cards
  // that qualify, not its index in cards_.
  for (int i = 0; i < int(cards_.size()); ++i) {
    const V4L2CardInfo& card = cards_[std::size_t(i)];
    const bool video = !card.videoNode.isEmpty();
    switch (category) {
      case DeviceCategory::VideoCapture:
        if (video) entries.push_back({VideoName(card), i, {}});
        break;
      case DeviceCategory::Crossbar:
        if (video) entries.push_back({CrossbarName(card), i, {}});
        break;
      case DeviceCategory::TVTuner:
        if (card.hasTuner || !card.radioNode.isEmpty()) entries.push_back({TunerName(card), i, {}});
        break;
      case DeviceCategory::TVAudio:
        if (card.hasTuner) entries.push_back({TVAudioName(card), i, {}});
        break;
      case DeviceCategory::AudioCapture:
        if (!card.soundDevice.isEmpty()) entries.push_back({SoundName(card), i, card.soundDevice});
        break;
      default:
        break;
    }
  }
  // After the cards' own sound devices come the ALSA captures that no card claimed, with no card
  // index.
  if (category == DeviceCategory::AudioCapture)
    for (const SoundCaptureInfo& sound : sounds_) {
      const bool paired = std::any_of(cards_.begin(), cards_.end(),
                                      [&](const V4L2CardInfo& c) { return c.soundDevice == sound.device; });
      // Named like "Loopback (hw:1,0)".
      if (!paired) entries.push_back({QStringLiteral("%1 (%2)").arg(sound.name, sound.device), -1, sound.device});
    }
  return entries;
}

QStringList V4L2Provider::List(DeviceCategory category) const {
  QStringList names;
  for (const Entry& e : Entries(category)) names << e.name;
  return names;
}

std::shared_ptr<V4L2Card> V4L2Provider::CardAt(int index) {
  // The first filter of a card opens it and later ones reuse it. The index comes from a non-audio
  // entry, whose card is never -1.
  auto found = open_.find(index);
  if (found == open_.end())
    found = open_.emplace(index, std::make_shared<V4L2Card>(cards_[std::size_t(index)], io_, options_.warn)).first;
  return found->second;
}

std::shared_ptr<Filter> V4L2Provider::Create(DeviceCategory category, int index) {
  const std::vector<Entry> entries = Entries(category);
  if (index < 0 || index >= int(entries.size())) return nullptr;
  const Entry& e = entries[std::size_t(index)];
  // Sound capture needs no V4L2Card, so entries with card -1 return here before CardAt is reached.
  if (category == DeviceCategory::AudioCapture)
    return std::make_shared<V4L2AudioCapture>(e.name, e.soundDevice, options_.soundLatencyMs);
  std::shared_ptr<V4L2Card> card = CardAt(e.card);
  switch (category) {
    case DeviceCategory::VideoCapture: return std::make_shared<V4L2VideoCapture>(e.name, card);
    case DeviceCategory::Crossbar: return std::make_shared<V4L2Crossbar>(e.name, card);
    case DeviceCategory::TVTuner: return std::make_shared<V4L2Tuner>(e.name, card);
    case DeviceCategory::TVAudio: return std::make_shared<V4L2TVAudio>(e.name, card);
    default: return nullptr;
  }
}

const V4L2CardInfo* V4L2Provider::CardOfVideoDevice(const QString& friendlyName) const {
  for (const V4L2CardInfo& card : cards_)
    if (!card.videoNode.isEmpty() && VideoName(card) == friendlyName) return &card;
  return nullptr;
}

}  // namespace orvel
