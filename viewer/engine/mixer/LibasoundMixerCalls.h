/*
 * Declares the libasound-backed calls: the constructor finds and loads every card once, and each
 * later call addresses a card and element by index into that loaded list, with out-of-range
 * indices answered by nothing or false.
 */
#pragma once

#include <memory>
#include <vector>

#include "viewer/engine/mixer/SimpleMixerCalls.h"

namespace orvel {

// The simple-mixer calls on libasound: one opened mixer per sound card
// ("hw:N"), its elements in ALSA's order.
class LibasoundMixerCalls : public SimpleMixerCalls {
 public:
  LibasoundMixerCalls();
  ~LibasoundMixerCalls() override;

  int CardCount() const override;
  QString CardName(int card) const override;
  std::vector<SimpleMixerElement> Elements(int card) const override;
  std::optional<std::pair<long, long>> VolumeRange(int card, int element, bool capture) const override;
  std::optional<long> Volume(int card, int element, bool capture, int channel) const override;
  bool SetVolume(int card, int element, bool capture, int channel, long value) override;
  std::optional<bool> Switch(int card, int element, bool capture) const override;
  bool SetSwitch(int card, int element, bool capture, bool on) override;
  std::vector<int> PollDescriptors() const override;
  void HandleEvents() override;

 private:
  struct Card;
  struct Element;
  Element* Find(int card, int element) const;
  // Filled only by the constructor; its order gives the card indices every call uses.
  std::vector<std::unique_ptr<Card>> cards_;
};

}  // namespace orvel
