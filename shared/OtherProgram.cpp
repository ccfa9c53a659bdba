#include "shared/OtherProgram.h"

#include "shared/platform/MessageTransport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace orvel {

namespace {

// Started directly, without a shell, so folder names with blanks or quotes
// need no quoting. The program runs on when this one ends.
bool StartDetached(const QString& folder, const char* program, const QStringList& arguments) {
  const QString path = QDir(folder).filePath(QString::fromLatin1(program));
  if (!QFileInfo(path).isFile()) return false;
  return QProcess::startDetached(path, arguments, folder);
}

}  // namespace

bool LaunchViewer(bool withArgument, bool isFM, const QString& folder) {
  QStringList arguments;
  if (withArgument) arguments << (isFM ? QStringLiteral("srec_fm") : QStringLiteral("srec_tv"));
  return StartDetached(folder, kViewerProgramName, arguments);
}

bool LaunchAgent(const QString& folder, int channel, int source) {
  QStringList arguments{QStringLiteral("srec_tv")};
  if (channel > 0) arguments << QString::number(channel) << QString::number(source);
  return StartDetached(folder, kAgentProgramName, arguments);
}

bool FindViewerWindow() { return MessageTransport::IsRunning(QString::fromLatin1(kViewerWindowClass)); }

bool FindAgentWindow() { return MessageTransport::IsRunning(QString::fromLatin1(kAgentWindowClass)); }

}  // namespace orvel
