/*
 * Gives every fuzz target one scratch folder per process, made on the first call and placed in
 * memory-backed /dev/shm when it is writable. Files are written into that folder, and multi-file
 * inputs are split and joined on a part mark. Any broken expectation prints and aborts.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace orvel::fuzz {

namespace {

// Every input writes a file or two: memory is much faster than a disk.
QString ScratchParent() {
  const QFileInfo shm(QStringLiteral("/dev/shm"));
  // Falls back to the system temp folder when /dev/shm is missing or read-only.
  return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

}  // namespace

const QString& ScratchFolder() {
  // Mode 0700, as the transport's runtime folder must be.
  static QTemporaryDir dir(ScratchParent() + QStringLiteral("/orvel-fuzz-XXXXXX"));
  // Runs once, on the first call, so the transport variables exist only after ScratchFolder has
  // been called once.
  static const QString path = [] {
    if (!dir.isValid()) Fail("a scratch folder could be made", __FILE__, __LINE__);
    qputenv("ORVEL_TERVO_RUNTIME_DIR", QFile::encodeName(dir.path()));
    qputenv("ORVEL_TERVO_HOME", QFile::encodeName(dir.path()));
    return dir.path();
  }();
  return path;
}

QString WriteScratchFile(const QString& name, const QByteArray& bytes) {
  const QString path = ScratchFolder() + QLatin1Char('/') + name;
  QFile file(path);
  // A short write fails just like a failed open.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    Fail("a scratch file could be written", __FILE__, __LINE__);
  return path;
}

// "a" mark mark gives ["a", "", ""]; input without a mark, even empty, gives one part.
QByteArrayList SplitParts(const QByteArray& bytes) {
  QByteArrayList parts;
  const QByteArray mark(kPartMark);
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = bytes.indexOf(mark, from);
    if (at < 0) break;
    parts.append(bytes.mid(from, at - from));
    from = at + mark.size();
  }
  parts.append(bytes.mid(from));
  return parts;
}

QByteArray JoinParts(const QByteArrayList& parts) { return parts.join(QByteArray(kPartMark)); }

void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: expected %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace orvel::fuzz
