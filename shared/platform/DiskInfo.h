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

// What a folder that does not exist yet means to the caller: a recording
// needs its folder now, a setting names one that is made when first used.
enum class MissingFolder { IsAProblem, CanBeMade };

// Why files cannot be written into the folder, in the system's words
// ("Permission denied", "Read-only file system", "Not a directory"); empty
// when they can.
QString FolderWriteProblem(const QString& folder, MissingFolder missing);

// The line that tells the user so: "Cannot write into the folder F: why."
QString CannotWriteIntoFolderText(const QString& folder, const QString& problem);

}  // namespace orvel
