/*
 * Keeps the shared gain clamped to 0..1 and calls every subscribed listener with it on each set,
 * even when the value is unchanged.
 */
#include "viewer/engine/graph/SoundLevel.h"

#include <algorithm>

namespace orvel {

void SoundLevel::SetGain(double gain) {
  gain_ = std::clamp(gain, 0.0, 1.0);
  const auto listeners = listeners_;  // a listener may unsubscribe
  for (const auto& [id, listener] : listeners) listener(gain_);
}

int SoundLevel::Subscribe(std::function<void(double)> onChanged) {
  listeners_[nextId_] = std::move(onChanged);
  // Ids start at 1 and are never reused.
  return nextId_++;
}

void SoundLevel::Unsubscribe(int id) { listeners_.erase(id); }

}  // namespace orvel
