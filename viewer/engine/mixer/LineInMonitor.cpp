#include "viewer/engine/mixer/LineInMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace orvel {

LineInMonitor::LineInMonitor(QString programFolder, QString programName, Starter starter)
    : programFolder_(std::move(programFolder)), programName_(std::move(programName)), starter_(std::move(starter)) {
  if (!starter_)
    starter_ = [](const QString& program, const QStringList& arguments) {
      return QProcess::startDetached(program, arguments);
    };
}

QString LineInMonitor::ProgramPath() const {
  // Only a plain file name is taken: a configured name must not lead the
  // viewer to start a program outside its own folder.
  const QString name = QFileInfo(programName_).fileName();
  return QDir(programFolder_).filePath(name);
}

bool LineInMonitor::Switch(bool on) {
  if (QFileInfo(programName_).fileName().isEmpty()) return false;
  return starter_(ProgramPath(), {on ? QStringLiteral("on") : QStringLiteral("off")});
}

}  // namespace orvel
