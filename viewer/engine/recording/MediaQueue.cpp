/*
 * A mutex-guarded deque of pictures and sound blocks, with a separate count limit for each kind.
 * Producers call Push; a live producer of pictures asks TakesPicture first. The worker calls Pop,
 * which blocks on itemReady_ and signals roomFreed_ to producers waiting for room. Close wakes
 * every waiter: from then on Push refuses items, while Pop keeps returning what is queued and
 * gives nothing once the queue is empty.
 */
#include "viewer/engine/recording/MediaQueue.h"

namespace orvel {

MediaQueue::MediaQueue(QueueLimits limits, QueuePolicy policy) : limits_(limits), policy_(policy) {}

bool MediaQueue::HasRoomFor(bool video) const {
  return video ? queuedVideo_ < limits_.videoFrames : queuedAudio_ < limits_.audioBlocks;
}

bool MediaQueue::Push(MediaItem item) {
  const bool video = std::holds_alternative<VideoFrame>(item);
  std::unique_lock lock(mutex_);
  // Woken by Close, a waiting producer falls through to AdmitsOrCountsDrop. That refuses the item
  // without counting it as dropped.
  if (policy_ == QueuePolicy::WaitWhenFull && !closed_ && !HasRoomFor(video)) {
    ++waitingProducers_;
    roomFreed_.wait(lock, [&] { return closed_ || HasRoomFor(video); });
    --waitingProducers_;
  }
  if (!AdmitsOrCountsDrop(video)) return false;
  // Each kind counts only against its own limit: with 32 pictures queued, sound still fits.
  ++(video ? queuedVideo_ : queuedAudio_);
  items_.push_back(std::move(item));
  lock.unlock();
  itemReady_.notify_one();
  return true;
}

bool MediaQueue::TakesPicture() {
  std::lock_guard lock(mutex_);
  // This policy never drops, so only a closed queue refuses the picture.
  if (policy_ == QueuePolicy::WaitWhenFull) return !closed_;  // a waiting producer waits in Push
  return AdmitsOrCountsDrop(true);
}

bool MediaQueue::AdmitsOrCountsDrop(bool video) {
  if (closed_) return false;  // stopped or failed: nothing more is recorded
  if (HasRoomFor(video)) return true;
  ++(video ? droppedVideo_ : droppedAudio_);
  return false;
}

std::optional<MediaItem> MediaQueue::Pop() {
  std::unique_lock lock(mutex_);
  itemReady_.wait(lock, [&] { return closed_ || !items_.empty(); });
  // Empty after the wait means the queue is closed; items queued before Close are still handed out
  // first.
  if (items_.empty()) return std::nullopt;
  MediaItem item = std::move(items_.front());
  items_.pop_front();
  --(std::holds_alternative<VideoFrame>(item) ? queuedVideo_ : queuedAudio_);
  lock.unlock();
  // notify_all, because waiting producers may wait for different kinds; waking one could pick a
  // producer whose kind still has no room.
  roomFreed_.notify_all();
  return item;
}

void MediaQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  itemReady_.notify_all();
  roomFreed_.notify_all();
}

void MediaQueue::Clear() {
  {
    std::lock_guard lock(mutex_);
    items_.clear();
    // Drop counters are left as they were; only the queued counts return to zero.
    queuedVideo_ = queuedAudio_ = 0;
  }
  roomFreed_.notify_all();
}

std::int64_t MediaQueue::DroppedVideoFrames() const {
  std::lock_guard lock(mutex_);
  return droppedVideo_;
}
std::int64_t MediaQueue::DroppedAudioBlocks() const {
  std::lock_guard lock(mutex_);
  return droppedAudio_;
}
int MediaQueue::QueuedVideoFrames() const {
  std::lock_guard lock(mutex_);
  return queuedVideo_;
}
int MediaQueue::QueuedAudioBlocks() const {
  std::lock_guard lock(mutex_);
  return queuedAudio_;
}

int MediaQueue::WaitingProducers() const {
  std::lock_guard lock(mutex_);
  return waitingProducers_;
}

}  // namespace orvel
