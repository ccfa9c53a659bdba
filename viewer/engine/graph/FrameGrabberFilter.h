#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>

#include "viewer/engine/graph/Filter.h"

namespace orvel {

// A frame as it passed through the grabber: raw bytes of one picture.
struct GrabbedFrame {
  QString subtype;  // "RGB24", "YUY2", "UYVY"
  int width = 0;
  int height = 0;
  int stride = 0;
  QByteArray bytes;
  bool IsEmpty() const { return bytes.isEmpty(); }
};

// In-line frame grabber ("Snapshot"): passes video on unchanged in the
// format of its kind and keeps the last frame. OnSample, when set, runs on
// the streaming thread under the grabber's lock for every frame.
class FrameGrabberFilter : public Filter {
 public:
  enum class Kind { RGB24, YUY2, UYVY };
  explicit FrameGrabberFilter(Kind kind = Kind::RGB24);
  ~FrameGrabberFilter() override;

  Kind GetKind() const { return kind_; }
  GrabbedFrame LastFrame() const;
  void SetOnSample(std::function<void(const GrabbedFrame&)> callback);

 private:
  static GstPadProbeReturn Probe(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  void Keep(GstPad* pad, GstBuffer* buffer);

  Kind kind_;
  PadPtr probePad_;
  gulong probeId_ = 0;
  mutable std::mutex mutex_;
  GrabbedFrame last_;
  std::function<void(const GrabbedFrame&)> onSample_;
};

}  // namespace orvel
