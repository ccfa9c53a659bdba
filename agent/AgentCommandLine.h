#pragma once

#include "shared/ScheduledItem.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvel::agent {

// What the agent was asked to do on its command line.
struct AgentCommandLine {
  enum class Action { Run, Add, List, Remove, Help, Version, Error };
  Action action = Action::Run;
  bool openInsert = false;       // any plain argument (the viewer passes "srec_tv")
  int insertChannel = 0;         // after it, the viewer's channel and source (0: none)
  int insertSource = 0;
  bool json = false;             // for List: the machine-readable form
  int removeNumber = 0;          // for Remove: the entry's number in the list, from 1
  TScheduledItem item;           // for Add; a date-time file name without its folder
  QString error;                 // for Error
  QString usage;

  // The entry to add, its date-time file name placed in the output folder
  // (which is known only once the agent's settings are read).
  TScheduledItem ItemIn(const QString& outputFolder) const;
};

// Parses the arguments (without the program name). For --add the entry is
// built from --start "yyyy-MM-dd HH:mm:ss", --duration seconds, --source,
// --channel, --format and the optional recording options; without --file the
// file name is made from the start date and time.
AgentCommandLine ParseAgentCommandLine(const QStringList& arguments);

}  // namespace orvel::agent
