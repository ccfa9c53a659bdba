// Processor time per live picture of the engine's preview on the virtual card,
// beside gst-launch-1.0 pipelines of the same elements measured in the same
// run; run by hand, never a test.
//
//   live_preview_cost [seconds=20]
//
// Ours: the whole process showing a station of the virtual card with the
// viewer's default high-quality preview (640x480, deinterlaced; no window on
// screen: the picture goes to the video window's frame slot). References, as separate processes over the same
// number of pictures:
//   - the card's drawing alone: the virtual card's element chain (test
//     pattern, caption, clock, picture controls, scaling, fields woven into
//     interlaced pictures) into a fake sink;
//   - the bare pipeline: the same chain plus the preview's own elements
//     (queue, deinterlacer, colour conversion to the window's format) into a
//     fake sink.
// What our preview adds beyond the card is ours minus the card's drawing.

#include "benchmarks/FigureLine.h"
#include "benchmarks/VirtualCardCatalog.h"
#include "benchmarks/recording/ProcessFigures.h"
#include "shared/platform/Clock.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/graph/FrameSlot.h"
#include "viewer/engine/graph/VideoSinkFilter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kStation = 48250000;  // "Orvel Eins": the ball pattern on blue
constexpr int kSettleMs = 3000;      // start-up work done before measuring

// The virtual card's chain as gst-launch-1.0 writes it: the test source
// draws 50 pictures per second, two are woven into one interlaced picture.
// The deinterlacer makes one picture of each field again, so the window shows
// as many pictures as the source drew.
std::string CardChain(int drawn, int width, int height) {
  return "videotestsrc num-buffers=" + std::to_string(drawn) +
         " pattern=ball background-color=0xff1c3fa8 ! video/x-raw,framerate=50/1 ! "
         "textoverlay text='Orvel Eins 48.25 MHz' font-desc='Sans Bold 20' valignment=top halignment=right "
         "shaded-background=true ! clockoverlay font-desc='Sans Bold 16' valignment=bottom halignment=right "
         "time-format=%H:%M:%S ! videobalance ! videoconvert ! videoscale ! video/x-raw,width=" +
         std::to_string(width) + ",height=" + std::to_string(height) +
         " ! interlace field-pattern=1:1 ! videoconvert ! video/x-raw,format=YUY2";
}

// Processor seconds per picture of a gst-launch-1.0 pipeline run to its end.
double LaunchCostPerPicture(const std::string& pipeline, int pictures) {
  const double before = orvel::bench::CpuSeconds(RUSAGE_CHILDREN);
  const int status = std::system(("gst-launch-1.0 -q " + pipeline + " > /dev/null 2>&1").c_str());
  if (status != 0) return -1;
  return (orvel::bench::CpuSeconds(RUSAGE_CHILDREN) - before) / pictures;
}

}  // namespace

int main(int argc, char** argv) {
  orvel::bench::UseFakeOutputs();
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [seconds=20]\n", argv[0]);
    return 2;
  }
  const auto catalog = orvel::bench::VirtualCardCatalog();
  orvel::SystemClock clock;
  orvel::TCaptureInfo engine(catalog, clock);
  if (!engine.SelectDevices() || !engine.StartPreview() || !engine.TuneChannelFrequency(kStation) ||
      !engine.WindowFilter()) {
    std::fprintf(stderr, "the virtual card does not show live TV\n");
    return 3;
  }
  auto runFor = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  };
  runFor(kSettleMs);
  const std::shared_ptr<orvel::FrameSlot> slot = engine.WindowFilter()->Slot();
  const std::uint64_t framesBefore = slot->Stats().frames;
  const double cpuBefore = orvel::bench::CpuSeconds(RUSAGE_SELF);
  QElapsedTimer wall;
  wall.start();
  runFor(seconds * 1000);
  const double cpu = orvel::bench::CpuSeconds(RUSAGE_SELF) - cpuBefore;
  const double wallSeconds = wall.elapsed() / 1000.0;
  const orvel::FrameStats stats = slot->Stats();
  const int pictures = static_cast<int>(stats.frames - framesBefore);
  engine.StopGraph();
  if (pictures <= 0) {
    std::fprintf(stderr, "no pictures arrived\n");
    return 4;
  }
  const double oursMs = 1000 * cpu / pictures;
  const std::string chain = CardChain(pictures, stats.inputWidth, stats.inputHeight);
  const double cardMs = 1000 * LaunchCostPerPicture(chain + " ! fakesink", pictures);
  const double bareMs =
      1000 * LaunchCostPerPicture(chain + " ! queue ! deinterlace ! queue ! videoconvert ! video/x-raw,format=BGRx ! fakesink", pictures);
  if (cardMs <= 0 || bareMs <= 0) {
    std::fprintf(stderr, "gst-launch-1.0 failed\n");
    return 5;
  }
  std::printf("live preview of the virtual card, %d pictures of %dx%d %s in %.1f s; load average %s\n", pictures,
              stats.inputWidth, stats.inputHeight, stats.inputSubtype.toUtf8().constData(), wallSeconds,
              orvel::bench::LoadAverage().c_str());
  std::printf("  ours (whole process):                 %6.2f ms CPU per picture shown\n", oursMs);
  std::printf("  gst-launch, the card's chain alone:   %6.2f ms\n", cardMs);
  std::printf("  gst-launch, chain + preview elements: %6.2f ms\n", bareMs);
  std::printf("  ours beyond the card's drawing:       %6.2f ms (%.0f %% of the card's drawing)\n", oursMs - cardMs,
              100 * (oursMs - cardMs) / cardMs);
  using orvel::bench::Better;
  const std::string size = std::to_string(stats.inputWidth) + "x" + std::to_string(stats.inputHeight);
  orvel::bench::PrintFigure("live preview " + size + ", CPU per picture", oursMs, "ms",
                            "gst-launch-1.0 of the same elements", bareMs, Better::Lower);
  orvel::bench::PrintFigure("live preview beyond the card's own drawing", oursMs - cardMs, "ms",
                            "the card's drawing alone (gst-launch-1.0)", cardMs, Better::Lower);
  return 0;
}
