/*
 * TempProgramFolder points the two program environment variables at a fresh temporary folder and
 * its "run" subfolder, then restores them when it is destroyed. The other helpers read and write
 * files in that folder, turn hex text into bytes and split log files into lines.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvel::test {

TempProgramFolder::TempProgramFolder()
    : oldHome_(qgetenv("ORVEL_TERVO_HOME")), oldRuntime_(qgetenv("ORVEL_TERVO_RUNTIME_DIR")) {
  qputenv("ORVEL_TERVO_HOME", QFile::encodeName(dir_.path()));
  QDir(dir_.path()).mkpath(QStringLiteral("run"));
  // The run folder is readable, writable and searchable by its owner only.
  QFile::setPermissions(dir_.path() + QStringLiteral("/run"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("ORVEL_TERVO_RUNTIME_DIR", QFile::encodeName(dir_.path() + QStringLiteral("/run")));
}

TempProgramFolder::~TempProgramFolder() {
  if (oldHome_.isNull()) qunsetenv("ORVEL_TERVO_HOME"); else qputenv("ORVEL_TERVO_HOME", oldHome_);
  if (oldRuntime_.isNull()) qunsetenv("ORVEL_TERVO_RUNTIME_DIR"); else qputenv("ORVEL_TERVO_RUNTIME_DIR", oldRuntime_);
}

void TempProgramFolder::write(const QString& name, const QByteArray& bytes) const {
  const QString path = file(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // If the file cannot be opened, nothing is written and no error is reported.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString& name) const {
  QFile f(file(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Hex(const char* text) {
  QByteArray compact(text);
  // Blanks and newlines are removed first, so "94 11\n00" gives three bytes.
  compact.replace(' ', "").replace('\n', "");
  return QByteArray::fromHex(compact);
}

QString BuiltProgramFolder() { return qEnvironmentVariable("ORVEL_TEST_PROGRAM_DIR"); }

QStringList LogLines(const TempProgramFolder& folder, const QString& name, const QString& separator) {
  // SkipEmptyParts drops blank lines, including the one after a trailing separator.
  return QString::fromUtf8(folder.read(name)).split(separator, Qt::SkipEmptyParts);
}

}  // namespace orvel::test
