// A second program for the transport tests: listens under the window class
// given first and talks back to the window class given second, as
// TransportPeerProtocol.h describes.
#include "shared/platform/MessageTransport.h"
#include "tests/platform/TransportPeerProtocol.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>

using namespace orvel;
using namespace orvel::test;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 2;
  const QString origin = QString::fromLocal8Bit(argv[2]);
  MessageTransport transport(QString::fromLocal8Bit(argv[1]));
  if (!transport.listen()) return 3;

  const auto report = [&](const Message& m) { transport.post(origin, {kPeerReport, m.message, m.wParam}); };
  transport.setHandler(kPeerEcho, [&](const Message& m) {
    report(m);
    return m.wParam + m.lParam;
  });
  transport.setHandler(kPeerCallBack, [&](const Message& m) {
    transport.post(origin, {kOriginNote, m.wParam, 0});
    const int64_t answer = transport.send(origin, {kOriginAsk, m.wParam, 0});
    report(m);
    return 1000 + answer;
  });
  transport.setHandler(kPeerPostToSelf, [&](const Message& m) {
    // Must run after this handler: its report would otherwise come first.
    transport.postToSelf({kPeerSelfPosted, m.wParam, 0});
    report(m);
    return int64_t{0};
  });
  transport.setHandler(kPeerSelfPosted, [&](const Message& m) {
    report(m);
    return int64_t{0};
  });
  transport.setHandler(kPeerExit, [](const Message&) -> int64_t { std::_Exit(0); });
  transport.setHandler(kPeerStall, [&](const Message& m) {
    QThread::msleep(static_cast<unsigned long>(m.wParam));
    report(m);
    return int64_t{1};
  });
  return app.exec();
}
