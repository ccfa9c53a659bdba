#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace orvel {

// Window class names by which each program is found.
inline constexpr const char* kViewerWindowClass = "ORVEL_TERVO";
inline constexpr const char* kAgentWindowClass = "ORVEL_SCHEDULED_RECORD";

// One message between the programs, as a window message carried it.
struct Message {
  uint32_t message = 0;
  int64_t wParam = 0;
  int64_t lParam = 0;
};

// Folder of the programs' sockets and instance locks: private to the user
// (mode 0700). $ORVEL_TERVO_RUNTIME_DIR when set (tests), else
// $XDG_RUNTIME_DIR/orvel-tervo, else /tmp/orvel-tervo-<uid>.
// Returns an empty string when the folder cannot be made private.
QString RuntimeFolder();

// Path of the socket a program with this window class listens on; empty when
// there is no private runtime folder or the class is not a plain name
// (letters, digits, '_').
QString SocketPath(const QString& windowClass);

// Local message transport standing in for window messages between programs.
//
// Each program listens on one local socket named after its window class.
// A frame is fixed-size {message, wParam, lParam, kind, id}.
//  - Post: queued; the receiver's handler runs from its event loop after the
//    work in progress.
//  - Send: synchronous; returns the receiver's handler result. While waiting
//    the sender serves messages *sent* to it (so the receiver may send back
//    during its handler), while messages *posted* to it stay queued until the
//    sender's event loop runs again.
//  - Sent messages are served as soon as they arrive, ahead of posted
//    messages still waiting in the queue, as window messages are.
// A message to a program that is not running is lost without error (Send
// returns 0). Frames from another user id, of the wrong size or with a
// message number that has no handler are dropped.
//
// Handlers run on the thread of the transport (the main thread) and may send
// or post themselves; a handler must not destroy the transport (use
// deleteLater).
class MessageTransport : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<int64_t(const Message&)>;

  explicit MessageTransport(QString ownWindowClass, QObject* parent = nullptr);
  ~MessageTransport() override;
  MessageTransport(const MessageTransport&) = delete;
  MessageTransport& operator=(const MessageTransport&) = delete;

  // Starts listening under the own window class. False when the socket cannot
  // be created (another live program holds it, or no private folder exists).
  bool listen();
  bool isListening() const;

  // Registers the handler of one message number; frames of numbers without a
  // handler are dropped.
  void setHandler(uint32_t message, Handler handler);

  // Whether a program with this window class is running and listening (the
  // stand-in for finding its top-level window by class).
  static bool IsRunning(const QString& windowClass);

  // Sends to the program with this window class and returns its handler's
  // result; 0 when it does not run, drops the message, closes without an
  // answer or does not answer within the send timeout. Sending to the own
  // window class while listening runs the own handler directly.
  int64_t send(const QString& windowClass, const Message& message);
  // Queues the message for the program with this window class; lost without
  // error when it does not run.
  void post(const QString& windowClass, const Message& message);
  // Posts to this program itself (queued through the event loop).
  void postToSelf(const Message& message);

  // Longest wait of a send for its reply; a peer that neither answers nor
  // closes within it is given up (result 0). Default 60 s.
  void setSendTimeoutMs(int ms) { sendTimeoutMs_ = ms; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int sendTimeoutMs_ = 60000;
};

}  // namespace orvel
