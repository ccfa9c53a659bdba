#include "viewer/core/DroppedPicturesNotice.h"

namespace orvel::viewer {

std::optional<QString> DroppedPicturesNotice::Report(const RecordingProgress& progress) {
  if (progress.elapsedSeconds < lastElapsed_) shown_ = 0;
  lastElapsed_ = progress.elapsedSeconds;
  if (progress.droppedPictures <= shown_) return std::nullopt;
  shown_ = progress.droppedPictures;
  return QStringLiteral("%1 pictures dropped: recording too slow").arg(shown_);
}

}  // namespace orvel::viewer
