#pragma once

#include <memory>

#include "viewer/engine/devices/VirtualCard.h"
#include "viewer/engine/graph/FilterCatalog.h"

namespace orvel {

// Lists and creates the virtual card's devices: video capture, audio capture,
// TV tuner, TV audio and crossbar, under the configured friendly names, plus
// any further plain grabbers the configuration names. All devices of the
// card share one VirtualCard, as the devices of one real card share its chip.
class VirtualCardProvider : public DeviceProvider {
 public:
  explicit VirtualCardProvider(VirtualCardConfig config = {},
                               BroadcastLandscape landscape = BroadcastLandscape::Default());

  QStringList List(DeviceCategory category) const override;
  std::shared_ptr<Filter> Create(DeviceCategory category, int index) override;

  const std::shared_ptr<VirtualCard>& Card() const { return card_; }

 private:
  std::shared_ptr<VirtualCard> card_;
};

}  // namespace orvel
