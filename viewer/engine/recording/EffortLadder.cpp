#include "viewer/engine/recording/EffortLadder.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>

namespace orvel {
namespace {

// The cheapest search that still follows motion: sum of absolute
// differences everywhere, the small diamond, no predictors from earlier
// pictures, a short range.
constexpr int kCheapDiamond = 0;
constexpr int kCheapRange = 8;

// Pictures the queue is given to answer a change before the next one.
constexpr int kSettlePictures = 12;
// Pictures in a row with the queue low before more effort is tried again:
// two seconds, so a load that comes and goes does not make the effort swing.
constexpr int kCalmPictures = 50;

}  // namespace

EffortLadder::EffortLadder(AVCodecContext* encoder) : encoder_(encoder) {
  steps_.push_back(Current());
  if (!encoder_ || !encoder_->priv_data ||
      !av_opt_find(encoder_->priv_data, "motion_est", nullptr, 0, 0))
    return;
  Search cheap = steps_.front();
  cheap.compare = cheap.subCompare = cheap.macroblockCompare = FF_CMP_SAD;
  cheap.diamondSize = std::min(cheap.diamondSize, kCheapDiamond);
  cheap.range = cheap.range > 0 ? std::min(cheap.range, kCheapRange) : kCheapRange;
  cheap.lastPredictors = 0;
  const Search& opened = steps_.front();
  const bool cheaper = cheap.compare != opened.compare || cheap.subCompare != opened.subCompare ||
                       cheap.macroblockCompare != opened.macroblockCompare ||
                       cheap.diamondSize != opened.diamondSize || cheap.range != opened.range ||
                       cheap.lastPredictors != opened.lastPredictors;
  // Measured on noisy 720x576 MPEG-2 (one thread): the highest quality's
  // search made cheap takes a third less time (23.8 s to 15.7 s); below the
  // cheapest search nothing is left to gain (the "zero" search method of
  // this libavcodec still searches around zero: 1.55 s against 1.58 s), so
  // an encoder opened at the fastest quality has no step.
  if (cheaper) steps_.push_back(cheap);
}

EffortLadder::Search EffortLadder::Current() const {
  Search search;
  if (!encoder_) return search;
  search.compare = encoder_->me_cmp;
  search.subCompare = encoder_->me_sub_cmp;
  search.macroblockCompare = encoder_->mb_cmp;
  search.diamondSize = encoder_->dia_size;
  search.range = encoder_->me_range;
  search.lastPredictors = encoder_->last_predictor_count;
  return search;
}

void EffortLadder::Apply(const Search& search) {
  encoder_->me_cmp = search.compare;
  encoder_->me_sub_cmp = search.subCompare;
  encoder_->mb_cmp = search.macroblockCompare;
  encoder_->dia_size = search.diamondSize;
  encoder_->me_range = search.range;
  encoder_->last_predictor_count = search.lastPredictors;
}

bool EffortLadder::StepDown() {
  if (step_ >= LowestStep()) return false;
  Apply(steps_[static_cast<std::size_t>(++step_)]);
  return true;
}

bool EffortLadder::StepUp() {
  if (step_ == 0) return false;
  Apply(steps_[static_cast<std::size_t>(--step_)]);
  return true;
}

EffortGovernor::EffortGovernor(int queueLimit)
    : highMark_(std::max(1, queueLimit / 2)), lowMark_(std::max(0, queueLimit / 8)) {}

EffortGovernor::Advice EffortGovernor::Advise(int queued, int step) {
  calm_ = queued <= lowMark_ ? calm_ + 1 : 0;
  if (settle_ > 0) {
    --settle_;
    return Advice::Keep;
  }
  if (queued >= highMark_) {
    settle_ = kSettlePictures;
    return Advice::Lower;
  }
  if (calm_ >= kCalmPictures && step > 0) {
    calm_ = 0;
    settle_ = kSettlePictures;
    return Advice::Raise;
  }
  return Advice::Keep;
}

}  // namespace orvel
