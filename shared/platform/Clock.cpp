/*
 * Provides the real and the hand-driven Clock: SystemClock uses the system time and really sleeps,
 * and ManualClock moves only when sleep() or advance() is called.
 */
#include "shared/platform/Clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace orvel {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

void SystemClock::sleep(int ms) {
  if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

qint64 SystemClock::monotonicMs() const {
  // Started on the first call in the process and shared by every SystemClock.
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}

ManualClock::ManualClock(QDateTime start) : current_(std::move(start)) {}

void ManualClock::sleep(int ms) {
  // A negative wait is counted as a sleep of zero.
  if (ms < 0) ms = 0;
  ++sleepCount_;
  slept_ += ms;
  advance(ms);
}

void ManualClock::advance(qint64 ms) {
  current_ = current_.addMSecs(ms);
  monotonic_ += ms;
}

}  // namespace orvel
