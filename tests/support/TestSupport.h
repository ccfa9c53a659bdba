#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace orvel::test {

// How long a test waits for something another process or thread does: long
// enough for a loaded two-core machine, never waited out by a passing test.
inline constexpr int kGenerousMs = 30000;
// The next event of a pipeline or program already running (media arriving,
// an error reported, a line printed or a file written).
inline constexpr int kEventWaitMs = 15000;
// A step that first starts a recording or a pipeline and then writes to disk.
inline constexpr int kStepWaitMs = 20000;

// A temporary folder used as the program folder for one test: sets
// ORVEL_TERVO_HOME and ORVEL_TERVO_RUNTIME_DIR while it lives.
class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  void write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QByteArray oldHome_;
  QByteArray oldRuntime_;
};

// Bytes from a hex string with optional blanks, e.g. "94 11 00 00".
QByteArray Hex(const char* text);

// Folder of the built programs and data (the build tree's program folder).
QString BuiltProgramFolder();

// The non-empty lines of a text file in the folder, split at `separator`
// ("\n" for our logs, "\r\n" for the agent's log).
QStringList LogLines(const TempProgramFolder& folder, const QString& name,
                     const QString& separator = QStringLiteral("\n"));

// Whether `text` begins with `start`.
inline bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

}  // namespace orvel::test
