/*
 * Raises a one-time notice that the capture device is gone: the base class latches it, and the
 * node monitor re-checks, on each change to the node or its folder, whether the node path still
 * exists.
 */
#include "viewer/core/DeviceRemovalMonitor.h"

#include <QFileInfo>

namespace orvel::viewer {

void DeviceRemovalMonitor::NoticeRemoval() {
  // The latch keeps repeated watcher signals from calling OnDeviceRemoved twice.
  if (noticed_) return;
  noticed_ = true;
  if (OnDeviceRemoved) OnDeviceRemoved();
}

DeviceNodeRemovalMonitor::DeviceNodeRemovalMonitor(QString nodePath) : nodePath_(std::move(nodePath)) {
  watcher_.addPath(nodePath_);
  const QString folder = QFileInfo(nodePath_).absolutePath();
  if (!folder.isEmpty()) watcher_.addPath(folder);
  QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this] { Check(); });
  QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { Check(); });
}

bool DeviceNodeRemovalMonitor::Check() {
  if (QFileInfo::exists(nodePath_)) return true;
  NoticeRemoval();
  return false;
}

}  // namespace orvel::viewer
