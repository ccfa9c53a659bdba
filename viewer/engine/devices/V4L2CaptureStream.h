#pragma once

namespace orvel {

// The card's running capture as the card's other filters see it. Drivers
// built on the kernel's videobuf2 refuse to change input, standard or
// format while their buffers are queued (EBUSY): such a change runs with
// the capture stopped, and a new capture starts afterwards in the state of
// the graph around it, while the rest of the graph (the window's branch, a
// recording) keeps running and receives the pictures of the new input.
class V4L2CaptureStream {
 public:
  virtual ~V4L2CaptureStream() = default;
  // Whether the capture holds the driver's buffers now.
  virtual bool Streaming() const = 0;
  virtual void StopStreaming() = 0;
  virtual void RestartStreaming() = 0;
  // The driver's standard changed under the capture (set through the
  // tuner): a full-height picture takes the new standard's line count.
  virtual void FollowStandard() = 0;
};

}  // namespace orvel
