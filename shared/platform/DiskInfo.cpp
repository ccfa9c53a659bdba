#include "shared/platform/DiskInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/statvfs.h>

namespace orvel {

namespace {

// The folder itself when it exists, else its nearest existing parent.
QString ExistingAncestor(const QString& folder) {
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  while (!QFileInfo(path).exists()) {
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path) return {};
    path = parent;
  }
  return path;
}

}  // namespace

int64_t FreeDiskBytes(const QString& folder) {
  const QString existing = ExistingAncestor(folder);
  if (existing.isEmpty()) return -1;
  struct statvfs fs {};
  if (::statvfs(QFile::encodeName(existing).constData(), &fs) != 0) return -1;
  return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

bool IsCdRomFolder(const QString& folder) {
  const QString existing = ExistingAncestor(folder);
  if (existing.isEmpty()) return false;
  const QStorageInfo storage(existing);
  if (!storage.isValid()) return false;
  if (storage.isReadOnly()) return true;
  const QByteArray type = storage.fileSystemType().toLower();
  return type == "iso9660" || type == "udf" || type == "cdfs";
}

}  // namespace orvel
