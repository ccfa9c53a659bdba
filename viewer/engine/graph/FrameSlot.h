#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "viewer/engine/graph/DisplayFrame.h"

namespace orvel {

// What arrived at a video sink, as the sink saw it before conversion.
struct FrameStats {
  QString inputSubtype;  // format delivered to the sink ("UYVY", ...)
  int inputWidth = 0;
  int inputHeight = 0;
  std::uint64_t frames = 0;   // frames received
  std::uint64_t dropped = 0;  // gaps in the source's frame numbers
  std::int64_t lastPtsNs = -1;
  std::int64_t meanIntervalNs = 0;  // mean time-stamp spacing of received frames
};

// The newest picture of a video sink, handed from the streaming thread to
// the main thread: the streaming thread stores it under the lock and emits
// FrameArrived, which reaches receivers through a queued connection. Only
// one notice is outstanding at a time, so a slow main thread sees the newest
// frame instead of a backlog. Pictures are kept as they arrived (YUV planes
// of a live source); the RGB image is made only for those who ask for one.
class FrameSlot : public QObject {
  Q_OBJECT
 public:
  // Streaming thread.
  void SetInput(const QString& subtype, int width, int height);
  void Store(QImage image, std::int64_t ptsNs, std::int64_t frameNumber);
  void Store(DisplayFramePtr frame, std::int64_t ptsNs, std::int64_t frameNumber);

  // Any thread.
  DisplayFramePtr TakeLatestFrame();  // clears the pending notice
  DisplayFramePtr LatestFrame() const;
  QImage TakeLatest();  // clears the pending notice
  QImage Latest() const;
  FrameStats Stats() const;
  void ResetStats();

 signals:
  void FrameArrived();

 private:
  mutable std::mutex mutex_;
  DisplayFramePtr latest_;
  FrameStats stats_;
  std::int64_t firstPts_ = -1;
  std::int64_t lastFrameNumber_ = -1;
  std::atomic<bool> pending_{false};
};

}  // namespace orvel
