#include "apps/viewer/ShellCommandClient.h"

#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "viewer/core/ShellCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTextStream>

namespace orvel::viewer {

namespace {

// The viewer answers at once (the command runs after the answer); a viewer
// that does not answer within this time counts as not running.
constexpr int kReplyTimeoutMs = 10000;
// How long the shell waits for a command that reports its outcome to run,
// and how often it asks meanwhile.
constexpr int kOutcomeWaitMs = 10000;
constexpr int kOutcomePollMs = 20;

// Exit codes of the command.
constexpr int kDelivered = 0;
constexpr int kNotDone = 1;
constexpr int kUsage = 2;

// The sender's own window class: unique per process, so that two shells
// sending at once never meet.
QString SenderClass() {
  return QStringLiteral("ORVEL_TERVO_COMMAND_%1").arg(QCoreApplication::applicationPid());
}

// Asks the viewer how the accepted command went until it has run; 0 when
// the viewer stopped answering.
int64_t AwaitOutcome(MessageTransport& transport, const QString& viewer, int64_t accepted) {
  QDeadlineTimer deadline(kOutcomeWaitMs);
  int64_t reply = 0;
  do {
    reply = transport.send(viewer, Message{SRM_SHELL_OUTCOME, TicketOf(accepted), 0});
    if (reply == 0 || OutcomeOf(reply) != ShellOutcome::Waiting) break;
    QThread::msleep(kOutcomePollMs);
  } while (!deadline.hasExpired());
  return reply;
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
    if (!ReportsOutcome(step.code)) continue;
    const int64_t outcome = AwaitOutcome(transport, viewer, reply);
    if (outcome == 0) {
      err << "OrvelTervo: the viewer did not answer; \"" << request.text << "\" may not have been run.\n";
      return kNotDone;
    }
    const QString message = ShellOutcomeMessage(request.text, outcome);
    if (!message.isEmpty()) err << "OrvelTervo: " << message << '\n';
    // Only a warning is a known failure; a command still running went through.
    if (OutcomeOf(outcome) == ShellOutcome::Warned) return kNotDone;
  }
  return kDelivered;
}

}  // namespace orvel::viewer
