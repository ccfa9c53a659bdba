#pragma once

#include "viewer/core/UIInfo.h"

#include <optional>

namespace orvel::viewer {

// A key of the key table with the modifiers its action reads.
struct KeyStroke {
  int key = 0;  // virtual key number
  KeyModifiers modifiers;
  bool operator==(const KeyStroke& o) const {
    return key == o.key && modifiers.shift == o.modifiers.shift && modifiers.ctrl == o.modifiers.ctrl &&
           modifiers.alt == o.modifiers.alt;
  }
};

// Which key-table stroke a key release runs. The table acts once per
// keystroke, at its release, so that a held key's auto-repeat does not
// start and stop a recording or flip between TV and FM over and over. A
// combination such as Ctrl+F acts with the modifiers held while its key was
// down, on the release of whichever of its keys comes up first: people let
// go of Ctrl and F in either order.
class KeyChord {
 public:
  // A key other than a modifier went down (auto-repeats are not passed).
  void Pressed(int virtualKey, KeyModifiers held);
  // A key other than a modifier came up: its stroke, or nothing when its
  // combination already acted at a modifier's release. A release whose
  // press was not seen takes the modifiers held now.
  std::optional<KeyStroke> KeyReleased(int virtualKey, KeyModifiers held);
  // Shift, Ctrl or Alt came up: the combination still held down acts now.
  std::optional<KeyStroke> ModifierReleased();
  // Keys went elsewhere (the mosaic has its own): nothing is pending.
  void Forget() { pending_.reset(); }

 private:
  struct Pending {
    KeyStroke stroke;
    bool acted = false;
  };
  std::optional<Pending> pending_;
};

}  // namespace orvel::viewer
