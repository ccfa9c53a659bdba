/*
 * SetInput and Store update shared stats under one mutex. Store replaces the single latest frame
 * and emits FrameArrived only when no notice is pending, and the Take variants clear that flag so
 * the next Store notifies again.
 */
#include "viewer/engine/graph/FrameSlot.h"

namespace orvel {

void FrameSlot::SetInput(const QString& subtype, int width, int height) {
  std::lock_guard lock(mutex_);
  stats_.inputSubtype = subtype;
  stats_.inputWidth = width;
  stats_.inputHeight = height;
}

void FrameSlot::Store(QImage image, std::int64_t ptsNs, std::int64_t frameNumber) {
  Store(DisplayFrame::FromImage(std::move(image)), ptsNs, frameNumber);
}

void FrameSlot::Store(DisplayFramePtr frame, std::int64_t ptsNs, std::int64_t frameNumber) {
  {
    std::lock_guard lock(mutex_);
    latest_ = std::move(frame);
    ++stats_.frames;
    // A gap in frame numbers counts as drops: after frame 10, frame 14 adds 3. Negative numbers
    // are not tracked.
    if (frameNumber >= 0 && lastFrameNumber_ >= 0 && frameNumber > lastFrameNumber_ + 1)
      stats_.dropped += static_cast<std::uint64_t>(frameNumber - lastFrameNumber_ - 1);
    if (frameNumber >= 0) lastFrameNumber_ = frameNumber;
    if (ptsNs >= 0) {
      if (firstPts_ < 0) firstPts_ = ptsNs;
      stats_.lastPtsNs = ptsNs;
      // Mean spacing over the whole run: first pts 0 and an eleventh frame at 400 ms give 40 ms.
      if (stats_.frames > 1)
        stats_.meanIntervalNs = (ptsNs - firstPts_) / static_cast<std::int64_t>(stats_.frames - 1);
    }
  }
  if (!pending_.exchange(true)) emit FrameArrived();
}

DisplayFramePtr FrameSlot::TakeLatestFrame() {
  // Cleared before the read, so a frame stored meanwhile emits a fresh notice instead of going
  // unseen.
  pending_ = false;
  std::lock_guard lock(mutex_);
  return latest_;
}

DisplayFramePtr FrameSlot::LatestFrame() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

// The conversion runs outside the lock: the streaming thread stores the
// next picture meanwhile.
QImage FrameSlot::TakeLatest() {
  const DisplayFramePtr frame = TakeLatestFrame();
  return frame ? frame->Image() : QImage();
}

QImage FrameSlot::Latest() const {
  const DisplayFramePtr frame = LatestFrame();
  return frame ? frame->Image() : QImage();
}

FrameStats FrameSlot::Stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

void FrameSlot::ResetStats() {
  std::lock_guard lock(mutex_);
  // Only the input format survives a reset; the counters and pts tracking start over.
  const FrameStats kept = stats_;
  stats_ = FrameStats{};
  stats_.inputSubtype = kept.inputSubtype;
  stats_.inputWidth = kept.inputWidth;
  stats_.inputHeight = kept.inputHeight;
  firstPts_ = -1;
  lastFrameNumber_ = -1;
}

}  // namespace orvel
