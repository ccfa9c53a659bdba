#pragma once

// The arithmetic the players share: the 100-step position bar, the jump
// size, the play-rate table and the faster/slower steps.

#include <array>
#include <cstdint>
#include <optional>

namespace orvel::viewer {

inline constexpr int kBarScale = 100;
inline constexpr std::int64_t kNsPerSecond = 1000000000;

// Bar steps of one jump: BarScale divided by 3, 5, 10, 20 or 30 for
// durations up to 9, 99, 499, 1999 seconds and above.
int JumpStepFor(int durationSeconds, int barScale = kBarScale);

// position * barScale / duration in whole seconds; nothing when the
// duration is not positive (the players then show 0).
std::optional<int> PercentOf(int positionSeconds, int durationSeconds, int barScale = kBarScale);

// Play rates by rate code: normal, three fast and three slow.
inline constexpr std::array<double, 7> kPlayRates = {1, 2, 4, 8, 0.5, 0.25, 0.125};
inline constexpr int kNormalRateCode = 0;

// From normal speed, faster cycles 2, 4, 8, 1 and slower cycles 0.5, 0.25,
// 0.125, 1. From a slow rate faster steps back towards normal, and from a
// fast rate slower does: the commands never move the other way.
int FasterRateCode(int code);
int SlowerRateCode(int code);

}  // namespace orvel::viewer
