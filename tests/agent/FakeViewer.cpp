// Plays the viewer's side of the agent–viewer messages for the agent's
// end-to-end tests: on a start request it reads the hand-off file, prints
// what it found, sends back the result given on its command line while the
// agent still waits, and then posts "finished" as a viewer does when its
// scheduled recording ends.
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace orvel;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int64_t resultDuringSend = argc > 1 ? QByteArray(argv[1]).toLongLong() : -1;
  MessageTransport transport(QString::fromLatin1(kViewerWindowClass));
  if (!transport.listen()) return 3;
  const QString agent = QString::fromLatin1(kAgentWindowClass);
  QTextStream out(stdout);

  transport.setHandler(SRM_START_RECORDING, [&](const Message& m) {
    TScheduledItem item;
    const bool read = ReadRelayFile(ProgramFile(QString::fromLatin1(kRelayFileName)), item);
    out << "start fm=" << m.wParam << " relay=" << read << " source=" << item.CaptureSource
        << " channel=" << item.Channel << " duration=" << item.Duration << Qt::endl;
    if (resultDuringSend >= 0) transport.send(agent, {SRM_RESULT, resultDuringSend, 0});
    transport.post(agent, {SRM_RESULT, static_cast<int64_t>(SrmResult::Finished), 0});
    return int64_t{0};
  });
  transport.setHandler(SRM_COMMAND, [&](const Message& m) {
    out << "command " << m.wParam << Qt::endl;
    if (m.wParam == kCloseViewerCommand) QCoreApplication::quit();
    return int64_t{0};
  });
  out << "ready" << Qt::endl;
  return app.exec();
}
