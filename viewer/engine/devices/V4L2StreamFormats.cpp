/*
 * Maps the hardware-encoder pixel formats to the engine's subtypes through one table, lists
 * candidate picture sizes for a subtype, and builds the video/mpeg caps that v4l2src gives for a
 * chosen type.
 */
#include "viewer/engine/devices/V4L2StreamFormats.h"

namespace orvel {

namespace {

struct CompressedFormat {
  uint32_t fourcc;
  const char* subtype;
  int mpegVersion;
};
constexpr CompressedFormat kCompressed[] = {
    {V4L2_PIX_FMT_MPEG1, "MPEG1", 1},
    {V4L2_PIX_FMT_MPEG2, "MPEG2", 2},
    {V4L2_PIX_FMT_MPEG4, "MP4S", 4},
};

struct CandidateSize {
  int width, height;
};
// The sizes of the recording formats such cards record.
constexpr CandidateSize kSizes[] = {{720, 576}, {720, 480}, {640, 480}, {640, 240}, {480, 576}, {480, 480},
                           {352, 288}, {352, 240}, {320, 240}, {160, 120}};

}  // namespace

QString CompressedSubtypeOf(uint32_t fourcc) {
  for (const auto& f : kCompressed)
    if (f.fourcc == fourcc) return QString::fromLatin1(f.subtype);
  return {};
}

uint32_t CompressedPixelFormatOf(const QString& subtype) {
  for (const auto& f : kCompressed)
    if (subtype == QLatin1String(f.subtype)) return f.fourcc;
  return 0;
}

std::vector<MediaType> CompressedCandidates(const QString& subtype, int nativeWidth, int nativeHeight) {
  std::vector<MediaType> types;
  for (const CandidateSize& s : kSizes) {
    // Sizes larger than the native picture in either dimension are skipped and table order is
    // kept: a 720x480 native size drops 720x576 and 480x576.
    if (s.width > nativeWidth || s.height > nativeHeight) continue;
    MediaType t;
    t.major = MediaMajor::Mpeg;
    t.subtype = subtype;
    t.hasVideoInfo = true;
    t.width = s.width;
    t.height = s.height;
    types.push_back(t);
  }
  return types;
}

CapsPtr CompressedCaps(const MediaType& type) {
  EnsureGstInit();
  int version = 0;
  for (const auto& f : kCompressed)
    if (type.subtype == QLatin1String(f.subtype)) version = f.mpegVersion;
  // An unknown subtype gives null caps.
  if (version == 0) return nullptr;
  // systemstream=false asks for an elementary stream, not a program or transport stream.
  GstCaps* caps = gst_caps_new_simple("video/mpeg", "mpegversion", G_TYPE_INT, version, "systemstream",
                                      G_TYPE_BOOLEAN, FALSE, nullptr);
  // The size is added only when both values are positive, leaving the caps open to any size
  // otherwise.
  if (type.width > 0 && type.height > 0)
    gst_caps_set_simple(caps, "width", G_TYPE_INT, type.width, "height", G_TYPE_INT, type.height, nullptr);
  return CapsPtr(caps);
}

}  // namespace orvel
