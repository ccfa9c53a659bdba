#pragma once

// Which player a file gets, by its extension (compared in lower case), and
// the transport-stream test that refuses MPEG-2 transport streams.

#include <QString>

namespace orvel::viewer {

enum class PlaybackFileKind {
  TimeShiftVideo,  // ".mpv": a saved time-shift recording
  SoundOnly,       // ".mp3", ".mpa", ".wma", ".wav", ".wave"
  Mpeg,            // ".mpg", ".mpeg"
  Other,           // AVI, ASF and anything else GStreamer may play
};

PlaybackFileKind FileKindOf(const QString& fileName);

// False for a missing file or one of 187 bytes or less. Otherwise the first
// sync byte 0x47 must lie within the first 9 bytes, and it and the bytes 188
// and 376 bytes on must all be 0x47, as many of them as the first 545 bytes
// hold packets (rounded to the nearest whole packet, halves to even).
bool IsTransportStream(const QString& fileName);

}  // namespace orvel::viewer
