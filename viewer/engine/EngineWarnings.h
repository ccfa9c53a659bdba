#pragma once

#include "shared/WarningCode.h"

#include <QString>

namespace orvel {

// Where the engine's parts report what the user should be told: numbered
// warnings and texts shown as given. The engine passes them on to the viewer, or keeps them to itself
// while a scheduled recording runs.
class EngineWarnings {
 public:
  virtual ~EngineWarnings() = default;
  virtual void Warn(WarningCode code) = 0;
  // A numbered warning shown even while a scheduled recording runs.
  virtual void WarnAlways(WarningCode code) { Warn(code); }
  // `always`: shown even while a scheduled recording runs.
  virtual void WarnText(const QString& text, bool always = false) = 0;
  // A numbered warning with a line that says what exactly went wrong (the
  // folder and the system's reason, say).
  virtual void WarnDetail(WarningCode code, const QString& detail) {
    (void)detail;
    Warn(code);
  }
};

}  // namespace orvel
