// The processor time the viewer spends on time shifting, on the virtual
// card, offscreen, beside live TV alone measured in the same run:
//   - live TV alone (the reference);
//   - time shifting: the time-shift recording beside the live picture;
//   - time-shift playback: the recording and its player behind it.
// Each figure is the viewer process's user + system time over a window of
// wall time (from /proc), in percent of one core.
//
//   timeshift_benchmark [--seconds N] [--viewer PATH]

#include "benchmarks/FigureLine.h"
#include "benchmarks/viewer/ViewerChild.h"
#include "shared/platform/MessageTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <optional>

using namespace orvel;
using namespace orvel::viewer;

namespace {

// User + system seconds of a process so far.
std::optional<double> CpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray text = stat.readAll();
  // The command name may hold blanks: the fields count from its ')'.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 15) return std::nullopt;
  const double ticks = fields[11].toDouble() + fields[12].toDouble();  // utime, stime
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// Percent of one core the viewer used over `seconds` of wall time.
std::optional<double> CpuPercent(ViewerChild& viewer, int seconds) {
  const auto before = CpuSeconds(viewer.Pid());
  QElapsedTimer wall;
  wall.start();
  viewer.ReadFor(seconds * 1000);
  const auto after = CpuSeconds(viewer.Pid());
  if (!before || !after) return std::nullopt;
  return 100.0 * (*after - *before) / (double(wall.nsecsElapsed()) / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int seconds = 20;
  QString program = ViewerChild::BuiltProgram();
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--seconds")) seconds = std::max(args[i + 1].toInt(), 5);
    if (args[i] == QLatin1String("--viewer")) program = args[i + 1];
  }
  QTemporaryDir home;
  ViewerChild viewer(program, home.path());
  // A first run sets the channels up before the picture of a station shows.
  if (viewer.WaitForLine(QStringLiteral(" ready"), 300000).isEmpty()) {
    std::fprintf(stderr, "the viewer did not start\n");
    return 1;
  }
  viewer.ReadFor(3000);  // the start-up's own work settles
  MessageTransport link(QStringLiteral("TIMESHIFT_BENCHMARK"));
  const auto live = CpuPercent(viewer, seconds);
  SendCommand(link, CommandCode::TimeShift);
  if (viewer.WaitForLine(QStringLiteral(" state 6"), 30000).isEmpty()) return 1;
  const auto shifting = CpuPercent(viewer, std::min(seconds, 14));
  if (viewer.WaitForLine(QStringLiteral(" timeshift-ready"), 60000).isEmpty()) return 1;
  SendCommand(link, CommandCode::Play);
  if (viewer.WaitForLine(QStringLiteral(" state 7"), 30000).isEmpty()) return 1;
  viewer.ReadFor(2000);
  const auto playback = CpuPercent(viewer, seconds);
  // Live TV again: the reference once more, for the drift of a shared machine.
  SendCommand(link, CommandCode::Stop);
  if (viewer.WaitForLine(QStringLiteral(" state 0"), 30000).isEmpty()) return 1;
  viewer.ReadFor(2000);
  const auto liveAgain = CpuPercent(viewer, seconds);
  SendCommand(link, CommandCode::Exit);
  if (!live || !shifting || !playback || !liveAgain) return 1;
  std::printf("viewer CPU in %% of one core (virtual card, offscreen, %d s windows; %ld cores, load shared):\n",
              seconds, sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("  live TV alone (reference):          %6.1f %%\n", *live);
  std::printf("  time shifting (recording + live):   %6.1f %%  (%.2fx live)\n", *shifting, *shifting / *live);
  std::printf("  time-shift playback (+ player):     %6.1f %%  (%.2fx live)\n", *playback, *playback / *live);
  std::printf("  live TV again (reference):          %6.1f %%\n", *liveAgain);
  const double reference = (*live + *liveAgain) / 2;
  bench::PrintFigure("viewer CPU while time shifting", *shifting, "% of a core", "live TV alone, same run", reference,
                     bench::Better::Lower);
  bench::PrintFigure("viewer CPU during time-shift playback", *playback, "% of a core", "live TV alone, same run",
                     reference, bench::Better::Lower);
  std::printf("While time shifting the card captures at the time-shift size (320x240 or 352x288) and the\n"
              "live picture is not deinterlaced; live TV alone uses the preview size of the settings (640x480,\n"
              "deinterlaced, with the high-quality preview).\n");
  return 0;
}
