#pragma once

#include <QString>

#include <functional>

#include "viewer/engine/graph/GstHandles.h"

namespace orvel {

// The one seam between the V4L2 cards and the kernel: opening a device node,
// one ioctl on it, closing it, and the element that streams a node's
// pictures into a graph. The system implementation calls the kernel (and
// GStreamer's v4l2src); tests put a fake card model under it. Results follow the kernel's
// convention turned into values: Open gives a descriptor >= 0 or -errno,
// Ioctl gives 0 or -errno.
class V4L2Io {
 public:
  virtual ~V4L2Io() = default;
  virtual int Open(const QString& path) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual void Close(int fd) = 0;
  // Null when the element cannot be made (the plugin is missing).
  virtual ElementPtr MakeCaptureSource(const QString& path) = 0;
};

// The kernel's device nodes (open read-write and non-blocking, as a control
// handle beside a streaming element must not block on a busy queue).
class SystemV4L2Io : public V4L2Io {
 public:
  int Open(const QString& path) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  void Close(int fd) override;
  ElementPtr MakeCaptureSource(const QString& path) override;
};

// Where the V4L2 cards report a failed operation: one line a user can act
// on. The default writes it to the program's warning log.
using V4L2WarningSink = std::function<void(const QString&)>;

}  // namespace orvel
