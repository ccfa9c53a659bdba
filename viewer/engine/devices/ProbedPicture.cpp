/*
 * Maps a probed buffer's picture for writing, using the pad's current video caps, and addresses a
 * single component byte of a pixel in it.
 */
#include "viewer/engine/devices/ProbedPicture.h"

#include <cstddef>

namespace orvel {

bool MapProbedPicture(GstPad* pad, GstPadProbeInfo* info, GstVideoFrame& frame) {
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer)) return false;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  GstVideoInfo videoInfo;
  // A rate of zero is refused, since callers turn time stamps into picture numbers by it.
  const bool known = caps && gst_video_info_from_caps(&videoInfo, caps) && videoInfo.fps_n > 0;
  if (caps) gst_caps_unref(caps);
  if (!known) return false;
  buffer = gst_buffer_make_writable(buffer);
  // The writable buffer may be a copy; putting it back into the probe info sends that copy
  // downstream.
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  return gst_video_frame_map(&frame, &videoInfo, buffer, GST_MAP_READWRITE) != FALSE;
}

std::uint8_t& PictureComponent(GstVideoFrame& frame, int component, int x, int y) {
  const GstVideoFormatInfo* format = frame.info.finfo;
  const int cx = GST_VIDEO_FORMAT_INFO_SCALE_WIDTH(format, component, x);
  const int cy = GST_VIDEO_FORMAT_INFO_SCALE_HEIGHT(format, component, y);
  auto* row = static_cast<std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, component)) +
              static_cast<std::ptrdiff_t>(cy) * GST_VIDEO_FRAME_COMP_STRIDE(&frame, component);
  return row[cx * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, component)];
}

}  // namespace orvel
