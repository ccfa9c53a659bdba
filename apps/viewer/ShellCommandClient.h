#pragma once

#include <QStringList>

namespace orvel::viewer {

// "OrvelTervo --command NAME|CODE": sends a command of the command table to
// the running viewer over the programs' message transport and prints what
// became of it. Exit code 0 when the viewer took the command, 1 when no
// viewer runs or it refused the command, 2 when the words are not a command.
int RunShellCommand(const QStringList& words);

}  // namespace orvel::viewer
