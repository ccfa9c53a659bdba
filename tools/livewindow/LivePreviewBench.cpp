// Benchmark of the live preview at 720 x 576, 25 frames per second, on the
// virtual card: frames delivered per second, frames dropped, CPU time per
// frame of the whole process, and the time from StartPreview to the first
// frame in the video window.
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <ctime>

#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/devices/VirtualCardProvider.h"
#include "viewer/engine/graph/BuiltinFilterProvider.h"

namespace {

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_LivePreview720x576(benchmark::State& state) {
  const int measureMs = int(state.range(0));
  for (auto _ : state) {
    // An Empia 2800 card without scaler on a PAL channel: the high-quality
    // preview is the full 720 x 576 picture at 25 frames per second.
    orvel::VirtualCardConfig config;
    config.videoName = QStringLiteral("Empia 2800 Virtual Video Capture");
    config.crossbarName = QStringLiteral("Empia 2800 Virtual Crossbar");
    config.tunerName = QStringLiteral("Empia 2800 Virtual TV Tuner");
    config.tvAudioName = QStringLiteral("Empia 2800 Virtual TV Audio");
    config.audioName = QStringLiteral("Empia 2800 Virtual Audio Capture");
    config.fullWidthOnly = true;
    auto catalog = std::make_shared<orvel::FilterCatalog>();
    catalog->AddProvider(std::make_shared<orvel::VirtualCardProvider>(config));
    catalog->AddProvider(std::make_shared<orvel::BuiltinFilterProvider>());
    orvel::SystemClock clock;
    orvel::TCaptureInfo engine(catalog, clock);
    engine.VideoStandard = orvel::kPAL_B;
    if (!engine.SelectDevices()) {
      state.SkipWithError("SelectDevices failed");
      return;
    }
    QElapsedTimer wall;
    wall.start();
    if (!engine.StartPreview()) {
      state.SkipWithError("StartPreview failed");
      return;
    }
    orvel::FrameSlot& slot = *engine.WindowFilter()->Slot();
    if (!QTest::qWaitFor([&] { return slot.Stats().frames > 0; }, 10000)) {
      state.SkipWithError("no frame arrived");
      return;
    }
    const double firstFrameMs = double(wall.nsecsElapsed()) / 1e6;

    slot.ResetStats();
    const double cpu0 = CpuSeconds();
    wall.restart();
    QTest::qWait(measureMs);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = CpuSeconds() - cpu0;
    const orvel::FrameStats stats = slot.Stats();
    engine.StopGraph();

    state.SetIterationTime(seconds);
    state.counters["width"] = stats.inputWidth;
    state.counters["height"] = stats.inputHeight;
    state.counters["fps_delivered"] = double(stats.frames) / seconds;
    state.counters["frames_dropped"] = double(stats.dropped);
    state.counters["cpu_ms_per_frame"] = stats.frames ? cpu * 1000.0 / double(stats.frames) : 0;
    state.counters["first_frame_ms"] = firstFrameMs;
  }
}
BENCHMARK(BM_LivePreview720x576)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("ORVEL_TERVO_AUDIO", "fake");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
