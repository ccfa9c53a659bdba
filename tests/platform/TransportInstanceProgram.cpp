// A program for the single-instance tests: runs as the viewer (no argument)
// or the agent ("agent"). The first instance prints "ready" and then
// "activated" for each activation message; a second one prints
// "already running" and ends with 0.
#include "shared/platform/MessageTransport.h"
#include "shared/platform/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

using namespace orvel;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const InstanceIdentity identity =
      (argc > 1 && qstrcmp(argv[1], "agent") == 0) ? AgentInstance() : ViewerInstance();
  MessageTransport transport(identity.windowClass);
  SingleInstance instance(identity, transport);
  switch (instance.acquire()) {
    case SingleInstance::Outcome::AlreadyRunning:
      std::puts("already running");
      return 0;
    case SingleInstance::Outcome::Unavailable:
      return 2;
    case SingleInstance::Outcome::First:
      break;
  }
  transport.setHandler(identity.activationMessage, [](const Message&) {
    std::puts("activated");
    std::fflush(stdout);
    return int64_t{0};
  });
  if (!transport.listen()) return 3;
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
