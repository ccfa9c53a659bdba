// Developer tool: pictures of the snapshot windows, the Playback dialog and
// the queue window on a real X display (run it under xvfb-run). It starts
// the viewer on the virtual card, takes snapshots of seven stations, makes
// two recordings, and works the windows through the viewer's scripted user:
//   snapshot-list.png    the strip with the first page of seven snapshots
//   show-image.png       the newest snapshot at full size
//   playback-dialog.png  both recordings in the Done grid and the play list
//   queue-window.png     the first recording playing, the queue beside it
//   viewer-playback-screenshots <folder for the pictures>
#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerProcess.h"
#include "viewer/core/CommandCode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>

#include <cstdio>

using namespace orvel;
using namespace orvel::test;
using namespace orvel::viewer;

namespace {

constexpr int kStations = 7;

void Send(MessageTransport& link, CommandCode code) {
  link.send(QString::fromLatin1(kViewerWindowClass), Message{SRM_COMMAND, CommandNumber(code), 0});
}

bool Save(const QString& file) {
  QTest::qWait(500);
  const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
  std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
  return saved;
}

bool Record(ViewerProcess& viewer, MessageTransport& link) {
  Send(link, CommandCode::Capture);
  if (viewer.WaitFor(QStringLiteral(" progress 3 ")).isEmpty()) return false;
  Send(link, CommandCode::Stop);
  return !viewer.WaitFor(QStringLiteral(" recorded-item ")).isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  TempProgramFolder folder;
  const QString gate = folder.file(QStringLiteral("show-full-size"));
  const QString script = QStringLiteral(
                             "ORVEL_TERVO_UI_SCRIPT=- wait-file %1; Image1 doubleclick; - hold 4000; TFormShowImage close; "
                             "StringGridDoneList ctrl-click 0; StringGridDoneList ctrl-click 1; BitBtnAdd click; "
                             "- hold 4000; BitBtnOK click")
                             .arg(gate);
  const QString display = QStringLiteral("QT_QPA_PLATFORM=") + QGuiApplication::platformName();
  ViewerProcess viewer(folder, {display, script});
  if (viewer.WaitFor(QStringLiteral(" ready$"), 10 * kGenerousMs).isEmpty()) {
    std::fprintf(stderr, "the viewer did not start:\n%s\n", qPrintable(viewer.Trace()));
    return 1;
  }
  QTest::qWait(2000);
  MessageTransport link(QStringLiteral("PLAYBACK_SCREENSHOTS"));
  for (int i = 0; i < kStations; ++i) {
    Send(link, CommandCode::Snapshot);
    if (viewer.WaitFor(QStringLiteral(" snapshot-list ")).isEmpty()) return 1;
    Send(link, CommandCode::NextChannel);
    QTest::qWait(1500);
  }
  bool ok = Save(out + QStringLiteral("/snapshot-list.png"));
  QFile(gate).open(QIODevice::WriteOnly);
  if (viewer.WaitFor(QStringLiteral(" ui-script Image1 doubleclick")).isEmpty()) return 1;
  QTest::qWait(1500);
  ok = Save(out + QStringLiteral("/show-image.png")) && ok;
  if (viewer.WaitFor(QStringLiteral(" ui-script TFormShowImage close"), 2 * kGenerousMs).isEmpty()) return 1;

  if (!Record(viewer, link)) return 1;
  Send(link, CommandCode::NextChannel);
  QTest::qWait(1500);
  if (!Record(viewer, link)) return 1;
  // Posted: the Playback dialog is modal, and a sent command would wait
  // until it closes.
  link.post(QString::fromLatin1(kViewerWindowClass), Message{SRM_COMMAND, CommandNumber(CommandCode::Play), 0});
  if (viewer.WaitFor(QStringLiteral(" ui-script BitBtnAdd click")).isEmpty()) return 1;
  QTest::qWait(1000);
  ok = Save(out + QStringLiteral("/playback-dialog.png")) && ok;
  if (viewer.WaitFor(QStringLiteral(" queue-window "), 2 * kGenerousMs).isEmpty()) return 1;
  QTest::qWait(2000);
  ok = Save(out + QStringLiteral("/queue-window.png")) && ok;
  Send(link, CommandCode::Stop);
  Send(link, CommandCode::Exit);
  viewer.Finished();
  return ok ? 0 : 1;
}
