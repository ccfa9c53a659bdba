#pragma once

#include <QString>

#include "viewer/engine/graph/GstHandles.h"

namespace orvel {

enum class PinDirection { Input, Output };

// Pin categories of capture devices. Any matches every category in searches.
enum class PinCategory { None, Capture, Preview, VBI, AnalogVideoIn, Any };

// What flows through a pin. Analog kinds are logical connections between
// device filters (tuner, crossbar, TV audio); the others are GStreamer pads.
// Private marks a stream no filter of ours understands.
enum class MediaMajor { AnalogVideo, AnalogAudio, Video, Audio, Mpeg, Private, Any };

bool IsAnalog(MediaMajor major);

// One format a pin offers. The name reads like "Video UYVY 720x576" so that
// callers can find a subtype by a substring test; width and height form the
// format block of video types (hasVideoInfo).
struct MediaType {
  MediaMajor major = MediaMajor::Video;
  QString subtype;  // "UYVY", "YUY2", "RGB24", "RGB32", "PCM", ...
  bool hasVideoInfo = false;
  int width = 0;
  int height = 0;
  int fpsNum = 25;
  int fpsDen = 1;
  int sampleRate = 0;  // audio types
  int channels = 0;

  QString Name() const;
  // The GStreamer caps of this type; null for analog and private types.
  CapsPtr ToCaps() const;
  // The GStreamer raw-video format name of a subtype ("RGB24" -> "RGB").
  static const char* GstVideoFormat(const QString& subtype);
  static QString SubtypeOfGstFormat(const QString& gstFormat);
};

}  // namespace orvel
