// Developer tool: pictures of the viewer's time shifting on a real X
// display (run it under xvfb-run). It starts the viewer on the virtual card,
// drives it through the transport like the agent does, and saves the screen:
//   timeshift.png           time shifting with the small time-shift picture
//   timeshift-paused.png    live TV paused while time shifting, and
//   timeshift-paused-2.png  the same two seconds later
//   timeshift-playback.png  the time-shift player behind live TV
//   viewer-timeshift-screenshots <folder for the pictures>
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
  QTest::qWait(300);
  const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
  std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  TempProgramFolder folder;
  const QString display = QStringLiteral("QT_QPA_PLATFORM=") + QGuiApplication::platformName();
  ViewerProcess viewer(folder, {display});
  if (viewer.WaitFor(QStringLiteral(" ready$"), 10 * kGenerousMs).isEmpty()) {
    std::fprintf(stderr, "the viewer did not start:\n%s\n", qPrintable(viewer.Trace()));
    return 1;
  }
  QTest::qWait(2000);
  MessageTransport link(QStringLiteral("TIMESHIFT_SCREENSHOTS"));
  Send(link, CommandCode::TimeShift);
  if (viewer.WaitFor(QStringLiteral(" state 6$")).isEmpty()) return 1;
  Send(link, CommandCode::TimeShiftPicture);
  QTest::qWait(2000);
  bool ok = Save(out + QStringLiteral("/timeshift.png"));
  Send(link, CommandCode::TimeShiftPicture);
  QTest::qWait(3000);
  Send(link, CommandCode::Pause);
  if (viewer.WaitFor(QStringLiteral(" state 7$")).isEmpty()) return 1;
  QTest::qWait(1500);
  ok = Save(out + QStringLiteral("/timeshift-paused.png")) && ok;
  QTest::qWait(2000);
  ok = Save(out + QStringLiteral("/timeshift-paused-2.png")) && ok;
  Send(link, CommandCode::Play);
  QTest::qWait(3000);
  ok = Save(out + QStringLiteral("/timeshift-playback.png")) && ok;
  Send(link, CommandCode::Exit);
  viewer.Finished();
  return ok ? 0 : 1;
}
