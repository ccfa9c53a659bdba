/*
 * Tests ManualClock, a clock the test drives by hand: sleeping moves both wall and monotonic time
 * and is counted, while setting the time moves wall time alone.
 */
#include "shared/platform/Clock.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(ManualClockTest, SleepAdvancesBothTimesAndIsRecorded) {
  ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
  clock.sleep(500);
  clock.sleep(1500);
  // 500 plus 1500 ms from 23:59:59 crosses midnight to 00:00:01 of the next day.
  EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 3, 2), QTime(0, 0, 1)));
  EXPECT_EQ(clock.monotonicMs(), 2000);
  EXPECT_EQ(clock.totalSlept(), 2000);
  EXPECT_EQ(clock.sleepCount(), 2);
}

TEST(ManualClockTest, JumpMovesWallTimeOnly) {
  ManualClock clock;
  clock.advance(100);
  clock.set(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
  EXPECT_EQ(clock.now().date(), QDate(2030, 1, 1));
  EXPECT_EQ(clock.monotonicMs(), 100);
}

}  // namespace
}  // namespace orvel
