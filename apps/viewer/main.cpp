// The viewer: checks the media framework, makes sure it runs once, creates
// its process-wide objects in start-up order and runs the message loop.

#include "apps/viewer/CommandLineRecorder.h"
#include "apps/viewer/MediaCheck.h"
#include "apps/viewer/ShellCommandClient.h"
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
#include "viewer/core/RecordCommandLine.h"
#include "viewer/engine/devices/V4L2Provider.h"
#include "viewer/engine/devices/VirtualCardProvider.h"
#include "viewer/engine/devices/VirtualEncoderCapture.h"
#include "viewer/engine/graph/BuiltinFilterProvider.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSessionManager>
#include <QTextStream>
#include <QTimer>

#include <optional>

#include <algorithm>

namespace orvel::viewer {

namespace {

const char* const kUsage =
    "Usage: OrvelTervo [srec_tv | srec_fm | fm]\n"
    "  or:  OrvelTervo --command NAME | --command channel N | --command CODE\n"
    "  or:  OrvelTervo --record SECONDS [--channel N | --input composite|svideo] [--format NAME] [--output PATH]\n"
    "Watch, record and pause analog TV and listen to FM radio (Orvel Tervo's viewer).\n"
    "\n"
    "Start words:\n"
    "  (none)             start on live TV (or FM radio when it was left in FM mode)\n"
    "  fm                 start in FM radio mode\n"
    "  srec_tv            started by the scheduling agent: record the entry of Relay.rec\n"
    "  srec_fm            the same, starting in FM radio mode\n"
    "\n"
    "Options:\n"
    "  --command NAME     send a command to the running viewer (for scripts, remote-control\n"
    "                     daemons and key bindings); exit status 0 when the viewer took it,\n"
    "                     1 when no viewer runs, the command is not possible now or it\n"
    "                     ended in a warning (record, time-shift, snapshot: the message\n"
    "                     says why), 2 for an unknown name; --command list shows the names\n"
    "  --record SECONDS   record without windows, the progress on the terminal; Ctrl+C stops\n"
    "                     early with a playable file (again: leaves out the pictures still\n"
    "                     queued); exit status 0 when recorded with nothing lost, 3 when the\n"
    "                     computer was too busy and pictures or sound were dropped (the file\n"
    "                     keeps its length: repeats stand in), 1 with a message when it\n"
    "                     failed, 2 for wrong arguments. The viewer must not run meanwhile:\n"
    "                     it holds the card\n"
    "  --channel N        with --record: channel N of the viewer's channel list (default: what\n"
    "                     the viewer showed last)\n"
    "  --input INPUT      with --record: composite or svideo instead of the tuner\n"
    "  --format NAME      with --record: the format (below; default: the viewer's recording\n"
    "                     settings)\n"
    "  --output PATH      with --record: a new file (never one that exists) or a folder\n"
    "                     (default: the viewer's recording folder)\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "  --screenshot FILE [menu | fullscreen | mosaic]\n"
    "                     for pictures of the viewer in the documentation: a few seconds\n"
    "                     after start, saves a picture of the screen with the popup menu\n"
    "                     open (menu, the default) or in full screen with a channel text\n"
    "                     (fullscreen), or the channel mosaic's first page once it has\n"
    "                     filled (mosaic), then closes the viewer\n"
    "\n"
    "Environment:\n"
    "  ORVEL_TERVO_HOME   the program folder of settings and lists\n"
    "  ORVEL_TERVO_VIRTUAL_CARD\n"
    "                     comma-separated: no-tuner, camera, fail-video-after=N (the picture\n"
    "                     fails once after N frames), unplug-after=N (the card goes away\n"
    "                     after N frames), tv-range=MIN-MAX (the tuner's TV band in Hz),\n"
    "                     encoder (a card with a hardware MPEG encoder), frame-marks (each\n"
    "                     picture carries its number as a bar at its bottom, for tests)\n"
    "  ORVEL_TERVO_WIZARD_STEPS\n"
    "                     goes through the TV setup wizard without a user (see README)\n"
    "  ORVEL_TERVO_TRACE=1\n"
    "                     progress lines on standard output\n"
    "  ORVEL_TERVO_MIXER=software\n"
    "                     leave the sound card's mixer alone\n"
    "  ORVEL_TERVO_AUDIO=fake\n"
    "                     play the live sound nowhere\n"
    "  ORVEL_TERVO_V4L2=off\n"
    "                     leave the machine's capture cards alone\n"
    "  ORVEL_TERVO_SOUND_LATENCY=MS\n"
    "                     the capture card's sound buffer, default 40\n"
    "  ORVEL_TERVO_SETUP_SCRIPT=STEPS\n"
    "                     steps the setup dialog takes when it opens, separated by \";\":\n"
    "                     page=N, profile=N, language=NAME, shot=FILE, menushot=FILE, ok,\n"
    "                     cancel (for demonstrations and tests)\n";

// The window class a recording from the command line listens on, and what
// a viewer started meanwhile says.
constexpr const char* kCommandLineRecorderClass = "ORVEL_TERVO_RECORDER";
const QString kCardBusyText = QStringLiteral(
    "A recording started from the command line (OrvelTervo --record) is using the TV card. "
    "The viewer can start when it has ended; Ctrl+C in its terminal ends it early.");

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
    QTextStream(stdout) << kUsage << "\nRecording formats (--format):\n" << viewer::RecordFormatNames();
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
  const QStringList options = qEnvironmentVariable("ORVEL_TERVO_VIRTUAL_CARD").split(QLatin1Char(','), Qt::SkipEmptyParts);
  const bool encoder = options.contains(QStringLiteral("encoder"), Qt::CaseInsensitive);
  VirtualCardConfig config = encoder ? VirtualEncoderCardConfig() : VirtualCardConfig{};
  for (const QString& option : options) {
    const QString o = option.trimmed().toLower();
    if (o == QLatin1String("no-tuner")) config.hasTuner = false;
    if (o == QLatin1String("camera")) config.hasCamera = true;
    if (o == QLatin1String("frame-marks")) config.frameMarks = true;
    const QLatin1String failAfter("fail-video-after=");
    if (o.startsWith(failAfter)) config.failVideoAfterFrames = std::max(o.mid(failAfter.size()).toInt(), 0);
    const QLatin1String unplugAfter("unplug-after=");
    if (o.startsWith(unplugAfter)) config.unplugAfterFrames = std::max(o.mid(unplugAfter.size()).toInt(), 0);
    // "tv-range=MIN-MAX" in Hz: a tuner with a narrower TV band, so that a
    // sweep of the whole band is short.
    const QLatin1String tvRange("tv-range=");
    if (o.startsWith(tvRange)) {
      const QStringList bounds = o.mid(tvRange.size()).split(QLatin1Char('-'));
      const int low = bounds.value(0).toInt(), high = bounds.value(1).toInt();
      if (low > 0 && high > low) {
        config.tvMinFrequency = low;
        config.tvMaxFrequency = high;
      }
    }
  }
  return config;
}

// The machine's capture cards. A refusal of a card reaches the log at once
// and, when the program has windows, the user in a warning box, opened from
// the message loop so that it never runs inside a half-done change of the
// card.
std::shared_ptr<V4L2Provider> CaptureCards(bool warningBoxes = true) {
  if (qEnvironmentVariable("ORVEL_TERVO_V4L2") == QLatin1String("off")) return nullptr;
  V4L2Provider::Options options;
  bool ok = false;
  const int latency = qEnvironmentVariableIntValue("ORVEL_TERVO_SOUND_LATENCY", &ok);
  if (ok && latency > 0) options.soundLatencyMs = latency;
  options.warn = [warningBoxes](const QString& text) {
    QTextStream(stderr) << "OrvelTervo: " << text << '\n';
    if (warningBoxes) QTimer::singleShot(0, qApp, [text] { ShowWarningText(text); });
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
  // The mosaic is saved once its first page has filled (eight steps of three seconds).
  constexpr int kMosaicFilledMs = 28500;
  const bool mosaic = scene == QLatin1String("mosaic");
  QTimer::singleShot(3000, [&viewer, scene, mosaic] {
    if (mosaic) {
      viewer.Window().OnCommand(CommandCode::ChannelPreview);
    } else if (scene == QLatin1String("fullscreen")) {
      viewer.Window().SetFullScreen(true);
      viewer.Window().OnCommand(CommandCode::NextChannel);
    } else {
      viewer.Window().ShowPopupMenu();
    }
  });
  QTimer::singleShot(mosaic ? kMosaicFilledMs : 4200, [&viewer, file] {
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    viewer.Window().close();
  });
}

// "--record ...": the card must be free (no viewer runs) and the media
// framework complete; then the recorder records.
int RecordFromCommandLine(const QStringList& arguments) {
  const viewer::RecordRequest request = viewer::ParseRecordCommandLine(arguments);
  QTextStream err(stderr);
  if (!request.error.isEmpty()) {
    err << "OrvelTervo: " << request.error << '\n';
    return 2;
  }
  InitOEMInfo(ProgramKind::Viewer);
  MessageTransport transport(QString::fromLatin1(kViewerWindowClass));
  SingleInstance instance(ViewerInstance(), transport);
  if (instance.acquire() == SingleInstance::Outcome::AlreadyRunning) {
    err << "OrvelTervo: the viewer is running and holds the TV card: record there (OrvelTervo --command record)"
           " or close it first.\n";
    return 1;
  }
  const QString refusal = MediaCapabilityRefusal();
  if (!refusal.isEmpty()) {
    err << "OrvelTervo: " << refusal << '\n';
    return 1;
  }
  // Listening under a class of its own lets a viewer started meanwhile tell
  // why the card is busy, while the agent and the shell commands, which look
  // for the viewer's class, never take the recorder for a viewer.
  MessageTransport recorderMark(QString::fromLatin1(kCommandLineRecorderClass));
  recorderMark.listen();
  const std::shared_ptr<V4L2Provider> cards = CaptureCards(false);
  viewer::CommandLineRecorder recorder(request, CreateCatalog(cards), ProgramFolder(), FirstAnalogCard(cards.get()));
  return recorder.Run();
}

// The ways of running that open no window: answers, shell commands and
// recording from the command line. They work without a display.
std::optional<int> RunWithoutWindows(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const QString first = arguments.value(0).toLower();
  if (std::optional<int> answered = AnswerInformationRequest(first)) return answered;
  if (first != QLatin1String("--command") && first != QLatin1String("--record")) return std::nullopt;
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("TERVO"));
  if (first == QLatin1String("--command")) return viewer::RunShellCommand(arguments.mid(1));
  return RecordFromCommandLine(arguments);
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

int ViewerMain(int argc, char** argv) {
  if (const std::optional<int> done = RunWithoutWindows(argc, argv)) return *done;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TERVO"));
  QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
  const CommandLine line = ParseCommandLine(app.arguments().mid(1));

  InitOEMInfo(ProgramKind::Viewer);
  MessageTransport transport(QString::fromLatin1(kViewerWindowClass));
  SingleInstance instance(ViewerInstance(), transport);
  if (instance.acquire() == SingleInstance::Outcome::AlreadyRunning) {
    if (!MessageTransport::IsRunning(QString::fromLatin1(kCommandLineRecorderClass))) return 0;
    QTextStream(stderr) << "OrvelTervo: " << kCardBusyText << '\n';
    QMessageBox::information(nullptr, QStringLiteral("TERVO"), kCardBusyText);
    return 1;
  }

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

}  // namespace orvel::viewer

int main(int argc, char** argv) { return orvel::viewer::ViewerMain(argc, argv); }
