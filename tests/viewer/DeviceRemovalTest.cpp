// The removal notice of the capture device's node.
#include "viewer/core/DeviceRemovalMonitor.h"
#include "viewer/core/UdevRemovalMonitor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

struct NodeFixture {
  NodeFixture() {
    QFile f(node);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QTemporaryDir dir;
  QString node = dir.path() + QStringLiteral("/video0");
};

TEST(DeviceRemoval, PresentNodeGivesNoNotice) {
  NodeFixture f;
  DeviceNodeRemovalMonitor monitor(f.node);
  int notices = 0;
  monitor.OnDeviceRemoved = [&] { ++notices; };
  EXPECT_TRUE(monitor.Check());
  EXPECT_EQ(notices, 0);
}

TEST(DeviceRemoval, RemovedNodeGivesOneNotice) {
  NodeFixture f;
  DeviceNodeRemovalMonitor monitor(f.node);
  int notices = 0;
  monitor.OnDeviceRemoved = [&] { ++notices; };
  ASSERT_TRUE(QFile::remove(f.node));
  EXPECT_FALSE(monitor.Check());
  EXPECT_FALSE(monitor.Check());
  // The viewer closes once, however often the node is found missing.
  EXPECT_EQ(notices, 1);
}

TEST(DeviceRemoval, OtherFilesOfTheFolderDoNotCount) {
  NodeFixture f;
  DeviceNodeRemovalMonitor monitor(f.node);
  int notices = 0;
  monitor.OnDeviceRemoved = [&] { ++notices; };
  const QString other = f.dir.path() + QStringLiteral("/video1");
  {
    QFile o(other);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QFile::remove(other));
  EXPECT_TRUE(monitor.Check());
  EXPECT_EQ(notices, 0);
}

TEST(DeviceRemoval, UnboundSlotIsHarmless) {
  NodeFixture f;
  DeviceNodeRemovalMonitor monitor(f.node);
  ASSERT_TRUE(QFile::remove(f.node));
  EXPECT_FALSE(monitor.Check());
}

}  // namespace
}  // namespace orvel::viewer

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
