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
#include "shared/widgets/WarningForm.h"
#include "viewer/engine/devices/V4L2Provider.h"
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
    "ORVEL_TERVO_DEVICE_NODE=<path> (the viewer closes when this device node goes away),\n"
    "ORVEL_TERVO_V4L2=off (leave the machine's capture cards alone),\n"
    "ORVEL_TERVO_SOUND_LATENCY=<ms> (the capture card's sound buffer, default 40).\n";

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

// The machine's capture cards. A refusal of a card reaches the log at once
// and the user in a warning box, opened from the message loop so that it
// never runs inside a half-done change of the card.
std::shared_ptr<V4L2Provider> CaptureCards() {
  if (qEnvironmentVariable("ORVEL_TERVO_V4L2") == QLatin1String("off")) return nullptr;
  V4L2Provider::Options options;
  bool ok = false;
  const int latency = qEnvironmentVariableIntValue("ORVEL_TERVO_SOUND_LATENCY", &ok);
  if (ok && latency > 0) options.soundLatencyMs = latency;
  options.warn = [](const QString& text) {
    QTextStream(stderr) << "OrvelTervo: " << text << '\n';
    QTimer::singleShot(0, qApp, [text] { ShowWarningText(text); });
  };
  return std::make_shared<V4L2Provider>(std::make_shared<SystemV4L2Io>(), options);
}

// The device the viewer starts on when no choice was saved: the first card
// with analog video (TV, composite, S-Video), listed before the virtual card;
// -1 leaves the choice to the engine's rule (the virtual card on a machine
// without such a card).
int FirstAnalogCard(const V4L2Provider* cards) {
  if (!cards) return -1;
  int index = 0;
  for (const V4L2CardInfo& card : cards->Cards()) {
    if (card.videoNode.isEmpty()) continue;
    if (card.analog) return index;
    ++index;
  }
  return -1;
}

// Real cards first, then the virtual card: it can be chosen beside them.
std::shared_ptr<FilterCatalog> CreateCatalog(const std::shared_ptr<V4L2Provider>& cards) {
  auto catalog = std::make_shared<FilterCatalog>();
  if (cards) catalog->AddProvider(cards);
  catalog->AddProvider(std::make_shared<VirtualCardProvider>(VirtualCardFromEnvironment()));
  catalog->AddProvider(std::make_shared<BuiltinFilterProvider>());
  return catalog;
}

ViewerProgram::Environment EnvironmentFor(const QString& first, std::shared_ptr<FilterCatalog> catalog,
                                          std::shared_ptr<V4L2Provider> cards, MessageTransport& transport,
                                          PowerControl& power) {
  ViewerProgram::Environment env;
  env.firstArgument = first;
  env.programFolder = ProgramFolder();
  env.catalog = std::move(catalog);
  env.transport = &transport;
  env.power = &power;
  env.trace = qEnvironmentVariable("ORVEL_TERVO_TRACE") == QLatin1String("1");
  env.softwareMixer = qEnvironmentVariable("ORVEL_TERVO_MIXER") == QLatin1String("software");
  env.deviceNode = qEnvironmentVariable("ORVEL_TERVO_DEVICE_NODE");
  env.defaultVideoDevice = FirstAnalogCard(cards.get());
  env.nodeOfVideoDevice = [cards](const QString& name) {
    const V4L2CardInfo* card = cards ? cards->CardOfVideoDevice(name) : nullptr;
    return card ? card->videoNode : QString();
  };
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
ViewerEnd RunViewer(const CommandLine& line, std::shared_ptr<V4L2Provider> cards, MessageTransport& transport,
               PowerControl& power, QApplication& app) {
  ViewerProgram viewer(EnvironmentFor(line.first, CreateCatalog(cards), cards, transport, power));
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
  const ViewerEnd end = RunViewer(line, CaptureCards(), transport, *power, app);
  if (end == ViewerEnd::NotStarted) return 1;
  if (end == ViewerEnd::SleepExpired) SwitchOffAfterSleep(transport, *power);
  return 0;
}
