#include "shared/platform/MessageTransport.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel {

namespace {

Q_LOGGING_CATEGORY(lcTransport, "orvel.transport")

// Frame kinds on the wire.
constexpr uint32_t kKindSend = 1;
constexpr uint32_t kKindPost = 2;
constexpr uint32_t kKindReply = 3;

// {uint32 message, uint32 kind, int64 wParam, int64 lParam, uint64 id}, LE.
constexpr qsizetype kFrameSize = 32;

// A connect to a peer whose queue is full blocks at most this long.
constexpr int kConnectTimeoutMs = 2000;
// Writing one frame (or a reply) gives up after this long.
constexpr int kWriteTimeoutMs = 2000;
// A connection whose frame is not whole by then is dropped, so that it holds
// back the posts accepted after it no longer.
constexpr int kFrameArrivalMs = 5000;

struct Frame {
  uint32_t message = 0;
  uint32_t kind = 0;
  int64_t wParam = 0;
  int64_t lParam = 0;
  uint64_t id = 0;
};

QByteArray Encode(const Frame& frame) {
  QByteArray bytes(kFrameSize, '\0');
  char* p = bytes.data();
  qToLittleEndian<uint32_t>(frame.message, p);
  qToLittleEndian<uint32_t>(frame.kind, p + 4);
  qToLittleEndian<int64_t>(frame.wParam, p + 8);
  qToLittleEndian<int64_t>(frame.lParam, p + 16);
  qToLittleEndian<uint64_t>(frame.id, p + 24);
  return bytes;
}

std::optional<Frame> Decode(const QByteArray& bytes) {
  if (bytes.size() != kFrameSize) return std::nullopt;
  const char* p = bytes.constData();
  Frame frame;
  frame.message = qFromLittleEndian<uint32_t>(p);
  frame.kind = qFromLittleEndian<uint32_t>(p + 4);
  frame.wParam = qFromLittleEndian<int64_t>(p + 8);
  frame.lParam = qFromLittleEndian<int64_t>(p + 16);
  frame.id = qFromLittleEndian<uint64_t>(p + 24);
  return frame;
}

// Owns one file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Notifiers are children of the transport; this disables one at once and
// lets the event loop delete it, since it may be the one whose signal is
// being handled right now.
struct NotifierDeleter {
  void operator()(QSocketNotifier* notifier) const {
    notifier->setEnabled(false);
    notifier->deleteLater();
  }
};
using NotifierPtr = std::unique_ptr<QSocketNotifier, NotifierDeleter>;

NotifierPtr MakeReadNotifier(int fd, QObject* parent) {
  // The parent deletes it should the deferred deletion never run.
  return NotifierPtr(new QSocketNotifier(fd, QSocketNotifier::Read, parent));
}

bool SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Only peers running as our own user may talk to us, and we only talk to
// listeners of our own user.
bool PeerIsOwnUser(int fd) {
  ucred cred{};
  socklen_t length = sizeof(cred);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return cred.uid == ::geteuid();
}

bool IsPlainClassName(const QString& windowClass) {
  static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]{1,64}")));
  return plain.match(windowClass).hasMatch();
}

std::optional<sockaddr_un> SocketAddress(const QString& path) {
  const QByteArray encoded = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (encoded.isEmpty() || static_cast<size_t>(encoded.size()) >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
  return address;
}

// Writes all bytes to a (possibly non-blocking) socket, waiting while its
// buffer is full. Never raises SIGPIPE when the peer is gone.
bool WriteAll(int fd, const QByteArray& bytes, int timeoutMs) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written), MSG_NOSIGNAL);
    if (n > 0) {
      written += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waitFor{fd, POLLOUT, 0};
      if (::poll(&waitFor, 1, timeoutMs) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Connects to the listener of a window class; an invalid Fd when it does not
// run or is not ours. The returned socket is non-blocking.
Fd ConnectTo(const QString& windowClass) {
  const QString path = SocketPath(windowClass);
  if (path.isEmpty()) return {};
  const std::optional<sockaddr_un> address = SocketAddress(path);
  if (!address) return {};
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return {};
  // A blocking connect waits only when the listener's queue is full; bound it.
  const timeval timeout{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) return {};
  if (!PeerIsOwnUser(fd.get())) {
    qCWarning(lcTransport) << "listener of" << windowClass << "runs as another user; not talking to it";
    return {};
  }
  if (!SetNonBlocking(fd.get())) return {};
  return fd;
}

// One accepted connection whose frame is still arriving.
struct Incoming {
  uint64_t order = 0;  // place among accepted connections
  Fd fd;
  QByteArray buffer;
  NotifierPtr notifier;  // declared after fd: disabled before the fd closes
};

enum class ReadState { Pending, Complete, Broken };

// Reads what is available. A frame is complete when exactly one frame's bytes
// arrived and the sender closed its side; anything else is broken.
ReadState ReadFrame(int fd, QByteArray& buffer) {
  for (;;) {
    char chunk[kFrameSize + 1];
    const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
    if (n > 0) {
      buffer.append(chunk, n);
      if (buffer.size() > kFrameSize) return ReadState::Broken;
      continue;
    }
    if (n == 0) return buffer.size() == kFrameSize ? ReadState::Complete : ReadState::Broken;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadState::Pending;
    return ReadState::Broken;
  }
}

}  // namespace

QString RuntimeFolder() {
  QString folder = qEnvironmentVariable("ORVEL_TERVO_RUNTIME_DIR");
  if (folder.isEmpty()) {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    folder = QDir::isAbsolutePath(xdg) ? xdg + QStringLiteral("/orvel-tervo")
                                       : QStringLiteral("/tmp/orvel-tervo-%1").arg(::geteuid());
  }
  folder = QDir::cleanPath(QDir(folder).absolutePath());
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno == ENOENT) {
    // A folder given by the environment may lack its parents.
    QDir().mkpath(QDir::cleanPath(folder + QStringLiteral("/..")));
    ::mkdir(path.constData(), 0700);
  }
  // lstat, so a link planted under /tmp by someone else is refused too.
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0) {
    qCWarning(lcTransport) << "runtime folder" << folder << "is not a private folder of this user";
    return {};
  }
  return folder;
}

QString SocketPath(const QString& windowClass) {
  if (!IsPlainClassName(windowClass)) return {};
  const QString folder = RuntimeFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + windowClass;
}

struct MessageTransport::Impl {
  MessageTransport* owner = nullptr;
  QString ownClass;
  Fd listenFd;
  NotifierPtr listenNotifier;
  QByteArray boundPath;
  dev_t boundDevice = 0;
  ino_t boundInode = 0;
  std::map<uint32_t, Handler> handlers;
  std::map<int, std::unique_ptr<Incoming>> incoming;  // frames still arriving, by fd
  // Connections in the order they were accepted: nothing while the frame is
  // arriving, the message once a post is whole. A post is queued only when
  // every connection accepted before it is done, because a sender may be
  // accepted before it has written: one sender's posts keep their order.
  std::map<uint64_t, std::optional<Message>> arrivalOrder;
  uint64_t nextOrder = 1;
  std::deque<Message> posted;
  bool deliveryScheduled = false;
  uint64_t nextId = 1;

  ~Impl() {
    incoming.clear();
    listenNotifier.reset();
    if (!listenFd.valid()) return;
    listenFd.reset();
    // Remove the socket only when it is still ours, not a successor's.
    struct stat info {};
    if (::lstat(boundPath.constData(), &info) == 0 && info.st_dev == boundDevice && info.st_ino == boundInode)
      ::unlink(boundPath.constData());
  }

  // Accepts every waiting connection and reads what each has sent so far.
  void acceptPending() {
    while (listenFd.valid()) {
      const int fd = ::accept4(listenFd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // EAGAIN: none left; other errors: try again on the next wake-up
      }
      adopt(Fd(fd));
    }
  }

  void adopt(Fd fd) {
    if (!PeerIsOwnUser(fd.get())) {
      qCWarning(lcTransport) << "dropped a connection from another user";
      return;
    }
    auto connection = std::make_unique<Incoming>();
    connection->order = nextOrder++;
    connection->fd = std::move(fd);
    arrivalOrder.emplace(connection->order, std::nullopt);
    const ReadState state = ReadFrame(connection->fd.get(), connection->buffer);
    if (state != ReadState::Pending) {
      finish(std::move(connection), state);
      return;
    }
    const int key = connection->fd.get();
    const uint64_t order = connection->order;
    connection->notifier = MakeReadNotifier(key, owner);
    QObject::connect(connection->notifier.get(), &QSocketNotifier::activated, owner, [this, key] { readMore(key); });
    QTimer::singleShot(kFrameArrivalMs, owner, [this, key, order] { dropIfStillArriving(key, order); });
    incoming.emplace(key, std::move(connection));
  }

  void dropIfStillArriving(int key, uint64_t order) {
    const auto it = incoming.find(key);
    if (it == incoming.end() || it->second->order != order) return;
    qCWarning(lcTransport) << "dropped a connection whose frame did not arrive in time";
    incoming.erase(it);
    arrivalOrder.erase(order);
    releaseArrivedPosts();
  }

  void releaseArrivedPosts() {
    while (!arrivalOrder.empty() && arrivalOrder.begin()->second.has_value()) {
      enqueuePosted(*arrivalOrder.begin()->second);
      arrivalOrder.erase(arrivalOrder.begin());
    }
  }

  void readMore(int key) {
    const auto it = incoming.find(key);
    if (it == incoming.end()) return;
    const ReadState state = ReadFrame(key, it->second->buffer);
    if (state == ReadState::Pending) return;
    // Taken out of the list first: its handler may wait and serve others.
    std::unique_ptr<Incoming> connection = std::move(it->second);
    incoming.erase(it);
    finish(std::move(connection), state);
  }

  void finish(std::unique_ptr<Incoming> connection, ReadState state) {
    const std::optional<Frame> frame =
        state == ReadState::Complete ? Decode(connection->buffer) : std::nullopt;
    const bool wholePost = frame && frame->kind == kKindPost && handlers.count(frame->message) != 0;
    if (wholePost)
      arrivalOrder[connection->order] = Message{frame->message, frame->wParam, frame->lParam};
    else
      arrivalOrder.erase(connection->order);
    releaseArrivedPosts();
    if (!frame) {
      // An empty connection is a presence probe (IsRunning); not worth a word.
      if (!connection->buffer.isEmpty()) qCWarning(lcTransport) << "dropped a frame of" << connection->buffer.size() << "bytes";
      return;
    }
    const Message message{frame->message, frame->wParam, frame->lParam};
    if (frame->kind == kKindPost) {
      if (!wholePost) qCWarning(lcTransport) << "dropped posted message without handler" << Qt::hex << frame->message;
      return;
    }
    if (frame->kind != kKindSend) {
      qCWarning(lcTransport) << "dropped a frame of unknown kind" << frame->kind;
      return;
    }
    const auto handler = handlers.find(frame->message);
    if (handler == handlers.end()) {
      // Closing without a reply makes the sender's send return 0.
      qCWarning(lcTransport) << "dropped sent message without handler" << Qt::hex << frame->message;
      return;
    }
    const Handler run = handler->second;  // a copy: the handler may register others
    const int64_t result = run(message);
    const Frame reply{frame->message, kKindReply, result, 0, frame->id};
    if (!WriteAll(connection->fd.get(), Encode(reply), kWriteTimeoutMs))
      qCWarning(lcTransport) << "could not answer message" << Qt::hex << frame->message;
  }

  void enqueuePosted(const Message& message) {
    posted.push_back(message);
    scheduleDelivery();
  }

  void scheduleDelivery() {
    if (deliveryScheduled || posted.empty()) return;
    deliveryScheduled = true;
    QMetaObject::invokeMethod(owner, [this] { deliverOnePosted(); }, Qt::QueuedConnection);
  }

  // One message per event-loop pass, so a handler that runs its own loop (a
  // modal dialog) lets the following ones through, as window messages do.
  void deliverOnePosted() {
    deliveryScheduled = false;
    if (posted.empty()) return;
    const Message message = posted.front();
    posted.pop_front();
    scheduleDelivery();
    const auto handler = handlers.find(message.message);
    if (handler == handlers.end()) return;
    const Handler run = handler->second;
    run(message);
  }

  // The fds to watch while a send waits for its reply.
  std::vector<pollfd> waitSet(int replyFd) const {
    std::vector<pollfd> fds{{replyFd, POLLIN, 0}};
    if (listenFd.valid()) fds.push_back({listenFd.get(), POLLIN, 0});
    for (const auto& entry : incoming) fds.push_back({entry.first, POLLIN, 0});
    return fds;
  }
};

MessageTransport::MessageTransport(QString ownWindowClass, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->ownClass = std::move(ownWindowClass);
}

MessageTransport::~MessageTransport() {
  // Before QObject's destructor deletes the (then disabled) notifiers.
  impl_.reset();
}

bool MessageTransport::listen() {
  if (isListening()) return true;
  const QString path = SocketPath(impl_->ownClass);
  const std::optional<sockaddr_un> address = path.isEmpty() ? std::nullopt : SocketAddress(path);
  if (!address) {
    qCWarning(lcTransport) << "no usable socket path for" << impl_->ownClass;
    return false;
  }
  const QByteArray encodedPath = QFile::encodeName(path);
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return false;
  const auto bind = [&] {
    return ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0;
  };
  if (!bind()) {
    if (errno != EADDRINUSE) return false;
    if (IsRunning(impl_->ownClass)) {
      qCWarning(lcTransport) << impl_->ownClass << "is already served by a running program";
      return false;
    }
    // Left behind by a program that died: replace it, but only a socket.
    struct stat info {};
    if (::lstat(encodedPath.constData(), &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    ::unlink(encodedPath.constData());
    if (!bind()) return false;
  }
  if (::listen(fd.get(), SOMAXCONN) != 0) return false;
  struct stat info {};
  if (::lstat(encodedPath.constData(), &info) == 0) {
    impl_->boundDevice = info.st_dev;
    impl_->boundInode = info.st_ino;
  }
  impl_->boundPath = encodedPath;
  impl_->listenFd = std::move(fd);
  impl_->listenNotifier = MakeReadNotifier(impl_->listenFd.get(), this);
  connect(impl_->listenNotifier.get(), &QSocketNotifier::activated, this, [this] { impl_->acceptPending(); });
  return true;
}

bool MessageTransport::isListening() const { return impl_->listenFd.valid(); }

void MessageTransport::setHandler(uint32_t message, Handler handler) {
  impl_->handlers[message] = std::move(handler);
}

bool MessageTransport::IsRunning(const QString& windowClass) {
  // Connecting is the probe; the listener sees an empty connection and
  // drops it without a word.
  return ConnectTo(windowClass).valid();
}

int64_t MessageTransport::send(const QString& windowClass, const Message& message) {
  if (windowClass == impl_->ownClass && isListening()) {
    const auto handler = impl_->handlers.find(message.message);
    if (handler == impl_->handlers.end()) return 0;
    const Handler run = handler->second;
    return run(message);
  }
  Fd fd = ConnectTo(windowClass);
  if (!fd.valid()) return 0;
  const uint64_t id = impl_->nextId++;
  if (!WriteAll(fd.get(), Encode({message.message, kKindSend, message.wParam, message.lParam, id}), kWriteTimeoutMs))
    return 0;
  // Our end of the frame: the receiver reads until this to know it is whole.
  ::shutdown(fd.get(), SHUT_WR);

  using Steady = std::chrono::steady_clock;
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(sendTimeoutMs_);
  QByteArray reply;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
    if (left <= 0) {
      qCWarning(lcTransport) << windowClass << "did not answer message" << Qt::hex << message.message << "in time";
      return 0;
    }
    std::vector<pollfd> fds = impl_->waitSet(fd.get());
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(left));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (fds[0].revents != 0) {
      const ReadState state = ReadFrame(fd.get(), reply);
      // The reply counts as soon as it is whole; the closing may follow.
      if (reply.size() == kFrameSize || state == ReadState::Complete) {
        const std::optional<Frame> frame = Decode(reply);
        if (frame && frame->kind == kKindReply && frame->id == id && frame->message == message.message)
          return frame->wParam;
        return 0;
      }
      if (state == ReadState::Broken) return 0;  // closed without an answer: dropped or died
    }
    // Serve what was sent to us meanwhile; posted messages only queue up.
    for (size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == impl_->listenFd.get())
        impl_->acceptPending();
      else
        impl_->readMore(fds[i].fd);
    }
  }
}

void MessageTransport::post(const QString& windowClass, const Message& message) {
  if (windowClass == impl_->ownClass && isListening()) {
    postToSelf(message);
    return;
  }
  Fd fd = ConnectTo(windowClass);
  if (!fd.valid()) return;
  const uint64_t id = impl_->nextId++;
  if (!WriteAll(fd.get(), Encode({message.message, kKindPost, message.wParam, message.lParam, id}), kWriteTimeoutMs))
    qCWarning(lcTransport) << "could not post message" << Qt::hex << message.message << "to" << windowClass;
}

void MessageTransport::postToSelf(const Message& message) { impl_->enqueuePosted(message); }

}  // namespace orvel
