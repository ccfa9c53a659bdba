/*
 * Implements the seam on the kernel: each call goes to its system call, failures come back as
 * -errno, and the capture source is a v4l2src element aimed at the node.
 */
#include "viewer/engine/devices/V4L2Io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orvel {

int SystemV4L2Io::Open(const QString& path) {
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

int SystemV4L2Io::Ioctl(int fd, unsigned long request, void* arg) {
  // A signal may interrupt a driver that waits for its hardware: ask again.
  for (;;) {
    if (::ioctl(fd, request, arg) == 0) return 0;
    if (errno != EINTR) return -errno;
  }
}

void SystemV4L2Io::Close(int fd) {
  // A failed Open's negative result may be passed here unchecked; it is skipped.
  if (fd >= 0) ::close(fd);
}

ElementPtr SystemV4L2Io::MakeCaptureSource(const QString& path) {
  ElementPtr source = MakeElement("v4l2src");
  if (source) g_object_set(source.get(), "device", path.toLocal8Bit().constData(), nullptr);
  return source;
}

}  // namespace orvel
