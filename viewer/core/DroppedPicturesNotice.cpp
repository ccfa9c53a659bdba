/*
 * Turns each recording progress report into at most one notice: a higher dropped-picture count
 * first, else the one-time encoder-effort notice, with elapsed time going backwards resetting
 * both.
 */
#include "viewer/core/DroppedPicturesNotice.h"

namespace orvel::viewer {

std::optional<QString> DroppedPicturesNotice::Report(const RecordingProgress& progress) {
  // A smaller elapsed time than the last report means a new recording has begun, e.g. 40 s
  // followed by 2 s.
  if (progress.elapsedSeconds < lastElapsed_) {
    shown_ = 0;
    saidEffort_ = false;
  }
  lastElapsed_ = progress.elapsedSeconds;
  if (progress.droppedPictures > shown_) {
    shown_ = progress.droppedPictures;
    return QStringLiteral("%1 pictures dropped: recording too slow").arg(shown_);
  }
  if (progress.effortStep > 0 && !saidEffort_) {
    saidEffort_ = true;
    return QStringLiteral("Computer busy: recording with less encoder effort");
  }
  return std::nullopt;
}

}  // namespace orvel::viewer
