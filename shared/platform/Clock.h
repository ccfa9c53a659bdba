#pragma once

#include <QDateTime>

namespace orvel {

// Source of the current time and of blocking waits. The programs use the
// system clock; tests use ManualClock so that no test sleeps for real.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  // Blocks the calling thread for the given milliseconds (tuning waits).
  virtual void sleep(int ms) = 0;
  // Milliseconds since an arbitrary fixed point; never goes backwards.
  virtual qint64 monotonicMs() const = 0;
};

class SystemClock final : public Clock {
 public:
  QDateTime now() const override;
  void sleep(int ms) override;
  qint64 monotonicMs() const override;
};

// A clock that only moves when told to. sleep() advances it and records the
// wait, so tests can check which waits were made.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
  QDateTime now() const override { return current_; }
  void sleep(int ms) override;
  qint64 monotonicMs() const override { return monotonic_; }

  void advance(qint64 ms);
  void set(const QDateTime& t) { current_ = t; }  // a clock jump; monotonic time stays
  qint64 totalSlept() const { return slept_; }
  int sleepCount() const { return sleepCount_; }

 private:
  QDateTime current_;
  qint64 monotonic_ = 0;
  qint64 slept_ = 0;
  int sleepCount_ = 0;
};

}  // namespace orvel
