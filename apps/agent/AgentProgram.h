#pragma once

#include "agent/AgentProtocol.h"
#include "agent/AgentWindow.h"
#include "agent/RecordingNotices.h"
#include "agent/ScheduleFileWriter.h"
#include "agent/ScheduledInfo.h"
#include "shared/MultiLangInfo.h"
#include "shared/platform/Autostart.h"
#include "shared/platform/Clock.h"
#include "shared/platform/DesktopNotifier.h"
#include "shared/platform/PowerControl.h"
#include "shared/platform/SettingsStore.h"

#include <memory>

namespace orvel {
class MessageTransport;
}

namespace orvel::agent {

// The running agent: its process-wide objects, created in start-up order
// and bound together once. The program's main() and the end-to-end tests
// both run the agent through this class.
class AgentProgram {
 public:
  // The transport must outlive the program; it is listening or will be.
  explicit AgentProgram(MessageTransport& transport);
  ~AgentProgram();
  AgentProgram(const AgentProgram&) = delete;
  AgentProgram& operator=(const AgentProgram&) = delete;

  // Reads the settings and the log, binds the window and the messages, and
  // starts the schedule's timer; the window opens with the Insert dialog, or
  // the agent goes to the notification area.
  // channel, source: where an Insert asked for starts (channel 0: as usual).
  void Start(bool openInsert, int channel = 0, int source = 0);
  // Stops the timer and saves the settings, the log and the language.
  void Stop();
  // Saves without stopping (the desktop session is ending).
  void SaveAll();

  TScheduledInfo& Schedule() { return *schedule_; }
  TFormMainWindow& Window() { return *window_; }
  TMultiLangInfo& Language() { return language_; }

 private:
  void LoadLanguage();
  void CreateSchedule();
  void BindProtocol();
  void BindScheduleEvents();
  void BindNotices();

  MessageTransport& transport_;
  SystemClock clock_;
  Autostart autostart_;
  std::unique_ptr<PowerControl> power_;
  TransportViewerLink viewer_;
  TCountryInfo country_;
  TMultiLangInfo language_;
  SettingsStore store_;
  std::unique_ptr<TScheduledInfo> schedule_;
  std::unique_ptr<ScheduleFileWriter> files_;
  std::unique_ptr<TFormMainWindow> window_;
  std::unique_ptr<AgentProtocol> protocol_;
  DesktopNotifier notifier_;
  std::unique_ptr<RecordingNotices> notices_;
};

// The agent's settings file and log in the program folder.
QString AgentSettingsFile();
QString AgentLogFile();

}  // namespace orvel::agent
