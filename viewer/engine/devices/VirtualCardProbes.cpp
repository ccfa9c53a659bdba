/*
 * Attaches buffer probes that write the virtual card's marks into media as it leaves a pad. For
 * pictures, the probe maps each buffer, turns its timestamp and frame rate into a frame number and
 * paints that number's cells in place. For sound, it zeroes the samples that fall in the pause at
 * the start of each second. Both probes pass every buffer on, whether marked or not.
 */
#include "viewer/engine/devices/VirtualCardProbes.h"

#include "viewer/engine/devices/ProbedPicture.h"
#include "viewer/engine/devices/VirtualCardMarks.h"

#include <cstdint>
#include <cstring>

namespace orvel {
namespace {

// Draws the frame number of each picture into it (see VirtualCardMarks.h).
GstPadProbeReturn DrawMarks(GstPad* pad, GstPadProbeInfo* info, gpointer) {
  GstVideoFrame frame;
  if (!MapProbedPicture(pad, info, frame)) return GST_PAD_PROBE_OK;
  const GstVideoInfo& videoInfo = frame.info;
  const bool yuv = GST_VIDEO_FORMAT_INFO_IS_YUV(videoInfo.finfo);
  // The timestamp is rounded to the nearest picture: at 25/1, a picture stamped 1.02 s is 25.5
  // pictures in and gets frame 26.
  const std::int64_t number = marks::FrameOfTime(static_cast<std::int64_t>(GST_BUFFER_PTS(frame.buffer)),
                                                 videoInfo.fps_n, videoInfo.fps_d);
  // Luma light or dark with neutral colour; in RGB every component alike.
  auto set = [&](int component, int x, int y, std::uint8_t value) { PictureComponent(frame, component, x, y) = value; };
  marks::DrawFrameMark(videoInfo.width, videoInfo.height, number, [&](int x, int y, bool light) {
    const std::uint8_t level = light ? marks::kLightLuma : marks::kDarkLuma;
    if (!yuv) {
      // RGB has no luma, so all three components get the level and the cell comes out grey.
      for (int c = 0; c < 3; ++c) set(c, x, y, level);
      return;
    }
    set(0, x, y, level);
    set(1, x, y, 128);
    set(2, x, y, 128);
  });
  gst_video_frame_unmap(&frame);
  return GST_PAD_PROBE_OK;
}

// Silences the sound at the start of every second of running time.
GstPadProbeReturn PauseSound(GstPad* pad, GstPadProbeInfo* info, gpointer) {
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer)) return GST_PAD_PROBE_OK;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  int rate = 0;
  int channels = 0;
  if (caps) {
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    gst_structure_get_int(structure, "rate", &rate);
    gst_structure_get_int(structure, "channels", &channels);
    gst_caps_unref(caps);
  }
  if (rate <= 0 || channels <= 0) return GST_PAD_PROBE_OK;
  const auto start = static_cast<std::int64_t>(GST_BUFFER_PTS(buffer));
  // Samples are taken as interleaved 16-bit values, so 3840 bytes of stereo make 960 frames.
  const std::int64_t frames = static_cast<std::int64_t>(gst_buffer_get_size(buffer)) / (2 * channels);
  // Only a buffer that reaches into a pause is touched.
  const std::int64_t endNs = start + frames * marks::kNsPerSecond / rate;
  // At 48000 Hz, a 10 ms buffer starting at 0.5 s stays inside one second and past the pause, so
  // it passes untouched. One starting at 0.995 s crosses into the next second and has its samples
  // from 1.0 s on zeroed.
  if (start % marks::kNsPerSecond >= marks::kSoundPauseNs && start / marks::kNsPerSecond == endNs / marks::kNsPerSecond)
    return GST_PAD_PROBE_OK;
  buffer = gst_buffer_make_writable(buffer);
  // The writable buffer may be a copy, so it is put back into the probe info for downstream to
  // receive instead of the original.
  GST_PAD_PROBE_INFO_DATA(info) = buffer;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return GST_PAD_PROBE_OK;
  auto* samples = reinterpret_cast<std::int16_t*>(map.data);
  for (std::int64_t i = 0; i < frames; ++i)
    if (marks::InSoundPause(start + i * marks::kNsPerSecond / rate))
      std::memset(samples + i * channels, 0, sizeof(std::int16_t) * static_cast<std::size_t>(channels));
  gst_buffer_unmap(buffer, &map);
  return GST_PAD_PROBE_OK;
}


}  // namespace

void AddMarkProbe(const ElementPtr& element, const char* padName, MarkKind kind) {
  PadPtr pad(gst_element_get_static_pad(element.get(), padName));
  if (!pad) return;
  gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, kind == MarkKind::FrameNumbers ? &DrawMarks : &PauseSound,
                    nullptr, nullptr);
}

}  // namespace orvel
