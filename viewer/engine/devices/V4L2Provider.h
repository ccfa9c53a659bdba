#pragma once

#include <map>
#include <memory>
#include <vector>

#include "viewer/engine/devices/V4L2Card.h"
#include "viewer/engine/devices/V4L2Discovery.h"
#include "viewer/engine/graph/FilterCatalog.h"

namespace orvel {

// Lists and creates the devices of the V4L2 cards found at construction:
// per card its video capture, crossbar, TV tuner (for a TV tuner or a radio
// node) and TV audio (with a TV tuner), and its own ALSA sound; then every
// other ALSA capture device, for cards without sound of their own. Each
// name starts with the card's name, so that the engine's card
// identification and its choice of companion devices work on it.
class V4L2Provider : public DeviceProvider {
 public:
  struct Options {
    QString sysRoot = QStringLiteral("/");
    int soundLatencyMs = 40;  // the ALSA capture buffer
    V4L2WarningSink warn;
  };

  V4L2Provider(std::shared_ptr<V4L2Io> io, Options options);

  QStringList List(DeviceCategory category) const override;
  std::shared_ptr<Filter> Create(DeviceCategory category, int index) override;

  const std::vector<V4L2CardInfo>& Cards() const { return cards_; }
  // The card whose video capture has this friendly name; null when none.
  const V4L2CardInfo* CardOfVideoDevice(const QString& friendlyName) const;

  // Friendly names of a card's devices.
  static QString CardPrefix(const V4L2CardInfo& card);
  static QString VideoName(const V4L2CardInfo& card);
  static QString TunerName(const V4L2CardInfo& card);
  static QString TVAudioName(const V4L2CardInfo& card);
  static QString CrossbarName(const V4L2CardInfo& card);
  static QString SoundName(const V4L2CardInfo& card);

 private:
  struct Entry {
    QString name;
    int card = -1;           // index into cards_; -1 for a plain sound input
    QString soundDevice;     // ALSA device of an audio capture entry
  };
  std::vector<Entry> Entries(DeviceCategory category) const;
  std::shared_ptr<V4L2Card> CardAt(int index);

  std::shared_ptr<V4L2Io> io_;
  Options options_;
  std::vector<V4L2CardInfo> cards_;
  std::vector<SoundCaptureInfo> sounds_;
  // Created on first use and kept, so that every filter of a card shares
  // one set of open nodes (and the radio switch) for the program's life.
  std::map<int, std::shared_ptr<V4L2Card>> open_;
};

}  // namespace orvel
