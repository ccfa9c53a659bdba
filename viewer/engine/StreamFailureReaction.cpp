#include "viewer/engine/StreamFailureReaction.h"

namespace orvel {

void StreamFailureReaction::StreamFailed(const QString& message) {
  lastMessage_ = message;
  // The recording goes first: its file is closed while the graph is down.
  if (OnQueryRecording && OnQueryRecording() && OnStopRecording) OnStopRecording();
  const qint64 now = clock_.monotonicMs();
  const bool failedAgainAtOnce = lastRestartMs_ && now - *lastRestartMs_ < kRetryWindowMs;
  recovered_ = false;
  if (!failedAgainAtOnce && OnRestartLive) {
    lastRestartMs_ = now;
    recovered_ = OnRestartLive();
  }
  // Told once the picture is back behind the warning, or known lost.
  if (OnWarning) OnWarning(kPreviewFailedWarning);
}

}  // namespace orvel
