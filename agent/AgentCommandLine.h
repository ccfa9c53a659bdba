#pragma once

#include "shared/ScheduledItem.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// What the agent was asked to do on its command line.
struct AgentCommandLine {
  enum class Action { Run, Add, List, Help, Version, Error };
  Action action = Action::Run;
  bool openInsert = false;       // any plain argument (the viewer passes "srec_tv")
  TScheduledItem item;           // for Add
  QString error;                 // for Error
  QString usage;
};

// Parses the arguments (without the program name). For --add the entry is
// built from --start "yyyy-MM-dd HH:mm:ss", --duration seconds, --source,
// --channel, --format and the optional recording options; the file name
// defaults to a date-time name in outputFolder.
AgentCommandLine ParseAgentCommandLine(const QStringList& arguments, const QString& outputFolder);

}  // namespace orvel
