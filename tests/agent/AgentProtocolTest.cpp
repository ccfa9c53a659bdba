/*
 * Drives AgentProtocol through a real MessageTransport that posts messages to itself. The viewer's
 * result codes become schedule log lines and, when power-off is enabled, calls on a
 * FakePowerControl that records them in power.log. Window requests go to WindowActions callbacks,
 * which record their names. Each test posts messages, lets the event loop deliver them, and then
 * checks the log, the power calls or the action list. The schedule runs on a ManualClock set to
 * Monday 20:00, so each test controls how far ahead the next entry lies.
 */
#include "agent/AgentProtocol.h"

#include "shared/ProtocolMessages.h"
#include "shared/platform/Autostart.h"
#include "shared/platform/Clock.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/PowerControl.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel::agent {
namespace {

const QDate kMonday(2026, 1, 5);

// A 600 s entry. Duration and EndTime must agree, and 600 s is what the log shows as 0:10:00.
TScheduledItem EntryAt(const QDateTime& start) {
  TScheduledItem item;
  item.StartTime = ToTimeStamp(start);
  item.EndTime = ToTimeStamp(start.addSecs(600));
  item.Duration = 600;
  return item;
}

class AgentProtocolTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: folder must exist before power and autostart
  // take paths in it, and schedule before protocol, which holds it.
  AgentProtocolTest()
      : clock(QDateTime(kMonday, QTime(20, 0))),
        power(folder.file(QStringLiteral("power.log"))),
        autostart(folder.file(QStringLiteral("autostart")), QStringLiteral("agent")),
        transport(QString::fromLatin1(kAgentWindowClass)),
        schedule(Deps()),
        protocol(schedule, transport, &power,
                 AgentProtocol::WindowActions{[this] { actions << QStringLiteral("applySetup"); },
                                              [this] { actions << QStringLiteral("showInsert"); },
                                              [this] { actions << QStringLiteral("minimize"); },
                                              [this] { actions << QStringLiteral("activate"); },
                                              [this] { actions << QStringLiteral("applyCaptions"); },
                                              [this] { actions << QStringLiteral("quit"); },
                                              [this](int32_t source, int32_t channel) {
                                                // The message's first parameter is the channel and
                                                // its second is the source, so {SRM_INSERT, 42, 1}
                                                // is reported as "showInsertFor 1 42".
                                                actions << QStringLiteral("showInsertFor %1 %2").arg(source).arg(channel);
                                              }}) {
    // Without a listening transport, postToSelf messages would not arrive. Bind connects the
    // protocol to the transport's incoming messages.
    EXPECT_TRUE(transport.listen());
    protocol.Bind();
    // Only enables support for power-off. The tests that expect power calls also switch power-off
    // on.
    schedule.SetSupportPowerOffSchedule(true);
  }
  TScheduledInfo::Dependencies Deps() {
    TScheduledInfo::Dependencies deps;
    deps.clock = &clock;
    deps.programFolder = folder.path();
    deps.autostart = &autostart;
    deps.agentExecutable = QStringLiteral("/opt/orvel/Scheduled");
    return deps;
  }
  // Lets posted messages arrive.
  void Deliver() {
    // Posted messages arrive through the event loop. A fixed number of passes gives each post in a
    // test time to be handled.
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
  }
  QStringList PowerCalls() const {
    return QString::fromUtf8(folder.read(QStringLiteral("power.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  test::TempProgramFolder folder;
  ManualClock clock;
  FakePowerControl power;
  Autostart autostart;
  MessageTransport transport;
  TScheduledInfo schedule;
  QStringList actions;
  AgentProtocol protocol;
};

// Every result the viewer sends leaves a line in the log; a finished one
// names the entry it came from and where its file went.
TEST_F(AgentProtocolTest, FailuresAndFinishedRecordingsAreLogged) {
  TScheduledItem entry = EntryAt(QDateTime(kMonday, QTime(20, 0, 30)));
  entry.Channel = 4;
  entry.FileName = QStringLiteral("/video/film");
  ASSERT_TRUE(schedule.AddItem(entry));
  // 30000 ms moves the clock from 20:00:00 to the entry's 20:00:30 start, so CheckSchedule finds
  // it due.
  clock.advance(30000);
  ASSERT_TRUE(schedule.CheckSchedule());  // handed to the viewer
  // Six codes are posted but only five lines are expected, each checked by how it ends.
  for (int64_t code : {0, 2, 3, 4, 100, 57}) transport.postToSelf({SRM_RESULT, code, 0});
  Deliver();
  ASSERT_EQ(schedule.LogLines().size(), 5);
  EXPECT_TRUE(schedule.LogLines()[0].endsWith(QStringLiteral("Out of Date, remove this item...")));
  EXPECT_TRUE(schedule.LogLines()[1].endsWith(QStringLiteral("Disk is full...")));
  EXPECT_TRUE(schedule.LogLines()[2].endsWith(QStringLiteral("PVR can not be executed...")));
  EXPECT_TRUE(schedule.LogLines()[3].endsWith(QStringLiteral("This capture option (FM or TV mode) is not supported...")));
  EXPECT_TRUE(schedule.LogLines()[4].endsWith(QStringLiteral("Recording finished: TV Tuner (Antenna) 4, 0:10:00, /video/film")))
      << schedule.LogLines()[4].toStdString();
  EXPECT_TRUE(PowerCalls().isEmpty());  // power-off not enabled
}

TEST_F(AgentProtocolTest, AfterARecordingThePowerOffStepHibernatesOnlyWhenTheNextStartIsFarEnough) {
  schedule.SetEnablePowerOffSchedule(true);
  // With the next start 4 minutes away, a recording's end leads to no power call. At 6 minutes it
  // gives "Hibernate 180", so the limit lies between the two.
  ASSERT_TRUE(schedule.AddItem(EntryAt(QDateTime(kMonday, QTime(20, 4)))));  // 4 minutes ahead
  transport.postToSelf({SRM_RESULT, 100, 0});
  Deliver();
  EXPECT_TRUE(PowerCalls().isEmpty());

  schedule.DeleteAllItems();
  ASSERT_TRUE(schedule.AddItem(EntryAt(QDateTime(kMonday, QTime(20, 6)))));  // 6 minutes ahead
  transport.postToSelf({SRM_RESULT, 100, 0});
  Deliver();
  EXPECT_EQ(PowerCalls(), QStringList{QStringLiteral("Hibernate 180")});
  EXPECT_TRUE(actions.contains(QStringLiteral("applySetup")));
}

TEST_F(AgentProtocolTest, WithTheLastEntryDoneTheMachineIsSwitchedOff) {
  schedule.SetEnablePowerOffSchedule(true);
  // With no entries left, a finished recording switches the machine off instead of hibernating.
  transport.postToSelf({SRM_RESULT, 100, 0});
  Deliver();
  EXPECT_EQ(PowerCalls(), QStringList{QStringLiteral("PowerOff")});
}

TEST_F(AgentProtocolTest, WindowRequestsAndQuitReachTheWindow) {
  // Turning on auto-execute writes the autostart entry, which the quit request later removes.
  schedule.SetAutoExecuteAtStartup(true);
  ASSERT_TRUE(autostart.IsEnabled());
  transport.postToSelf({SRM_INSERT, 42, 1});  // the viewer on cable channel 42
  for (uint32_t m : {SRM_INSERT, SRM_MINIMIZE, SRM_LANGUAGE_CHANGED, ORVEL_TERVO_SCHEDULED_MUTEX_MESSAGE, SRM_QUIT})
    transport.postToSelf({m, 0, 0});
  Deliver();
  ASSERT_FALSE(actions.isEmpty());
  // Each message gives one action in the order posted. The mutex message asks for the window to be
  // activated.
  EXPECT_EQ(actions.takeFirst(), QStringLiteral("showInsertFor 1 42"));
  EXPECT_EQ(actions, (QStringList{QStringLiteral("showInsert"), QStringLiteral("minimize"),
                                  QStringLiteral("applyCaptions"), QStringLiteral("activate"), QStringLiteral("quit")}));
  EXPECT_FALSE(autostart.IsEnabled());  // a quit request also removes the autostart entry
}

}  // namespace
}  // namespace orvel::agent

// MessageTransport delivers through Qt's event loop, so an application object must exist before
// the tests run.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
