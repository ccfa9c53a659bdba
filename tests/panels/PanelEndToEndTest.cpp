// The panels in the running viewer, in one start: "fm" on the command line
// starts with the FM panel alone, a seek finds a station of the virtual
// card's landscape, a recording of FM radio writes a WAV file ffprobe reads,
// a click on the FM panel's "TV mode" brings the TV windows back, and a
// click on the TV panel's channel key changes the channel. The clicks are
// real mouse clicks on a private X display.
#include "tests/panels/XDisplay.h"
#include "tests/viewer/ViewerEndToEnd.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

// Trace lines and file names in failure messages.
inline std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }

namespace orvel::test {
namespace {

// The FM stations of the virtual card's broadcast landscape.
QSet<int> LandscapeStations() {
  QFile file(qEnvironmentVariable("ORVEL_TEST_SOURCE_DIR") + QStringLiteral("/data/virtualcard/landscape.txt"));
  QSet<int> stations;
  if (!file.open(QIODevice::ReadOnly)) return stations;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("fm|")) stations.insert(line.split('|').value(1).toInt());
  return stations;
}

// "panels <tv x,y,w,h|-> <fm x,y,w,h|-> <main window shown>".
struct Places {
  QRect tv, fm;
  bool mainWindow = false;
};

Places PlacesOf(const QString& line) {
  auto rect = [](const QString& text) {
    const QStringList n = text.split(QLatin1Char(','));
    return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
  };
  const QStringList parts = line.split(QLatin1Char(' '));
  Places p;
  if (parts.size() < 5) return p;
  p.tv = rect(parts[2]);
  p.fm = rect(parts[3]);
  p.mainWindow = parts[4] == QLatin1String("1");
  return p;
}

// The centre of an item of the item table on a panel at `panel`.
QPoint ItemOnScreen(const QRect& panel, int left, int top, int right, int bottom) {
  return panel.topLeft() + QPoint((left + right) / 2, (top + bottom) / 2);
}

// Clicks until the viewer answers with a matching trace line: a window the
// X server has not mapped yet on a loaded machine misses the first click.
QString ClickUntil(XDisplay& x, QPoint p, ViewerProcess& viewer, const QString& pattern) {
  constexpr int kAttempts = 5, kAnswerMs = 4000;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    x.Click(p.x(), p.y());
    const QString line = viewer.WaitFor(pattern, kAnswerMs);
    if (!line.isEmpty()) return line;
  }
  return QString();
}

void Send(MessageTransport& link, CommandCode code) { link.send(kViewer, Message{SRM_COMMAND, CommandNumber(code), 0}); }

TEST(PanelsEndToEnd, FMPanelAloneSeekRecordThenTVPanelClick) {
  XDisplay x;
  TempProgramFolder folder;
  QStringList env;
  if (x.Usable()) env << QStringLiteral("DISPLAY=") + x.Name() << QStringLiteral("QT_QPA_PLATFORM=xcb");
  ViewerProcess viewer(folder, env, {QStringLiteral("fm")});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$"), kStartUpMs).isEmpty()) << viewer.Trace();
  ASSERT_FALSE(viewer.Lines().filter(QRegularExpression(QStringLiteral(" state 5$"))).isEmpty()) << viewer.Trace();
  const QStringList placed = viewer.Lines().filter(QStringLiteral(" panels "));
  ASSERT_FALSE(placed.isEmpty()) << viewer.Trace();
  const Places start = PlacesOf(placed.last());
  EXPECT_TRUE(start.tv.isNull()) << "no TV panel in FM mode";
  EXPECT_EQ(start.fm.size(), QSize(181, 501));
  EXPECT_FALSE(start.mainWindow) << "the FM panel is the only window";

  MessageTransport link(QStringLiteral("PANELS_E2E"));
  Send(link, CommandCode::SeekUp);
  const QString tuned = viewer.WaitFor(QStringLiteral(" fm-tuned [0-9]+ 1$"), kStepWaitMs);
  ASSERT_FALSE(tuned.isEmpty()) << viewer.Trace();
  EXPECT_TRUE(LandscapeStations().contains(tuned.section(QLatin1Char(' '), 2, 2).toInt())) << tuned;

  // A recording of what is heard: a WAV file in the audio folder.
  Send(link, CommandCode::Capture);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 2$")).isEmpty()) << viewer.Trace();
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" progress 2 "), kStepWaitMs).isEmpty()) << viewer.Trace();
  Send(link, CommandCode::Stop);
  const QString recorded = viewer.WaitFor(QStringLiteral(" recorded "));
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 5$")).isEmpty()) << viewer.Trace();
  const QString file = FileOf(recorded);
  EXPECT_TRUE(file.startsWith(folder.path())) << file;
  EXPECT_TRUE(file.endsWith(QStringLiteral(".wav"))) << file;
  const Probe probe = ProbeFile(file);
  EXPECT_EQ(probe.format, QStringLiteral("wav"));
  EXPECT_TRUE(probe.streams.value(0).startsWith(QStringLiteral("audio pcm_"))) << probe.streams.join(QLatin1Char(';'));
  EXPECT_GE(probe.duration, 1.5);

  if (!x.Usable()) {
    Send(link, CommandCode::Exit);
    viewer.Finished();
    GTEST_SKIP() << "no Xvfb with the XTest extension: the panel clicks were not tried";
  }
  // The FM panel's "TV mode" key (item 46), then the TV panel's "Next
  // Channel" key (item 24).
  const QPoint tvMode = ItemOnScreen(start.fm, 65, 316, 110, 338);
  ASSERT_FALSE(ClickUntil(x, tvMode, viewer, QStringLiteral(" state 0$")).isEmpty()) << viewer.Trace();
  const QString shown = viewer.WaitFor(QStringLiteral(" panels [0-9]+,[0-9]+,183,585 - 1$"));
  ASSERT_FALSE(shown.isEmpty()) << viewer.Trace();
  const QString before = viewer.WaitFor(QStringLiteral(" channel [0-9]+ "));
  ASSERT_FALSE(before.isEmpty()) << viewer.Trace();
  const QPoint next = ItemOnScreen(PlacesOf(shown).tv, 26, 125, 68, 149);
  const QString after = ClickUntil(x, next, viewer, QStringLiteral(" channel [0-9]+ "));
  ASSERT_FALSE(after.isEmpty()) << viewer.Trace();
  EXPECT_NE(ChannelOf(after), ChannelOf(before)) << before << " / " << after;
  EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" channel-frame$")).isEmpty());

  Send(link, CommandCode::Exit);
  EXPECT_TRUE(viewer.Finished());
}

}  // namespace
}  // namespace orvel::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
