/*
 * Shared helpers for both programs: the relay file that frames one scheduled item between two
 * magic numbers, an integer check, folder checks and creation, the default folder, and formatting
 * and differences of time stamps. The relay writer and reader must agree on the 328-byte layout.
 */
#include "shared/ScheduledUtility.h"

#include "shared/AtomicFile.h"
#include "shared/FieldIO.h"
#include "shared/OEMInfo.h"
#include "shared/platform/DiskInfo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <limits>

namespace orvel {

bool WriteRelayFile(const QString& path, const TScheduledItem& item) {
  // Everything goes through WriteFileAtomically, so the file on disk is replaced as a whole.
  return WriteFileAtomically(path, [&item](QIODevice& stream) {
    WriteIntField(stream, kRecordMagic);
    WriteScheduledItem(stream, item);
    WriteIntField(stream, kRecordMagic);
  });
}

bool ReadRelayFile(const QString& path, TScheduledItem& item) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The size is checked before anything is read, so a truncated or padded file is rejected
  // outright.
  if (file.size() != kRelayFileSize) return false;
  bool ok = true;
  const int32_t head = ReadIntField(file, ok);
  const TScheduledItem read = ReadScheduledItem(file, ok);
  const int32_t tail = ReadIntField(file, ok);
  // Because ok is sticky, this single check covers all three reads.
  if (!ok || head != kRecordMagic || tail != kRecordMagic) return false;
  item = read;
  return true;
}

bool IsInteger(const QString& text) {
  bool ok = false;
  // Out-of-range text such as "3000000000" fails the conversion; trimming is what allows blanks
  // around the number.
  text.trimmed().toInt(&ok, 10);
  return ok;
}

bool EnsureFolder(const QString& path) { return EnsureFolder(path, &IsCdRomFolder); }

bool EnsureFolder(const QString& path, const std::function<bool(const QString&)>& isCdRomFolder) {
  if (path.isEmpty()) return false;
  // An empty function skips the CD-ROM test.
  if (isCdRomFolder && isCdRomFolder(path)) return false;
  if (QFileInfo(path).isDir()) return true;
  // mkdir creates one level only, so the call fails when the parent folder is missing.
  return QDir().mkdir(path);
}

QString DefaultFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QString FormatSeconds(int32_t seconds) {
  // For example, 86399 gives 23, 59 and 59, formatted as "23:59:59".
  const int32_t hours = seconds / 3600;
  const int32_t minutes = (seconds % 3600) / 60;
  const int32_t rest = seconds % 60;
  return QString::asprintf("%d:%2.2d:%2.2d", hours, minutes, rest);
}

QString FormatTimeOfDay(TimeStamp t) { return FormatSeconds(MsOfDay(t) / 1000); }

int32_t SecondsBetween(TimeStamp a, TimeStamp b) {
  if (a == b) return 0;
  const double d = std::fabs(b - a);
  // This comes to about 24855 days; any gap at or beyond it, or a non-finite one, saturates.
  constexpr double kMaxDays = static_cast<double>(std::numeric_limits<int32_t>::max()) / kSecondsPerDay;
  int64_t seconds = 0;
  if (!std::isfinite(d) || d >= kMaxDays) {
    seconds = std::numeric_limits<int32_t>::max();
  } else {
    const double whole = std::trunc(d);
    // For example, d = 1.25 gives 86400 + 21600000 / 1000 = 108000 seconds.
    const int64_t ms = std::llround((d - whole) * static_cast<double>(kMsPerDay));
    seconds = static_cast<int64_t>(whole) * kSecondsPerDay + ms / 1000;
    seconds = std::min<int64_t>(seconds, std::numeric_limits<int32_t>::max());
  }
  // The sign is applied last, so both directions saturate at the same magnitude.
  return static_cast<int32_t>(b < a ? -seconds : seconds);
}

bool OpenTvGuide() { return QDesktopServices::openUrl(QUrl(QString::fromUtf8(kTvGuideAddress))); }

}  // namespace orvel
