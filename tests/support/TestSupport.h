#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace orvel::test {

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

}  // namespace orvel::test
