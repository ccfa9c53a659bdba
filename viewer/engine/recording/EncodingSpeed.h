#pragma once

// How fast this computer encodes the pictures of one recording setting: a
// short clip as a card delivers it (woven fields with grain, moving) goes
// through the recorder's own video encoder, and the clip's length is set
// against the time the encoding took. Slower than real time means a live
// recording with that setting drops pictures.

#include "viewer/engine/recording/EncoderSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvel {

struct EncodingSpeed {
  int pictures = 0;        // pictures encoded
  double clipSeconds = 0;  // their length at the recording's frame rate
  double wallSeconds = 0;  // time the encoder took for them
  std::int64_t bytes = 0;  // encoded size
  // Clip seconds per second of encoding; above 1 keeps up with a live card.
  double RealTimeFactor() const { return wallSeconds > 0 ? clipSeconds / wallSeconds : 0; }
};

// Encodes `clipSeconds` of pictures of the settings' size and rate, or as
// many as fit in `budgetSeconds` of encoding on a computer too slow for the
// whole clip (at least two). Nothing (with `error` set) when the settings
// record no video or the encoder cannot be made. Call it off the main thread.
std::optional<EncodingSpeed> MeasureEncodingSpeed(const EncoderSettings& settings, double clipSeconds,
                                                  double budgetSeconds, std::string* error);

}  // namespace orvel
