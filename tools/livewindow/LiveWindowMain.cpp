// ot-livewindow: a bare window with the live picture of the virtual card, to
// look at the live graph without the main window.
//
//   ot-livewindow [--frequency HZ] [--osd TEXT] [--screenshot FILE --after MS]
//
// With --screenshot the whole screen is saved after MS milliseconds and the
// tool ends (run it under Xvfb for a headless picture).
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/devices/VirtualCardProvider.h"
#include "viewer/engine/graph/BuiltinFilterProvider.h"
#include "viewer/ui/VideoWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption frequency("frequency", "Tune to this frequency in Hz.", "hz", "48250000");
  QCommandLineOption osd("osd", "Text shown over the video.", "text");
  QCommandLineOption screenshot("screenshot", "Save a screenshot to this file and quit.", "file");
  QCommandLineOption after("after", "Milliseconds before the screenshot.", "ms", "2000");
  parser.addOptions({frequency, osd, screenshot, after});
  parser.process(app);

  auto catalog = std::make_shared<orvel::FilterCatalog>();
  catalog->AddProvider(std::make_shared<orvel::VirtualCardProvider>());
  catalog->AddProvider(std::make_shared<orvel::BuiltinFilterProvider>());
  orvel::SystemClock clock;
  QWidget window;
  window.setWindowTitle(QStringLiteral("Orvel Tervo live window"));
  window.resize(768, 576);
  window.show();
  orvel::viewer::VideoWindow video(&window);
  video.setGeometry(window.rect());
  video.show();
  orvel::TCaptureInfo engine(catalog, clock);
  engine.OnVideoFrames = [&video](const std::shared_ptr<orvel::FrameSlot>& frames) { video.SetSlot(frames); };
  engine.OnWarning = [](int number, int) { std::fprintf(stderr, "warning %d\n", number); };
  engine.OnWarningText = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
  if (!engine.SelectDevices() || !engine.StartPreview()) return 1;
  if (engine.Found().TunerProperties) engine.Found().TunerProperties->SetFrequency(parser.value(frequency).toInt(), orvel::kTuneExact);
  if (parser.isSet(osd)) video.ShowOSDText(parser.value(osd));
  QObject::connect(&app, &QGuiApplication::lastWindowClosed, [&] { engine.StopGraph(); });

  if (parser.isSet(screenshot)) {
    QTimer::singleShot(parser.value(after).toInt(), [&] {
      const QPixmap shot = window.screen()->grabWindow(0);
      const bool saved = shot.save(parser.value(screenshot));
      std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(parser.value(screenshot)));
      engine.StopGraph();
      app.exit(saved ? 0 : 2);
    });
  }
  return app.exec();
}
