// The viewer: checks the media framework, makes sure it runs once, creates
// its process-wide objects in start-up order and runs the message loop.

#include "apps/viewer/MediaCheck.h"
#include "apps/viewer/ViewerProgram.h"
#include "shared/OEMInfo.h"
#include "shared/OtherProgram.h"
#include "shared/PowerOff.h"
#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/PowerControl.h"
#include "shared/platform/ProgramFolder.h"
#include "shared/platform/SingleInstance.h"
#include "shared/platform/TerminationSignals.h"
#include "viewer/engine/devices/VirtualCardProvider.h"
#include "viewer/engine/graph/BuiltinFilterProvider.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QTextStream>
#include <QTimer>

#include <optional>

#include <algorithm>

using namespace orvel;

namespace {

const char* const kUsage =
    "Usage: OrvelTervo [srec_tv | srec_fm | fm]\n"
    "  (none)    start on live TV (or FM radio when it was left in FM mode)\n"
    "  fm        start in FM radio mode\n"
    "  srec_tv   started by the scheduling agent: record the entry of Relay.rec\n"
    "  srec_fm   the same, starting in FM radio mode\n"
    "  --help    this text\n"
    "  --version the program's version\n"
    "Developer option (for pictures of the viewer in the documentation):\n"
    "  --screenshot <file.png> [menu | fullscreen]\n"
    "            a few seconds after start, saves a picture of the screen with the\n"
    "            popup menu open (menu, the default) or in full screen with a\n"
    "            channel text (fullscreen), then closes the viewer\n"
    "Environment: ORVEL_TERVO_HOME (program folder), ORVEL_TERVO_VIRTUAL_CARD\n"
    "(comma-separated: no-tuner, camera, fail-video-after=N: the picture fails once\n"
    "after N frames), ORVEL_TERVO_TRACE=1 (progress lines),\n"
    "ORVEL_TERVO_MIXER=software (leave the sound card's mixer alone),\n"
    "ORVEL_TERVO_DEVICE_NODE=<path> (the viewer closes when this device node goes away).\n";

// What the command line asks for. The first word is the start mode the
// agent passes; the screenshot option may follow it or stand alone.
struct CommandLine {
  QString first;           // lower-cased first argument
  QString screenshotFile;  // empty: no screenshot
  QString screenshotScene;
};

CommandLine ParseCommandLine(const QStringList& args) {
  CommandLine line;
  line.first = args.isEmpty() ? QString() : args.first().toLower();
  const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
  if (shot >= 0 && shot + 1 < args.size()) {
    line.screenshotFile = args[shot + 1];
    line.screenshotScene = shot + 2 < args.size() ? args[shot + 2].toLower() : QString();
  }
  if (line.first == QLatin1String("--screenshot")) line.first.clear();
  return line;
}

// --help and --version are answered without starting anything.
std::optional<int> AnswerInformationRequest(const QString& first) {
  if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
    QTextStream(stdout) << kUsage;
    return 0;
  }
  if (first == QLatin1String("--version")) {
    QTextStream(stdout) << "OrvelTervo " << PROJECT_VERSION << '\n';
    return 0;
  }
  return std::nullopt;
}

// The virtual card as the environment shapes it (tests and demonstrations).
VirtualCardConfig VirtualCardFromEnvironment() {
  VirtualCardConfig config;
  const QStringList options = qEnvironmentVariable("ORVEL_TERVO_VIRTUAL_CARD").split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const QString& option : options) {
    const QString o = option.trimmed().toLower();
    if (o == QLatin1String("no-tuner")) config.hasTuner = false;
    if (o == QLatin1String("camera")) config.hasCamera = true;
    const QLatin1String failAfter("fail-video-after=");
    if (o.startsWith(failAfter)) config.failVideoAfterFrames = std::max(o.mid(failAfter.size()).toInt(), 0);
  }
  return config;
}

std::shared_ptr<FilterCatalog> CreateCatalog() {
  auto catalog = std::make_shared<FilterCatalog>();
  catalog->AddProvider(std::make_shared<VirtualCardProvider>(VirtualCardFromEnvironment()));
  catalog->AddProvider(std::make_shared<BuiltinFilterProvider>());
  return catalog;
}

ViewerProgram::Environment EnvironmentFor(const QString& first, std::shared_ptr<FilterCatalog> catalog,
                                          MessageTransport& transport, PowerControl& power) {
  ViewerProgram::Environment env;
  env.firstArgument = first;
  env.programFolder = ProgramFolder();
  env.catalog = std::move(catalog);
  env.transport = &transport;
  env.power = &power;
  env.trace = qEnvironmentVariable("ORVEL_TERVO_TRACE") == QLatin1String("1");
  env.softwareMixer = qEnvironmentVariable("ORVEL_TERVO_MIXER") == QLatin1String("software");
  env.deviceNode = qEnvironmentVariable("ORVEL_TERVO_DEVICE_NODE");
  return env;
}

// The developer option --screenshot: the scene is set up once the picture
// runs, the screen is saved a moment later, and the viewer closes.
void TakeScreenshotLater(ViewerProgram& viewer, const QString& file, const QString& scene) {
  QTimer::singleShot(3000, [&viewer, scene] {
    if (scene == QLatin1String("fullscreen")) {
      viewer.Window().SetFullScreen(true);
      viewer.Window().OnCommand(CommandCode::NextChannel);
    } else {
      viewer.Window().ShowPopupMenu();
    }
  });
  QTimer::singleShot(4200, [&viewer, file] {
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    viewer.Window().close();
  });
}

// How a run of the viewer ended.
enum class ViewerEnd { NotStarted, Closed, SleepExpired };

// Runs the viewer until it closes.
ViewerEnd RunViewer(const CommandLine& line, std::shared_ptr<FilterCatalog> catalog, MessageTransport& transport,
               PowerControl& power, QApplication& app) {
  ViewerProgram viewer(EnvironmentFor(line.first, std::move(catalog), transport, power));
  // The session ending (log-off, SIGTERM, Ctrl+C) closes the viewer like
  // the user would: the normal shutdown saves both settings files.
  TerminationSignals termination([&](int) { viewer.Window().close(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [&](QSessionManager&) { viewer.Window().close(); });
  if (!viewer.Create()) return ViewerEnd::NotStarted;
  if (!line.screenshotFile.isEmpty()) TakeScreenshotLater(viewer, line.screenshotFile, line.screenshotScene);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::exec();
  return viewer.SleepExpired() ? ViewerEnd::SleepExpired : ViewerEnd::Closed;
}

// The sleep timer ran out: the agent switches the machine off when it runs,
// otherwise the viewer does.
void SwitchOffAfterSleep(MessageTransport& transport, PowerControl& power) {
  if (FindAgentWindow())
    transport.post(QString::fromLatin1(kAgentWindowClass), Message{SRM_POWER_OFF, 0, 0});
  else
    PowerOff(power);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TERVO"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
  const CommandLine line = ParseCommandLine(app.arguments().mid(1));
  if (const std::optional<int> answered = AnswerInformationRequest(line.first)) return *answered;

  InitOEMInfo(ProgramKind::Viewer);
  MessageTransport transport(QString::fromLatin1(kViewerWindowClass));
  SingleInstance instance(ViewerInstance(), transport);
  if (instance.acquire() == SingleInstance::Outcome::AlreadyRunning) return 0;

  const QString refusal = MediaCapabilityRefusal();
  if (!refusal.isEmpty()) {
    QMessageBox::critical(nullptr, QStringLiteral("TERVO"), refusal);
    return 1;
  }

  std::unique_ptr<PowerControl> power = CreatePowerControl();
  if (!transport.listen()) QTextStream(stderr) << "OrvelTervo: cannot listen for the agent's messages.\n";
  const ViewerEnd end = RunViewer(line, CreateCatalog(), transport, *power, app);
  if (end == ViewerEnd::NotStarted) return 1;
  if (end == ViewerEnd::SleepExpired) SwitchOffAfterSleep(transport, *power);
  return 0;
}
