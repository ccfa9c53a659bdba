#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// Free bytes available to the user on the file system holding the folder.
// A folder that does not exist yet is measured at its nearest existing
// parent. Returns -1 when nothing can be measured.
int64_t FreeDiskBytes(const QString& folder);

// The free space a recording never eats into: a recording is refused below
// it and stopped when the free space comes down to it.
inline constexpr int64_t kRecordingDiskReserveBytes = 500000;

// Whether the folder lies on a read-only or optical file system, which the
// programs treat like a CD-ROM drive: never a place to record to.
bool IsCdRomFolder(const QString& folder);

}  // namespace orvel
