// The removal notice of the capture device's node.
#include "viewer/core/DeviceRemovalMonitor.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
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
}  // namespace orvel
