#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvel {

// The maker's line-in monitor program of one sound card model, which
// switches that card's line input on and off. It lies in the program folder
// under a configurable name and is started with one argument, "on" or
// "off", as an argument list (never through a shell), without waiting.
class LineInMonitor {
 public:
  using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;

  // starter: how a program is started; empty uses QProcess::startDetached.
  LineInMonitor(QString programFolder, QString programName = QStringLiteral("Sonipass"), Starter starter = {});

  QString ProgramPath() const;
  bool Switch(bool on);

 private:
  QString programFolder_;
  QString programName_;
  Starter starter_;
};

}  // namespace orvel
