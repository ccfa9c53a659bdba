#pragma once

#include "viewer/engine/recording/RecordingPlan.h"
#include "viewer/engine/recording/RecordingResult.h"

#include <optional>
#include <string>

namespace orvel {

// How far the sound written ends from the picture written, in milliseconds
// (positive: the sound is longer). The picture ends at its last picture's
// slot (gaps of dropped pictures count as picture time, as in a player),
// silence put in for missing sound counts as sound time. Nothing for a
// recording without both.
std::optional<double> SoundMinusPictureMs(const RecordingStats& stats, const RecordingPlan& plan);

// One line for the log about a finished recording: its file, whether it
// ended well, its length, the pictures encoded, repeated and dropped, how
// far the encoder's effort was lowered, the sound blocks dropped, and the
// sound's distance from the picture.
std::string RecordingSummaryLine(const std::string& file, const RecordingResult& result, const RecordingPlan& plan);

}  // namespace orvel
