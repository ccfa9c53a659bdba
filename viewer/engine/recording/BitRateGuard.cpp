#include "viewer/engine/recording/BitRateGuard.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvel {
namespace {

// The smoothing steps, gentlest first. On the card's snow a quarter brings
// MPEG-2 at 4 Mbit/s to its rate; the steps around it serve higher and
// lower rates and smaller pictures.
constexpr std::array<int, 6> kShrinks{2, 3, 4, 6, 8, 12};
constexpr int kFirstLevel = 2;  // a quarter

}  // namespace

BitRateGuard::BitRateGuard(std::int64_t bitRate, FrameRate rate, int coarsestQuality)
    : bitRate_(bitRate), rate_(rate), coarseQuality_(static_cast<int>(coarsestQuality * kCoarseShare)),
      leewayBits_(bitRate / kLeewayDivisor),
      window_(static_cast<std::size_t>(std::max(1L, std::lround(rate.PerSecond() / kWindowsPerSecond)))) {}

std::int64_t BitRateGuard::BudgetBits(std::int64_t pictures) const {
  return bitRate_ * pictures * rate_.denominator / rate_.numerator;
}

void BitRateGuard::Spent(std::int64_t bytes, int quality, std::int64_t slot) {
  const std::int64_t bits = bytes * kBitsPerByte;
  spentBits_ += bits;
  // A repeat whose packet never came (the encoder dropped it) is forgotten
  // once the packets are well past it.
  repeated_.erase(repeated_.begin(), repeated_.lower_bound(slot - static_cast<std::int64_t>(window_) * 2));
  if (repeated_.erase(slot) > 0) return;
  Judge(Judged{bits, quality >= coarseQuality_});
}

void BitRateGuard::Judge(const Judged& picture) {
  lastBits_ += picture.bits;
  if (!picture.coarse) ++lastFine_;
  last_.push_back(picture);
  if (last_.size() > window_) {
    lastBits_ -= last_.front().bits;
    if (!last_.front().coarse) --lastFine_;
    last_.pop_front();
  }
}

bool BitRateGuard::EncoderFailed() const {
  const bool overran = lastBits_ > BudgetBits(static_cast<std::int64_t>(window_)) * (1 + kFailedOverrun);
  return last_.size() == window_ && lastFine_ == 0 && overran && detail_ >= kNoiseDetail;
}

void BitRateGuard::Coded(std::int64_t slot, double detail) {
  budgetBits_ = BudgetBits(slot + 1);
  detail_ = detail;
  if (level_ < 0) {
    if (!EncoderFailed()) return;
    level_ = kFirstLevel;
    engagedDetail_ = detail;
    // What ordinary pictures left of the budget is not spent on snow: from
    // here the video keeps to the rate as it goes.
    spentBits_ = std::max(spentBits_, budgetBits_);
    return;
  }
  if (detail < engagedDetail_ * kCalmerShare) {
    level_ = -1;
    return;
  }
  const int top = static_cast<int>(kShrinks.size()) - 1;
  if (spentBits_ > budgetBits_) level_ = std::min(level_ + 1, top);
  if (spentBits_ < budgetBits_ - leewayBits_) level_ = std::max(level_ - 1, 0);
}

int BitRateGuard::Shrink() const { return level_ < 0 ? 1 : kShrinks[static_cast<std::size_t>(level_)]; }

}  // namespace orvel
