#include "apps/viewer/ShellCommandClient.h"

#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "viewer/core/ShellCommands.h"

#include <QCoreApplication>
#include <QTextStream>

namespace orvel::viewer {

namespace {

// The viewer answers at once (the command runs after the answer); a viewer
// that does not answer within this time counts as not running.
constexpr int kReplyTimeoutMs = 10000;

// Exit codes of the command.
constexpr int kDelivered = 0;
constexpr int kNotDone = 1;
constexpr int kUsage = 2;

// The sender's own window class: unique per process, so that two shells
// sending at once never meet.
QString SenderClass() {
  return QStringLiteral("ORVEL_TERVO_COMMAND_%1").arg(QCoreApplication::applicationPid());
}

}  // namespace

int RunShellCommand(const QStringList& words) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  const ShellRequest request = ParseShellCommand(words);
  if (request.list) {
    out << ShellCommandNames();
    return kDelivered;
  }
  if (!request.error.isEmpty()) {
    err << "OrvelTervo: " << request.error << '\n';
    return kUsage;
  }
  const QString viewer = QString::fromLatin1(kViewerWindowClass);
  if (!MessageTransport::IsRunning(viewer)) {
    err << "OrvelTervo: no viewer is running, so \"" << request.text << "\" was not sent.\n";
    return kNotDone;
  }
  MessageTransport transport(SenderClass());
  transport.setSendTimeoutMs(kReplyTimeoutMs);
  for (const ShellStep& step : request.steps) {
    const int64_t reply =
        transport.send(viewer, Message{SRM_SHELL_COMMAND, CommandNumber(step.code), int64_t(step.mode)});
    if (reply == 0) {
      err << "OrvelTervo: the viewer did not answer; \"" << request.text << "\" may not have been run.\n";
      return kNotDone;
    }
    const QString refusal = ShellReplyMessage(request.text, reply);
    if (!refusal.isEmpty()) {
      err << "OrvelTervo: " << refusal << '\n';
      return kNotDone;
    }
  }
  return kDelivered;
}

}  // namespace orvel::viewer
