/*
 * Lists the virtual card's devices per category from its configuration, and builds a filter for a
 * listed index. Every device of the configured card shares the one VirtualCard made here, while
 * each extra grabber gets a card of its own.
 */
#include "viewer/engine/devices/VirtualCardProvider.h"

#include "viewer/engine/devices/VirtualCardFilters.h"
#include "viewer/engine/devices/VirtualEncoderCapture.h"

namespace orvel {

VirtualCardProvider::VirtualCardProvider(VirtualCardConfig config, BroadcastLandscape landscape)
    : card_(std::make_shared<VirtualCard>(std::move(config), std::move(landscape))) {}

QStringList VirtualCardProvider::List(DeviceCategory category) const {
  const VirtualCardConfig& c = card_->Config();
  switch (category) {
    case DeviceCategory::VideoCapture:
      return QStringList{c.videoName} + c.otherVideoDevices;
    case DeviceCategory::AudioCapture:
      return c.hasAudioDevice ? QStringList{c.audioName} : QStringList{};
    case DeviceCategory::TVTuner:
      return c.hasTuner ? QStringList{c.tunerName} : QStringList{};
    case DeviceCategory::TVAudio:
      return c.hasTVAudio ? QStringList{c.tvAudioName} : QStringList{};
    case DeviceCategory::Crossbar:
      if (!c.hasCrossbar) return {};
      return c.chainedCrossbars ? QStringList{c.crossbarName, c.inputCrossbarName} : QStringList{c.crossbarName};
    default:
      return {};
  }
}

std::shared_ptr<Filter> VirtualCardProvider::Create(DeviceCategory category, int index) {
  const QStringList names = List(category);
  // The index is checked against List, so creation follows the listed order. For chained
  // crossbars, index 0 is the decoder-side crossbar and index 1 the input board.
  if (index < 0 || index >= names.size()) return nullptr;
  const QString& name = names[index];
  switch (category) {
    case DeviceCategory::VideoCapture: {
      // Only the first video device is the card itself; with a hardware encoder it becomes the
      // MPEG encoder capture instead of the raw one.
      if (index == 0 && card_->Config().hardwareEncoder) return std::make_shared<VirtualEncoderCapture>(name, card_);
      if (index == 0) return std::make_shared<VirtualVideoCapture>(name, card_);
      // A plain grabber: its own chip, showing what its composite input gets.
      VirtualCardConfig plain;
      // The grabber's card keeps the default configuration apart from its name and the lack of
      // chip sound. It gets a default-built landscape rather than the shared card's.
      plain.videoName = name;
      plain.hasChipAudio = false;
      auto grabber = std::make_shared<VirtualCard>(plain, BroadcastLandscape{});
      grabber->SetVideoInput(kVideoComposite);
      return std::make_shared<VirtualVideoCapture>(name, grabber);
    }
    case DeviceCategory::AudioCapture:
      return std::make_shared<VirtualAudioCapture>(name, card_);
    case DeviceCategory::TVTuner:
      return std::make_shared<VirtualTuner>(name, card_);
    case DeviceCategory::TVAudio:
      return std::make_shared<VirtualTVAudio>(name, card_);
    case DeviceCategory::Crossbar:
      if (!card_->Config().chainedCrossbars) return std::make_shared<VirtualCrossbar>(name, card_);
      return std::make_shared<VirtualCrossbar>(
          name, card_, index == 0 ? VirtualCrossbar::Role::ChainToDecoder : VirtualCrossbar::Role::InputBoard);
    default:
      return nullptr;
  }
}

}  // namespace orvel
