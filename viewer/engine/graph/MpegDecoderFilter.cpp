/*
 * Decodes an MPEG-2 or MPEG-4 video stream and keeps the latest decoded picture for snapshots. A
 * buffer probe on the decoder output runs on the streaming thread, replaces the stored sample
 * under mutex_, and writes a snapshot requested before any picture existed. WriteSnapshot, on the
 * caller's thread, writes the stored picture at once or leaves its path pending for the probe.
 * Writing converts to 32-bit BGRx and saves a 24-bit bitmap.
 */
#include "viewer/engine/graph/MpegDecoderFilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gst/video/video.h>

namespace orvel {

MpegDecoderFilter::MpegDecoderFilter(const QString& friendlyName, Codec codec) : Filter(friendlyName) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  // The parser finds whole pictures in streams that arrive in pieces (a
  // real card's driver may cut them anywhere).
  ElementPtr parser = MakeElement(codec == Codec::Mpeg4 ? "mpeg4videoparse" : "mpegvideoparse");
  ElementPtr decoder = MakeElement(codec == Codec::Mpeg4 ? "avdec_mpeg4" : "avdec_mpeg2video");
  // With either element missing the filter has an empty bin and no pins.
  if (!parser || !decoder) return;
  AddToBin(parser);
  AddToBin(decoder);
  gst_element_link(parser.get(), decoder.get());
  PadPtr in(gst_element_get_static_pad(parser.get(), "sink"));
  decodedPad_.reset(gst_element_get_static_pad(decoder.get(), "src"));
  // this is the probe's user data, so the id is kept and the destructor detaches the probe before
  // the object goes.
  probe_ = gst_pad_add_probe(decodedPad_.get(), GST_PAD_PROBE_TYPE_BUFFER, &MpegDecoderFilter::OnPicture, this,
                             nullptr);
  AddStreamPin(QStringLiteral("Input"), PinDirection::Input, PinCategory::None, MediaMajor::Mpeg, in.get());
  AddStreamPin(QStringLiteral("Output"), PinDirection::Output, PinCategory::None, MediaMajor::Video,
               decodedPad_.get());
}

MpegDecoderFilter::~MpegDecoderFilter() {
  // Stopping the bin first ends the streaming thread, so the probe is not running while it is
  // removed and last_ is freed.
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
  if (probe_) gst_pad_remove_probe(decodedPad_.get(), probe_);
  std::lock_guard lock(mutex_);
  if (last_) gst_sample_unref(last_);
}

ControlInterface* MpegDecoderFilter::Interface(InterfaceKind kind, PinCategory) {
  return kind == InterfaceKind::DecoderSnapshot ? static_cast<DecoderSnapshotControl*>(this) : nullptr;
}

GstPadProbeReturn MpegDecoderFilter::OnPicture(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
  auto* decoder = static_cast<MpegDecoderFilter*>(self);
  CapsPtr caps(gst_pad_get_current_caps(pad));
  // Without negotiated caps the buffer cannot be described as a picture and passes on unrecorded.
  if (!caps) return GST_PAD_PROBE_OK;
  GstSample* picture = gst_sample_new(GST_PAD_PROBE_INFO_BUFFER(info), caps.get(), nullptr, nullptr);
  // The pending path is taken under the lock so it is written exactly once, but the slow write
  // runs after unlocking so WriteSnapshot is not blocked.
  QString pending;
  {
    std::lock_guard lock(decoder->mutex_);
    if (decoder->last_) gst_sample_unref(decoder->last_);
    decoder->last_ = gst_sample_ref(picture);
    pending.swap(decoder->pending_);
  }
  if (!pending.isEmpty()) WriteBitmap(picture, pending);
  gst_sample_unref(picture);
  return GST_PAD_PROBE_OK;
}

bool MpegDecoderFilter::WriteSnapshot(const QString& bitmapPath) {
  // Only the folder is checked; with no picture yet the request is stored and true returned before
  // anything is written, and a later request replaces a pending one.
  if (!QFileInfo(bitmapPath).absoluteDir().exists()) return false;
  GstSample* picture = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!last_) {
      pending_ = bitmapPath;  // the next decoded picture is written
      return true;
    }
    // An extra reference lets the write run outside the lock while the probe may replace last_.
    picture = gst_sample_ref(last_);
  }
  WriteBitmap(picture, bitmapPath);
  gst_sample_unref(picture);
  return true;
}

bool MpegDecoderFilter::WriteBitmap(GstSample* picture, const QString& path) {
  CapsPtr rgb = MakeCaps("video/x-raw,format=BGRx");
  GError* rawError = nullptr;
  // No timeout; BGRx bytes match QImage::Format_RGB32 on little-endian machines, and the plane 0
  // stride accounts for row padding.
  GstSample* converted = gst_video_convert_sample(picture, rgb.get(), GST_CLOCK_TIME_NONE, &rawError);
  GErrorPtr error(rawError);
  if (!converted) return false;
  GstVideoInfo info;
  bool written = false;
  GstMapInfo map;
  GstBuffer* buffer = gst_sample_get_buffer(converted);
  if (gst_video_info_from_caps(&info, gst_sample_get_caps(converted)) && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    const QImage image(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                       GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32);
    // Written aside and renamed: whoever waits for the file never reads half of it.
    const QString aside = path + QStringLiteral(".part");
    // The QImage only borrows the mapped bytes, so the 24-bit copy is made before the buffer is
    // unmapped.
    written = image.convertToFormat(QImage::Format_RGB888).save(aside, "BMP");
    gst_buffer_unmap(buffer, &map);
    // An old file is removed first because QFile::rename does not overwrite.
    QFile::remove(path);
    written = written && QFile::rename(aside, path);
  }
  gst_sample_unref(converted);
  return written;
}

}  // namespace orvel
