/*
 * Reports on a folder's file system through POSIX calls and QStorageInfo: whether files can be
 * written there, how much space is free, and whether it is read-only or optical. Each check
 * measures a folder that does not exist yet at its nearest existing parent, found by
 * ExistingAncestor. Problems are reported as strerror texts.
 */
#include "shared/platform/DiskInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvel {

namespace {

// The folder itself when it exists, else its nearest existing parent.
QString ExistingAncestor(const QString& folder) {
  // A relative folder is resolved against the current directory; the loop returns empty only when
  // even the root does not exist, since the root's parent is itself.
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  while (!QFileInfo(path).exists()) {
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path) return {};
    path = parent;
  }
  return path;
}

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Empty when files can be made in the existing path; otherwise why not.
QString ExistingFolderProblem(const QString& path) {
  if (!QFileInfo(path).isDir()) return SystemText(ENOTDIR);
  // Making files needs both write and search permission; when access fails, its errno supplies the
  // reason text.
  if (::access(QFile::encodeName(path).constData(), W_OK | X_OK) != 0) return SystemText(errno);
  return {};
}

}  // namespace

QString FolderWriteProblem(const QString& folder, MissingFolder missing) {
  if (folder.isEmpty()) return SystemText(ENOENT);
  const QString path = QDir::cleanPath(QDir(folder).absolutePath());
  if (QFileInfo::exists(path)) return ExistingFolderProblem(path);
  // Below a plain file nothing can be made, whatever the caller allows.
  const QString existing = ExistingAncestor(path);
  // E.g. /home/u/notes.txt/rec, where notes.txt is a plain file, gives "Not a directory" even with
  // CanBeMade.
  if (existing.isEmpty() || !QFileInfo(existing).isDir()) return SystemText(ENOTDIR);
  if (missing == MissingFolder::IsAProblem) return SystemText(ENOENT);
  // With CanBeMade the missing folders would be created inside the existing ancestor, so its
  // permissions decide.
  return ExistingFolderProblem(existing);
}

QString CannotWriteIntoFolderText(const QString& folder, const QString& problem) {
  return QStringLiteral("Cannot write into the folder %1: %2.").arg(QDir::toNativeSeparators(folder), problem);
}

int64_t FreeDiskBytes(const QString& folder) {
  const QString existing = ExistingAncestor(folder);
  if (existing.isEmpty()) return -1;
  struct statvfs fs {};
  if (::statvfs(QFile::encodeName(existing).constData(), &fs) != 0) return -1;
  // f_bavail counts the blocks free to unprivileged users in f_frsize units, e.g. 1000 blocks of
  // 4096 bytes give 4096000.
  return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

bool IsCdRomFolder(const QString& folder) {
  const QString existing = ExistingAncestor(folder);
  if (existing.isEmpty()) return false;
  const QStorageInfo storage(existing);
  if (!storage.isValid()) return false;
  // Any read-only mount counts here, not only optical ones.
  if (storage.isReadOnly()) return true;
  const QByteArray type = storage.fileSystemType().toLower();
  return type == "iso9660" || type == "udf" || type == "cdfs";
}

}  // namespace orvel
