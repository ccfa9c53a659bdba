/*
 * Pure arithmetic for the position bar and the play-rate codes that index kPlayRates; no state is
 * kept between calls.
 */
#include "viewer/playback/PositionBar.h"

namespace orvel::viewer {

int JumpStepFor(int durationSeconds, int barScale) {
  int divisor = 30;
  if (durationSeconds <= 9) {
    divisor = 3;
  } else if (durationSeconds <= 99) {
    divisor = 5;
  } else if (durationSeconds <= 499) {
    divisor = 10;
  } else if (durationSeconds <= 1999) {
    divisor = 20;
  }
  // Integer division: a 120-second file takes divisor 20, so one jump is 100 / 20 = 5 bar steps.
  return barScale / divisor;
}

std::optional<int> PercentOf(int positionSeconds, int durationSeconds, int barScale) {
  if (durationSeconds <= 0) return std::nullopt;
  // Widened to 64 bits before the multiply; 30 s of 120 s gives 3000 / 120 = 25.
  return static_cast<int>(static_cast<std::int64_t>(positionSeconds) * barScale / durationSeconds);
}

namespace {
constexpr int kFastest = 3;  // 8x
constexpr int kFirstSlow = 4;
constexpr int kSlowest = 6;  // 0.125x
bool IsSlow(int code) { return code >= kFirstSlow && code <= kSlowest; }
}  // namespace

int FasterRateCode(int code) {
  if (IsSlow(code)) return code == kFirstSlow ? kNormalRateCode : code - 1;
  // Codes 0 to 2 step up; 3, negative or out-of-table codes go back to normal.
  return code >= kFastest || code < 0 ? kNormalRateCode : code + 1;
}

int SlowerRateCode(int code) {
  if (code == kNormalRateCode) return kFirstSlow;
  if (IsSlow(code)) return code == kSlowest ? kNormalRateCode : code + 1;
  return code > kNormalRateCode && code <= kFastest ? code - 1 : kNormalRateCode;
}

}  // namespace orvel::viewer
