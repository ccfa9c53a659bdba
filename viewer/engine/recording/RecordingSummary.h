#pragma once

#include "viewer/engine/recording/RecordingPlan.h"
#include "viewer/engine/recording/RecordingResult.h"

#include <optional>
#include <string>

namespace orvel {

// How far the sound written ends from the picture written, in milliseconds
// (positive: the sound is longer). Pictures repeated to fill gaps count as
// picture time, silence put in for missing sound as sound time. Nothing for a
// recording without both.
std::optional<double> SoundMinusPictureMs(const RecordingStats& stats, const RecordingPlan& plan);

// One line for the log about a finished recording: its file, whether it
// ended well, its length, the pictures encoded, repeated and dropped, the
// sound blocks dropped, and the sound's distance from the picture.
std::string RecordingSummaryLine(const std::string& file, const RecordingResult& result, const RecordingPlan& plan);

}  // namespace orvel
