/*
 * Draws a soft-edged white disc into the video buffers leaving a source's "src" pad, through a
 * buffer probe that the constructor adds and the destructor removes. For each buffer, the probe
 * maps the picture and turns its time stamp into a picture number. It then gets the disc's middle
 * from Position and blends only the disc's bounding square towards white.
 */
#include "viewer/engine/devices/MovingBall.h"

#include "viewer/engine/devices/ProbedPicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvel {

namespace {

constexpr double kPicturesPerTurn = 200;  // one sweep in eight seconds at 25 pictures per second
constexpr std::uint8_t kWhiteLuma = 235;
constexpr std::uint8_t kNeutralChroma = 128;
constexpr std::uint8_t kWhiteRgb = 255;

// Blends one component of one pixel towards `to` by alpha (0..256).
void Blend(GstVideoFrame& frame, int component, int x, int y, std::uint8_t to, int alpha) {
  std::uint8_t& value = PictureComponent(frame, component, x, y);
  // An integer mix in 256ths: value 16 blended towards 235 at alpha 128 gives (16·128 + 235·128)
  // >> 8 = 125.
  value = static_cast<std::uint8_t>((value * (256 - alpha) + to * alpha) >> 8);
}

}  // namespace

MovingBall::MovingBall(const ElementPtr& source) : pad_(gst_element_get_static_pad(source.get(), "src")) {
  if (pad_) probe_ = gst_pad_add_probe(pad_.get(), GST_PAD_PROBE_TYPE_BUFFER, &MovingBall::Draw, this, nullptr);
}

MovingBall::~MovingBall() {
  // Removing the probe keeps Draw from being called later with this destroyed object as its self
  // pointer.
  if (probe_) gst_pad_remove_probe(pad_.get(), probe_);
}

void MovingBall::Position(std::int64_t picture, int width, int height, double& x, double& y) {
  const double turn = 2 * std::numbers::pi * static_cast<double>(picture) / kPicturesPerTurn;
  // The middle stays kRadius from each edge, so for a 720-wide picture x runs from 20 to 700.
  x = kRadius + (0.5 + 0.5 * std::sin(turn)) * (width - 2 * kRadius);
  y = kRadius + (0.5 + 0.5 * std::sin(std::numbers::sqrt2 * turn)) * (height - 2 * kRadius);
}

GstPadProbeReturn MovingBall::Draw(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
  if (!static_cast<MovingBall*>(self)->shown_) return GST_PAD_PROBE_OK;
  GstVideoFrame frame;
  if (!MapProbedPicture(pad, info, frame)) return GST_PAD_PROBE_OK;
  const GstVideoInfo& videoInfo = frame.info;
  // A rounded PTS times rate: a time stamp of 2 s at 25/1 pictures a second gives picture 50.
  const std::int64_t picture =
      gst_util_uint64_scale_round(GST_BUFFER_PTS(frame.buffer), static_cast<guint64>(videoInfo.fps_n),
                                  static_cast<guint64>(videoInfo.fps_d) * GST_SECOND);
  const int width = videoInfo.width;
  const int height = videoInfo.height;
  double cx = 0;
  double cy = 0;
  Position(picture, width, height, cx, cy);
  const bool yuv = GST_VIDEO_FORMAT_INFO_IS_YUV(videoInfo.finfo);
  // A soft edge: full white a pixel inside the radius, fading out over two.
  for (int y = std::max(0, int(cy) - kRadius); y <= std::min(height - 1, int(cy) + kRadius + 1); ++y) {
    for (int x = std::max(0, int(cx) - kRadius); x <= std::min(width - 1, int(cx) + kRadius + 1); ++x) {
      const double inside = kRadius - std::hypot(x - cx, y - cy);
      // Alpha grows by 128 per pixel inside the radius: at distance 20 it is 0, at 19 it is 128,
      // and at 18 or less it is 256.
      const int alpha = std::clamp(static_cast<int>(std::floor(128 * inside)), 0, 256);
      if (alpha == 0) continue;
      if (yuv) {
        Blend(frame, 0, x, y, kWhiteLuma, alpha);
        Blend(frame, 1, x, y, kNeutralChroma, alpha);
        Blend(frame, 2, x, y, kNeutralChroma, alpha);
      } else {
        for (int c = 0; c < 3; ++c) Blend(frame, c, x, y, kWhiteRgb, alpha);
      }
    }
  }
  gst_video_frame_unmap(&frame);
  return GST_PAD_PROBE_OK;
}

}  // namespace orvel
