// Times the viewer as a user meets it, on the virtual card, offscreen:
//   - process start to the first live frame (a normal start with the
//     channels already set up, after one first run that sets them up);
//   - resident memory after some time of live TV (default 60 s);
//   - a channel command through the transport to the first frame of the
//     new station, told apart from the old one by its picture (the viewer's
//     trace names it, see StationFrameProbe), beside the first frame of any
//     station after the change (which may still be the old one's).
// The viewer reports its steps on standard output (ORVEL_TERVO_TRACE=1) with
// wall-clock milliseconds, which this program compares with its own clock.
//
//   viewer_benchmark [--seconds N] [--starts N] [--channels N] [--viewer PATH]

#include "benchmarks/FigureLine.h"
#include "benchmarks/viewer/ViewerChild.h"
#include "shared/OEMInfo.h"
#include "shared/platform/MessageTransport.h"
#include "viewer/engine/TuningWaits.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace orvel;
using viewer::CommandCode;

namespace {

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

// The first run sets the channels up by a table scan before its picture.
constexpr int kFirstRunWaitMs = 180000;
constexpr int kStepWaitMs = 60000;

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

struct Figures {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  double Median() const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  QString Summary(const char* unit) const {
    if (values.empty()) return QStringLiteral("no samples");
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    return QStringLiteral("n=%1 min %2 median %3 mean %4 max %5 %6")
        .arg(v.size())
        .arg(v.front(), 0, 'f', 0)
        .arg(v[v.size() / 2], 0, 'f', 0)
        .arg(sum / double(v.size()), 0, 'f', 1)
        .arg(v.back(), 0, 'f', 0)
        .arg(QString::fromLatin1(unit));
  }
};

// Wall time of a bare gst-launch-1.0 process from its start until its first
// picture of the virtual card's kind of source has passed a fake sink and it
// has ended: the floor under any program's start to its first picture.
double BareStartMs() {
  QProcess launch;
  QElapsedTimer timer;
  timer.start();
  launch.start(QStringLiteral("gst-launch-1.0"),
               {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=1"),
                QStringLiteral("pattern=ball"), QStringLiteral("!"), QStringLiteral("textoverlay"),
                QStringLiteral("text=Orvel"), QStringLiteral("!"), QStringLiteral("videoconvert"),
                QStringLiteral("!"), QStringLiteral("fakesink")});
  if (!launch.waitForFinished(60000) || launch.exitCode() != 0) return -1;
  return double(timer.elapsed());
}

int Fail(const char* what) {
  Out() << "viewer_benchmark: " << what << Qt::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int seconds = 60, starts = 5, channels = 20;
  QString program = ViewerChild::BuiltProgram();
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--seconds")) seconds = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--starts")) starts = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--channels")) channels = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--viewer")) program = args[i + 1];
    else return Fail("usage: viewer_benchmark [--seconds N] [--starts N] [--channels N] [--viewer PATH]");
  }
  seconds = std::max(seconds, 0);
  starts = std::max(starts, 1);

  QTemporaryDir home;
  if (!home.isValid()) return Fail("no temporary folder");
  ViewerChild::UseRuntimeFolderOf(home.path());
  MessageTransport link(QStringLiteral("VIEWER_BENCHMARK"));

  // The first run sets the channels up (table scan); it is reported apart.
  {
    ViewerChild viewer(program, home.path());
    const auto frame = viewer.WaitForStamp(QStringLiteral("first-frame$"), kFirstRunWaitMs);
    const auto ready = viewer.WaitForStamp(QStringLiteral("ready$"), kFirstRunWaitMs);
    if (!frame || !ready) return Fail("the first run showed no picture");
    Out() << "first run (channel set-up by table scan): start -> first frame " << (*frame - viewer.Started())
          << " ms, start -> ready " << (*ready - viewer.Started()) << " ms" << Qt::endl;
    if (!viewer.Exit(link)) return Fail("the first run did not end cleanly");
  }

  Figures startFrame, startReady;
  for (int run = 0; run < starts; ++run) {
    ViewerChild viewer(program, home.path());
    const auto frame = viewer.WaitForStamp(QStringLiteral("first-frame$"), kStepWaitMs);
    const auto ready = viewer.WaitForStamp(QStringLiteral("ready$"), kStepWaitMs);
    if (!frame || !ready) return Fail("a start showed no picture");
    startFrame.Add(double(*frame - viewer.Started()));
    startReady.Add(double(*ready - viewer.Started()));
    const bool last = run + 1 == starts;
    if (last) {
      // The channel commands, then the long run of live TV.
      Figures anyFrame, stationFrame, framesAfter;
      int unclear = 0;
      for (int i = 0; i < channels; ++i) {
        viewer.Mark();
        const qint64 sent = Now();
        SendCommand(link, i % 2 == 0 ? CommandCode::NextChannel : CommandCode::PreviousChannel);
        const auto shown = viewer.WaitForStamp(QStringLiteral("channel-frame$"), 10000);
        if (!shown) return Fail("a channel command showed no picture");
        anyFrame.Add(double(*shown - sent));
        // The probe watches two seconds of frames before it names the first new one.
        const auto station = viewer.WaitForStamped(QStringLiteral("station-frame(-unclear)? (\\S+) (\\S+)"), 15000);
        if (!station) return Fail("a channel command showed no new station");
        if (!station->captured(2).isEmpty()) {
          ++unclear;  // two stations alike: this change cannot be timed
          Out() << "  stations alike: " << station->captured(3) << " -> " << station->captured(4) << Qt::endl;
          continue;
        }
        const auto parts = station->captured(0).split(QLatin1Char(' '));
        stationFrame.Add(double(parts.value(2).toLongLong() - sent));
        framesAfter.Add(parts.value(3).toDouble());
      }
      // The tune itself waits for the tuner to settle before it returns.
      const int settleMs = kViewerPauseOnTune ? kTuneSettleAfterPauseMs : kTuneSettleMs;
      bench::PrintFigure("channel command to the new station's first picture", stationFrame.Median(), "ms",
                         "the tune's own settle wait", settleMs, bench::Better::Lower);
      Out() << "channel command -> first frame after the change (old or new station): " << anyFrame.Summary("ms")
            << Qt::endl;
      Out() << "channel command -> new station's first frame: " << stationFrame.Summary("ms") << ", "
            << framesAfter.Summary("frames after the change") << "; " << unclear
            << " changes between stations that look alike, untimed" << Qt::endl;
      const double before = viewer.StatusField("VmRSS").value_or(-1);
      viewer.ReadFor(seconds * 1000);
      Out() << "resident memory: " << before / 1024.0 << " MiB after start-up, "
            << viewer.StatusField("VmRSS").value_or(-1) / 1024.0 << " MiB after " << seconds
            << " s of live TV (peak " << viewer.StatusField("VmHWM").value_or(-1) / 1024.0 << " MiB)" << Qt::endl;
    }
    if (!viewer.Exit(link)) return Fail("a viewer did not end cleanly");
  }
  Out() << "start -> first live frame: " << startFrame.Summary("ms") << Qt::endl;
  Figures bare;
  for (int run = 0; run < starts; ++run) bare.Add(BareStartMs());
  Out() << "bare gst-launch-1.0 start -> first picture -> end: " << bare.Summary("ms") << Qt::endl;
  bench::PrintFigure("start to the first live picture", startFrame.Median(), "ms",
                     "gst-launch-1.0 start to first picture", bare.Median(), bench::Better::Lower);
  Out() << "start -> ready: " << startReady.Summary("ms") << Qt::endl;
  return 0;
}
