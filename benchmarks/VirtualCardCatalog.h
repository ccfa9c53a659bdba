#pragma once

// The devices of the in-process engine benchmarks: the virtual TV card on
// its broadcast landscape (ORVEL_LANDSCAPE, set by the build) and the
// built-in filters, with the media framework started and sound to a fake
// output.

#include "viewer/engine/devices/VirtualCardProvider.h"
#include "viewer/engine/graph/BuiltinFilterProvider.h"

#include <QtGlobal>

#include <memory>

namespace orvel::bench {

// Before the application object: no sound card is needed, no screen either.
inline void UseFakeOutputs() {
  qputenv("ORVEL_TERVO_AUDIO", "fake");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline std::shared_ptr<FilterCatalog> VirtualCardCatalog() {
  EnsureGstInit();
  auto catalog = std::make_shared<FilterCatalog>();
  catalog->AddProvider(std::make_shared<VirtualCardProvider>(
      VirtualCardConfig{}, BroadcastLandscape::Load(QStringLiteral(ORVEL_LANDSCAPE)).value_or(BroadcastLandscape{})));
  catalog->AddProvider(std::make_shared<BuiltinFilterProvider>());
  return catalog;
}

}  // namespace orvel::bench
