#include "shared/platform/MessageTransport.h"
#include "tests/platform/TransportPeerProtocol.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvel {
namespace {

using test::kGenerousMs;
using test::kOriginAsk;
using test::kOriginNote;
using test::kPeerReport;

const QString kPeer = QString::fromLatin1(test::kPeerClass);
const QString kOrigin = QString::fromLatin1(test::kOriginClass);

// The wire format, written out independently of the transport's encoder.
QByteArray Frame(uint32_t message, uint32_t kind, int64_t wParam = 0, int64_t lParam = 0, uint64_t id = 77) {
  QByteArray bytes(32, '\0');
  qToLittleEndian<uint32_t>(message, bytes.data());
  qToLittleEndian<uint32_t>(kind, bytes.data() + 4);
  qToLittleEndian<int64_t>(wParam, bytes.data() + 8);
  qToLittleEndian<int64_t>(lParam, bytes.data() + 16);
  qToLittleEndian<uint64_t>(id, bytes.data() + 24);
  return bytes;
}
constexpr uint32_t kSend = 1;
constexpr uint32_t kPost = 2;

sockaddr_un AddressOf(const QString& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray encoded = QFile::encodeName(path);
  std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
  return address;
}

// Writes raw bytes to a listener as a hostile or broken client would, then
// returns how many bytes came back before the connection closed.
std::optional<qsizetype> RawExchange(const QString& path, const QByteArray& bytes, bool closeWriteSide = true) {
  const sockaddr_un address = AddressOf(path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  (void)!::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
  if (closeWriteSide) ::shutdown(fd, SHUT_WR);
  qsizetype received = 0;
  pollfd waitFor{fd, POLLIN, 0};
  while (::poll(&waitFor, 1, kGenerousMs) > 0) {
    char chunk[64];
    const ssize_t n = ::read(fd, chunk, sizeof(chunk));
    if (n <= 0) break;
    received += n;
  }
  ::close(fd);
  return received;
}

// The test process is the "origin" program; the peer is a second process.
class TransportWithPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    origin_.setHandler(kPeerReport, [this](const Message& m) {
      log_ << QStringLiteral("report %1 %2").arg(m.wParam, 0, 16).arg(m.lParam);
      return int64_t{0};
    });
    origin_.setHandler(kOriginNote, [this](const Message& m) {
      log_ << QStringLiteral("note %1").arg(m.wParam);
      return int64_t{0};
    });
    origin_.setHandler(kOriginAsk, [this](const Message& m) {
      log_ << QStringLiteral("ask %1").arg(m.wParam);
      // Posted to the peer while it waits in its own send: it must not see
      // this before its handler is done.
      origin_.post(kPeer, {test::kPeerSelfPosted, 7, 0});
      return m.wParam * 3;
    });
    ASSERT_TRUE(origin_.listen());
    peer_.setProcessChannelMode(QProcess::ForwardedChannels);
    peer_.start(QStringLiteral(ORVEL_TRANSPORT_PEER), {kPeer, kOrigin});
    ASSERT_TRUE(peer_.waitForStarted(kGenerousMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageTransport::IsRunning(kPeer); }, kGenerousMs));
  }

  void TearDown() override {
    peer_.kill();
    peer_.waitForFinished(kGenerousMs);
  }

  bool waitForLog(int entries) {
    return QTest::qWaitFor([&] { return log_.size() >= entries; }, kGenerousMs);
  }

  test::TempProgramFolder folder_;
  MessageTransport origin_{kOrigin};
  QProcess peer_;
  QStringList log_;
};

TEST_F(TransportWithPeer, SendReturnsTheReceiversResultAndMissingProgramsGiveZero) {
  EXPECT_EQ(origin_.send(kPeer, {test::kPeerEcho, 40, 2}), 42);
  EXPECT_EQ(origin_.send(kPeer, {test::kPeerEcho, -5'000'000'000, 1}), -4'999'999'999);

  EXPECT_FALSE(MessageTransport::IsRunning(QStringLiteral("TEST_NOBODY")));
  EXPECT_EQ(origin_.send(QStringLiteral("TEST_NOBODY"), {test::kPeerEcho, 1, 1}), 0);
  origin_.post(QStringLiteral("TEST_NOBODY"), {test::kPeerEcho, 1, 1});  // lost, no error
}

TEST_F(TransportWithPeer, NestedSendIsServedDuringTheWaitAndPostsWaitForTheEventLoop) {
  // The peer posts a note, then sends "ask" back while we wait for it.
  const int64_t result = origin_.send(kPeer, {test::kPeerCallBack, 5, 0});
  log_ << QStringLiteral("returned %1").arg(result);
  ASSERT_TRUE(waitForLog(5)) << log_.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(log_, QStringList({
                      QStringLiteral("ask 5"),          // served inside the wait
                      QStringLiteral("returned 1015"),  // the peer saw our answer 15
                      QStringLiteral("note 5"),         // posted before the ask, delivered after the send
                      QStringLiteral("report 402 5"),
                      QStringLiteral("report 404 7"),  // what we posted to the waiting peer came after its handler
                  }))
      << log_.join(QLatin1Char('|')).toStdString();
}

TEST_F(TransportWithPeer, PostsArriveInOrderAfterTheWorkInProgress) {
  for (int i = 1; i <= 5; ++i) origin_.post(kPeer, {test::kPeerEcho, i, 0});
  ASSERT_TRUE(waitForLog(5)) << log_.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(log_, QStringList({QStringLiteral("report 401 1"), QStringLiteral("report 401 2"),
                               QStringLiteral("report 401 3"), QStringLiteral("report 401 4"),
                               QStringLiteral("report 401 5")}));

  // What the peer posts to itself inside a handler runs after that handler.
  EXPECT_EQ(origin_.send(kPeer, {test::kPeerPostToSelf, 9, 0}), 0);
  ASSERT_TRUE(waitForLog(7)) << log_.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(log_.mid(5), QStringList({QStringLiteral("report 403 9"), QStringLiteral("report 404 9")}));

  // Our own posts run from the event loop too, never inside postToSelf.
  origin_.postToSelf({kOriginNote, 1, 0});
  origin_.post(kOrigin, {kOriginNote, 2, 0});
  log_ << QStringLiteral("posted");
  ASSERT_TRUE(waitForLog(10));
  EXPECT_EQ(log_.mid(7), QStringList({QStringLiteral("posted"), QStringLiteral("note 1"), QStringLiteral("note 2")}));
}

TEST_F(TransportWithPeer, MalformedFramesAreDroppedAndTheReceiverKeepsServing) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"empty", QByteArray()},
      {"short then closed", test::Hex("de ad be ef 01")},
      {"one byte too long", Frame(test::kPeerEcho, kSend, 1, 2) + QByteArray(1, 'x')},
      {"two frames", Frame(test::kPeerEcho, kSend, 1, 2) + Frame(test::kPeerEcho, kSend, 1, 2)},
      {"sent message without handler", Frame(0x7777, kSend, 1, 2)},
      {"posted message without handler", Frame(0x7777, kPost, 1, 2)},
      {"unknown kind", Frame(test::kPeerEcho, 9, 1, 2)},
      {"a reply nobody asked for", Frame(test::kPeerEcho, 3, 1, 2)},
  };
  const QString path = SocketPath(kPeer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RawExchange(path, c.bytes), qsizetype{0});  // closed without any answer
    EXPECT_EQ(origin_.send(kPeer, {test::kPeerEcho, 2, 3}), 5);
  }

  // A client that stops halfway does not hold up anyone else.
  const sockaddr_un address = AddressOf(path);
  const int stuck = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(stuck, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::write(stuck, Frame(test::kPeerEcho, kSend).constData(), 10), 10);
  EXPECT_EQ(origin_.send(kPeer, {test::kPeerEcho, 20, 3}), 23);
  ::close(stuck);

  // A well-formed raw frame is answered: the cases above failed for their fault alone.
  EXPECT_EQ(RawExchange(path, Frame(test::kPeerEcho, kSend, 1, 2)), qsizetype{32});
}

TEST_F(TransportWithPeer, FramesFromAnotherUserAreDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  const QString path = SocketPath(kPeer);
  // Open the folders and the socket to everyone, so only the user check stands in the way.
  const QByteArray home = QFile::encodeName(folder_.path());
  const QByteArray run = QFile::encodeName(RuntimeFolder());
  const QByteArray socket = QFile::encodeName(path);
  ASSERT_EQ(::chmod(home.constData(), 0755), 0);
  ASSERT_EQ(::chmod(run.constData(), 0755), 0);
  ASSERT_EQ(::chmod(socket.constData(), 0777), 0);

  const sockaddr_un address = AddressOf(path);
  const QByteArray frame = Frame(test::kPeerEcho, kSend, 1, 2);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit codes: 0 dropped without answer (closed, or reset because the
    // frame was never read), 1 answered, 2 could not even connect.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) ::_exit(2);
    // Closed on us before we could even write: dropped as well.
    if (::send(fd, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL) != frame.size())
      ::_exit(errno == EPIPE || errno == ECONNRESET ? 0 : 2);
    ::shutdown(fd, SHUT_WR);
    char reply[64];
    pollfd waitFor{fd, POLLIN, 0};
    if (::poll(&waitFor, 1, kGenerousMs) <= 0) ::_exit(4);
    const ssize_t n = ::read(fd, reply, sizeof(reply));
    ::_exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The peer still serves its own user once the folder is private again.
  ASSERT_EQ(::chmod(run.constData(), 0700), 0);
  ASSERT_EQ(::chmod(home.constData(), 0700), 0);
  EXPECT_EQ(origin_.send(kPeer, {test::kPeerEcho, 1, 2}), 3);
}

TEST_F(TransportWithPeer, PeerThatDiesOrStallsGivesZero) {
  QElapsedTimer timer;
  timer.start();
  origin_.setSendTimeoutMs(300);
  EXPECT_EQ(origin_.send(kPeer, {test::kPeerStall, 5000, 0}), 0);
  EXPECT_LT(timer.elapsed(), 4000);
  origin_.setSendTimeoutMs(kGenerousMs);

  TearDown();
  peer_.start(QStringLiteral(ORVEL_TRANSPORT_PEER), {kPeer, kOrigin});
  ASSERT_TRUE(QTest::qWaitFor([] { return MessageTransport::IsRunning(kPeer); }, kGenerousMs));
  timer.restart();
  EXPECT_EQ(origin_.send(kPeer, {test::kPeerExit, 0, 0}), 0);
  EXPECT_LT(timer.elapsed(), kGenerousMs - 1000);  // noticed by the close, not by the timeout
}

TEST(MessageTransport, OneLiveListenerPerClassAndStaleSocketsAreReplaced) {
  test::TempProgramFolder folder;
  const QString name = QStringLiteral("TEST_SOLO");
  {
    MessageTransport first(name);
    ASSERT_TRUE(first.listen());
    MessageTransport second(name);
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(MessageTransport::IsRunning(name));
  }
  EXPECT_FALSE(MessageTransport::IsRunning(name));
  EXPECT_FALSE(QFile::exists(SocketPath(name)));  // removed by its owner

  // A socket left behind by a program that died.
  const sockaddr_un address = AddressOf(SocketPath(name));
  const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ::close(dead);
  ASSERT_TRUE(QFile::exists(SocketPath(name)));
  MessageTransport successor(name);
  EXPECT_TRUE(successor.listen());
  EXPECT_TRUE(MessageTransport::IsRunning(name));

  // Any other file of that name is not ours to remove.
  const QString other = QStringLiteral("TEST_FILE");
  QFile plain(SocketPath(other));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  MessageTransport blocked(other);
  EXPECT_FALSE(blocked.listen());
  EXPECT_TRUE(QFile::exists(SocketPath(other)));
}

TEST(MessageTransport, WindowClassesAreNamesNotPaths) {
  test::TempProgramFolder folder;
  for (const char* name : {"", "../ORVEL_TERVO", "a/b", "ORVEL TERVO", "ORVEL_TERVO\n"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(SocketPath(QString::fromLatin1(name)).isEmpty());
    MessageTransport transport(QString::fromLatin1(name));
    EXPECT_FALSE(transport.listen());
    EXPECT_FALSE(MessageTransport::IsRunning(QString::fromLatin1(name)));
  }
  EXPECT_EQ(SocketPath(QStringLiteral("ORVEL_TERVO")), RuntimeFolder() + QStringLiteral("/ORVEL_TERVO"));
}

TEST(RuntimeFolder, IsCreatedPrivateAndRefusedWhenOthersCanEnter) {
  test::TempProgramFolder folder;
  const QString missing = folder.file(QStringLiteral("new/run"));
  qputenv("ORVEL_TERVO_RUNTIME_DIR", QFile::encodeName(missing));
  EXPECT_EQ(RuntimeFolder(), missing);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(missing).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  struct Case {
    const char* name;
    mode_t mode;
    bool accepted;
  };
  for (const Case& c : {Case{"private", 0700, true}, Case{"group may enter", 0710, false},
                        Case{"others may read", 0704, false}, Case{"open", 0777, false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::chmod(QFile::encodeName(missing).constData(), c.mode), 0);
    EXPECT_EQ(!RuntimeFolder().isEmpty(), c.accepted);
  }

  const QString link = folder.file(QStringLiteral("link"));
  ASSERT_TRUE(QFile::link(missing, link));
  ASSERT_EQ(::chmod(QFile::encodeName(missing).constData(), 0700), 0);
  qputenv("ORVEL_TERVO_RUNTIME_DIR", QFile::encodeName(link));
  EXPECT_TRUE(RuntimeFolder().isEmpty());  // a link could point anywhere

  const QByteArray oldXdg = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("ORVEL_TERVO_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
  EXPECT_EQ(RuntimeFolder(), folder.path() + QStringLiteral("/orvel-tervo"));
  if (oldXdg.isNull()) qunsetenv("XDG_RUNTIME_DIR"); else qputenv("XDG_RUNTIME_DIR", oldXdg);
}

}  // namespace
}  // namespace orvel

// The transport needs an event loop; tests run theirs through QTest::qWaitFor.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
