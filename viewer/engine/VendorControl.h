#pragma once

namespace orvel {

// The device control object of Empia 2800 cards (family 3): input selection,
// TV sound mode and the standard class, which the driver needs before it
// accepts a sound mode. It keeps what it was told; a real card's variant
// passes the same calls to its driver.
class VendorControl {
 public:
  // 0 tuner, 1 composite, 2 S-Video.
  bool SelectInput(int input);
  // 1 NTSC-M, 2 NTSC-J, 3 every other standard.
  bool SetStandardClass(int standardClass);
  // Accepted only after a standard class.
  bool SetTVAudioMode(int modes);

  int Input() const { return input_; }
  int StandardClass() const { return standardClass_; }
  int TVAudioMode() const { return audioMode_; }
  int InputSelections() const { return inputSelections_; }

 private:
  int input_ = 0;
  int standardClass_ = 0;
  int audioMode_ = 0;
  int inputSelections_ = 0;
};

}  // namespace orvel
