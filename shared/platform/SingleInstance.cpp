/*
 * Lets only one copy of each program run, by holding an exclusive flock on a lock file in the
 * private runtime folder for as long as the object lives. When another process holds the lock, the
 * new start posts the running copy its activation message and reports AlreadyRunning.
 */
#include "shared/platform/SingleInstance.h"

#include "shared/ProtocolMessages.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvel {

InstanceIdentity ViewerInstance() {
  return {QStringLiteral("ORVEL_TERVO_MUTEX"), QString::fromLatin1(kViewerWindowClass), ORVEL_TERVO_MUTEX_MESSAGE};
}

InstanceIdentity AgentInstance() {
  return {QStringLiteral("ORVEL_TERVO_SCHEDULED_MUTEX"), QString::fromLatin1(kAgentWindowClass),
          ORVEL_TERVO_SCHEDULED_MUTEX_MESSAGE};
}

SingleInstance::SingleInstance(InstanceIdentity identity, MessageTransport& transport)
    : identity_(std::move(identity)), transport_(transport) {}

SingleInstance::~SingleInstance() {
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

SingleInstance::Outcome SingleInstance::acquire() {
  // A repeated acquire while the lock is held keeps the same descriptor and reports First again.
  if (lockFd_ >= 0) return Outcome::First;
  const QString folder = RuntimeFolder();
  if (folder.isEmpty()) return Outcome::Unavailable;
  const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + identity_.lockName + QStringLiteral(".lock"));
  // O_NOFOLLOW refuses a symbolic link at the lock path; a new file is readable and writable by
  // the user only.
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Outcome::Unavailable;
  int locked;
  // Non-blocking, retried only when a signal interrupts the call, so a held lock is reported at
  // once.
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) {
    lockFd_ = fd;
    return Outcome::First;
  }
  // errno is read before close can change it; any failure other than a held lock gives Unavailable
  // and posts nothing.
  const bool heldByOther = errno == EWOULDBLOCK;
  ::close(fd);
  if (!heldByOther) return Outcome::Unavailable;
  // Posted, not sent: a hung first instance must not hang this start too.
  transport_.post(identity_.windowClass, Message{identity_.activationMessage, 0, 0});
  return Outcome::AlreadyRunning;
}

}  // namespace orvel
