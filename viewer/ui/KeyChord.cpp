/*
 * Tracks at most one pending non-modifier key press so that its stroke is reported once: at the
 * key's own release, or earlier at a modifier's release if the press held a modifier. A later key
 * press replaces the pending one.
 */
#include "viewer/ui/KeyChord.h"

namespace orvel::viewer {

namespace {

bool HoldsModifier(KeyModifiers m) { return m.shift || m.ctrl || m.alt; }

KeyModifiers CombinedModifiers(KeyModifiers a, KeyModifiers b) {
  return {a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt};
}

}  // namespace

void KeyChord::Pressed(int virtualKey, KeyModifiers held) {
  if (virtualKey == 0) return;
  pending_ = Pending{{virtualKey, held}, false};
}

std::optional<KeyStroke> KeyChord::KeyReleased(int virtualKey, KeyModifiers held) {
  if (!pending_ || pending_->stroke.key != virtualKey) return KeyStroke{virtualKey, held};
  const Pending pending = *pending_;
  pending_.reset();
  // The combination already acted when a modifier came up, so this key release gives nothing.
  if (pending.acted) return std::nullopt;
  return KeyStroke{virtualKey, CombinedModifiers(pending.stroke.modifiers, held)};
}

std::optional<KeyStroke> KeyChord::ModifierReleased() {
  if (!pending_ || pending_->acted || !HoldsModifier(pending_->stroke.modifiers)) return std::nullopt;
  pending_->acted = true;
  return pending_->stroke;
}

}  // namespace orvel::viewer
