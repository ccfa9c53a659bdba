// The scheduling agent: reads its command line, makes sure it runs once,
// and then lives in the notification area (AgentProgram).

#include "agent/AgentCommandLine.h"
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

using namespace orvel;
using namespace orvel::agent;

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
// over the file when it ends.
int AddFromCommandLine(const AgentCommandLine& command) {
  StoredSchedule stored;
  QTextStream err(stderr);
  if (!stored.loaded) {
    err << WarningText(WarningCode::ScheduleFileCorrupt, nullptr) << '\n';
    return 1;
  }
  TScheduledInfo& schedule = *stored.schedule;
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

int ListSchedule() {
  StoredSchedule stored;
  for (int i = 0; i < stored.schedule->ItemCount(); ++i)
    QTextStream(stdout) << stored.schedule->ItemSummary(i) << '\n';
  return 0;
}

// Runs the agent until it is closed, quit or terminated.
int RunAgent(MessageTransport& transport, bool openInsert) {
  if (!transport.listen()) QTextStream(stderr) << "Scheduled: cannot listen for the viewer's messages.\n";
  AgentProgram program(transport);
  // The session ending saves at once and lets the end go ahead; a cancelled
  // end leaves the agent running normally.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, [&program](QSessionManager&) { program.SaveAll(); });
  TerminationSignals termination([&program](int) {
    CloseWarning();
    program.Window().QuitWithoutQuestion();
  });
  program.Start(openInsert);
  const int result = QApplication::exec();
  program.Stop();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Scheduled Agent"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
  QApplication::setQuitOnLastWindowClosed(false);
  InitOEMInfo(ProgramKind::Agent);

  const AgentCommandLine command = ParseAgentCommandLine(app.arguments().mid(1));
  if (const std::optional<int> code = AnswerAtOnce(command)) return *code;

  MessageTransport transport(QString::fromLatin1(kAgentWindowClass));
  SingleInstance instance(AgentInstance(), transport);
  if (instance.acquire() == SingleInstance::Outcome::AlreadyRunning) {
    if (command.action != AgentCommandLine::Action::Add) return 0;
    QTextStream(stderr) << "The agent is running: add the entry in its window, or end it first.\n";
    return 1;
  }
  if (command.action == AgentCommandLine::Action::Add) return AddFromCommandLine(command);
  if (command.action == AgentCommandLine::Action::List) return ListSchedule();
  return RunAgent(transport, command.openInsert);
}
