#pragma once

namespace orvel::viewer {

// How often a player reports its position while it plays.
inline constexpr int kPositionTickMs = 1000;
// A pipeline in the middle of a state change may refuse a pause: it is asked
// once more after this wait.
inline constexpr int kPauseRetryMs = 200;

}  // namespace orvel::viewer
