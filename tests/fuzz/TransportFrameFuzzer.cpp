// The message transport's listening side. The input is a list of
// connections, each one length byte and that many bytes, which a client
// writes before closing its side. Whatever the bytes, the listener must close
// every connection; a whole sent frame of a handled message is answered with
// the handler's result under the frame's id and nothing else is answered;
// whole posted frames of handled messages reach their handler once each, in
// the order of the connections; everything else is dropped.
#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using orvel::Message;

const QString kListenerClass = QStringLiteral("FUZZ_LISTENER");

// The frame layout on the wire: {uint32 message, uint32 kind, int64 wParam,
// int64 lParam, uint64 id}, little-endian.
constexpr qsizetype kFrameSize = 32;
constexpr uint32_t kKindSend = 1;
constexpr uint32_t kKindPost = 2;
constexpr uint32_t kKindReply = 3;

// At most this many connections per input, well inside the listen queue.
constexpr int kMaxConnections = 16;
// Event-loop passes after which a connection the listener never closed
// counts as hung.
constexpr int kMaxPasses = 20000;

constexpr uint32_t kHandled[] = {orvel::SRM_COMMAND, orvel::SRM_RESULT, orvel::SRM_INSERT, orvel::SRM_QUIT,
                                 orvel::ORVEL_TERVO_SCHEDULED_MUTEX_MESSAGE};

bool IsHandled(uint32_t message) { return std::find(std::begin(kHandled), std::end(kHandled), message) != std::end(kHandled); }

int64_t Answer(const Message& m) { return m.wParam ^ m.lParam ^ 0x5A; }

struct Listener {
  orvel::MessageTransport transport{kListenerClass};
  std::vector<Message> posted;
  Listener() {
    orvel::fuzz::ScratchFolder();  // the runtime folder
    if (!transport.listen()) orvel::fuzz::Fail("the listener listens", __FILE__, __LINE__);
    for (const uint32_t message : kHandled) {
      transport.setHandler(message, [this, message](const Message& m) {
        FUZZ_EXPECT(m.message == message);
        posted.push_back(m);
        return Answer(m);
      });
    }
  }
};

struct Client {
  int fd = -1;
  QByteArray sent;
  QByteArray received;
  bool closed = false;
  ~Client() {
    if (fd >= 0) ::close(fd);
  }
};

std::unique_ptr<Client> Connect(const QByteArray& bytes) {
  auto client = std::make_unique<Client>();
  client->sent = bytes;
  client->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(orvel::SocketPath(kListenerClass));
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  FUZZ_EXPECT(::connect(client->fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0);
  FUZZ_EXPECT(::send(client->fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) == bytes.size());
  ::shutdown(client->fd, SHUT_WR);
  return client;
}

void ReadWhatArrived(Client& client) {
  char chunk[64];
  for (;;) {
    const ssize_t n = ::recv(client.fd, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (n > 0) {
      client.received.append(chunk, n);
      continue;
    }
    if (n == 0) client.closed = true;
    return;
  }
}

// What the listener owes a connection: the reply frame, or nothing.
QByteArray ExpectedReply(const QByteArray& sent) {
  if (sent.size() != kFrameSize) return {};
  const char* p = sent.constData();
  const uint32_t message = qFromLittleEndian<uint32_t>(p);
  if (qFromLittleEndian<uint32_t>(p + 4) != kKindSend || !IsHandled(message)) return {};
  const Message m{message, qFromLittleEndian<int64_t>(p + 8), qFromLittleEndian<int64_t>(p + 16)};
  QByteArray reply(kFrameSize, '\0');
  qToLittleEndian<uint32_t>(message, reply.data());
  qToLittleEndian<uint32_t>(kKindReply, reply.data() + 4);
  qToLittleEndian<int64_t>(Answer(m), reply.data() + 8);
  std::memcpy(reply.data() + 24, p + 24, 8);
  return reply;
}

bool IsHandledPost(const QByteArray& sent) {
  return sent.size() == kFrameSize && qFromLittleEndian<uint32_t>(sent.constData() + 4) == kKindPost &&
         IsHandled(qFromLittleEndian<uint32_t>(sent.constData()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Listener listener;
  listener.posted.clear();

  std::vector<std::unique_ptr<Client>> clients;
  size_t at = 0;
  while (at < size && clients.size() < kMaxConnections) {
    const size_t length = std::min<size_t>(data[at], size - at - 1);
    clients.push_back(Connect(orvel::fuzz::Bytes(data + at + 1, length)));
    at += 1 + length;
  }

  std::vector<Message> expectedSends;
  std::vector<Message> expectedPosts;
  for (const auto& client : clients) {
    if (client->sent.size() != kFrameSize) continue;
    const char* p = client->sent.constData();
    const Message m{qFromLittleEndian<uint32_t>(p), qFromLittleEndian<int64_t>(p + 8),
                    qFromLittleEndian<int64_t>(p + 16)};
    if (!ExpectedReply(client->sent).isEmpty()) expectedSends.push_back(m);
    if (IsHandledPost(client->sent)) expectedPosts.push_back(m);
  }

  int passes = 0;
  const auto allClosed = [&] {
    return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->closed; });
  };
  while (!allClosed() || listener.posted.size() < expectedSends.size() + expectedPosts.size()) {
    FUZZ_EXPECT(++passes < kMaxPasses);
    QCoreApplication::processEvents();
    for (const auto& client : clients) ReadWhatArrived(*client);
  }
  for (const auto& client : clients) FUZZ_EXPECT(client->received == ExpectedReply(client->sent));
  FUZZ_EXPECT(listener.posted.size() == expectedSends.size() + expectedPosts.size());

  // Sent messages run as they arrive, posted ones later: each handled message
  // is one of the two, and the posted ones keep the order of their connections.
  const auto same = [](const Message& a, const Message& b) {
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
  };
  size_t nextPost = 0;
  for (const Message& m : listener.posted) {
    if (nextPost < expectedPosts.size() && same(m, expectedPosts[nextPost])) {
      ++nextPost;
      continue;
    }
    const auto send = std::find_if(expectedSends.begin(), expectedSends.end(), [&](const Message& e) { return same(e, m); });
    FUZZ_EXPECT(send != expectedSends.end());
    expectedSends.erase(send);
  }
  FUZZ_EXPECT(nextPost == expectedPosts.size());
  return 0;
}
