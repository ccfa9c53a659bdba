#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// Free bytes available to the user on the file system holding the folder.
// A folder that does not exist yet is measured at its nearest existing
// parent. Returns -1 when nothing can be measured.
int64_t FreeDiskBytes(const QString& folder);

// Whether the folder lies on a read-only or optical file system, which the
// programs treat like a CD-ROM drive: never a place to record to.
bool IsCdRomFolder(const QString& folder);

}  // namespace orvel
