/*
 * Maps pin formats to display names and GStreamer caps. A small table pairs the engine's video
 * subtypes with GStreamer raw formats and is read in both directions. ToCaps builds caps from the
 * type's fields, leaving out sizes, rates and channel counts that are not positive.
 */
#include "viewer/engine/graph/MediaType.h"

namespace orvel {

bool IsAnalog(MediaMajor major) {
  return major == MediaMajor::AnalogVideo || major == MediaMajor::AnalogAudio;
}

namespace {
struct FormatName {
  const char* subtype;
  const char* gst;
};
// Our subtype names against GStreamer's raw formats. RGB24 and RGB32 are the
// bottom-up BGR layouts of the Windows bitmap world.
constexpr FormatName kFormats[] = {
    {"UYVY", "UYVY"}, {"YUY2", "YUY2"}, {"RGB24", "BGR"}, {"RGB32", "BGRx"}, {"I420", "I420"},
};
}  // namespace

// Null for a subtype not in the table, which makes ToCaps return null for that video type.
const char* MediaType::GstVideoFormat(const QString& subtype) {
  for (const auto& f : kFormats)
    if (subtype == QLatin1String(f.subtype)) return f.gst;
  return nullptr;
}

// An unknown GStreamer format comes back unchanged: BGRx gives RGB32, NV12 stays NV12.
QString MediaType::SubtypeOfGstFormat(const QString& gstFormat) {
  for (const auto& f : kFormats)
    if (gstFormat == QLatin1String(f.gst)) return QString::fromLatin1(f.subtype);
  return gstFormat;
}

QString MediaType::Name() const {
  switch (major) {
    case MediaMajor::Video:
      // Without hasVideoInfo the size is left out, e.g. "Video UYVY" rather than "Video UYVY
      // 720x576".
      return hasVideoInfo ? QStringLiteral("Video %1 %2x%3").arg(subtype).arg(width).arg(height)
                          : QStringLiteral("Video %1").arg(subtype);
    case MediaMajor::Audio:
      return QStringLiteral("Audio %1 %2 Hz %3 ch").arg(subtype).arg(sampleRate).arg(channels);
    case MediaMajor::Mpeg:
      return QStringLiteral("Stream %1").arg(subtype);
    case MediaMajor::AnalogVideo:
      return QStringLiteral("Analog video");
    case MediaMajor::AnalogAudio:
      return QStringLiteral("Analog audio");
    case MediaMajor::Private:
      return QStringLiteral("Private %1").arg(subtype);
    // Any falls through to the "Any" below.
    case MediaMajor::Any:
      break;
  }
  return QStringLiteral("Any");
}

CapsPtr MediaType::ToCaps() const {
  EnsureGstInit();
  if (major == MediaMajor::Video) {
    const char* format = GstVideoFormat(subtype);
    if (!format) return nullptr;
    // Width 720 with height 0 gives caps with format and the default 25/1 framerate but no size.
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, nullptr);
    if (hasVideoInfo && width > 0 && height > 0)
      gst_caps_set_simple(caps, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
    if (fpsNum > 0 && fpsDen > 0)
      gst_caps_set_simple(caps, "framerate", GST_TYPE_FRACTION, fpsNum, fpsDen, nullptr);
    return CapsPtr(caps);
  }
  if (major == MediaMajor::Audio) {
    // Audio caps are always 16-bit little-endian interleaved, whatever subtype says; zero rate or
    // channels leave those fields open.
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                        G_TYPE_STRING, "interleaved", nullptr);
    if (sampleRate > 0) gst_caps_set_simple(caps, "rate", G_TYPE_INT, sampleRate, nullptr);
    if (channels > 0) gst_caps_set_simple(caps, "channels", G_TYPE_INT, channels, nullptr);
    return CapsPtr(caps);
  }
  if (major == MediaMajor::Private)
    return MakeCaps("application/x-orvel-private");
  return nullptr;
}

}  // namespace orvel
