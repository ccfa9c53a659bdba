/*
 * Routes SIGTERM and SIGINT into the Qt event loop. The handler writes the signal number as one
 * byte into a socket pair, and a QSocketNotifier on the other end reads it and calls the stored
 * callback on the event-loop thread. The constructor creates the pair before installing the
 * handlers. The destructor restores default handling before it closes the pair.
 */
#include "shared/platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace orvel {

namespace {

// File-level because the signal handler cannot reach an object; this is why there is one instance
// per process.
int g_pipe[2] = {-1, -1};

// Only async-signal-safe work here: the number goes through the pipe.
void Forward(int signal) {
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  // If the pair cannot be created, no notifier or handler is installed and the signals keep their
  // default action.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  notifier_ = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    unsigned char number = 0;
    if (::read(g_pipe[1], &number, 1) == 1 && onSignal_) onSignal_(number);
  });
  struct sigaction action {};
  action.sa_handler = Forward;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  delete notifier_;
  notifier_ = nullptr;
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace orvel
