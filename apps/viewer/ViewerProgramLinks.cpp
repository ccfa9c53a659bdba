// The viewer program's links to the outside: the messages other processes
// send it through the transport, and the removal of its capture card.

#include "apps/viewer/ViewerProgram.h"

#include "shared/ProtocolMessages.h"
#include "viewer/core/UdevRemovalMonitor.h"

#include <QTimer>

namespace orvel::viewer {

// A card that goes away closes the viewer the normal way, settings saved.
// udev tells, or the card's stream stops and its device says it is gone,
// whichever comes first.
void ViewerProgram::CardRemoved() {
  if (cardRemoved_) return;
  cardRemoved_ = true;
  trace_.Line(QStringLiteral("device-removed"));
  window_->DeviceRemoved();
}

// A real card chosen: its node is watched through udev, in place of any
// earlier card's.
void ViewerProgram::WatchCard(const QString& videoDeviceName) {
  if (!env_.nodeOfVideoDevice) return;
  const QString node = env_.nodeOfVideoDevice(videoDeviceName);
  if (node.isEmpty()) {
    removal_.reset();
    return;
  }
  if (removal_ && removal_->NodePath() == node) return;
  auto monitor = std::make_unique<UdevRemovalMonitor>(node);
  monitor->OnDeviceRemoved = [this] { CardRemoved(); };
  trace_.Line(QStringLiteral("watching %1").arg(node));
  removal_ = std::move(monitor);
}

void ViewerProgram::BindTransport() {
  MessageTransport& t = *env_.transport;
  t.setHandler(ORVEL_TERVO_MUTEX_MESSAGE, [this](const Message&) {
    window_->Activate();
    return int64_t{0};
  });
  t.setHandler(SRM_COMMAND, [this](const Message& m) {
    if (engine_ && engine_->WindowFilter()) frameTrace_.CommandArriving(engine_->WindowFilter()->Slot().get());
    if (commands_) commands_->RemoteCommand(m.wParam);
    return int64_t{0};
  });
  t.setHandler(SRM_SHELL_COMMAND, [this](const Message& m) {
    if (!commands_) return ShellReply(ShellVerdict::NotAllowed, main_.State);
    const int64_t reply = commands_->CheckShellCommand(m.wParam, static_cast<ShellCommandMode>(m.lParam));
    if (VerdictOf(reply) != ShellVerdict::Accepted) return reply;
    const int ticket = shellOutcomes_.Accept();
    const auto code = static_cast<CommandCode>(m.wParam);
    QTimer::singleShot(0, [this, code, ticket] {
      shellOutcomes_.Running(ticket);
      if (commands_) commands_->ExecuteCommand(code);
      // A warning the command left to open right after it still counts.
      QTimer::singleShot(0, [this, ticket] { shellOutcomes_.Ran(ticket); });
    });
    return ShellReply(VerdictOf(reply), StateOf(reply), ticket);
  });
  t.setHandler(SRM_SHELL_OUTCOME, [this](const Message& m) {
    return ShellOutcomeReply(shellOutcomes_.Of(int(m.wParam)), main_.State);
  });
  t.setHandler(SRM_START_RECORDING, [this](const Message&) {
    if (scheduled_) scheduled_->StartRecordingRequested();
    return int64_t{0};
  });
}

}  // namespace orvel::viewer
