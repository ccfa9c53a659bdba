/*
 * Builds the parts that the virtual card's video capture filters share. AddLivePicture adds a live
 * test picture to the filter's bin, passing through caption, clock and colour-balance overlays
 * before a converter and a scaler. AddChipSound adds a tone branch that ends in a tee and is
 * exposed as an "Audio" output pin. The decoder and picture-control queries are answered from the
 * shared card. AddLivePicture must run before ShowCardPicture, because ShowCardPicture sets
 * properties on the overlay and balance elements that AddLivePicture creates.
 */
#include "viewer/engine/devices/VirtualCardCapture.h"

#include "viewer/engine/devices/VirtualCardProbes.h"

namespace orvel {

VirtualCardCapture::VirtualCardCapture(const QString& friendlyName, std::shared_ptr<VirtualCard> card)
    : VideoCaptureFilter(friendlyName), card_(std::move(card)) {}

ElementPtr VirtualCardCapture::AddLivePicture() {
  source_ = MakeElement("videotestsrc");
  text_ = MakeElement("textoverlay");
  clock_ = MakeElement("clockoverlay");
  balance_ = MakeElement("videobalance");
  ElementPtr convert = MakeElement("videoconvert");
  ElementPtr scale = MakeElement("videoscale");
  for (const auto* e : {&source_, &text_, &clock_, &balance_, &convert, &scale}) AddToBin(*e);
  g_object_set(source_.get(), "is-live", TRUE, nullptr);
  // pattern_ drives the same source_ element, so pattern changes act on the picture that feeds
  // this chain.
  pattern_ = std::make_unique<LiveSourcePattern>(source_);
  // The caption stands at the top right: the viewer's own on-screen texts
  // are painted at the top left.
  g_object_set(text_.get(), "font-desc", "Sans Bold 20", "valignment", 2 /*top*/, "halignment", 2 /*right*/,
               "shaded-background", TRUE, nullptr);
  g_object_set(clock_.get(), "font-desc", "Sans Bold 16", "valignment", 1 /*bottom*/, "halignment", 2 /*right*/,
               "time-format", "%H:%M:%S", nullptr);
  // The chain order fixes the drawing order: the caption is drawn first, then the clock on top of
  // it, and the balance adjusts both overlays along with the picture.
  gst_element_link_many(source_.get(), text_.get(), clock_.get(), balance_.get(), convert.get(), scale.get(),
                        nullptr);
  return scale;
}

void VirtualCardCapture::ShowCardPicture(const VirtualPicture& picture) {
  // An empty caption silences the overlay rather than drawing an empty shaded box.
  g_object_set(text_.get(), "text", picture.text.toUtf8().constData(), "silent", picture.text.isEmpty(), nullptr);
  g_object_set(clock_.get(), "silent", !picture.clock, nullptr);
  // Picture controls map onto the balance element around their defaults.
  auto value = [this](PictureProperty p) { return double(card_->PictureValue(p)); };
  // Card values are turned into balance settings by plain scaling. A brightness of 128 gives 0 and
  // 0 gives -1. A contrast or saturation of 64 gives 1.0. A hue of 64 gives 0.5.
  g_object_set(balance_.get(), "brightness", (value(PictureProperty::Brightness) - 128.0) / 128.0, "contrast",
               value(PictureProperty::Contrast) / 64.0, "hue", value(PictureProperty::Hue) / 128.0, "saturation",
               value(PictureProperty::Saturation) / 64.0, nullptr);
}

VirtualCardCapture::ChipSound VirtualCardCapture::AddChipSound() {
  ChipSound sound{MakeElement("audiotestsrc"), MakeElement("volume")};
  ElementPtr caps = MakeElement("capsfilter");
  ElementPtr tee = MakeElement("tee");  // an unconnected pin drops its sound
  g_object_set(tee.get(), "allow-not-linked", TRUE, nullptr);
  for (const auto* e : {&sound.source, &sound.volume, &caps, &tee}) AddToBin(*e);
  g_object_set(sound.source.get(), "is-live", TRUE, nullptr);
  // The caps filter fixes the tone's raw format to ChipSoundType(), so the output pin always
  // carries that format whatever the source could produce.
  CapsPtr pcm = ChipSoundType().ToCaps();
  g_object_set(caps.get(), "caps", pcm.get(), nullptr);
  gst_element_link_many(sound.source.get(), sound.volume.get(), caps.get(), tee.get(), nullptr);
  // The sound-pause marks are placed after the format is fixed, on the caps filter's output.
  AddMarkProbe(caps, "src", MarkKind::SoundPauses);
  // Each call to AddChipSound requests one new tee pad, which becomes the single "Audio" pin.
  // PadPtr releases the local reference when it goes out of scope.
  PadPtr pad(gst_element_request_pad_simple(tee.get(), "src_%u"));
  AddStreamPin(QStringLiteral("Audio"), PinDirection::Output, PinCategory::Capture, MediaMajor::Audio, pad.get());
  return sound;
}

bool VirtualCardCapture::HorizontalLocked() const {
  // Only the tuner input reports the signal's lock. Every other input counts as locked.
  if (card_->VideoInput() != kVideoTuner) return true;
  return card_->Signal().locked;
}

std::optional<PictureRange> VirtualCardCapture::Range(PictureProperty property) const {
  return card_->Range(property);
}

std::optional<int> VirtualCardCapture::Value(PictureProperty property) const {
  // A property for which the card gives no range reads as absent, even though the card still holds
  // a value for it.
  if (!card_->Range(property)) return std::nullopt;
  return card_->PictureValue(property);
}

bool VirtualCardCapture::SetValue(PictureProperty property, int value) {
  return card_->SetPictureValue(property, value);
}

}  // namespace orvel
