#pragma once

// What the player tests share: the clips' frame rate, a player without a
// sound device, and running a player's pipeline for a while.

#include "viewer/playback/PlayerPipeline.h"
#include "viewer/playback/PositionBar.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdint>

namespace orvel::test {

inline constexpr int kFps = 25;
inline constexpr std::int64_t kFrameNs = viewer::kNsPerSecond / kFps;

// The fake sound sink keeps the pipeline's clock without a sound device.
inline viewer::PlayerOptions Headless() {
  viewer::PlayerOptions options;
  options.audioSink = "fakesink";
  return options;
}

// Lets the player's pipeline run for `ms` of wall time, reading its bus.
template <typename Player>
void RunFor(Player& player, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    player.Pipeline().PollBus();
    QThread::msleep(10);
  }
}

}  // namespace orvel::test
