#pragma once

#include "agent/ScheduledInfo.h"

#include <functional>

namespace orvel {
class MessageTransport;
class PowerControl;
}  // namespace orvel

namespace orvel::agent {

// Reaches the viewer through the message transport, or starts it.
class TransportViewerLink final : public ViewerLink {
 public:
  explicit TransportViewerLink(MessageTransport& transport, QString executableFolder);
  bool ViewerRunning() override;
  void SendStartRecording(bool isFM) override;
  bool LaunchViewer(bool isFM) override;

 private:
  MessageTransport& transport_;
  QString executableFolder_;
};

// The agent's side of the agent–viewer messages: results of recordings, the
// power-off step, and the requests that concern its window.
class AgentProtocol {
 public:
  // What the messages ask of the agent's window.
  struct WindowActions {
    std::function<void()> applySetup;      // take the setup page as OK does
    std::function<void()> showInsert;      // open the window with the Insert dialog
    std::function<void()> minimize;        // to the notification area
    std::function<void()> activate;        // restore and bring to the front
    std::function<void()> applyCaptions;   // the language texts changed
    std::function<void()> quit;            // end without the exit question
    // The Insert dialog starting on the viewer's source and channel.
    std::function<void(int32_t source, int32_t channel)> showInsertFor;
  };

  AgentProtocol(TScheduledInfo& schedule, MessageTransport& transport, PowerControl* power, WindowActions window);

  // Registers the handlers of every message the agent answers.
  void Bind();

  // A recording's outcome: codes 0 ... 4 are logged; then, with power-off
  // enabled and no recording due within 300 s, the power-off step is posted.
  void HandleResult(int64_t code);
  // Hibernates until 180 s before the next entry (closing the viewer first),
  // or switches off when no entry is left.
  void PowerOffStep();

  // Every result the viewer reports, before it is logged.
  std::function<void(int64_t code)> OnResult;

 private:
  TScheduledInfo& schedule_;
  MessageTransport& transport_;
  PowerControl* power_;
  WindowActions window_;
};

}  // namespace orvel::agent
