/*
 * Creates the agent's process-wide objects and wires them together. The constructor loads the
 * language, builds the schedule on the clock, power control, viewer link and autostart, and puts
 * the main window over that schedule. It then connects the protocol, the schedule's events and the
 * desktop notices to the window through callbacks, and binds the settings and log writer last. The
 * order matters: the window needs the schedule, the protocol actions capture the window, and
 * BindNotices sets a handler on the protocol. Start posts the first Insert or minimize message and
 * starts the schedule's timer. Stop halts that timer and then saves.
 */
#include "apps/agent/AgentProgram.h"

#include "shared/OtherProgram.h"
#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/ProgramFolder.h"
#include "shared/widgets/WarningForm.h"

#include <QApplication>

namespace orvel::agent {

QString AgentSettingsFile() { return ProgramFile(QStringLiteral("QelAgent.cfg")); }
QString AgentLogFile() { return ProgramFile(QStringLiteral("slog.txt")); }

AgentProgram::AgentProgram(MessageTransport& transport)
    : transport_(transport),
      autostart_(Autostart::UserFolder(), QStringLiteral("orvel-tervo-scheduled")),
      power_(CreatePowerControl()),
      viewer_(transport, ExecutableFolder()),
      store_(SettingsStore::AgentStorePath()),
      notifier_(QStringLiteral("Scheduled"), QStringLiteral("org.orveltervo.Scheduled")) {
  // Runs first because the schedule and the window both take a pointer to language_, and the
  // warnings' language is set here too.
  LoadLanguage();
  CreateSchedule();
  // Needs schedule_ to exist, so it must follow CreateSchedule.
  window_ = std::make_unique<TFormMainWindow>(*schedule_, &language_, ProgramWarnings(), clock_);
  // The actions bound here capture the window by reference, so the window must already exist.
  BindProtocol();
  BindScheduleEvents();
  // Must follow BindProtocol because it sets protocol_->OnResult.
  BindNotices();
  files_ = std::make_unique<ScheduleFileWriter>(*schedule_, AgentSettingsFile(), AgentLogFile());
  files_->Bind();
}

AgentProgram::~AgentProgram() = default;

// Language files ship beside the programs; a program folder of the user's
// own (ORVEL_TERVO_HOME) may hold translations of its own first. The
// country's language comes first, then the one the user chose last time.
void AgentProgram::LoadLanguage() {
  language_.LoadLanguages(FindResource(QStringLiteral("Language/Lang.cfg")));
  SelectCountryLanguage(&language_, &country_);
  // A stored name replaces the country's language; an empty one keeps it.
  const QString stored = store_.StringValue(QStringLiteral("Language"));
  if (!stored.isEmpty()) language_.SelectLanguage(stored);
  SetWarningLanguage(&language_);
}

void AgentProgram::CreateSchedule() {
  TScheduledInfo::Dependencies deps;
  deps.clock = &clock_;
  deps.programFolder = ProgramFolder();
  deps.language = &language_;
  deps.autostart = &autostart_;
  deps.agentExecutable = QApplication::applicationFilePath();
  deps.power = power_.get();
  deps.viewer = &viewer_;
  schedule_ = std::make_unique<TScheduledInfo>(deps);
  schedule_->OnWarning = [](int number) { ShowWarning(number); };
  schedule_->LoadSettings(AgentSettingsFile());
  schedule_->LoadLog(AgentLogFile());
  // Powering off after recordings is offered only when the power control can hibernate. The switch
  // is then turned off on every start, whatever the loaded settings held.
  schedule_->SetSupportPowerOffSchedule(power_->CanHibernate());
  schedule_->SetEnablePowerOffSchedule(false);
}

void AgentProgram::BindProtocol() {
  TFormMainWindow& window = *window_;
  // Members are destroyed in reverse order of declaration, so protocol_ goes before window_ and
  // the window reference these lambdas hold never outlives the window.
  protocol_ = std::make_unique<AgentProtocol>(*schedule_, transport_, power_.get(),
                                              AgentProtocol::WindowActions{
                                                  [&window] { window.ApplySetup(); },
                                                  [&window] { window.ShowInsert(); },
                                                  [&window] { window.MinimizeToTray(); },
                                                  [&window] { window.ActivateWindow(); },
                                                  [&window] { window.ApplyCaptions(); },
                                                  [&window] {
                                                    // An open warning is closed before quitting so
                                                    // nothing modal is left waiting.
                                                    CloseWarning();
                                                    window.QuitWithoutQuestion();
                                                  },
                                                  [&window](int32_t source, int32_t channel) {
                                                    window.ShowInsertFor(source, channel);
                                                  },
                                              });
  protocol_->Bind();
  window.OnExecuteViewer = [] { return LaunchViewer(false, false); };
  // The request goes through the agent's own transport as a power-off message rather than being
  // carried out here.
  window.OnRequestPowerOff = [this] { transport_.postToSelf(Message{SRM_POWER_OFF, 0, 0}); };
}

void AgentProgram::BindScheduleEvents() {
  TFormMainWindow& window = *window_;
  schedule_->OnPrepareRecording = [&window] { window.StartFlashing(); };
  // notices_ is reached through this on each call. It only has to exist by the time a recording
  // starts, not when this binding is made.
  schedule_->OnStartRecording = [this, &window](bool started) {
    window.StopFlashing();
    if (started) notices_->Started(schedule_->LastStartedItem());
  };
  schedule_->OnLogIsChanged = [&window] { window.UpdateLog(); };
  // Entries the schedule removes by itself (a once-only one handed to the
  // viewer, one out of date) leave the grid at once.
  schedule_->OnListIsChanged = [&window] { window.Refresh(); };
  schedule_->OnRefreshAllItem = [&window] { window.UpdateTodayToDoList(); };
  schedule_->OnPowerOffSettingIsChanged = [&window] { window.Refresh(); };
}

// Recordings that start, end, fail or are missed show a desktop notice.
void AgentProgram::BindNotices() {
  notices_ = std::make_unique<RecordingNotices>(&language_, [this](const QString& summary, const QString& body,
                                                                   bool fault) {
    // A fault becomes a critical notice; everything else is normal urgency.
    notifier_.Notify(summary, body, fault ? DesktopNotifier::Urgency::Critical : DesktopNotifier::Urgency::Normal);
  });
  protocol_->OnResult = [this](int64_t code) { notices_->Result(code); };
  schedule_->OnLogAdded = [this](int kind, const QString& text) { notices_->Logged(kind, text); };
}

void AgentProgram::Start(bool openInsert, int channel, int source) {
  // The Insert asked for at the start goes the way of the viewer's own.
  transport_.postToSelf(openInsert ? Message{SRM_INSERT, channel, source} : Message{SRM_MINIMIZE, 0, 0});
  schedule_->Start();
  window_->Refresh();
}

void AgentProgram::SaveAll() {
  files_->WriteSettings();
  files_->WriteLog();
  store_.SetStringValue(QStringLiteral("Language"), language_.CurrentName());
}

void AgentProgram::Stop() {
  // The timer stops first, so the schedule no longer changes while its files are written.
  schedule_->Stop();
  SaveAll();
}

}  // namespace orvel::agent
