// Plays the viewer's side of the agent–viewer messages for the agent's
// end-to-end tests: on a start request it reads the hand-off file, prints
// what it found, sends back the result given on its command line while the
// agent still waits, and then posts "finished" as a viewer does when its
// scheduled recording ends. Started with "srec_tv" or "srec_fm", as the agent
// starts a viewer that is not running, it first writes its arguments to
// "viewer-arguments.txt" in the program folder and then asks itself to start
// the recording, as the viewer does at the end of its start-up.
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace orvel;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int64_t resultDuringSend = -1;
  bool startAtOnce = false;
  for (const QString& argument : app.arguments().mid(1)) {
    bool number = false;
    const int64_t value = argument.toLongLong(&number);
    if (number) resultDuringSend = value;
    if (argument.compare(QStringLiteral("srec_tv"), Qt::CaseInsensitive) == 0 ||
        argument.compare(QStringLiteral("srec_fm"), Qt::CaseInsensitive) == 0)
      startAtOnce = true;
  }
  if (startAtOnce) {
    QFile arguments(ProgramFile(QStringLiteral("viewer-arguments.txt")));
    if (arguments.open(QIODevice::WriteOnly)) arguments.write(app.arguments().mid(1).join(QLatin1Char(' ')).toUtf8());
  }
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
  if (startAtOnce) transport.postToSelf({SRM_START_RECORDING, 0, 0});
  return app.exec();
}
