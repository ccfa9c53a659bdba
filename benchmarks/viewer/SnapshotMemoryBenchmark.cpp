// The viewer's memory after many snapshots of a 720x576 picture, beside
// references measured in the same run: the viewer's memory while the same
// file plays before any snapshot, and the raw size of the pictures.
//
// ffmpeg writes a 720x576 MPEG-2 clip (a moving test picture with analog
// noise, so the pictures differ and compress as camera pictures do, not as
// flat test colours); the viewer plays it from the Playback dialog (worked
// by its scripted user) and takes the snapshots from the file player.
//
//   snapshot_memory_benchmark [--count N] [--viewer PATH]

#include "benchmarks/FigureLine.h"
#include "benchmarks/viewer/ViewerChild.h"
#include "shared/platform/MessageTransport.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <optional>

using namespace orvel;
using namespace orvel::viewer;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr double kMiB = 1024.0 * 1024.0;

// A memory field of the viewer's /proc/<pid>/status ("VmRSS", "VmHWM") in
// bytes.
std::optional<double> MemoryBytes(const ViewerChild& viewer, const char* field) {
  const auto kib = viewer.StatusField(field);
  if (!kib) return std::nullopt;
  return *kib * 1024.0;
}

bool WriteClip(const QString& file) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=size=%1x%2:rate=25,noise=alls=12:allf=t").arg(kWidth).arg(kHeight),
                QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("-c:v"), QStringLiteral("mpeg2video"),
                QStringLiteral("-b:v"), QStringLiteral("6M"), file});
  return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

// "PLAYITEMS.LST" with the clip as its one recorded item.
bool ListClip(const QString& folder, const QString& clip) {
  QFile file(folder + QStringLiteral("/PLAYITEMS.LST"));
  if (!file.open(QIODevice::WriteOnly)) return false;
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::DoublePrecision);
  auto string = [&out](const QString& text) {
    const QByteArray bytes = text.toUtf8();
    out << qint32(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
  };
  out << qint32(8888) << qint32(1) << 46027.5 << 46027.6 << qint32(0) << qint32(0) << qint32(0);
  string(clip);
  string(QString());
  out << qint32(8888);
  return out.status() == QDataStream::Ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int count = 200;
  QString program = ViewerChild::BuiltProgram();
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--count")) count = std::max(args[i + 1].toInt(), 1);
    if (args[i] == QLatin1String("--viewer")) program = args[i + 1];
  }
  QTemporaryDir home;
  const QString clip = home.filePath(QStringLiteral("clip720x576.mpg"));
  QElapsedTimer ffmpegTime;
  ffmpegTime.start();
  if (!WriteClip(clip) || !ListClip(home.path(), clip)) {
    std::fprintf(stderr, "could not write the clip with ffmpeg\n");
    return 1;
  }
  const qint64 clipMs = ffmpegTime.elapsed();
  // The viewer's scripted user picks the clip in the Playback dialog.
  const QString pickClip =
      QStringLiteral("ORVEL_TERVO_UI_SCRIPT=StringGridDoneList ctrl-click 0; BitBtnAdd click; BitBtnOK click");
  ViewerChild viewer(program, home.path(), {.extraEnv = {pickClip}});
  if (viewer.WaitForLine(QStringLiteral(" ready"), 300000).isEmpty()) {
    std::fprintf(stderr, "the viewer did not start\n");
    return 1;
  }
  viewer.ReadFor(3000);
  const auto atStart = MemoryBytes(viewer, "VmRSS");
  MessageTransport link(QStringLiteral("SNAPSHOT_MEMORY_BENCHMARK"));
  PostCommand(link, CommandCode::Play);  // the Playback dialog is modal
  if (viewer.WaitForLine(QStringLiteral(" state 4"), 60000).isEmpty()) {
    std::fprintf(stderr, "the clip did not play\n");
    return 1;
  }
  viewer.ReadFor(3000);
  const auto playing = MemoryBytes(viewer, "VmRSS");

  QElapsedTimer snapshots;
  snapshots.start();
  QString last;
  for (int i = 0; i < count; ++i) {
    SendCommand(link, CommandCode::Snapshot);
    last = viewer.WaitForLine(QStringLiteral(" snapshot-list "), 30000);
    if (last.isEmpty()) {
      std::fprintf(stderr, "snapshot %d was not taken\n", i + 1);
      return 1;
    }
  }
  const double perSnapshotMs = double(snapshots.elapsed()) / count;
  viewer.ReadFor(3000);
  const auto after = MemoryBytes(viewer, "VmRSS");
  const auto peak = MemoryBytes(viewer, "VmHWM");
  SendCommand(link, CommandCode::Stop);
  PostCommand(link, CommandCode::Exit);
  if (!atStart || !playing || !after || !peak) return 1;

  // "... snapshot-list 1/40 5 720x576 123456"
  const QStringList f = last.split(QLatin1Char(' '));
  const QString size = f.value(f.size() - 2);
  const double stored = f.value(f.size() - 1).toDouble();
  const double raw = double(count) * kWidth * kHeight * 3;
  std::printf("viewer memory after %d snapshots of a %s picture (offscreen, virtual card, the file player):\n",
              count, qPrintable(size));
  std::printf("  reference: viewer started, live TV              %8.1f MiB\n", *atStart / kMiB);
  std::printf("  reference: the clip playing, no snapshot yet    %8.1f MiB\n", *playing / kMiB);
  std::printf("  after the snapshots                             %8.1f MiB  (+%.1f MiB)\n", *after / kMiB,
              (*after - *playing) / kMiB);
  std::printf("  peak of the run                                 %8.1f MiB\n", *peak / kMiB);
  std::printf("  reference: raw size of the %d pictures         %8.1f MiB\n", count, raw / kMiB);
  std::printf("  the list's compressed pictures                  %8.1f MiB  (%.1f %% of raw)\n", stored / kMiB,
              100.0 * stored / raw);
  bench::PrintFigure("viewer memory growth by " + std::to_string(count) + " snapshots of 720x576",
                     (*after - *playing) / kMiB, "MiB", "raw size of the pictures", raw / kMiB, bench::Better::Lower);
  bench::PrintFigure("viewer memory after " + std::to_string(count) + " snapshots of 720x576", *after / kMiB, "MiB",
                     "viewer playing the clip before them", *playing / kMiB, bench::Better::Lower);
  std::printf("  time per snapshot command (grab, compress, strip) %6.0f ms;  ffmpeg wrote the 120 s clip in %lld ms\n",
              perSnapshotMs, clipMs);
  return 0;
}
