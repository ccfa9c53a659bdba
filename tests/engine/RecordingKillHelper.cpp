// A viewer-like process for the kill test: records MPEG 2 from the virtual
// card into the folder given as argument, says so on standard output and
// goes on until it is killed.
#include <QApplication>
#include <QDir>

#include <cstdio>

#include "tests/engine/EngineFixture.h"

int main(int argc, char** argv) {
  qputenv("ORVEL_TERVO_AUDIO", "fake");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  orvel::EnsureGstInit();
  const QString folder = QString::fromLocal8Bit(argv[1]);
  auto catalog = orvel::test::MakeCatalog(orvel::VirtualCardConfig{});
  orvel::SystemClock clock;
  orvel::TCaptureInfo engine(catalog, clock);
  engine.Preview.HighQualityPreview = false;
  if (!engine.SelectDevices() || !engine.StartPreview()) return 3;
  orvel::RecordingRequest recording;
  recording.Folder = folder;
  recording.CaptureFormat = 1;
  recording.CaptureWidth = 320;
  recording.CaptureHeight = 240;
  recording.DateTimeFileName = false;
  recording.BaseFileName = QStringLiteral("killed");
  if (!engine.StartCapture(recording)) return 4;
  std::printf("recording %s\n", engine.OutputFileName.toLocal8Bit().constData());
  std::fflush(stdout);
  return app.exec();
}
