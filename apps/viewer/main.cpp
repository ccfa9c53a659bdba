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
#include <QTimer>
#include <QSessionManager>
#include <QTextStream>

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
    "Environment: ORVEL_TERVO_HOME (program folder), ORVEL_TERVO_VIRTUAL_CARD\n"
    "(comma-separated: no-tuner, camera), ORVEL_TERVO_TRACE=1 (progress lines),\n"
    "ORVEL_TERVO_MIXER=software (leave the sound card's mixer alone),\n"
    "ORVEL_TERVO_DEVICE_NODE=<path> (the viewer closes when this device node goes away).\n";

// The virtual card as the environment shapes it (tests and demonstrations).
VirtualCardConfig VirtualCardFromEnvironment() {
  VirtualCardConfig config;
  const QStringList options = qEnvironmentVariable("ORVEL_TERVO_VIRTUAL_CARD").split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const QString& option : options) {
    const QString o = option.trimmed().toLower();
    if (o == QLatin1String("no-tuner")) config.hasTuner = false;
    if (o == QLatin1String("camera")) config.hasCamera = true;
  }
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TERVO"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
  const QStringList args = app.arguments().mid(1);
  const QString first = args.isEmpty() ? QString() : args.first().toLower();
  if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
    QTextStream(stdout) << kUsage;
    return 0;
  }
  if (first == QLatin1String("--version")) {
    QTextStream(stdout) << "OrvelTervo " << PROJECT_VERSION << '\n';
    return 0;
  }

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
  auto catalog = std::make_shared<FilterCatalog>();
  catalog->AddProvider(std::make_shared<VirtualCardProvider>(VirtualCardFromEnvironment()));
  catalog->AddProvider(std::make_shared<BuiltinFilterProvider>());

  if (!transport.listen()) QTextStream(stderr) << "OrvelTervo: cannot listen for the agent's messages.\n";

  bool sleepExpired = false;
  {
    ViewerProgram::Environment env;
    env.firstArgument = first;
    env.programFolder = ProgramFolder();
    env.catalog = catalog;
    env.transport = &transport;
    env.power = power.get();
    env.trace = qEnvironmentVariable("ORVEL_TERVO_TRACE") == QLatin1String("1");
    env.softwareMixer = qEnvironmentVariable("ORVEL_TERVO_MIXER") == QLatin1String("software");
    env.deviceNode = qEnvironmentVariable("ORVEL_TERVO_DEVICE_NODE");
    ViewerProgram viewer(env);
    // The session ending (log-off, SIGTERM, Ctrl+C) closes the viewer like
    // the user would: the normal shutdown saves both settings files.
    TerminationSignals termination([&](int) { viewer.Window().close(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [&](QSessionManager&) { viewer.Window().close(); });
    if (!viewer.Create()) return 1;
    // For pictures of the viewer (documentation): ORVEL_TERVO_SCREENSHOT=<png>
    // with ORVEL_TERVO_SCREENSHOT_SCENE=menu (popup menu open) or fullscreen
    // (full screen with a channel text).
    const QString shot = qEnvironmentVariable("ORVEL_TERVO_SCREENSHOT");
    if (!shot.isEmpty()) {
      const QString scene = qEnvironmentVariable("ORVEL_TERVO_SCREENSHOT_SCENE");
      QTimer::singleShot(3000, [&, scene] {
        if (scene == QLatin1String("fullscreen")) {
          viewer.Window().SetFullScreen(true);
          viewer.Window().OnCommand(4001);
        } else {
          viewer.Window().ShowPopupMenu();
        }
      });
      QTimer::singleShot(4200, [&, shot] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
        viewer.Window().close();
      });
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::exec();
    sleepExpired = viewer.SleepExpired();
  }
  if (sleepExpired) {
    // The sleep timer ran out: the agent switches the machine off when it
    // runs, otherwise the viewer does.
    if (FindAgentWindow())
      transport.post(QString::fromLatin1(kAgentWindowClass), Message{SRM_POWER_OFF, 0, 0});
    else
      PowerOff(*power);
  }
  return 0;
}
