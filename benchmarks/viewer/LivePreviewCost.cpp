// Processor time per live picture of the viewer's preview on the virtual
// card, beside the same card's source alone measured in the same run; run
// by hand, never a test.
//
//   live_preview_cost [seconds=20]
//
// Each part runs in a child process of this program with the same engine
// set-up (the viewer's default high-quality preview: 640x480, deinterlaced,
// sound to a fake output), so the process's own start-up work weighs alike:
//   - source:  the virtual card's pictures are thrown away where they leave
//              the card (its drawing, marks and sound, nothing of the preview);
//   - preview: the preview chain hands every picture to the video window's
//              frame slot, with no window on screen;
//   - window:  the same with the video window shown and painting each
//              picture (through OpenGL where a context can be made, else in
//              software; on a machine without a graphics card Mesa's
//              software renderer does the GPU's part on the processor).
// What the preview adds is its cost minus the source's. A bare
// gst-launch-1.0 pipeline of the card's elements and the preview's serves as
// the outside reference.

#include "benchmarks/FigureLine.h"
#include "benchmarks/VirtualCardCatalog.h"
#include "benchmarks/recording/ProcessFigures.h"
#include "shared/platform/Clock.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/graph/FrameSlot.h"
#include "viewer/engine/graph/VideoSinkFilter.h"
#include "viewer/ui/GLVideoSurface.h"
#include "viewer/ui/VideoWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kStation = 48250000;  // "Orvel Eins": the ball pattern on blue
constexpr int kSettleMs = 3000;      // start-up work done before measuring

// What one child measured.
struct Part {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  long pictures = 0;  // pictures shown (preview, window) or delivered by the card (source)
  int width = 0;
  int height = 0;
  std::string subtype;
  std::string painter;  // how the window painted
  double PerSecond() const { return cpuSeconds / wallSeconds; }
};

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

std::atomic<long> g_dropped{0};

// The card's pictures end at its output pins, as in a fake sink; the
// pictures of one pin are counted (every pin carries the same pictures).
GstPadProbeReturn ThrowAway(GstPad*, GstPadProbeInfo*, gpointer counted) {
  if (counted) ++g_dropped;
  return GST_PAD_PROBE_DROP;
}

int Measure(const std::string& part, int seconds) {
  const auto catalog = orvel::bench::VirtualCardCatalog();
  orvel::SystemClock clock;
  orvel::TCaptureInfo engine(catalog, clock);
  if (!engine.SelectDevices() || !engine.StartPreview() || !engine.TuneChannelFrequency(kStation) ||
      !engine.WindowFilter()) {
    std::fprintf(stderr, "the virtual card does not show live TV\n");
    return 3;
  }
  const std::shared_ptr<orvel::FrameSlot> slot = engine.WindowFilter()->Slot();
  if (part == "source") {
    gpointer count = &g_dropped;
    for (const auto& pin : engine.VideoCapture()->Pins()) {
      if (pin->Direction() != orvel::PinDirection::Output || !pin->Pad() || pin->Major() == orvel::MediaMajor::Audio)
        continue;
      gst_pad_add_probe(pin->Pad(), GST_PAD_PROBE_TYPE_BUFFER, &ThrowAway, count, nullptr);
      count = nullptr;
    }
  }
  std::unique_ptr<orvel::viewer::VideoWindow> window;
  if (part == "window") {
    window = std::make_unique<orvel::viewer::VideoWindow>();
    window->resize(640, 480);
    window->SetSlot(slot);
    window->show();
  }
  RunFor(kSettleMs);
  const long droppedBefore = g_dropped;
  const std::uint64_t framesBefore = slot->Stats().frames;
  const double cpuBefore = orvel::bench::CpuSeconds(RUSAGE_SELF);
  QElapsedTimer wall;
  wall.start();
  RunFor(seconds * 1000);
  Part p;
  p.cpuSeconds = orvel::bench::CpuSeconds(RUSAGE_SELF) - cpuBefore;
  p.wallSeconds = wall.elapsed() / 1000.0;
  const orvel::FrameStats stats = slot->Stats();
  p.pictures = part == "source" ? g_dropped - droppedBefore : static_cast<long>(stats.frames - framesBefore);
  p.painter = !window ? "none" : window->PaintsWithOpenGL() ? "OpenGL" : "software";
  engine.StopGraph();
  std::printf("part|%.6f|%.6f|%ld|%d|%d|%s|%s\n", p.cpuSeconds, p.wallSeconds, p.pictures, stats.inputWidth,
              stats.inputHeight, stats.inputSubtype.toUtf8().constData(), p.painter.c_str());
  return p.pictures > 0 ? 0 : 4;
}

bool RunPart(const char* self, const std::string& part, int seconds, Part& out) {
  QProcess child;
  child.start(QString::fromLocal8Bit(self), {QStringLiteral("--measure"), QString::fromStdString(part),
                                             QString::number(seconds)});
  if (!child.waitForFinished((seconds + 60) * 1000) || child.exitCode() != 0) return false;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = line.split('|');
    if (f.size() != 8 || f[0] != "part") continue;
    out = {f[1].toDouble(), f[2].toDouble(), f[3].toLong(), f[4].toInt(), f[5].toInt(), f[6].toStdString(),
           f[7].toStdString()};
    return true;
  }
  return false;
}

// The card's chain as gst-launch-1.0 writes it: the test source draws 50
// pictures per second, two are woven into one interlaced picture; the
// preview's queue and deinterlacer make one picture of each field again.
std::string BarePipeline(int drawn, int width, int height) {
  return "videotestsrc num-buffers=" + std::to_string(drawn) +
         " pattern=ball background-color=0xff1c3fa8 ! video/x-raw,framerate=50/1 ! "
         "textoverlay text='Orvel Eins 48.25 MHz' font-desc='Sans Bold 20' valignment=top halignment=right "
         "shaded-background=true ! clockoverlay font-desc='Sans Bold 16' valignment=bottom halignment=right "
         "time-format=%H:%M:%S ! videobalance ! videoconvert ! videoscale ! video/x-raw,width=" +
         std::to_string(width) + ",height=" + std::to_string(height) +
         " ! interlace field-pattern=1:1 ! videoconvert ! video/x-raw,format=YUY2 ! queue ! deinterlace ! queue ! "
         "fakesink";
}

// Processor seconds of a gst-launch-1.0 pipeline run to its end.
double LaunchCost(const std::string& pipeline) {
  const double before = orvel::bench::CpuSeconds(RUSAGE_CHILDREN);
  const int status = std::system(("gst-launch-1.0 -q " + pipeline + " > /dev/null 2>&1").c_str());
  if (status != 0) return -1;
  return orvel::bench::CpuSeconds(RUSAGE_CHILDREN) - before;
}

}  // namespace

int main(int argc, char** argv) {
  orvel::bench::UseFakeOutputs();
  QApplication app(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "--measure") return Measure(argv[2], std::atoi(argv[3]));
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [seconds=20]\n", argv[0]);
    return 2;
  }
  Part source, preview, window;
  if (!RunPart(argv[0], "source", seconds, source) || !RunPart(argv[0], "preview", seconds, preview) ||
      !RunPart(argv[0], "window", seconds, window)) {
    std::fprintf(stderr, "a part of the measurement failed\n");
    return 3;
  }
  // Everything per picture shown: the source's processor time over the
  // same time span as the preview's pictures.
  const double shownPerSecond = preview.pictures / preview.wallSeconds;
  const double sourceMs = 1000 * source.PerSecond() / shownPerSecond;
  const double previewMs = 1000 * preview.PerSecond() / shownPerSecond;
  const double windowMs = 1000 * window.PerSecond() / shownPerSecond;
  const int drawn = static_cast<int>(2 * source.pictures);  // two fields per picture the card delivers
  const double bareMs = 1000 * LaunchCost(BarePipeline(drawn, preview.width, preview.height)) / drawn;
  if (bareMs <= 0) {
    std::fprintf(stderr, "gst-launch-1.0 failed\n");
    return 5;
  }
  std::printf("live preview of the virtual card: %.1f pictures per second of %dx%d %s shown for %.1f s; "
              "the card delivered %.1f per second; load average %s\n",
              shownPerSecond, preview.width, preview.height, preview.subtype.c_str(), preview.wallSeconds,
              source.pictures / source.wallSeconds, orvel::bench::LoadAverage().c_str());
  std::printf("  the card's source into a fake sink:        %6.3f ms CPU per picture shown\n", sourceMs);
  std::printf("  ours, pictures to the window's frame slot: %6.3f ms (%+.3f beyond the source, %.0f %%)\n", previewMs,
              previewMs - sourceMs, 100 * (previewMs - sourceMs) / sourceMs);
  std::printf("  ours, painted in the window (%s):    %6.3f ms (%+.3f beyond the source, %.0f %%)\n",
              window.painter.c_str(), windowMs, windowMs - sourceMs, 100 * (windowMs - sourceMs) / sourceMs);
  std::printf("  gst-launch, card's elements + preview's:   %6.3f ms\n", bareMs);
  using orvel::bench::Better;
  const std::string size = std::to_string(preview.width) + "x" + std::to_string(preview.height);
  orvel::bench::PrintFigure("live preview " + size + ", CPU per picture", previewMs, "ms",
                            "gst-launch-1.0 of the same elements", bareMs, Better::Lower);
  orvel::bench::PrintFigure("live preview beyond the card's own source", previewMs - sourceMs, "ms",
                            "the card's source into a fake sink", sourceMs, Better::Lower);
  orvel::bench::PrintFigure("live preview painted (" + window.painter + "), beyond the card's source",
                            windowMs - sourceMs, "ms", "the card's source into a fake sink", sourceMs, Better::Lower);
  return 0;
}
