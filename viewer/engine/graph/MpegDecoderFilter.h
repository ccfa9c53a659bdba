#pragma once

#include <QString>

#include <mutex>

#include "viewer/engine/graph/EncoderInterfaces.h"
#include "viewer/engine/graph/Filter.h"

namespace orvel {

// A decoder for the compressed video of a card with a hardware encoder:
// MPEG-1 and MPEG-2, or MPEG-4 (part 2) elementary streams in on "Input",
// pictures out on "Output". It keeps its last picture so that it can write
// it to a bitmap file when asked (the snapshot of such cards).
class MpegDecoderFilter : public Filter, public DecoderSnapshotControl {
 public:
  enum class Codec { Mpeg12, Mpeg4 };
  MpegDecoderFilter(const QString& friendlyName, Codec codec);
  ~MpegDecoderFilter() override;

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;
  bool WriteSnapshot(const QString& bitmapPath) override;

 private:
  static GstPadProbeReturn OnPicture(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  // Any thread; false when the picture could not be written.
  static bool WriteBitmap(GstSample* picture, const QString& path);

  PadPtr decodedPad_;
  gulong probe_ = 0;
  std::mutex mutex_;
  GstSample* last_ = nullptr;  // guarded by mutex_
  QString pending_;           // a snapshot waiting for the next picture
};

}  // namespace orvel
