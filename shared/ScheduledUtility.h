#pragma once

#include "shared/ScheduledItem.h"
#include "shared/TimeStamp.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace orvel {

// Small shared functions of both programs.
// The field functions are in shared/FieldIO.h, the folder browser in
// shared/widgets/DirDialog.h, program start and finding in shared/OtherProgram.h.

// "Relay.rec": int32 4500, one 320-byte TScheduledItem, int32 4500.
inline constexpr int32_t kRecordMagic = 4500;
inline constexpr int kRelayFileSize = 4 + kScheduledItemSize + 4;  // 328
inline constexpr const char* kRelayFileName = "Relay.rec";

// Creates or replaces the file (atomically) with the hand-off record; false on
// any file error.
bool WriteRelayFile(const QString& path, const TScheduledItem& item);
// False when the file is missing, not exactly 328 bytes long, unreadable, or
// when either magic is not 4500; `item` is changed only on success.
bool ReadRelayFile(const QString& path, TScheduledItem& item);

// Whether the text converts to a decimal int32 (optional sign; blanks around
// it are allowed; empty text is not an integer).
bool IsInteger(const QString& text);

// False when the folder lies on a read-only or optical file system (the
// stand-in for a CD-ROM drive) or the path is empty. Otherwise true when the
// folder exists, else whether creating it (one level) succeeds.
bool EnsureFolder(const QString& path);
// The same with the CD-ROM test given (for tests).
bool EnsureFolder(const QString& path, const std::function<bool(const QString&)>& isCdRomFolder);

// The user's documents folder (XDG) with a trailing "/"; the home folder with
// "/" when there is no documents folder.
QString DefaultFolder();

// hours:minutes:seconds as "%d:%2.2d:%2.2d" (3725 gives "1:02:05").
QString FormatSeconds(int32_t seconds);
// The time of day of a time stamp (rounded to milliseconds, then the
// milliseconds dropped) in the same format.
QString FormatTimeOfDay(TimeStamp t);
// Seconds from a to b: 0 when a = b; otherwise |b - a| rounded to whole
// milliseconds, the milliseconds dropped, negative when b is earlier than a.
// Saturates at the int32 range.
int32_t SecondsBetween(TimeStamp a, TimeStamp b);

// Opens the TV-guide page (kTvGuideAddress) with the desktop's default
// handler; false when none could be started.
bool OpenTvGuide();

}  // namespace orvel
