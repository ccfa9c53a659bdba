/*
 * Holds the viewer's settings and state. The constructor fills the known vendor and chip lists and
 * applies the defaults. IdentifyCard passes the card family on to the vendor-control callback and
 * the channel list, and RecordingRequestFor picks the folder and codec for a recording.
 */
#include "viewer/core/MainInfo.h"

#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/RendererCapability.h"
#include "viewer/engine/card/CardIdentity.h"

#include <utility>

namespace orvel::viewer {

TMainInfo::TMainInfo(QString defaultFolder, TChannelInfo* channels)
    : defaultFolder_(std::move(defaultFolder)), channels_(channels) {
  CardVendors = KnownCardVendors();
  CardModels = KnownChipModels();
  Reset();
}

void TMainInfo::Reset() {
  ResumeFM = false;
  CardFamily = CardFamilyCode::Other;
  NoOverlay = false;
  PictureInPicture = false;
  ReservedFlag = false;
  AlwaysOnTop = false;
  PlayGivenFile = false;
  SleepMinutes = 30;
  MPEG4Codec = 2;
  VideoFolder = defaultFolder_;
  AudioFolder = defaultFolder_;
  ReservedName = QStringLiteral("capture");
  GivenFile.clear();
  // Each picture control is set to -1. Reset leaves Title, State, the card vendor and model, and
  // the availability flags as they are.
  Brightness = Contrast = Hue = Saturation = Sharpness = -1;
}

void TMainInfo::IdentifyCard(const QString& deviceName) {
  const CardIdentity card = orvel::IdentifyCard(deviceName);
  CardVendor = card.vendor;
  CardModel = card.chipModel;
  CardFamily = card.family;

  if (OnVendorControl) {
    // On every identification the release call comes before the create call, even when the family
    // is unchanged.
    OnVendorControl(false);
    if (HasVendorControl(CardFamily)) OnVendorControl(true);
  }
  IsWisCard = HasHardwareEncoder(CardFamily);
  if (channels_) {
    channels_->CardFamily = CardFamily;
    channels_->VerifyCount = VerifyCountFor(CardFamily);
  }
}

void TMainInfo::TestVMR9(const RendererCapability& renderer) {
  VMR9Available = renderer.MixingRendererAvailable();
}

RecordingRequest RecordingRequestFor(const TMainInfo& main, RecordingRequest settings, bool fmMode) {
  settings.Folder = fmMode ? main.AudioFolder : main.VideoFolder;
  settings.Mpeg4Codec = main.MPEG4Codec;
  return settings;
}

}  // namespace orvel::viewer
