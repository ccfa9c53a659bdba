#pragma once

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace orvel::viewer {

// Watches the video4linux devices through udev and tells the viewer, once,
// when the card's node goes (a USB grabber pulled out, a driver unloaded);
// the viewer then closes as if the user closed it.
// It listens to the udev daemon's events where one runs, else to the
// kernel's own (a machine without udevd still reports removals). A driver
// that marks its device disconnected but keeps the node until the last user
// closes it answers "no such device" from then on: the node is asked once a
// second.
class UdevRemovalMonitor {
 public:
  explicit UdevRemovalMonitor(QString nodePath);
  ~UdevRemovalMonitor();
  UdevRemovalMonitor(const UdevRemovalMonitor&) = delete;
  UdevRemovalMonitor& operator=(const UdevRemovalMonitor&) = delete;

  std::function<void()> OnDeviceRemoved;

  // Whether the monitor listens (false: udev could not be reached).
  bool Listening() const { return notifier_ != nullptr; }
  const QString& NodePath() const { return nodePath_; }

  // Whether an event of the video4linux subsystem is this node's removal.
  static bool IsRemovalOf(const QString& nodePath, const char* action, const char* sysname, const char* devnode);

 private:
  void Drain();
  void Probe();
  // Raises the notice once; later calls do nothing.
  void NoticeRemoval();

  struct UdevDeleter {
    void operator()(udev* u) const;
    void operator()(udev_monitor* m) const;
  };
  QString nodePath_;
  std::unique_ptr<udev, UdevDeleter> udev_;
  std::unique_ptr<udev_monitor, UdevDeleter> monitor_;
  std::unique_ptr<QSocketNotifier> notifier_;
  int fd_ = -1;
  QTimer probe_;
  bool noticed_ = false;
};

}  // namespace orvel::viewer
