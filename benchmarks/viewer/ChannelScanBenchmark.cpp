// The channel store's table scan and the mosaic's step on the virtual card,
// in process with the real clock; run by hand, never a test.
//
//   channel_scan_benchmark [steps=16]
//
// 1. A table scan of both tables of the U.S.A. table, as the setup wizard
//    starts it: its wall time beside the waits the tuning must keep (the
//    settle wait after each tune and the gaps between lock reads), counted
//    by the clock the engine waits on.
// 2. Mosaic steps over the channels the scan found (2 x 2 cells): the time
//    from a step's start (grab, tune) to the first picture of the new
//    station in the live picture's frame slot, beside the waits of the tune.

#include "benchmarks/FigureLine.h"
#include "benchmarks/VirtualCardCatalog.h"
#include "benchmarks/recording/ProcessFigures.h"
#include "shared/platform/Clock.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/MosaicModel.h"
#include "viewer/channels/PreviewInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/graph/FrameSlot.h"
#include "viewer/engine/graph/VideoSinkFilter.h"
#include "viewer/tuning/EngineTunerAdapter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kUSATable = 0;           // the NTSC-M table of "TVTable.tbl"
constexpr int kSettleMs = 2000;        // start-up work done before measuring
constexpr int kNewStation = 120;       // colour distance beyond which a picture shows another station
constexpr int kFrameWaitLimitMs = 3000;

// The system clock, adding up the waits asked of it.
class CountingClock final : public orvel::Clock {
 public:
  QDateTime now() const override { return real_.now(); }
  void sleep(int ms) override {
    waitedMs += ms;
    real_.sleep(ms);
  }
  qint64 monotonicMs() const override { return real_.monotonicMs(); }
  qint64 waitedMs = 0;

 private:
  orvel::SystemClock real_;
};

QColor MeanColour(const QImage& frame) {
  qint64 r = 0, g = 0, b = 0, n = 0;
  for (int y = frame.height() / 2; y < frame.height() * 7 / 8; y += 4)
    for (int x = frame.width() / 2; x < frame.width() * 7 / 8; x += 4) {
      const QRgb p = frame.pixel(x, y);
      r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
    }
  return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  orvel::bench::UseFakeOutputs();
  QApplication app(argc, argv);
  const int steps = argc > 1 ? std::atoi(argv[1]) : 16;
  if (steps <= 0) {
    std::fprintf(stderr, "usage: %s [steps=16]\n", argv[0]);
    return 2;
  }
  CountingClock clock;
  orvel::TCaptureInfo engine(orvel::bench::VirtualCardCatalog(), clock);
  if (!engine.SelectDevices() || !engine.StartPreview() || !engine.WindowFilter()) {
    std::fprintf(stderr, "the virtual card shows no live TV\n");
    return 3;
  }
  orvel::viewer::EngineTunerAdapter tuner(engine, nullptr);
  orvel::TChannelInfo channels(clock, QStringLiteral(ORVEL_PROGRAM_FOLDER));
  channels.BindDevice(&tuner, &tuner);
  channels.BindScanner(&tuner);
  if (!channels.LoadFrequencyTable(kUSATable)) {
    std::fprintf(stderr, "no frequency table in %s\n", ORVEL_PROGRAM_FOLDER);
    return 4;
  }
  RunFor(kSettleMs);

  // 1. The table scan.
  clock.waitedMs = 0;
  QElapsedTimer wall;
  wall.start();
  channels.TableScan(2);
  const double scanMs = double(wall.elapsed());
  const double scanWaitsMs = double(clock.waitedMs);
  int found = 0;
  for (int n = 1; n <= orvel::kTVChannelCount; ++n) found += channels.Antenna[std::size_t(n)].Valid;
  std::printf("table scan of both tables (320 tunes, %d antenna channels found): %.0f ms, waits %.0f ms\n", found,
              scanMs, scanWaitsMs);

  // 2. Mosaic steps.
  channels.Group = orvel::kGroupAntenna;
  channels.InputSource = orvel::kInputTuner;
  orvel::TPreviewInfo preview;
  preview.BindChannels(&channels);
  preview.Dimension = 2;
  orvel::MosaicModel mosaic(preview, channels, true);
  if (!mosaic.Enter()) {
    std::fprintf(stderr, "the scan found no channel\n");
    return 5;
  }
  const std::shared_ptr<orvel::FrameSlot> slot = engine.WindowFilter()->Slot();
  mosaic.OnLeaveCell = [&engine](int, int) { engine.GrabFrame(); };
  std::vector<double> toPicture, stepWaits;
  int unclear = 0;
  for (int i = 0; i < steps; ++i) {
    RunFor(500);  // the picture of the last station settles
    const QColor before = MeanColour(slot->Latest());
    clock.waitedMs = 0;
    wall.restart();
    mosaic.Step();
    stepWaits.push_back(double(clock.waitedMs));
    bool seen = false;
    while (!seen && wall.elapsed() < kFrameWaitLimitMs) {
      RunFor(2);
      seen = Distance(MeanColour(slot->Latest()), before) > kNewStation;
    }
    if (seen)
      toPicture.push_back(double(wall.elapsed()));
    else
      ++unclear;  // two stations that look alike, or one channel only
  }
  engine.StopGraph();
  std::printf("mosaic steps: %zu timed, %d without a visible change; load average %s\n", toPicture.size(), unclear,
              orvel::bench::LoadAverage().c_str());
  using orvel::bench::Better;
  orvel::bench::PrintFigure("table scan of both tables", scanMs, "ms", "the waits the tuning must keep", scanWaitsMs,
                            Better::Lower);
  orvel::bench::PrintFigure("mosaic step, start to the new station's picture", Median(toPicture), "ms",
                            "the step's tuning waits", Median(stepWaits), Better::Lower);
  return toPicture.empty() ? 6 : 0;
}
