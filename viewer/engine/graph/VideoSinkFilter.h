#pragma once

#include <memory>

#include "viewer/engine/graph/Filter.h"
#include "viewer/engine/graph/FrameSlot.h"

namespace orvel {

// The end of a video chain: takes any raw video, converts it for painting and
// hands the newest frame to its FrameSlot. The video window paints from that
// slot; without a window it is the default video renderer. A short leaky
// queue in front keeps a slow consumer from holding up the capture thread.
class VideoSinkFilter : public Filter {
 public:
  explicit VideoSinkFilter(const QString& friendlyName = QStringLiteral("Video Window"));
  ~VideoSinkFilter() override;

  const std::shared_ptr<FrameSlot>& Slot() const { return slot_; }

 private:
  static GstFlowReturn OnNewSample(GstElement* sink, gpointer self);
  static GstPadProbeReturn OnInputEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  std::shared_ptr<FrameSlot> slot_;
  ElementPtr appsink_;
  PadPtr inputPad_;
  gulong probeId_ = 0;
  gulong sampleHandler_ = 0;
};

}  // namespace orvel
