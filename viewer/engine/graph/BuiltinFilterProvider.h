#pragma once

#include "viewer/engine/graph/FilterCatalog.h"

namespace orvel {

// Our own processing filters, listed under their friendly names so that the
// engine's name rules find them: video split, audio split, deinterlacer.
// Later parts of the engine add their encoders and writers here.
class BuiltinFilterProvider : public DeviceProvider {
 public:
  QStringList List(DeviceCategory category) const override;
  std::shared_ptr<Filter> Create(DeviceCategory category, int index) override;
};

}  // namespace orvel
