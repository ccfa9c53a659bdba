#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "viewer/engine/graph/FrameGrabberFilter.h"
#include "viewer/engine/graph/MediaGraph.h"
#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

// GetBitmap's work on a frame the grabber kept: an RGB24 frame (B G R,
// top-down in the stream) is copied into the bitmap's bottom-up rows; a
// YUY2 or UYVY frame is converted with the BT.601 studio-range formula.
// Nothing for an empty frame, another format or a frame too short for its
// size.
std::optional<TBitmap> BitmapFromFrame(const GrabbedFrame& frame);

// The frame grabber as the players and the engine use it: a frame-grabber
// filter of one kind that joins and leaves a media graph, raises OnBuffer
// for every sample while assigned, and turns the last sample into a picture.
class TSampleGrabberEx {
 public:
  using Kind = FrameGrabberFilter::Kind;  // RGB24, YUY2, UYVY

  explicit TSampleGrabberEx(Kind kind, QString name = QStringLiteral("SampleGrabber"));
  ~TSampleGrabberEx();  // leaves its graph first
  TSampleGrabberEx(const TSampleGrabberEx&) = delete;
  TSampleGrabberEx& operator=(const TSampleGrabberEx&) = delete;

  Kind GetKind() const { return kind_; }
  // Video of the grabber's kind, any size.
  MediaType GetMediaType() const;

  MediaGraph* FilterGraph() const { return graph_; }
  // Leaves the old graph (the filter is released) and, for a graph, joins it
  // with a new filter; false when the new graph refuses the filter.
  bool SetFilterGraph(MediaGraph* graph);

  // Raised on the streaming thread, under the grabber's lock, for every
  // sample while in a graph. Assigning it while in a graph takes effect at
  // once.
  void SetOnBuffer(std::function<void(const GrabbedFrame&)> onBuffer);

  // Present while in a graph.
  FrameGrabberFilter* Filter() const { return filter_.get(); }
  Pin* InputPin() const;
  Pin* OutputPin() const;

  // False without a picture to fill, outside a graph, or when the last
  // sample cannot be read.
  bool GetBitmap(TBitmap* picture) const;

 private:
  void Leave();

  Kind kind_;
  QString name_;
  MediaGraph* graph_ = nullptr;
  std::shared_ptr<FrameGrabberFilter> filter_;
  std::function<void(const GrabbedFrame&)> onBuffer_;
};

}  // namespace orvel
