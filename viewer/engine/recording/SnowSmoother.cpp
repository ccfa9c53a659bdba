#include "viewer/engine/recording/SnowSmoother.h"

#include <algorithm>
#include <cstdlib>

namespace orvel {
namespace {

// Every fourth row tells as much about noise as all of them, at a quarter of the cost.
constexpr int kDetailRowStep = 4;

}  // namespace

bool SnowSmoother::Smooth(AVFrame* picture, int shrink, std::string* error) {
  if (shrink <= 1) return true;
  const int width = std::max(2, picture->width / shrink);
  const int height = std::max(2, picture->height / shrink);
  if (!small_ || small_->width != width || small_->height != height || small_->format != picture->format) {
    small_.reset(av_frame_alloc());
    if (!small_) {
      *error = "Out of memory";
      return false;
    }
    small_->format = picture->format;
    small_->width = width;
    small_->height = height;
    if (av_frame_get_buffer(small_.get(), 0) < 0) {
      *error = "Out of memory";
      return false;
    }
  }
  const auto format = static_cast<AVPixelFormat>(picture->format);
  // Area averaging on the way down is what takes the grain out; bilinear
  // growth keeps the few coarse shapes left without blocks.
  shrinker_.reset(sws_getCachedContext(shrinker_.release(), picture->width, picture->height, format, width, height,
                                       format, SWS_AREA, nullptr, nullptr, nullptr));
  grower_.reset(sws_getCachedContext(grower_.release(), width, height, format, picture->width, picture->height,
                                     format, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!shrinker_ || !grower_) {
    *error = "Cannot smooth pictures of this size or layout";
    return false;
  }
  sws_scale(shrinker_.get(), picture->data, picture->linesize, 0, picture->height, small_->data, small_->linesize);
  sws_scale(grower_.get(), small_->data, small_->linesize, 0, height, picture->data, picture->linesize);
  return true;
}

double PictureDetail(const AVFrame* picture) {
  if (!picture || !picture->data[0] || picture->width < 2) return 0;
  std::int64_t sum = 0;
  std::int64_t count = 0;
  for (int y = 0; y < picture->height; y += kDetailRowStep) {
    const std::uint8_t* row = picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0];
    for (int x = 1; x < picture->width; ++x) sum += std::abs(row[x] - row[x - 1]);
    count += picture->width - 1;
  }
  return count > 0 ? static_cast<double>(sum) / static_cast<double>(count) : 0;
}

}  // namespace orvel
