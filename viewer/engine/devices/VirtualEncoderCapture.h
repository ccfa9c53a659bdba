#pragma once

#include <QString>

#include <memory>
#include <mutex>

#include <gst/app/gstappsink.h>

#include "viewer/engine/devices/VirtualCard.h"
#include "viewer/engine/devices/VirtualCardCapture.h"
#include "viewer/engine/devices/VirtualMpegEncoder.h"

namespace orvel {

// The names of a virtual card with a hardware MPEG encoder: the family's
// word is in every device name, so the card identification finds it.
VirtualCardConfig VirtualEncoderCardConfig();

// The video capture device of a card with a hardware MPEG encoder. The chip
// draws the same live picture as the plain virtual card (station, snow or
// an input's pattern, with the picture controls), encodes it once into
// MPEG-1, MPEG-2 or MPEG-4 as its stream format says, and delivers that one
// stream on both "Capture" and "Preview"; the sound comes raw on "Audio",
// the third output. The stream format can change only while the graph is
// stopped, as on such cards.
class VirtualEncoderCapture : public VirtualCardCapture {
 public:
  VirtualEncoderCapture(const QString& friendlyName, std::shared_ptr<VirtualCard> card);
  ~VirtualEncoderCapture() override;

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;

  // StreamFormatControl: subtypes "MPEG1", "MPEG2", "MP4S", "DX50".
  std::vector<MediaType> Capabilities() const override;
  using VirtualCardCapture::SetFormat;
  bool SetFormat(const MediaType& type) override;
  // AnalogVideoDecoder
  bool SetStandard(long standardBit) override;

  // Compressed pictures the chip made since it was created.
  std::int64_t PicturesEncoded() const;

 private:
  void Follow();
  void ApplyFormat();
  static GstFlowReturn OnPicture(GstAppSink* sink, gpointer self);
  static GstPadProbeReturn OnStreamStart(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  static GstPadProbeReturn OnCapsQuery(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  int subscription_ = 0;
  ElementPtr rawCaps_, rawSink_, stream_;
  ElementPtr audioSource_, audioVolume_;
  PadPtr rawPad_, streamPad_;
  gulong startProbe_ = 0, capsProbe_ = 0;
  mutable std::mutex mutex_;
  CardStreamFormat streamFormat_;                // guarded by mutex_
  std::unique_ptr<VirtualMpegEncoder> encoder_;  // guarded by mutex_; made at the stream's start
  std::int64_t encoded_ = 0;                     // guarded by mutex_
};

}  // namespace orvel
