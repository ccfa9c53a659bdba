#pragma once

// The bounded hand-over between the graph's streaming threads and the
// recording worker. Pictures and sound have their own limits; what does not fit
// is dropped and counted (or, for offline use, the producer waits), so a slow
// encoder never makes memory grow and never stalls a live graph.

#include "viewer/engine/recording/RawMedia.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <variant>

namespace orvel {

using MediaItem = std::variant<VideoFrame, AudioBlock>;

enum class QueuePolicy : std::uint8_t {
  DropWhenFull,  // live capture: the producer never waits
  WaitWhenFull,  // offline encoding (benchmarks, conversion): the producer waits for room
};

struct QueueLimits {
  // About a second of pictures (27 MB at 720x576 4:2:2, held only while the
  // worker is behind): enough to ride out a stall of the processor or of the
  // disk the recording goes to without a gap in the picture.
  int videoFrames = 32;
  int audioBlocks = 256;  // a few seconds of sound in the usual 10-20 ms blocks
};

class MediaQueue {
 public:
  MediaQueue(QueueLimits limits, QueuePolicy policy);

  // False when the item was not taken: dropped and counted when the queue is
  // full, refused without counting once it is closed.
  bool Push(MediaItem item);
  // Asked by a live producer before it copies a picture: false when the
  // picture would not be taken (the queue is closed, or full, which counts
  // the picture as dropped), so a worker that is behind costs no copies.
  // With one producer of pictures, room found here is still there at Push.
  bool TakesPicture();
  // Blocks until an item is there; nothing once the queue is closed and empty.
  std::optional<MediaItem> Pop();
  // No more items are taken; what is queued can still be popped.
  void Close();
  // Drops everything queued (after a failure), counting nothing as written.
  void Clear();

  std::int64_t DroppedVideoFrames() const;
  std::int64_t DroppedAudioBlocks() const;
  int QueuedVideoFrames() const;
  int QueuedAudioBlocks() const;
  // Producers waiting for room at this moment (WaitWhenFull only).
  int WaitingProducers() const;

 private:
  bool HasRoomFor(bool video) const;
  // Under the lock: true when an item of the kind fits; false when the
  // queue is closed, or full (the item is counted as dropped).
  bool AdmitsOrCountsDrop(bool video);

  const QueueLimits limits_;
  const QueuePolicy policy_;
  mutable std::mutex mutex_;
  std::condition_variable itemReady_;
  std::condition_variable roomFreed_;
  std::deque<MediaItem> items_;
  int queuedVideo_ = 0;
  int queuedAudio_ = 0;
  std::int64_t droppedVideo_ = 0;
  std::int64_t droppedAudio_ = 0;
  bool closed_ = false;
  int waitingProducers_ = 0;
};

}  // namespace orvel
