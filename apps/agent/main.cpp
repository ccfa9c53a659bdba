// The scheduling agent: reads its command line, makes sure it runs once,
// and then lives in the notification area (AgentProgram).

#include "agent/AgentCommandLine.h"
#include "agent/ScheduleListing.h"
#include "agent/SetScheduledRecordModel.h"
#include "apps/agent/AgentProgram.h"
#include "shared/OEMInfo.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/SingleInstance.h"
#include "shared/platform/TerminationSignals.h"
#include "shared/widgets/WarningForm.h"

#include <QApplication>
#include <QSessionManager>
#include <QTextStream>

#include <optional>

namespace orvel::agent {

namespace {

// The answers that end the program before it runs: help, version, errors.
std::optional<int> AnswerAtOnce(const AgentCommandLine& command) {
  switch (command.action) {
    case AgentCommandLine::Action::Help:
      QTextStream(stdout) << command.usage;
      return 0;
    case AgentCommandLine::Action::Version:
      QTextStream(stdout) << "Scheduled " << PROJECT_VERSION << '\n';
      return 0;
    case AgentCommandLine::Action::Error:
      QTextStream(stderr) << command.error << "\n\n" << command.usage;
      return 2;
    default:
      return std::nullopt;
  }
}

// A schedule read from the settings file, for the command-line actions.
struct StoredSchedule {
  SystemClock clock;
  std::unique_ptr<TScheduledInfo> schedule;
  bool loaded = false;
  StoredSchedule() {
    TScheduledInfo::Dependencies deps;
    deps.clock = &clock;
    schedule = std::make_unique<TScheduledInfo>(deps);
    loaded = schedule->LoadSettings(AgentSettingsFile());
  }
};

// Adds one entry to the stored schedule, its file in the stored output
// folder; the agent must not run meanwhile, since it writes its own list
// over the file whenever that list changes and when it ends.
int AddFromCommandLine(const AgentCommandLine& command) {
  StoredSchedule stored;
  QTextStream err(stderr);
  if (!stored.loaded) {
    err << WarningText(WarningCode::ScheduleFileCorrupt, nullptr) << '\n';
    return 1;
  }
  TScheduledInfo& schedule = *stored.schedule;
  const TScheduledItem& entry = command.item;
  if (StartHasPassed(FromTimeStamp(entry.StartTime), entry.RecordingRule != 0, stored.clock.now())) {
    err << WarningText(WarningCode::StartTooEarly, nullptr) << '\n';
    return 1;
  }
  if (!schedule.AddItem(command.ItemIn(schedule.OutputFolder()))) {
    err << WarningText(WarningCode::InsertNotAllowed, nullptr) << '\n';
    return 1;
  }
  if (!schedule.SaveSettings(AgentSettingsFile())) {
    err << "Cannot write " << AgentSettingsFile() << '\n';
    return 1;
  }
  QTextStream(stdout) << schedule.ItemSummary(schedule.ItemCount() - 1) << '\n';
  return 0;
}

int ListSchedule(bool json) {
  StoredSchedule stored;
  if (json)
    QTextStream(stdout) << ScheduleAsJson(*stored.schedule);
  else
    QTextStream(stdout) << ScheduleAsText(*stored.schedule);
  return 0;
}

// Removes one entry, by its number in the list, from the stored schedule
// (the agent must not run, as for adding).
int RemoveFromCommandLine(const AgentCommandLine& command) {
  StoredSchedule stored;
  QTextStream err(stderr);
  if (!stored.loaded) {
    err << WarningText(WarningCode::ScheduleFileCorrupt, nullptr) << '\n';
    return 1;
  }
  TScheduledInfo& schedule = *stored.schedule;
  const int index = command.removeNumber - 1;
  if (index >= schedule.ItemCount()) {
    err << "There is no entry " << command.removeNumber << ": the schedule has " << schedule.ItemCount()
        << " (see --list).\n";
    return 1;
  }
  const QString summary = schedule.ItemSummary(index);
  if (!schedule.DeleteItem(index) || !schedule.SaveSettings(AgentSettingsFile())) {
    err << "Cannot write " << AgentSettingsFile() << '\n';
    return 1;
  }
  QTextStream(stdout) << "Removed: " << summary << '\n';
  return 0;
}

// The actions that end at once without windows; they run without a display.
bool RunsWithoutWindows(AgentCommandLine::Action action) {
  return action != AgentCommandLine::Action::Run;
}

// The arguments as Qt sees them, before any application object exists.
QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// The command-line actions: help, version, errors, and the schedule edited
// while the agent does not run.
int RunCommandLineAction(const AgentCommandLine& command) {
  if (const std::optional<int> code = AnswerAtOnce(command)) return *code;
  // Listing reads the file; a running agent writes it on every change, so
  // it holds what the agent holds.
  if (command.action == AgentCommandLine::Action::List) return ListSchedule(command.json);
  MessageTransport transport(QString::fromLatin1(kAgentWindowClass));
  SingleInstance instance(AgentInstance(), transport);
  if (instance.acquire() == SingleInstance::Outcome::AlreadyRunning) {
    QTextStream(stderr) << "The agent is running: change the schedule in its window, or end it first.\n";
    return 1;
  }
  if (command.action == AgentCommandLine::Action::Add) return AddFromCommandLine(command);
  return RemoveFromCommandLine(command);
}

// Runs the agent until it is closed, quit or terminated.
int RunAgent(MessageTransport& transport, const AgentCommandLine& command) {
  if (!transport.listen()) QTextStream(stderr) << "Scheduled: cannot listen for the viewer's messages.\n";
  AgentProgram program(transport);
  // The session ending saves at once and lets the end go ahead; a cancelled
  // end leaves the agent running normally.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, [&program](QSessionManager&) { program.SaveAll(); });
  TerminationSignals termination([&program](int) {
    CloseWarning();
    program.Window().QuitWithoutQuestion();
  });
  program.Start(command.openInsert, command.insertChannel, command.insertSource);
  const int result = QApplication::exec();
  program.Stop();
  return result;
}

}  // namespace

int AgentMain(int argc, char** argv) {
  const AgentCommandLine command = ParseAgentCommandLine(Arguments(argc, argv));
  if (RunsWithoutWindows(command.action)) {
    QCoreApplication app(argc, argv);
    InitOEMInfo(ProgramKind::Agent);
    return RunCommandLineAction(command);
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Scheduled Agent"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
  QApplication::setQuitOnLastWindowClosed(false);
  InitOEMInfo(ProgramKind::Agent);

  MessageTransport transport(QString::fromLatin1(kAgentWindowClass));
  SingleInstance instance(AgentInstance(), transport);
  if (instance.acquire() == SingleInstance::Outcome::AlreadyRunning) return 0;
  return RunAgent(transport, command);
}

}  // namespace orvel::agent

int main(int argc, char** argv) { return orvel::agent::AgentMain(argc, argv); }
