#include "viewer/engine/recording/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <mutex>
#include <string>

namespace orvel {

Q_LOGGING_CATEGORY(ffmpegLog, "orvel.ffmpeg", QtInfoMsg)

namespace {

// Messages arrive in pieces on any thread; each thread collects its own
// pieces up to the end of the line.
void Forward(void* source, int level, const char* format, va_list arguments) {
  if (level > av_log_get_level() || !ffmpegLog().isDebugEnabled()) return;
  thread_local std::string line;
  thread_local int printPrefix = 1;
  char piece[1024];
  av_log_format_line2(source, level, format, arguments, piece, sizeof piece, &printPrefix);
  line += piece;
  if (line.empty() || line.back() != '\n') return;
  line.pop_back();
  qCDebug(ffmpegLog).noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  line.clear();
}

}  // namespace

void RouteFfmpegLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(&Forward); });
}

}  // namespace orvel
