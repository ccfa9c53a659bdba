#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "shared/WarningCode.h"
#include "shared/platform/Clock.h"

namespace orvel {

// What the viewer does when its live graph fails while it runs (the device
// stops delivering, an element fails): the user is told, a running
// recording is stopped so that its file is closed and stays playable, and
// the live picture is brought back once. A graph that fails again within
// kRetryWindowMs of that attempt is not tried again: the user is told and
// the picture stays stopped until the next command rebuilds it.
//
// Main thread only. StreamFailed rebuilds the graph: it must not be called
// from inside the graph's own callbacks (the engine reports its streaming
// errors queued).
class StreamFailureReaction {
 public:
  static constexpr qint64 kRetryWindowMs = 10000;
  // The warning the user sees, once the picture is back (or not).
  static constexpr WarningCode kPreviewFailedWarning = WarningCode::CannotPreview;

  explicit StreamFailureReaction(Clock& clock) : clock_(clock) {}

  void StreamFailed(const QString& message);

  // Whether a recording runs (manual, scheduled or time shifting).
  std::function<bool()> OnQueryRecording;
  // Stops it the way the stop command does: the file so far is kept.
  std::function<void()> OnStopRecording;
  std::function<void(WarningCode code)> OnWarning;
  // Brings the live picture back; false when it could not.
  std::function<bool()> OnRestartLive;

  // How the last failure ended: the picture came back, or not.
  bool Recovered() const { return recovered_; }
  const QString& LastMessage() const { return lastMessage_; }

 private:
  Clock& clock_;
  std::optional<qint64> lastRestartMs_;
  bool recovered_ = true;
  QString lastMessage_;
};

}  // namespace orvel
