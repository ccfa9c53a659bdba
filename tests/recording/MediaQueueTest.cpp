/*
 * Tests the queue that carries pictures and sound blocks from a producer to a consumer, each kind
 * with its own room, the first number of the pair for pictures and the second for sound. Under
 * DropWhenFull a push that does not fit returns false and is counted as dropped. Under
 * WaitWhenFull the push waits until Pop makes room or Close lets it go. After Close, pushes are
 * refused without being counted, and Pop hands out what is left before it returns empty.
 */
#include "viewer/engine/recording/MediaQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvel {
namespace {

VideoFrame Picture(std::int64_t timestamp) {
  VideoFrame frame;
  frame.timestampNs = timestamp;
  return frame;
}

AudioBlock Sound(std::int64_t timestamp) {
  AudioBlock block;
  block.timestampNs = timestamp;
  return block;
}

TEST(MediaQueue, DropsAndCountsWhatDoesNotFitEachKindApart) {
  // Room for three pictures and two sound blocks, so of the ten pictures pushed three are taken
  // and seven dropped.
  MediaQueue queue({3, 2}, QueuePolicy::DropWhenFull);
  int taken = 0;
  for (int i = 0; i < 10; ++i) taken += queue.Push(Picture(i));
  EXPECT_EQ(taken, 3);
  EXPECT_EQ(queue.DroppedVideoFrames(), 7);
  EXPECT_EQ(queue.QueuedVideoFrames(), 3);
  // Full of pictures, sound still has its own room.
  EXPECT_TRUE(queue.Push(Sound(0)));
  EXPECT_TRUE(queue.Push(Sound(1)));
  EXPECT_FALSE(queue.Push(Sound(2)));
  EXPECT_EQ(queue.DroppedAudioBlocks(), 1);
  // Popping makes room again, in arrival order.
  auto first = queue.Pop();
  ASSERT_TRUE(first);
  EXPECT_EQ(std::get<VideoFrame>(*first).timestampNs, 0);
  // The one Pop freed one picture's room, so this push fits and the drop count stays at 7.
  EXPECT_TRUE(queue.Push(Picture(10)));
  EXPECT_EQ(queue.DroppedVideoFrames(), 7);
}

// TakesPicture lets the producer ask before copying a picture; a refusal counts as a drop even
// though nothing was pushed.
TEST(MediaQueue, AskingBeforeCopyingAPictureCountsItDroppedOnlyWhenFull) {
  MediaQueue live({2, 2}, QueuePolicy::DropWhenFull);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(live.TakesPicture());
    ASSERT_TRUE(live.Push(Picture(i)));
  }
  EXPECT_FALSE(live.TakesPicture());
  EXPECT_EQ(live.DroppedVideoFrames(), 1);
  EXPECT_TRUE(live.Push(Sound(0)));  // sound has its own room
  ASSERT_TRUE(live.Pop());
  EXPECT_TRUE(live.TakesPicture());
  EXPECT_EQ(live.DroppedVideoFrames(), 1);
  live.Close();
  EXPECT_FALSE(live.TakesPicture());
  EXPECT_EQ(live.DroppedVideoFrames(), 1);  // a stopped recording drops nothing

  // Offline work waits for room in Push instead.
  MediaQueue offline({1, 1}, QueuePolicy::WaitWhenFull);
  ASSERT_TRUE(offline.Push(Picture(0)));
  EXPECT_TRUE(offline.TakesPicture());
  EXPECT_EQ(offline.DroppedVideoFrames(), 0);
}

TEST(MediaQueue, ClosedQueueRefusesWithoutCountingAndDrainsWhatItHas) {
  MediaQueue queue({4, 4}, QueuePolicy::DropWhenFull);
  queue.Push(Picture(0));
  queue.Push(Sound(0));
  queue.Close();
  EXPECT_FALSE(queue.Push(Picture(1)));
  EXPECT_EQ(queue.DroppedVideoFrames(), 0);
  EXPECT_TRUE(queue.Pop());
  EXPECT_TRUE(queue.Pop());
  // Once the closed queue has given up its two items, Pop returns empty, which ends a consumer
  // loop.
  EXPECT_FALSE(queue.Pop());
}

TEST(MediaQueue, WaitingProducerLosesNothing) {
  MediaQueue queue({2, 2}, QueuePolicy::WaitWhenFull);
  constexpr int kCount = 500;
  // 500 pictures pass through room for two, then Close ends the consumer's loop below once Pop has
  // drained the queue.
  std::thread producer([&] {
    for (int i = 0; i < kCount; ++i) queue.Push(Picture(i));
    queue.Close();
  });
  std::int64_t expected = 0;
  while (auto item = queue.Pop()) {
    EXPECT_LE(queue.QueuedVideoFrames(), 2);
    EXPECT_EQ(std::get<VideoFrame>(*item).timestampNs, expected++);
  }
  producer.join();
  EXPECT_EQ(expected, kCount);
  EXPECT_EQ(queue.DroppedVideoFrames(), 0);
}

TEST(MediaQueue, CloseReleasesAWaitingProducer) {
  MediaQueue queue({1, 1}, QueuePolicy::WaitWhenFull);
  queue.Push(Picture(0));
  // This push finds the queue full and waits; it returns false only because Close releases it.
  std::thread producer([&] { EXPECT_FALSE(queue.Push(Picture(1))); });
  // Closed only once the producer waits for room, so the close is what lets it go.
  while (queue.WaitingProducers() == 0) std::this_thread::yield();
  queue.Close();
  producer.join();
  EXPECT_EQ(queue.WaitingProducers(), 0);
  EXPECT_EQ(queue.DroppedVideoFrames(), 0);
}

}  // namespace
}  // namespace orvel
