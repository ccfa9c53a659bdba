/*
 * Watches one video device node and calls OnDeviceRemoved once when it goes away. Two watchers run
 * side by side: a once-a-second capability query on the open node, and a udev monitor on
 * video4linux events, read when its socket becomes readable. Either may fail to start without
 * stopping the other, and NoticeRemoval lets only the first report through.
 */
#include "viewer/core/UdevRemovalMonitor.h"

#include <QDebug>
#include <QFileInfo>
#include <QSocketNotifier>

#include <libudev.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orvel::viewer {

namespace {
// Where a running udev daemon keeps its control socket.
constexpr const char* kUdevControl = "/run/udev/control";
constexpr int kProbeIntervalMs = 1000;
}  // namespace

void UdevRemovalMonitor::UdevDeleter::operator()(udev* u) const { udev_unref(u); }
void UdevRemovalMonitor::UdevDeleter::operator()(udev_monitor* m) const { udev_monitor_unref(m); }

// Only a "remove" action counts. When the event has a device node, the full paths must match;
// otherwise the node's file name is compared with the sysname, so "/dev/video0" matches a kernel
// event named "video0".
bool UdevRemovalMonitor::IsRemovalOf(const QString& nodePath, const char* action, const char* sysname,
                                     const char* devnode) {
  if (!action || std::strcmp(action, "remove") != 0) return false;
  if (devnode && *devnode) return nodePath == QString::fromLocal8Bit(devnode);
  // Kernel events carry the device's name, not its node.
  return sysname && QFileInfo(nodePath).fileName() == QString::fromLocal8Bit(sysname);
}

UdevRemovalMonitor::UdevRemovalMonitor(QString nodePath) : nodePath_(std::move(nodePath)) {
  fd_ = ::open(nodePath_.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ >= 0) {
    probe_.setInterval(kProbeIntervalMs);
    QObject::connect(&probe_, &QTimer::timeout, [this] { Probe(); });
    probe_.start();
  }
  udev_.reset(udev_new());
  if (!udev_) {
    qWarning().noquote() << "Device removal: udev is not available; the removal of" << nodePath_ << "goes unnoticed";
    return;
  }
  // Without the udev daemon's control socket the monitor listens to raw kernel events instead,
  // which the sysname comparison in IsRemovalOf handles.
  const char* source = QFileInfo::exists(QLatin1String(kUdevControl)) ? "udev" : "kernel";
  monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), source));
  // A monitor that cannot be set up is dropped and Drain is never connected, leaving only the
  // probe, if the node opened.
  if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "video4linux", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_.get()) < 0) {
    qWarning().noquote() << "Device removal: cannot listen to udev; the removal of" << nodePath_ << "goes unnoticed";
    monitor_.reset();
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_.get()), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

UdevRemovalMonitor::~UdevRemovalMonitor() {
  if (fd_ >= 0) ::close(fd_);
}

void UdevRemovalMonitor::NoticeRemoval() {
  if (noticed_) return;
  noticed_ = true;
  if (OnDeviceRemoved) OnDeviceRemoved();
}

void UdevRemovalMonitor::Probe() {
  v4l2_capability cap{};
  // Only ENODEV counts as removal; success or any other error keeps the timer running.
  if (::ioctl(fd_, VIDIOC_QUERYCAP, &cap) == 0 || errno != ENODEV) return;
  probe_.stop();
  NoticeRemoval();
}

void UdevRemovalMonitor::Drain() {
  // One wake-up may carry several events; the monitor's socket does not block.
  while (udev_device* device = udev_monitor_receive_device(monitor_.get())) {
    const bool removed = IsRemovalOf(nodePath_, udev_device_get_action(device), udev_device_get_sysname(device),
                                     udev_device_get_devnode(device));
    // The device is released before the callback runs.
    udev_device_unref(device);
    if (removed) NoticeRemoval();
  }
}

}  // namespace orvel::viewer
