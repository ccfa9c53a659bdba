// The engine's grab operations: the snapshot command's picture and the
// frozen frame of the preview mosaic.
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/snapshot/SampleGrabberEx.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"

namespace orvel {

std::optional<TBitmap> TCaptureInfo::CurrentPicture() const {
  // With the windowless renderer the preview has no grabber: the picture is
  // the renderer's current image, the video window's last frame. Cards with
  // a hardware encoder show their decoded preview in the same window.
  if (Preview.UseVMR || UsesEncoderGraphs()) {
    const VideoSinkFilter* sink = parts_.videoSink.get();
    if (!sink || !sink->Slot()) return std::nullopt;
    const QImage image = sink->Slot()->Latest();
    if (image.isNull()) return std::nullopt;
    return TBitmap::FromImage(image);
  }
  if (!parts_.grabber) return std::nullopt;
  return BitmapFromFrame(parts_.grabber->LastFrame());
}

bool TCaptureInfo::TakeSnapshot() {
  if (!Snapshots) return false;
  if (UsesEncoderGraphs()) {
    TBitmap picture;
    return EncoderSnapshot(picture) && !picture.IsEmpty() && Snapshots->Insert(picture);
  }
  std::optional<TBitmap> picture = CurrentPicture();
  if (!picture || picture->IsEmpty()) return false;
  return Snapshots->Insert(*picture);
}

bool TCaptureInfo::GrabFrame() {
  FrozenFrame = TBitmap();
  if (std::optional<TBitmap> picture = CurrentPicture()) FrozenFrame = std::move(*picture);
  return !FrozenFrame.IsEmpty();
}

}  // namespace orvel
