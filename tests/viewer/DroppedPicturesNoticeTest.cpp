// What the viewer shows on the video while a recording cannot keep up.

#include "viewer/core/DroppedPicturesNotice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::viewer {
namespace {

// One progress report fed to the notice, with the text expected back for it; elapsed is in seconds
// and also prints as the failure's position.
struct Tick {
  int64_t elapsed;
  int64_t dropped;
  int effortStep;
  const char* shown;  // nullptr: nothing shown
};

struct NoticeCase {
  const char* name;
  std::vector<Tick> ticks;
};

// The cases pin the rules: a drop count is shown only when it differs from the last shown (3, 3, 7
// shows 3 and 7); a nonzero effort step is said once, even after falling to 0 and rising again;
// when both are new at one tick the drops win and the effort comes at the next tick; elapsed
// falling from 6 to 1 brings both texts back.
TEST(DroppedPicturesNotice, ShowsNewDropsAndTheLowerEffortOncePerRecording) {
  const NoticeCase cases[] = {
      {"a recording that keeps up shows nothing", {{1, 0, 0, nullptr}, {2, 0, 0, nullptr}}},
      {"more drops are shown, the same count not again",
       {{1, 3, 0, "3 pictures dropped: recording too slow"},
        {2, 3, 0, nullptr},
        {3, 7, 0, "7 pictures dropped: recording too slow"}}},
      {"the lower effort is said once",
       {{1, 0, 1, "Computer busy: recording with less encoder effort"}, {2, 0, 1, nullptr}, {3, 0, 0, nullptr},
        {4, 0, 1, nullptr}}},
      {"drops go before the effort, which follows at the next quiet tick",
       {{1, 2, 1, "2 pictures dropped: recording too slow"},
        {2, 2, 1, "Computer busy: recording with less encoder effort"}}},
      {"a new recording starts afresh",
       {{5, 4, 1, "4 pictures dropped: recording too slow"},
        {6, 4, 1, "Computer busy: recording with less encoder effort"},
        {1, 2, 0, "2 pictures dropped: recording too slow"},
        {2, 2, 1, "Computer busy: recording with less encoder effort"}}},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh notice per case, so what one case has shown never hides a text in the next.
    DroppedPicturesNotice notice;
    for (const Tick& tick : c.ticks) {
      RecordingProgress progress;
      progress.elapsedSeconds = tick.elapsed;
      progress.droppedPictures = tick.dropped;
      progress.effortStep = tick.effortStep;
      const std::optional<QString> shown = notice.Report(progress);
      // value_or turns a missing text into an empty string, so the check fails as a mismatch
      // rather than throwing from value().
      if (tick.shown)
        EXPECT_EQ(shown.value_or(QString()).toStdString(), tick.shown) << "at " << tick.elapsed << " s";
      else
        EXPECT_FALSE(shown) << "at " << tick.elapsed << " s: " << shown.value_or(QString()).toStdString();
    }
  }
}

}  // namespace
}  // namespace orvel::viewer
