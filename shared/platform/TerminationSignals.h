#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace orvel {

// Turns SIGTERM and SIGINT (the session ending, Ctrl+C) into a call on the
// event loop, so the program can save and end normally instead of dying.
// One instance per process.
class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
  ~TerminationSignals() override;

 private:
  std::function<void(int)> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orvel
