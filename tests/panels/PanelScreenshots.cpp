// Developer tool: pictures of the skinned panels on a real X display (run
// it under xvfb-run). It starts the viewer on the virtual card, drives it
// through the transport like the agent does, and saves the screen:
//   panels-recording-1.png, -2.png  the TV panel beside the live window while
//                                    a recording runs, one second apart
//   panels-fm.png                    the FM panel alone, tuned to a station
//   viewer-panel-screenshots <folder for the pictures> [scale]
// With a scale (2 for a screen scaled to 200 %) the viewer runs scaled and
// the pictures are named panels-<scale>x-....
#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerProcess.h"
#include "viewer/core/CommandCode.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

#include <cstdio>

using namespace orvel;
using namespace orvel::test;
using namespace orvel::viewer;

namespace {

void Send(MessageTransport& link, CommandCode code) {
  link.send(QString::fromLatin1(kViewerWindowClass), Message{SRM_COMMAND, CommandNumber(code), 0});
}

bool Save(const QString& file) {
  const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
  std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
  return saved;
}

bool Expect(ViewerProcess& viewer, const char* pattern, int timeoutMs = kGenerousMs) {
  if (!viewer.WaitFor(QString::fromLatin1(pattern), timeoutMs).isEmpty()) return true;
  std::fprintf(stderr, "no \"%s\" from the viewer:\n%s\n", pattern, qPrintable(viewer.Trace()));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  TempProgramFolder folder;
  const QString scale = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  QStringList env{QStringLiteral("QT_QPA_PLATFORM=") + QGuiApplication::platformName()};
  if (!scale.isEmpty()) env << QStringLiteral("QT_SCALE_FACTOR=") + scale;
  const QString prefix = out + (scale.isEmpty() ? QStringLiteral("/panels-") : QStringLiteral("/panels-%1x-").arg(scale));
  ViewerProcess viewer(folder, env);
  if (!Expect(viewer, " ready$", 10 * kGenerousMs)) return 1;
  QTest::qWait(1500);
  MessageTransport link(QStringLiteral("PANEL_SCREENSHOTS"));
  Send(link, CommandCode::Capture);
  if (!Expect(viewer, " state 2$")) return 1;
  // A few seconds of counting time and megabytes; the state label blinks.
  QTest::qWait(3300);
  bool ok = Save(prefix + QStringLiteral("recording-1.png"));
  QTest::qWait(1000);
  ok = Save(prefix + QStringLiteral("recording-2.png")) && ok;
  Send(link, CommandCode::Stop);
  if (!Expect(viewer, " state 0$")) return 1;
  Send(link, CommandCode::FMTV);
  if (!Expect(viewer, " state 5$")) return 1;
  Send(link, CommandCode::SeekUp);
  if (!Expect(viewer, " fm-tuned [0-9]+ 1$")) return 1;
  QTest::qWait(1200);
  ok = Save(prefix + QStringLiteral("fm.png")) && ok;
  Send(link, CommandCode::Exit);
  viewer.Finished();
  return ok ? 0 : 1;
}
