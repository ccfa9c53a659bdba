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

}  // namespace

QString ExecutableFolder() {
  if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
  return ExecutableFolderFromProc();
}

QString ProgramFolder() {
  QString folder = qEnvironmentVariable("ORVEL_TERVO_HOME");
  if (folder.isEmpty()) {
    const QString exeFolder = ExecutableFolder();
    if (IsWritableFolder(exeFolder)) {
      folder = exeFolder;
    } else {
      QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
      if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
      folder = dataHome + QStringLiteral("/orvel-tervo");
    }
  }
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
