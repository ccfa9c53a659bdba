// Commands whose features do not exist yet: each tells the user so, and the
// viewer stays where it was with its picture running.
#include "tests/viewer/ViewerFixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

struct UnavailableCase {
  CommandCode command;
  uint8_t from;  // vsLive or vsFMRadio
  const char* notice;
};

TEST(UnavailableFeatures, EachReachableCommandSaysSoAndKeepsThePicture) {
  const UnavailableCase cases[] = {
      {CommandCode::ChannelPreview, vsLive, "Channel preview is not available yet."},
      {CommandCode::Setup, vsLive, "Setup is not available yet."},
      {CommandCode::Setup, vsFMRadio, "Setup is not available yet."},
      {CommandCode::Wizard, vsLive, "The TV setup wizard is not available yet."},
      {CommandCode::AddMemoryChannel, vsLive, "Adding a memory channel is not available yet."},
      {CommandCode::AddFMPreset, vsFMRadio, "Adding an FM preset is not available yet."},
  };
  for (const UnavailableCase& c : cases) {
    ViewerCore v;
    v.StartLive();
    if (c.from == vsFMRadio) v.states.SwitchState(vsFMRadio);
    v.live.calls.clear();
    v.commands->ExecuteCommand(c.command);
    const int command = CommandNumber(c.command);
    EXPECT_EQ(v.activities.notices, QStringList({QString::fromLatin1(c.notice)})) << command;
    EXPECT_EQ(v.main.State, c.from) << command;
    // Whatever was stopped on the way out of live TV runs again.
    const bool stopped = v.live.calls.contains(QStringLiteral("stop"));
    const bool resumed = v.live.calls.contains(QStringLiteral("resume"));
    EXPECT_EQ(stopped, resumed) << command << " " << v.live.calls.join(' ').toStdString();
  }
}

// The last recording that does not play gives the live picture back; one
// that plays is the playback state.
TEST(UnavailableFeatures, PlayingTheLastRecordingGivesThePictureBackWhenItFails) {
  for (const bool plays : {false, true}) {
    ViewerCore v;
    v.StartLive();
    v.main.GivenFile = v.folder.file(QStringLiteral("last.mpg"));
    v.folder.write(QStringLiteral("last.mpg"), "recorded");
    v.activities.playOk = plays;
    v.commands->ExecuteCommand(CommandCode::PlayLast);
    EXPECT_TRUE(v.activities.notices.isEmpty());
    EXPECT_EQ(v.activities.playerCalls.value(0), QStringLiteral("play ") + v.main.GivenFile);
    EXPECT_EQ(v.main.State, plays ? vsPlayback : vsLive);
    EXPECT_EQ(v.live.calls, plays ? QStringList({"stop"}) : QStringList({"stop", "run"}));
  }
}

}  // namespace
}  // namespace orvel::test
