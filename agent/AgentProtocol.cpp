/*
 * Links the agent to the viewer through the message transport. TransportViewerLink implements
 * ViewerLink by probing or messaging the viewer's window class, or by launching the viewer from
 * the executable folder. AgentProtocol::Bind registers one handler per message; each returns 0 and
 * forwards window requests to WindowActions callbacks, any of which may be empty. A recording
 * result goes through HandleResult, which may post SRM_POWER_OFF to the agent itself, so
 * PowerOffStep runs later as its own message.
 */
#include "agent/AgentProtocol.h"

#include "shared/OtherProgram.h"
#include "shared/PowerOff.h"
#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/PowerControl.h"

namespace orvel::agent {

namespace {

const QString kViewerClass = QString::fromLatin1(kViewerWindowClass);
const QString kAgentClass = QString::fromLatin1(kAgentWindowClass);

// Empty callbacks are skipped, so the window may leave any action unset.
void Call(const std::function<void()>& action) {
  if (action) action();
}

}  // namespace

TransportViewerLink::TransportViewerLink(MessageTransport& transport, QString executableFolder)
    : transport_(transport), executableFolder_(std::move(executableFolder)) {}

bool TransportViewerLink::ViewerRunning() { return MessageTransport::IsRunning(kViewerClass); }

void TransportViewerLink::SendStartRecording(bool isFM) {
  // wParam is 1 for an FM recording and 0 otherwise.
  transport_.send(kViewerClass, Message{SRM_START_RECORDING, isFM ? 1 : 0, 0});
}

bool TransportViewerLink::LaunchViewer(bool isFM) { return orvel::LaunchViewer(true, isFM, executableFolder_); }

AgentProtocol::AgentProtocol(TScheduledInfo& schedule, MessageTransport& transport, PowerControl* power,
                             WindowActions window)
    : schedule_(schedule), transport_(transport), power_(power), window_(std::move(window)) {}

void AgentProtocol::Bind() {
  transport_.setHandler(SRM_RESULT, [this](const Message& m) {
    HandleResult(m.wParam);
    return int64_t{0};
  });
  transport_.setHandler(SRM_POWER_OFF, [this](const Message&) {
    PowerOffStep();
    return int64_t{0};
  });
  transport_.setHandler(SRM_INSERT, [this](const Message& m) {
    // A positive wParam carries the viewer's channel and lParam its source; note the swapped order
    // in the call. Without a channel, or without showInsertFor, the plain Insert dialog opens.
    if (m.wParam > 0 && window_.showInsertFor)
      window_.showInsertFor(int32_t(m.lParam), int32_t(m.wParam));
    else
      Call(window_.showInsert);
    return int64_t{0};
  });
  transport_.setHandler(SRM_MINIMIZE, [this](const Message&) {
    Call(window_.minimize);
    return int64_t{0};
  });
  transport_.setHandler(SRM_LANGUAGE_CHANGED, [this](const Message&) {
    Call(window_.applyCaptions);
    return int64_t{0};
  });
  transport_.setHandler(SRM_QUIT, [this](const Message&) {
    // Whoever stops the agent this way (a removal program) also wants it
    // gone from the session start.
    schedule_.SetAutoExecuteAtStartup(false);
    Call(window_.quit);
    return int64_t{0};
  });
  transport_.setHandler(ORVEL_TERVO_SCHEDULED_MUTEX_MESSAGE, [this](const Message&) {
    Call(window_.activate);
    return int64_t{0};
  });
}

void AgentProtocol::HandleResult(int64_t code) {
  if (OnResult) OnResult(code);
  // Only codes from lkOutOfDate to lkNotSupport are logged as codes. Finished gets its own log
  // entry.
  if (code >= lkOutOfDate && code <= lkNotSupport) schedule_.AddLog(static_cast<int>(code));
  if (code == int64_t(SrmResult::Finished)) schedule_.LogFinishedRecording();
  // Power-off goes ahead when the schedule is empty or the next start is more than 120 s away; for
  // example, an interval of 90 leaves the machine running. The step is posted, so it runs after
  // this handler returns.
  if (schedule_.EnablePowerOffSchedule() &&
      (schedule_.ItemCount() == 0 || schedule_.NextTimeToPowerOnInterval() > 120)) {
    transport_.postToSelf(Message{SRM_POWER_OFF, 0, 0});
  }
}

void AgentProtocol::PowerOffStep() {
  Call(window_.applySetup);
  // A nonzero interval closes a running viewer, then hibernates for that interval when supported.
  // An interval of 0 switches off only if the schedule is empty, and otherwise does nothing.
  const uint32_t interval = schedule_.NextTimeToPowerOnInterval();
  if (interval != 0) {
    if (MessageTransport::IsRunning(kViewerClass))
      transport_.send(kViewerClass, Message{SRM_COMMAND, kCloseViewerCommand, 0});
    // With no PowerControl, neither hibernation nor power-off happens.
    if (power_ != nullptr && schedule_.SupportPowerOffSchedule()) power_->Hibernate(interval);
  } else if (schedule_.ItemCount() == 0) {
    if (power_ != nullptr) PowerOff(*power_);
  }
}

}  // namespace orvel::agent
