#pragma once

#include <memory>

#include "viewer/engine/devices/LiveSourcePattern.h"
#include "viewer/engine/devices/VideoCaptureFilter.h"
#include "viewer/engine/devices/VirtualCard.h"

namespace orvel {

// What the video capture devices of the virtual card share: the card's
// decoder (its standards and horizontal lock), its picture controls, and the
// live picture its chip draws (a test source with the station's caption,
// a clock and the picture controls applied).
class VirtualCardCapture : public VideoCaptureFilter {
 public:
  VirtualCardCapture(const QString& friendlyName, std::shared_ptr<VirtualCard> card);

  // AnalogVideoDecoder
  long AvailableStandards() const override { return kVirtualDecoderStandards; }
  long Standard() const override { return card_->Standard(); }
  bool HorizontalLocked() const override;
  // PictureControls
  std::optional<PictureRange> Range(PictureProperty property) const override;
  std::optional<int> Value(PictureProperty property) const override;
  bool SetValue(PictureProperty property, int value) override;

 protected:
  // Adds the live picture to the bin: the test source, the caption, the
  // clock, the picture controls, a converter and a scaler. Returns the
  // scaler, for the caller to link on to the picture's format.
  ElementPtr AddLivePicture();
  // The card's caption, clock and picture controls, into the live picture.
  void ShowCardPicture(const VirtualPicture& picture);
  // Adds the chip's own sound on an output "Audio": a live tone source and
  // its volume, in ChipSoundType() and with the card's sound pauses.
  struct ChipSound {
    ElementPtr source, volume;
  };
  ChipSound AddChipSound();

  std::shared_ptr<VirtualCard> card_;
  ElementPtr source_;
  std::unique_ptr<LiveSourcePattern> pattern_;  // the source's pattern and colours

 private:
  ElementPtr text_, clock_, balance_;
};

}  // namespace orvel
