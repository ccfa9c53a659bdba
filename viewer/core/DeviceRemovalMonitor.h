#pragma once

#include <QFileSystemWatcher>
#include <QString>

#include <functional>

namespace orvel::viewer {

// Tells the viewer that its capture device went away (a USB card pulled
// out, a driver unloaded). The viewer then closes like the user closed it.
class DeviceRemovalMonitor {
 public:
  virtual ~DeviceRemovalMonitor() = default;
  std::function<void()> OnDeviceRemoved;

 protected:
  // Raises the notice once; later calls do nothing.
  void NoticeRemoval();

 private:
  bool noticed_ = false;
};

// Watches the device node of a card (a "/dev/videoN" path, or the stand-in
// file of the virtual card) and raises the notice when the node is gone.
// Needs no udev: the file system watcher reports the node's removal, and
// its folder's changes catch a node replaced before the watch saw it.
class DeviceNodeRemovalMonitor : public DeviceRemovalMonitor {
 public:
  explicit DeviceNodeRemovalMonitor(QString nodePath);

  // Whether the node is there now; raises the notice when it is not.
  bool Check();
  const QString& NodePath() const { return nodePath_; }

 private:
  QString nodePath_;
  QFileSystemWatcher watcher_;
};

}  // namespace orvel::viewer
