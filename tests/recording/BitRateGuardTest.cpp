// The rate guard's judgement, on packets made up to the encoder's pattern:
// when it steps in, how hard it smooths, when it steps out.
#include <gtest/gtest.h>

#include "viewer/engine/recording/BitRateGuard.h"

namespace orvel {
namespace {

constexpr std::int64_t kGuardedRate = 4000000;
constexpr FrameRate kGuarded25{25, 1};
constexpr int kCoarsestLambda = 3658;  // libavcodec's largest lambda for MPEG quantiser 31
constexpr int kFineLambda = 800;
constexpr double kSnowDetail = 80;
constexpr double kOrdinaryDetail = 8;
// One picture's share of the rate, in bytes.
constexpr std::int64_t kShareBytes = kGuardedRate / 25 / 8;

struct GuardedPicture {
  std::int64_t bytes;
  int quality;
  double detail;
};

// Codes `count` pictures from `slot` on; returns the slot after them.
std::int64_t CodeMany(BitRateGuard& guard, std::int64_t slot, int count, GuardedPicture p) {
  for (int i = 0; i < count; ++i, ++slot) {
    guard.Spent(p.bytes, p.quality, slot);
    guard.Coded(slot, p.detail);
  }
  return slot;
}

TEST(BitRateGuard, StaysOutWhileTheEncoderCanStillGoCoarser) {
  BitRateGuard guard(kGuardedRate, kGuarded25, kCoarsestLambda);
  CodeMany(guard, 0, 100, {kShareBytes * 3, kFineLambda, kSnowDetail});
  EXPECT_EQ(guard.Shrink(), 1);
}

TEST(BitRateGuard, StaysOutOnAnOrdinaryPictureEvenAtTheCoarsestQuantiser) {
  BitRateGuard guard(kGuardedRate, kGuarded25, kCoarsestLambda);
  CodeMany(guard, 0, 100, {kShareBytes * 3, kCoarsestLambda, kOrdinaryDetail});
  EXPECT_EQ(guard.Shrink(), 1);
}

TEST(BitRateGuard, StepsInOnSnowWithinAQuarterSecondAndOutWhenThePictureCalms) {
  BitRateGuard guard(kGuardedRate, kGuarded25, kCoarsestLambda);
  std::int64_t slot = CodeMany(guard, 0, 5, {kShareBytes * 3, kCoarsestLambda, kSnowDetail});
  EXPECT_EQ(guard.Shrink(), 1);  // not a quarter second yet
  slot = CodeMany(guard, slot, 2, {kShareBytes * 3, kCoarsestLambda, kSnowDetail});
  EXPECT_GT(guard.Shrink(), 1);
  EXPECT_TRUE(guard.Holding());
  // Still ahead of the budget: smoothed harder.
  const int first = guard.Shrink();
  slot = CodeMany(guard, slot, 1, {kShareBytes * 3, kCoarsestLambda, kSnowDetail});
  EXPECT_GT(guard.Shrink(), first);
  CodeMany(guard, slot, 1, {kShareBytes / 2, kFineLambda, kOrdinaryDetail});
  EXPECT_EQ(guard.Shrink(), 1);
  EXPECT_FALSE(guard.Holding());
}

TEST(BitRateGuard, RepeatedPicturesSayNothingAboutTheEncoder) {
  BitRateGuard guard(kGuardedRate, kGuarded25, kCoarsestLambda);
  // Every other slot a cheap repeat at a fine quantiser between pictures of snow.
  for (std::int64_t slot = 0; slot < 20; slot += 2) {
    guard.Repeated(slot + 1);
    guard.Spent(kShareBytes * 4, kCoarsestLambda, slot);
    guard.Coded(slot, kSnowDetail);
    guard.Spent(kShareBytes / 50, kFineLambda, slot + 1);
  }
  EXPECT_GT(guard.Shrink(), 1);
}

TEST(BitRateGuard, WhatOrdinaryPicturesSavedIsNotSpentOnSnow) {
  BitRateGuard guard(kGuardedRate, kGuarded25, kCoarsestLambda);
  // A minute of a picture far below the rate, then snow.
  std::int64_t slot = CodeMany(guard, 0, 1500, {kShareBytes / 4, kFineLambda, kOrdinaryDetail});
  slot = CodeMany(guard, slot, 8, {kShareBytes * 3, kCoarsestLambda, kSnowDetail});
  ASSERT_TRUE(guard.Holding());
  const int first = guard.Shrink();
  // Snow still over its share: smoothed harder at once, not let run on the savings.
  CodeMany(guard, slot, 1, {kShareBytes * 2, kCoarsestLambda, kSnowDetail});
  EXPECT_GT(guard.Shrink(), first);
}

}  // namespace
}  // namespace orvel
