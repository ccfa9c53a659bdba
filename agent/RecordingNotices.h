#pragma once

#include "shared/ScheduledItem.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::agent {

// The desktop notices of scheduled recordings: one when an entry is handed
// to the viewer, one when the viewer reports the end, one for each failure
// and for each entry missed while the agent was not running.
class RecordingNotices {
 public:
  // summary, body, and whether the notice reports a fault.
  using Show = std::function<void(const QString& summary, const QString& body, bool fault)>;

  RecordingNotices(const TMultiLangInfo* language, Show show);

  // An entry was handed to the viewer.
  void Started(const TScheduledItem& item);
  // A result code from the viewer: only "finished" makes a notice here; the
  // failures arrive as log lines.
  void Result(int64_t code);
  // A log line of the given kind (missed, file error, disk full, cannot
  // start, not supported) and its text.
  void Logged(int kind, const QString& logText);

 private:
  QString Text(const char* key, const char* builtIn) const;

  const TMultiLangInfo* language_;
  Show show_;
};

}  // namespace orvel::agent
