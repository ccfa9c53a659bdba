#pragma once

#include <QString>

namespace orvel::viewer {

// Whether the media framework is recent enough and has the elements the
// viewer builds its graphs from. Empty when it has; otherwise the refusal
// text, in the shape of the old platform-version refusal.
QString MediaCapabilityRefusal();

}  // namespace orvel::viewer
