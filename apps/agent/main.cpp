// The scheduling agent: creates its process-wide objects in order, binds
// their event slots, and lives in the notification area.

#include "agent/AgentCommandLine.h"
#include "agent/AgentProtocol.h"
#include "agent/AgentWindow.h"
#include "agent/ScheduledInfo.h"
#include "shared/MultiLangInfo.h"
#include "shared/OEMInfo.h"
#include "shared/OtherProgram.h"
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/WarningForm.h"
#include "shared/platform/Autostart.h"
#include "shared/platform/Clock.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/PowerControl.h"
#include "shared/platform/ProgramFolder.h"
#include "shared/platform/SettingsStore.h"
#include "shared/platform/SingleInstance.h"
#include "shared/platform/TerminationSignals.h"

#include <QApplication>
#include <QSessionManager>
#include <QTextStream>

#include <cstdio>

using namespace orvel;

namespace {

const QString kSettingsFile = QStringLiteral("QelAgent.cfg");
const QString kLogFile = QStringLiteral("slog.txt");

// Adds one entry to the stored schedule; the agent must not run meanwhile,
// since it writes its own list over the file when it ends.
int AddFromCommandLine(const TScheduledItem& item, TScheduledInfo& schedule) {
  const QString settings = ProgramFile(kSettingsFile);
  QTextStream err(stderr);
  if (!schedule.LoadSettings(settings)) {
    err << WarningText(2006, nullptr) << '\n';
    return 1;
  }
  if (!schedule.AddItem(item)) {
    err << WarningText(2000, nullptr) << '\n';
    return 1;
  }
  if (!schedule.SaveSettings(settings)) {
    err << "Cannot write " << settings << '\n';
    return 1;
  }
  QTextStream(stdout) << schedule.ItemSummary(schedule.ItemCount() - 1) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Scheduled Agent"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
  QApplication::setQuitOnLastWindowClosed(false);

  InitOEMInfo(ProgramKind::Agent);
  SystemClock clock;
  const QString programFolder = ProgramFolder();
  const AgentCommandLine command = ParseAgentCommandLine(app.arguments().mid(1), DefaultFolder());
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
      break;
  }

  MessageTransport transport(QString::fromLatin1(kAgentWindowClass));
  SingleInstance instance(AgentInstance(), transport);
  const SingleInstance::Outcome outcome = instance.acquire();
  if (outcome == SingleInstance::Outcome::AlreadyRunning) {
    if (command.action == AgentCommandLine::Action::Add) {
      QTextStream(stderr) << "The agent is running: add the entry in its window, or end it first.\n";
      return 1;
    }
    return 0;
  }

  Autostart autostart(Autostart::UserFolder(), QStringLiteral("orvel-tervo-scheduled"));
  std::unique_ptr<PowerControl> power = CreatePowerControl();
  TransportViewerLink viewer(transport, ExecutableFolder());

  TCountryInfo country;
  // Language files ship beside the programs; a program folder of the user's
  // own (ORVEL_TERVO_HOME) may hold translations of its own first.
  TMultiLangInfo language;
  language.LoadLanguages(FindResource(QStringLiteral("Language/Lang.cfg")));
  SelectCountryLanguage(&language, &country);
  SettingsStore store(SettingsStore::AgentStorePath());
  const QString storedLanguage = store.StringValue(QStringLiteral("Language"));
  if (!storedLanguage.isEmpty()) language.SelectLanguage(storedLanguage);
  SetWarningLanguage(&language);

  TScheduledInfo::Dependencies deps;
  deps.clock = &clock;
  deps.programFolder = programFolder;
  deps.language = &language;
  deps.autostart = &autostart;
  deps.agentExecutable = QApplication::applicationFilePath();
  deps.power = power.get();
  deps.viewer = &viewer;
  TScheduledInfo schedule(deps);
  schedule.OnWarning = [](int number) { ShowWarning(number); };

  if (command.action == AgentCommandLine::Action::Add) return AddFromCommandLine(command.item, schedule);
  if (command.action == AgentCommandLine::Action::List) {
    schedule.LoadSettings(ProgramFile(kSettingsFile));
    for (int i = 0; i < schedule.ItemCount(); ++i) QTextStream(stdout) << schedule.ItemSummary(i) << '\n';
    return 0;
  }

  if (!transport.listen()) QTextStream(stderr) << "Scheduled: cannot listen for the viewer's messages.\n";
  schedule.LoadSettings(ProgramFile(kSettingsFile));
  schedule.LoadLog(ProgramFile(kLogFile));
  schedule.SetSupportPowerOffSchedule(power->CanHibernate());
  schedule.SetEnablePowerOffSchedule(false);

  TFormMainWindow window(schedule, &language, ProgramWarnings());
  AgentProtocol protocol(schedule, transport, power.get(),
                         AgentProtocol::WindowActions{
                             [&] { window.ApplySetup(); },
                             [&] { window.ShowInsert(); },
                             [&] { window.MinimizeToTray(); },
                             [&] { window.ActivateWindow(); },
                             [&] { window.ApplyCaptions(); },
                             [&] {
                               CloseWarning();
                               window.QuitWithoutQuestion();
                             },
                         });
  protocol.Bind();
  window.OnExecuteViewer = [] { return LaunchViewer(false, false); };
  window.OnRequestPowerOff = [&] { transport.postToSelf(Message{SRM_POWER_OFF, 0, 0}); };
  schedule.OnPrepareRecording = [&] { window.StartFlashing(); };
  schedule.OnStartRecording = [&](bool) { window.StopFlashing(); };
  schedule.OnLogIsChanged = [&] { window.UpdateLog(); };
  schedule.OnRefreshAllItem = [&] { window.UpdateTodayToDoList(); };
  schedule.OnPowerOffSettingIsChanged = [&] { window.Refresh(); };

  auto saveAll = [&] {
    schedule.SaveSettings(ProgramFile(kSettingsFile));
    schedule.SaveLog(ProgramFile(kLogFile));
    store.SetStringValue(QStringLiteral("Language"), language.CurrentName());
  };
  // The session ending saves at once and lets the end go ahead; a cancelled
  // end leaves the agent running normally.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [&](QSessionManager&) { saveAll(); });
  TerminationSignals termination([&](int) {
    CloseWarning();
    window.QuitWithoutQuestion();
  });

  transport.postToSelf(Message{command.openInsert ? SRM_INSERT : SRM_MINIMIZE, 0, 0});
  schedule.Start();
  window.Refresh();

  const int result = QApplication::exec();
  schedule.Stop();
  saveAll();
  return result;
}
