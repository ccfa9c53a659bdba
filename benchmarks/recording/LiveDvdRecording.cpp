// Load of a live DVD (PAL) recording of the virtual card through the capture
// engine; run by hand, never a test.
//
//   live_dvd_recording [seconds=60] [folder=temporary]
//
// The engine shows live TV on a station of the virtual card, first for a few
// seconds without recording (the cost of the live picture alone), then records
// DVD (PAL) with the format's presets for the given seconds of real time and
// stops. Printed: processor use of the whole process (user + system over wall
// time, 100% = one core busy), the recorder's counters (pictures encoded,
// repeated to fill gaps, skipped, dropped because the encoder fell behind) and
// the recorded file as ffprobe decodes it.

#include "benchmarks/FigureLine.h"
#include "benchmarks/VirtualCardCatalog.h"
#include "benchmarks/recording/ProcessFigures.h"
#include "shared/platform/Clock.h"
#include "viewer/engine/CaptureInfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kStation = 48250000;   // a moving test pattern with its sound
constexpr int kPreviewSeconds = 5;

struct Interval {
  double wall = 0;
  double cpu = 0;
  double Percent() const { return wall > 0 ? 100 * cpu / wall : 0; }
};

// Lets the event loop run for `ms` of real time, measuring the process.
Interval RunFor(int ms) {
  QElapsedTimer timer;
  const double cpuBefore = orvel::bench::CpuSeconds(RUSAGE_SELF);
  timer.start();
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  return {static_cast<double>(timer.nsecsElapsed()) / 1e9, orvel::bench::CpuSeconds(RUSAGE_SELF) - cpuBefore};
}

std::string Quoted(const QString& path) { return "'" + path.toStdString() + "'"; }

// The number after "key=" in ffprobe's output; -1 when absent.
long long Field(const std::string& text, const std::string& key) {
  const auto at = text.find(key + "=");
  if (at == std::string::npos) return -1;
  return std::atoll(text.c_str() + at + key.size() + 1);
}

// The fraction after "key=" ("25/1", "30000/1001") as a number; 0 when absent.
double Rate(const std::string& text, const std::string& key) {
  const auto at = text.find(key + "=");
  if (at == std::string::npos) return 0;
  const char* start = text.c_str() + at + key.size() + 1;
  char* slash = nullptr;
  const double numerator = std::strtod(start, &slash);
  if (!slash || *slash != '/') return numerator;
  const double denominator = std::strtod(slash + 1, nullptr);
  return denominator > 0 ? numerator / denominator : 0;
}

}  // namespace

int main(int argc, char** argv) {
  orvel::bench::UseFakeOutputs();
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [seconds=60] [folder]\n", argv[0]);
    return 2;
  }
  QTemporaryDir temporary;
  const QString folder = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : temporary.path();
  const auto catalog = orvel::bench::VirtualCardCatalog();
  orvel::SystemClock clock;
  orvel::TCaptureInfo engine(catalog, clock);
  engine.Preview.HighQualityPreview = false;
  bool stopAsked = false;
  engine.OnProgress = [&stopAsked](orvel::TCaptureInfo&, bool stop, bool, qint64, qint64, qint64) {
    stopAsked = stopAsked || stop;
  };
  if (!engine.SelectDevices() || !engine.StartPreview() || !engine.TuneChannelFrequency(kStation)) {
    std::fprintf(stderr, "the virtual card does not show live TV\n");
    return 3;
  }

  std::printf("live DVD (PAL) recording of the virtual card, %d s; %u cores\n", seconds,
              std::thread::hardware_concurrency());
  std::printf("load average before: %s\n", orvel::bench::LoadAverage().c_str());
  const Interval preview = RunFor(kPreviewSeconds * 1000);

  // The setup dialog's presets of DVD (PAL).
  constexpr int kDvdPal = static_cast<int>(orvel::CaptureFormatIndex::DvdPal);
  const orvel::CaptureFormatInfo& info = orvel::CaptureFormatInfoOf(kDvdPal);
  orvel::RecordingRequest dvd;
  dvd.Folder = folder;
  dvd.CaptureFormat = kDvdPal;
  dvd.CaptureWidth = info.presetSize.width;
  dvd.CaptureHeight = info.presetSize.height;
  dvd.BitRate = info.bitRatePreset;
  dvd.CaptureQuality = static_cast<int>(info.qualityPreset);
  dvd.FrameRate = info.frameRateCodePreset;
  dvd.DateTimeFileName = false;
  dvd.BaseFileName = QStringLiteral("live-dvd");

  QElapsedTimer timer;
  const double cpuBefore = orvel::bench::CpuSeconds(RUSAGE_SELF);
  timer.start();
  if (!engine.StartCapture(dvd)) {
    std::fprintf(stderr, "the recording did not start\n");
    return 4;
  }
  {
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (stopAsked) loop.quit();
    });
    check.start(200);
    loop.exec();
  }
  const orvel::RecordingStats running = engine.RecorderStats();
  engine.StopCapture();
  if (engine.FinishingRecordingCount() > 0) {
    // The recorder encodes what was still queued after the stop; its result
    // comes back through the event loop.
    QEventLoop loop;
    engine.OnRecordingFinished = [&loop](orvel::TCaptureInfo&, const QString&, const orvel::RecordingResult&) {
      loop.quit();
    };
    loop.exec();
    engine.OnRecordingFinished = nullptr;
  }
  const Interval recording{static_cast<double>(timer.nsecsElapsed()) / 1e9,
                           orvel::bench::CpuSeconds(RUSAGE_SELF) - cpuBefore};
  const orvel::RecordingResult& result = engine.LastRecordingResult();
  const orvel::RecordingStats& stats = result.stats;

  std::printf("load average after: %s\n\n", orvel::bench::LoadAverage().c_str());
  std::printf("live picture only:  %5.1f s wall, %6.2f s CPU, %5.1f%% of one core\n", preview.wall, preview.cpu,
              preview.Percent());
  std::printf("recording DVD PAL:  %5.1f s wall, %6.2f s CPU, %5.1f%% of one core (start to stop, drain included)\n",
              recording.wall, recording.cpu, recording.Percent());
  if (stopAsked) std::printf("the engine asked to stop early (disk or recorder failure)\n");
  std::printf("result: %s%s\n", result.ok ? "ok" : "FAILED ", result.error.c_str());
  std::printf("pictures: %lld encoded, %lld repeated (gaps), %lld skipped (source ahead), %lld dropped (encoder "
              "behind); %.0f expected at %.2f fps\n",
              static_cast<long long>(stats.videoFramesEncoded), static_cast<long long>(stats.videoFramesRepeated),
              static_cast<long long>(stats.videoFramesSkipped), static_cast<long long>(stats.videoFramesDropped),
              orvel::FrameRateOfCode(dvd.FrameRate).PerSecond() * result.durationSeconds,
              orvel::FrameRateOfCode(dvd.FrameRate).PerSecond());
  std::printf("encoder effort: lowered to step %d of %d at most\n", stats.effortLowestStep, stats.effortSteps);
  std::printf("sound: %lld blocks dropped, %lld samples per channel written\n",
              static_cast<long long>(stats.audioBlocksDropped), static_cast<long long>(stats.audioSamplesWritten));
  std::printf("queued just before the stop: %d pictures, %d sound blocks\n", running.videoFramesQueued,
              running.audioBlocksQueued);
  // The bit rate over what the file holds (the recorder's time line), not
  // over the seconds asked for: the start and the drain take time of their own.
  std::printf("recorder's duration %.2f s (wall %.2f s), %lld bytes (%.0f kbit/s over the recorded duration)\n",
              result.durationSeconds, recording.wall, static_cast<long long>(stats.bytesWritten),
              result.durationSeconds > 0 ? static_cast<double>(stats.bytesWritten) * 8 / result.durationSeconds / 1000
                                         : 0.0);

  const std::string file = Quoted(engine.OutputFileName);
  const std::string format = orvel::bench::CommandOutput(
      "ffprobe -v error -show_entries format=format_name,duration -of default=nw=1 " + file + " 2>&1");
  const std::string frames = orvel::bench::CommandOutput(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,r_frame_rate,"
      "field_order,nb_read_frames -of default=nw=1 " + file + " 2>&1");
  const std::string sound = orvel::bench::CommandOutput(
      "ffprobe -v error -count_frames -select_streams a:0 -show_entries stream=codec_name,sample_rate,nb_read_frames "
      "-of default=nw=1 " + file + " 2>&1");
  // Every decoded sound frame's own sample count, summed.
  const std::string samples = orvel::bench::CommandOutput(
      "ffprobe -v error -select_streams a:0 -show_entries frame=nb_samples -of csv=p=0 " + file +
      " 2>/dev/null | awk '{ n += $1 } END { print \"samples=\" n }'");
  std::printf("\nffprobe %s:\n%s%s%s%s", engine.OutputFileName.toLocal8Bit().constData(), format.c_str(),
              frames.c_str(), sound.c_str(), samples.c_str());
  // Decoded durations from the rates the file declares.
  const long long pictures = Field(frames, "nb_read_frames");
  const double pictureRate = Rate(frames, "r_frame_rate");
  const long long sampleRate = Field(sound, "sample_rate");
  const long long decodedSamples = Field(samples, "samples");
  std::printf("decoded duration: picture %.2f s (%lld at %.3f/s), sound %.2f s (%lld samples at %lld Hz)\n",
              pictureRate > 0 ? pictures / pictureRate : 0.0, pictures, pictureRate,
              sampleRate > 0 ? static_cast<double>(decodedSamples) / sampleRate : 0.0, decodedSamples, sampleRate);
  using orvel::bench::Better;
  using orvel::bench::PrintFigure;
  PrintFigure("live DVD (PAL) recording, CPU", recording.Percent(), "% of a core", "live picture alone, same run",
              preview.Percent(), Better::Lower);
  const double expected =
      orvel::FrameRateOfCode(dvd.FrameRate).PerSecond() * result.durationSeconds;
  PrintFigure("live DVD (PAL) recording, pictures dropped", static_cast<double>(stats.videoFramesDropped),
              "pictures in " + std::to_string(seconds) + " s", "pictures of the recording", expected, Better::Lower);
  return result.ok ? 0 : 1;
}
