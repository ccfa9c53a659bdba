/*
 * Turns frames kept by the grabber filter into TBitmaps and manages the grabber's place in a media
 * graph. BitmapFromFrame chooses its path by the frame's subtype string: RGB24 rows are copied and
 * flipped, while YUY2 and UYVY go to ConvertYuvToBitmap. TSampleGrabberEx creates a fresh
 * FrameGrabberFilter each time it joins a graph, hands it the stored OnBuffer callback, and
 * detaches the callback before removing the filter.
 */
#include "viewer/engine/snapshot/SampleGrabberEx.h"

#include <cstring>

#include "viewer/engine/snapshot/YuvConversion.h"

namespace orvel {

namespace {
std::optional<TBitmap> CopyRgb24(const GrabbedFrame& frame) {
  const int rowBytes = frame.width * 3;
  // A stride shorter than one row of pixels is rejected.
  if (frame.stride < rowBytes) return std::nullopt;
  // The last row needs only its pixel bytes, not a full stride. For example, a 4×2 frame with
  // stride 16 needs 16 + 12 = 28 bytes.
  const std::size_t needed = std::size_t(frame.stride) * std::size_t(frame.height - 1) + std::size_t(rowBytes);
  if (std::size_t(frame.bytes.size()) < needed) return std::nullopt;
  TBitmap picture(frame.width, frame.height);
  const auto* source = reinterpret_cast<const std::uint8_t*>(frame.bytes.constData());
  // Stream rows run top-down, so stream row r lands in stored row height - 1 - r.
  for (int r = 0; r < frame.height; ++r)
    std::memcpy(picture.StoredRow(frame.height - 1 - r), source + std::size_t(r) * std::size_t(frame.stride),
                std::size_t(rowBytes));
  return picture;
}
}  // namespace

std::optional<TBitmap> BitmapFromFrame(const GrabbedFrame& frame) {
  // Non-positive sizes are rejected here, which also keeps frame.height - 1 in CopyRgb24 from
  // going negative.
  if (frame.IsEmpty() || frame.width <= 0 || frame.height <= 0) return std::nullopt;
  if (frame.subtype == QLatin1String("RGB24")) return CopyRgb24(frame);
  YuvOrder order;
  if (frame.subtype == QLatin1String("YUY2"))
    order = YuvOrder::YUY2;
  else if (frame.subtype == QLatin1String("UYVY"))
    order = YuvOrder::UYVY;
  else
    return std::nullopt;
  TBitmap picture;
  if (!ConvertYuvToBitmap(reinterpret_cast<const std::uint8_t*>(frame.bytes.constData()),
                          std::size_t(frame.bytes.size()), frame.width, frame.height, frame.stride, order, picture))
    return std::nullopt;
  return picture;
}

TSampleGrabberEx::TSampleGrabberEx(Kind kind, QString name) : kind_(kind), name_(std::move(name)) {}

TSampleGrabberEx::~TSampleGrabberEx() { Leave(); }

MediaType TSampleGrabberEx::GetMediaType() const {
  MediaType type;
  type.major = MediaMajor::Video;
  // Any kind other than YUY2 or UYVY reports RGB24.
  type.subtype = kind_ == Kind::YUY2 ? QStringLiteral("YUY2") : kind_ == Kind::UYVY ? QStringLiteral("UYVY")
                                                                                    : QStringLiteral("RGB24");
  type.hasVideoInfo = true;
  return type;
}

void TSampleGrabberEx::Leave() {
  if (filter_) {
    // The callback is detached first, then the filter is removed from the graph if there is one.
    filter_->SetOnSample(nullptr);
    if (graph_) graph_->RemoveFilter(filter_.get());
  }
  filter_.reset();
  graph_ = nullptr;
}

bool TSampleGrabberEx::SetFilterGraph(MediaGraph* graph) {
  // The same graph keeps the current filter. A null graph leaves the grabber with no graph and no
  // filter, and still returns true.
  if (graph == graph_) return true;
  Leave();
  if (!graph) return true;
  auto filter = std::make_shared<FrameGrabberFilter>(kind_);
  // On refusal, Leave has already run, so the grabber ends with no graph and no filter.
  if (!graph->AddFilter(filter, name_)) return false;
  graph_ = graph;
  filter_ = std::move(filter);
  // The stored callback is handed to each new filter, so one set before joining takes effect once
  // joined.
  if (onBuffer_) filter_->SetOnSample(onBuffer_);
  return true;
}

void TSampleGrabberEx::SetOnBuffer(std::function<void(const GrabbedFrame&)> onBuffer) {
  onBuffer_ = std::move(onBuffer);
  if (filter_) filter_->SetOnSample(onBuffer_);
}

Pin* TSampleGrabberEx::InputPin() const {
  return filter_ && graph_ ? graph_->FindPin(filter_.get(), PinDirection::Input, PinCategory::Any, 0) : nullptr;
}

Pin* TSampleGrabberEx::OutputPin() const {
  return filter_ && graph_ ? graph_->FindPin(filter_.get(), PinDirection::Output, PinCategory::Any, 0) : nullptr;
}

bool TSampleGrabberEx::GetBitmap(TBitmap* picture) const {
  if (!picture || !filter_) return false;
  // A filter that has just joined may have no last frame, and BitmapFromFrame then returns
  // nothing, giving false.
  std::optional<TBitmap> grabbed = BitmapFromFrame(filter_->LastFrame());
  if (!grabbed) return false;
  *picture = std::move(*grabbed);
  return true;
}

}  // namespace orvel
