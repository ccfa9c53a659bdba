#pragma once

#include <QString>

namespace orvel::agent {

class TScheduledInfo;

// Keeps the agent's settings file and log on disk in step with the running
// schedule: each change of the list or the log is written at once (through
// a temporary file renamed over the old one), so a crash or a power cut
// loses nothing, and the command line's listing shows what the agent holds.
class ScheduleFileWriter {
 public:
  ScheduleFileWriter(TScheduledInfo& schedule, QString settingsPath, QString logPath);

  // Chains onto the schedule's change events; handlers bound before stay.
  void Bind();
  // False when the file could not be written (the previous one then stays).
  bool WriteSettings() const;
  bool WriteLog() const;

 private:
  TScheduledInfo& schedule_;
  QString settingsPath_;
  QString logPath_;
};

}  // namespace orvel::agent
