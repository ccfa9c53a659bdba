#include "viewer/engine/recording/BitRateGuard.h"

namespace orvel {

BitRateGuard::BitRateGuard(std::int64_t bitRate, FrameRate rate)
    : bitRate_(bitRate), rate_(rate), allowanceBits_(bitRate / kAllowanceDivisor) {}

bool BitRateGuard::HoldAt(std::int64_t slot) const {
  // The rate's share of the pictures up to and with this one.
  const std::int64_t budget = bitRate_ * (slot + 1) * rate_.denominator / rate_.numerator + allowanceBits_;
  return spentBits_ > budget;
}

}  // namespace orvel
