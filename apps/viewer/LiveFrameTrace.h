#pragma once

#include "apps/viewer/StationFrameProbe.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace orvel {
class FrameSlot;
}

namespace orvel::viewer {

class ViewerTrace;

// The trace's view of the live picture, for end-to-end tests and the
// benchmark: the first frame after start, the first frame after a channel
// change and, after a remote command, the first frame of the new station.
class LiveFrameTrace {
 public:
  explicit LiveFrameTrace(const ViewerTrace& trace) : trace_(trace) {}

  // Watches the frames of a new live picture.
  void Watch(const std::shared_ptr<FrameSlot>& slot);
  // A channel change: the next frame of `slot` is the first after it.
  void ChannelChanged(const FrameSlot* slot);
  // A remote command that may change the channel; `slot` shows the picture
  // before it.
  void CommandArriving(const FrameSlot* slot);

 private:
  void FrameArrived(const FrameSlot& slot);

  const ViewerTrace& trace_;
  bool firstFrameSeen_ = false;
  uint64_t framesAtChannel_ = 0;
  bool waitingChannelFrame_ = false;
  StationFrameProbe stationProbe_;
};

}  // namespace orvel::viewer
