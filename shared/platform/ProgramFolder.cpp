#include "shared/platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace orvel {

namespace {

QString ExecutableFolderFromProc() {
  // Works before and without a QCoreApplication.
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  return exe.canonicalFilePath().isEmpty() ? QString() : QFileInfo(exe.canonicalFilePath()).absolutePath();
}

bool IsWritableFolder(const QString& path) {
  return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// An installed copy has its shipped data in <prefix>/share/orvel-tervo beside
// <prefix>/bin. Its executables' folder may well be writable (root, or a
// prefix in the home folder) and is still no place for one user's settings.
bool IsInstalledCopy(const QString& executableFolder) {
  return QFileInfo(executableFolder + QStringLiteral("/../share/orvel-tervo")).isDir();
}

QString UserDataFolder() {
  QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
  return dataHome + QStringLiteral("/orvel-tervo");
}

}  // namespace

QString ExecutableFolder() {
  if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
  return ExecutableFolderFromProc();
}

QString ProgramFolder() { return ProgramFolderFor(ExecutableFolder()); }

QString ProgramFolderFor(const QString& executableFolder) {
  QString folder = qEnvironmentVariable("ORVEL_TERVO_HOME");
  if (folder.isEmpty())
    folder = IsWritableFolder(executableFolder) && !IsInstalledCopy(executableFolder) ? executableFolder : UserDataFolder();
  folder = QDir::cleanPath(QDir(folder).absolutePath());
  QDir().mkpath(folder);
  return folder;
}

QString ProgramFile(const QString& name) { return ProgramFolder() + QLatin1Char('/') + name; }

QString FindResource(const QString& relativePath) {
  const QStringList roots = {
      ProgramFolder(),
      ExecutableFolder(),
      QDir::cleanPath(ExecutableFolder() + QStringLiteral("/../share/orvel-tervo")),
      QStringLiteral("/usr/local/share/orvel-tervo"),
      QStringLiteral("/usr/share/orvel-tervo"),
  };
  for (const QString& root : roots) {
    const QString candidate = root + QLatin1Char('/') + relativePath;
    if (QFileInfo::exists(candidate)) return candidate;
  }
  return {};
}

}  // namespace orvel
