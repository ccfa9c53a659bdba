#pragma once

// The FFmpeg libraries write their messages ("rc buffer underflow", ...) to
// the terminal. They are routed into the program's own log instead, in the
// category "orvel.ffmpeg" at debug level, which is off unless asked for:
//
//   QT_LOGGING_RULES="orvel.ffmpeg.debug=true" OrvelTervo
//
// Failures that matter reach the user through the recorder's own results.

#include <QLoggingCategory>

namespace orvel {

Q_DECLARE_LOGGING_CATEGORY(ffmpegLog)

// Installs the routing for the whole process; later calls do nothing.
void RouteFfmpegLog();

}  // namespace orvel
