#pragma once

#include <QString>

namespace orvel {

// The one folder both programs agree on for their data files.
//
// Order: $ORVEL_TERVO_HOME when set; else the folder of the running executable
// when it is writable and a portable install (such as the build tree), not an
// installed copy with its data in ../share/orvel-tervo; else
// $XDG_DATA_HOME/orvel-tervo (default ~/.local/share/orvel-tervo).
// The folder is created when missing. The returned path has no trailing slash.
QString ProgramFolder();
// The same rule for executables in the given folder.
QString ProgramFolderFor(const QString& executableFolder);

// Where a read-only resource (TVTable.tbl, skins, the virtual card landscape)
// is found: the program folder first, then the folder of the executable, then
// the installed share folder. Returns an empty string when none has it.
QString FindResource(const QString& relativePath);

// Full path of a file in the program folder.
QString ProgramFile(const QString& name);

// Folder that holds the executables of both programs.
QString ExecutableFolder();

}  // namespace orvel
