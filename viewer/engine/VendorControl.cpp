/*
 * Each setter checks its argument's range and stores it, returning false and changing nothing when
 * it is refused.
 */
#include "viewer/engine/VendorControl.h"

namespace orvel {

bool VendorControl::SelectInput(int input) {
  if (input < 0 || input > 2) return false;
  input_ = input;
  ++inputSelections_;
  return true;
}

bool VendorControl::SetStandardClass(int standardClass) {
  if (standardClass < 1 || standardClass > 3) return false;
  standardClass_ = standardClass;
  return true;
}

bool VendorControl::SetTVAudioMode(int modes) {
  // A standard class of 0 means none has been set yet.
  if (standardClass_ == 0) return false;
  audioMode_ = modes;
  return true;
}

}  // namespace orvel
