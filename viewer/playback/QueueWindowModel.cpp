#include "viewer/playback/QueueWindowModel.h"

#include "viewer/playback/PlaybackInfo.h"

#include <QFileInfo>

namespace orvel::viewer {

TQueueWindowModel::TQueueWindowModel(TPlaybackInfo& lists, std::function<void(WarningCode)> warning)
    : lists_(lists), warning_(std::move(warning)) {}

void TQueueWindowModel::Sync() {
  entries_.clear();
  for (const QString& file : lists_.Queue()) entries_ << QFileInfo(file).fileName();
  if (selected_ >= entries_.size()) selected_ = int(entries_.size()) - 1;
}

void TQueueWindowModel::Fill() {
  Sync();
  selected_ = entries_.isEmpty() ? -1 : 0;
}

void TQueueWindowModel::Select(int index) {
  Sync();
  selected_ = index >= 0 && index < entries_.size() ? index : -1;
}

// A queue entry that fails to play drops out of the queue; the list
// follows, so it never offers an entry that is gone.
void TQueueWindowModel::Previous() {
  lists_.PreviousQueueItem();
  Sync();
}

void TQueueWindowModel::Next() {
  lists_.NextQueueItem();
  Sync();
}

void TQueueWindowModel::Delete() {
  if (selected_ < 0) return;
  if (selected_ == lists_.CurrentQueueIndex()) {
    if (warning_) warning_(WarningCode::CannotDeletePlaybackItem);
    return;
  }
  lists_.RemoveQueueItem(selected_);
  Sync();
}

void TQueueWindowModel::DoubleClick() {
  if (selected_ < 0 || selected_ == lists_.CurrentQueueIndex()) return;
  lists_.PlayQueueItem(selected_);
  Sync();
}

}  // namespace orvel::viewer
