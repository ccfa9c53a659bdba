// The removal of the capture card seen through udev.
#include "viewer/core/UdevRemovalMonitor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

// Which udev events of the video4linux subsystem end the viewer.
TEST(UdevRemoval, OnlyTheRemovalOfTheCardsNodeCounts) {
  struct Case {
    const char* action;
    const char* sysname;
    const char* devnode;
    bool removal;
  };
  const Case cases[] = {
      {"remove", "video0", "/dev/video0", true},
      {"remove", "video0", nullptr, true},  // a kernel event names no node
      {"remove", "video1", "/dev/video1", false},
      {"remove", "video10", nullptr, false},
      {"add", "video0", "/dev/video0", false},
      {"change", "video0", "/dev/video0", false},
      {nullptr, "video0", "/dev/video0", false},
      {"remove", nullptr, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UdevRemovalMonitor::IsRemovalOf(QStringLiteral("/dev/video0"), c.action, c.sysname, c.devnode),
              c.removal)
        << (c.action ? c.action : "-") << ' ' << (c.sysname ? c.sysname : "-");
}

TEST(UdevRemoval, AMonitorWithoutEventsGivesNoNotice) {
  UdevRemovalMonitor monitor(QStringLiteral("/dev/video-that-is-not-there"));
  int notices = 0;
  monitor.OnDeviceRemoved = [&] { ++notices; };
  QCoreApplication::processEvents();
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(monitor.NodePath(), QStringLiteral("/dev/video-that-is-not-there"));
}

}  // namespace
}  // namespace orvel::viewer
