/*
 * Opens one ALSA simple mixer per sound card at construction, keeps each card's active elements
 * with their controls, and serves volume, switch and poll calls by card and element index. Indices
 * are positions in cards_ and in each card's element list as found at load, not ALSA card numbers:
 * a card that fails to open is left out and later cards move down. Each Element points into its
 * card's mixer, so both live in one Card and go away together.
 */
#include "viewer/engine/mixer/LibasoundMixerCalls.h"

#include <alsa/asoundlib.h>
#include <poll.h>

namespace orvel {

namespace {
// Lets the handle close the mixer on every exit, including the continue statements that skip a
// card after snd_mixer_open succeeded.
struct MixerCloser {
  void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using MixerHandle = std::unique_ptr<snd_mixer_t, MixerCloser>;

// Channel 1 is front right and any other value front left, so channel 2 or -1 reads the left
// channel.
snd_mixer_selem_channel_id_t ChannelId(int channel) {
  return channel == 1 ? SND_MIXER_SCHN_FRONT_RIGHT : SND_MIXER_SCHN_FRONT_LEFT;
}
}  // namespace

struct LibasoundMixerCalls::Element {
  snd_mixer_elem_t* elem = nullptr;  // owned by the card's mixer
  SimpleMixerElement info;
};

struct LibasoundMixerCalls::Card {
  QString name;
  MixerHandle mixer;
  std::vector<Element> elements;
};

LibasoundMixerCalls::LibasoundMixerCalls() {
  int number = -1;
  // snd_card_next starts from -1 and sets number to -1 after the last card, which ends the loop;
  // an error ends it too.
  while (snd_card_next(&number) == 0 && number >= 0) {
    const QByteArray device = "hw:" + QByteArray::number(number);
    snd_mixer_t* raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0) continue;
    MixerHandle mixer(raw);
    // Attach, register and load must all succeed before elements can be read; any failure drops
    // the card.
    if (snd_mixer_attach(raw, device.constData()) < 0 || snd_mixer_selem_register(raw, nullptr, nullptr) < 0 ||
        snd_mixer_load(raw) < 0)
      continue;
    auto card = std::make_unique<Card>();
    char* name = nullptr;
    if (snd_card_get_name(number, &name) == 0 && name) {
      card->name = QString::fromUtf8(name);
      free(name);  // allocated by libasound with malloc
    }
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(raw); e; e = snd_mixer_elem_next(e)) {
      // Inactive elements are skipped, so element indices count only the elements active at load.
      if (!snd_mixer_selem_is_active(e)) continue;
      Element element;
      element.elem = e;
      element.info.name = QString::fromUtf8(snd_mixer_selem_get_name(e));
      element.info.playbackVolume = snd_mixer_selem_has_playback_volume(e);
      element.info.playbackSwitch = snd_mixer_selem_has_playback_switch(e);
      element.info.captureVolume = snd_mixer_selem_has_capture_volume(e);
      element.info.captureSwitch = snd_mixer_selem_has_capture_switch(e);
      card->elements.push_back(element);
    }
    // The handle is moved in only after the element list is filled; the elem pointers stay valid
    // as long as this mixer is open.
    card->mixer = std::move(mixer);
    cards_.push_back(std::move(card));
  }
}

LibasoundMixerCalls::~LibasoundMixerCalls() = default;

int LibasoundMixerCalls::CardCount() const { return static_cast<int>(cards_.size()); }

QString LibasoundMixerCalls::CardName(int card) const {
  return card >= 0 && card < CardCount() ? cards_[std::size_t(card)]->name : QString();
}

std::vector<SimpleMixerElement> LibasoundMixerCalls::Elements(int card) const {
  std::vector<SimpleMixerElement> list;
  if (card < 0 || card >= CardCount()) return list;
  for (const Element& e : cards_[std::size_t(card)]->elements) list.push_back(e.info);
  return list;
}

// Returns null for any out-of-range card or element. It can hand out a mutable Element from a
// const method because cards_ holds unique_ptrs, whose pointee is not const.
LibasoundMixerCalls::Element* LibasoundMixerCalls::Find(int card, int element) const {
  if (card < 0 || card >= CardCount()) return nullptr;
  auto& elements = cards_[std::size_t(card)]->elements;
  if (element < 0 || element >= int(elements.size())) return nullptr;
  return &elements[std::size_t(element)];
}

std::optional<std::pair<long, long>> LibasoundMixerCalls::VolumeRange(int card, int element, bool capture) const {
  Element* e = Find(card, element);
  if (!e) return std::nullopt;
  long min = 0, max = 0;
  const int rc = capture ? snd_mixer_selem_get_capture_volume_range(e->elem, &min, &max)
                         : snd_mixer_selem_get_playback_volume_range(e->elem, &min, &max);
  // A flat range (max <= min) counts as no volume, so callers that divide by max - min never get
  // zero.
  if (rc < 0 || max <= min) return std::nullopt;
  return std::make_pair(min, max);
}

std::optional<long> LibasoundMixerCalls::Volume(int card, int element, bool capture, int channel) const {
  Element* e = Find(card, element);
  if (!e) return std::nullopt;
  long value = 0;
  const int rc = capture ? snd_mixer_selem_get_capture_volume(e->elem, ChannelId(channel), &value)
                         : snd_mixer_selem_get_playback_volume(e->elem, ChannelId(channel), &value);
  if (rc < 0) return std::nullopt;
  return value;
}

bool LibasoundMixerCalls::SetVolume(int card, int element, bool capture, int channel, long value) {
  Element* e = Find(card, element);
  if (!e) return false;
  // For a mono element the left channel is the only control; writing channel 1 is skipped and
  // reported as success, so setting left then right keeps the left value.
  const bool mono = capture ? snd_mixer_selem_is_capture_mono(e->elem) : snd_mixer_selem_is_playback_mono(e->elem);
  if (mono && channel != 0) return true;  // one control for both channels
  const int rc = capture ? snd_mixer_selem_set_capture_volume(e->elem, ChannelId(channel), value)
                         : snd_mixer_selem_set_playback_volume(e->elem, ChannelId(channel), value);
  return rc >= 0;
}

std::optional<bool> LibasoundMixerCalls::Switch(int card, int element, bool capture) const {
  Element* e = Find(card, element);
  if (!e) return std::nullopt;
  int value = 0;
  // Only the left channel's switch is read, while SetSwitch sets every channel.
  const int rc = capture ? snd_mixer_selem_get_capture_switch(e->elem, SND_MIXER_SCHN_FRONT_LEFT, &value)
                         : snd_mixer_selem_get_playback_switch(e->elem, SND_MIXER_SCHN_FRONT_LEFT, &value);
  if (rc < 0) return std::nullopt;
  return value != 0;
}

bool LibasoundMixerCalls::SetSwitch(int card, int element, bool capture, bool on) {
  Element* e = Find(card, element);
  if (!e) return false;
  const int rc = capture ? snd_mixer_selem_set_capture_switch_all(e->elem, on ? 1 : 0)
                         : snd_mixer_selem_set_playback_switch_all(e->elem, on ? 1 : 0);
  return rc >= 0;
}

std::vector<int> LibasoundMixerCalls::PollDescriptors() const {
  std::vector<int> fds;
  for (const auto& card : cards_) {
    const int count = snd_mixer_poll_descriptors_count(card->mixer.get());
    // A card with no descriptors, or an error count, adds nothing; only the fd of each pollfd is
    // kept, and fewer than count may be filled.
    if (count <= 0) continue;
    std::vector<pollfd> polls(static_cast<std::size_t>(count));
    const int filled = snd_mixer_poll_descriptors(card->mixer.get(), polls.data(), unsigned(count));
    for (int i = 0; i < filled; ++i) fds.push_back(polls[std::size_t(i)].fd);
  }
  return fds;
}

void LibasoundMixerCalls::HandleEvents() {
  // Takes the pending events of every card's mixer, so the mixer updates its element values before
  // later reads.
  for (const auto& card : cards_) snd_mixer_handle_events(card->mixer.get());
}

}  // namespace orvel
