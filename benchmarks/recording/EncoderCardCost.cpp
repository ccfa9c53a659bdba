// Processor cost of a card with a hardware MPEG encoder beside a plain card,
// through the capture engine; run by hand, never a test.
//
//   encoder_card_cost [seconds=10]
//
// Such a card's point is that recording costs the computer almost nothing:
// the chip encodes, the program only writes its stream. The virtual card of
// that family encodes in this process, though, so its chip's own work is
// measured alone (the card's stream into a fake sink) and taken off. Printed
// per figure: percent of one core (user + system over wall time) of the live
// picture and of an MPEG-2 640 x 480 recording, the encoder card beyond its
// chip beside the plain card, both in the same run.

#include "benchmarks/FigureLine.h"
#include "benchmarks/VirtualCardCatalog.h"
#include "benchmarks/recording/ProcessFigures.h"
#include "shared/platform/Clock.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/devices/VirtualEncoderCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kStation = 62250000;  // inside the TV band of both cards
constexpr int kMpeg2 = 1;
constexpr int kWidth = 640, kHeight = 480;

// Percent of one core used by the process while the event loop runs `ms`.
double CpuPercentFor(int ms) {
  QElapsedTimer timer;
  const double before = orvel::bench::CpuSeconds(RUSAGE_SELF);
  timer.start();
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  const double wall = double(timer.nsecsElapsed()) / 1e9;
  return wall > 0 ? 100 * (orvel::bench::CpuSeconds(RUSAGE_SELF) - before) / wall : 0;
}

std::shared_ptr<orvel::FilterCatalog> Catalog(const orvel::VirtualCardConfig& config,
                                              std::shared_ptr<orvel::VirtualCardProvider>* card = nullptr) {
  orvel::EnsureGstInit();
  auto catalog = std::make_shared<orvel::FilterCatalog>();
  auto provider = std::make_shared<orvel::VirtualCardProvider>(
      config, orvel::BroadcastLandscape::Load(QStringLiteral(ORVEL_LANDSCAPE)).value_or(orvel::BroadcastLandscape{}));
  if (card) *card = provider;
  catalog->AddProvider(provider);
  catalog->AddProvider(std::make_shared<orvel::BuiltinFilterProvider>());
  return catalog;
}

struct Costs {
  double preview = 0;
  double recording = 0;
};

// Live picture, then an MPEG-2 recording, on one card.
bool Measure(const orvel::VirtualCardConfig& config, int seconds, Costs& costs) {
  QTemporaryDir folder;
  orvel::SystemClock clock;
  orvel::TCaptureInfo engine(Catalog(config), clock);
  engine.Preview.HighQualityPreview = false;
  engine.ProgramFolder = folder.path();
  if (!engine.SelectDevices() || !engine.StartPreview() || !engine.TuneChannelFrequency(kStation)) return false;
  CpuPercentFor(1000);  // the start settles
  costs.preview = CpuPercentFor(seconds * 1000);
  orvel::RecordingRequest recording;
  recording.Folder = folder.path();
  recording.CaptureFormat = kMpeg2;
  recording.CaptureWidth = kWidth;
  recording.CaptureHeight = kHeight;
  recording.DateTimeFileName = false;
  if (!engine.StartCapture(recording)) return false;
  CpuPercentFor(1000);
  costs.recording = CpuPercentFor(seconds * 1000);
  engine.StopCapture();
  // What was recorded, as ffprobe reads it.
  std::printf("%s: %s", config.videoName.toLocal8Bit().constData(),
              orvel::bench::CommandOutput("ffprobe -v error -count_packets -select_streams v:0 -show_entries "
                                          "stream=codec_name,width,height,nb_read_packets -of csv=p=0 '" +
                                          engine.OutputFileName.toStdString() + "' 2>&1")
                  .c_str());
  return true;
}

// The encoder card's chip alone: its capture stream into a fake sink, at a
// picture size and format, tuned to the same station (snow costs an
// encoder far more than a picture).
double ChipCost(int seconds, const char* subtype, int width, int height) {
  std::shared_ptr<orvel::VirtualCardProvider> provider;
  orvel::MediaGraph graph(Catalog(orvel::VirtualEncoderCardConfig(), &provider));
  provider->Card()->SetFrequency(kStation);
  auto card = graph.BindDevice(orvel::DeviceCategory::VideoCapture, 0, QStringLiteral("VCapture"));
  auto* chip = dynamic_cast<orvel::VirtualEncoderCapture*>(card.get());
  if (!chip) return -1;
  for (const orvel::MediaType& type : chip->Capabilities())
    if (type.subtype == QLatin1String(subtype) && type.width == width && type.height == height) chip->SetFormat(type);
  orvel::ElementPtr sink = orvel::MakeElement("fakesink");
  g_object_set(sink.get(), "sync", FALSE, nullptr);
  gst_bin_add(GST_BIN(graph.Pipeline()), GST_ELEMENT(gst_object_ref(sink.get())));
  orvel::PadPtr in(gst_element_get_static_pad(sink.get(), "sink"));
  gst_pad_link(graph.FindPin(card.get(), orvel::PinDirection::Output, orvel::PinCategory::Capture, 0)->Pad(), in.get());
  if (!graph.Run()) return -1;
  CpuPercentFor(1000);
  const double percent = CpuPercentFor(seconds * 1000);
  graph.Stop();
  return percent;
}

}  // namespace

int main(int argc, char** argv) {
  orvel::bench::UseFakeOutputs();
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [seconds=10]\n", argv[0]);
    return 2;
  }
  std::printf("load average before: %s\n", orvel::bench::LoadAverage().c_str());
  Costs plain, encoder;
  if (!Measure(orvel::VirtualCardConfig{}, seconds, plain) ||
      !Measure(orvel::VirtualEncoderCardConfig(), seconds, encoder)) {
    std::fprintf(stderr, "a card did not show live TV or record\n");
    return 3;
  }
  // The live picture of the engine is the small one (320 x 240 at the start
  // in a 525-line standard); the recording's chip runs at 640 x 480.
  const double chipPreview = ChipCost(seconds, "MPEG2", 320, 240);
  const double chipRecording = ChipCost(seconds, "MPEG2", kWidth, kHeight);
  std::printf("load average after: %s\n", orvel::bench::LoadAverage().c_str());
  std::printf("plain card:   live %5.1f%%, recording MPEG-2 %dx%d %5.1f%% of one core\n", plain.preview, kWidth,
              kHeight, plain.recording);
  std::printf("encoder card: live %5.1f%%, recording %5.1f%%; its chip alone %5.1f%% (live size), %5.1f%% (%dx%d)\n",
              encoder.preview, encoder.recording, chipPreview, chipRecording, kWidth, kHeight);
  using orvel::bench::Better;
  using orvel::bench::PrintFigure;
  PrintFigure("hardware-encoder card, live picture CPU beyond its chip", encoder.preview - chipPreview,
              "% of a core", "plain card's live picture, same run", plain.preview, Better::Lower);
  PrintFigure("hardware-encoder card, MPEG-2 640x480 recording CPU beyond its chip",
              encoder.recording - chipRecording, "% of a core", "plain card's recording, same run", plain.recording,
              Better::Lower);
  return 0;
}
