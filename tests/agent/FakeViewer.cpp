// Plays the viewer's side of the agent–viewer messages for the agent's
// end-to-end tests, following what the real viewer sends. On a start request
// it reads the hand-off file and prints what it found; given a failure code
// on its command line (3 cannot record, 4 not supported, ...) it sends that
// code back while the agent still waits and records nothing, so nothing
// more follows; otherwise its "recording" ends at once and it posts
// "finished" after the request's handler has returned, as the viewer does
// when it leaves its scheduled recording. Each thing it sent is appended to
// "viewer-events.txt" in the program folder once it has gone out. Started
// with "srec_tv" or "srec_fm", as the agent starts a viewer that is not
// running, it first writes its arguments to "viewer-arguments.txt" and then
// asks itself to start the recording, as the viewer does at the end of its
// start-up.
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

using namespace orvel;

namespace {

void Append(const QString& name, const QByteArray& line) {
  QFile file(ProgramFile(name));
  if (file.open(QIODevice::Append)) file.write(line + '\n');
}

struct Arguments {
  int64_t failure = -1;  // the code answered instead of recording
  bool startAtOnce = false;
};

Arguments Parse(const QStringList& arguments) {
  Arguments parsed;
  for (const QString& argument : arguments) {
    bool number = false;
    const int64_t value = argument.toLongLong(&number);
    if (number) parsed.failure = value;
    if (argument.compare(QStringLiteral("srec_tv"), Qt::CaseInsensitive) == 0 ||
        argument.compare(QStringLiteral("srec_fm"), Qt::CaseInsensitive) == 0)
      parsed.startAtOnce = true;
  }
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Arguments arguments = Parse(app.arguments().mid(1));
  if (arguments.startAtOnce) Append(QStringLiteral("viewer-arguments.txt"), app.arguments().mid(1).join(QLatin1Char(' ')).toUtf8());
  MessageTransport transport(QString::fromLatin1(kViewerWindowClass));
  if (!transport.listen()) return 3;
  const QString agent = QString::fromLatin1(kAgentWindowClass);
  QTextStream out(stdout);

  transport.setHandler(SRM_START_RECORDING, [&](const Message& m) {
    TScheduledItem item;
    const bool read = ReadRelayFile(ProgramFile(QString::fromLatin1(kRelayFileName)), item);
    out << "start fm=" << m.wParam << " relay=" << read << " source=" << item.CaptureSource
        << " channel=" << item.Channel << " duration=" << item.Duration << Qt::endl;
    if (arguments.failure >= 0) {
      transport.send(agent, {SRM_RESULT, arguments.failure, 0});
      Append(QStringLiteral("viewer-events.txt"), "sent " + QByteArray::number(arguments.failure));
      return int64_t{0};
    }
    QTimer::singleShot(0, &app, [&] {
      transport.post(agent, {SRM_RESULT, static_cast<int64_t>(SrmResult::Finished), 0});
      Append(QStringLiteral("viewer-events.txt"), "posted 100");
    });
    return int64_t{0};
  });
  transport.setHandler(SRM_COMMAND, [&](const Message& m) {
    out << "command " << m.wParam << Qt::endl;
    if (m.wParam == kCloseViewerCommand) QCoreApplication::quit();
    return int64_t{0};
  });
  out << "ready" << Qt::endl;
  if (arguments.startAtOnce) transport.postToSelf({SRM_START_RECORDING, 0, 0});
  return app.exec();
}
