#pragma once

#include "viewer/core/ViewerFanOut.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace orvel::viewer {

// Tells the user while recording that the machine cannot keep up: whenever
// a progress report counts more dropped pictures than the last one shown,
// the on-screen text to show; and once per recording that the encoder works
// with less effort to keep up. A new recording (its elapsed time starting
// again) starts counting afresh.
class DroppedPicturesNotice {
 public:
  std::optional<QString> Report(const RecordingProgress& progress);

 private:
  int64_t shown_ = 0;
  int64_t lastElapsed_ = -1;
  bool saidEffort_ = false;
};

}  // namespace orvel::viewer
