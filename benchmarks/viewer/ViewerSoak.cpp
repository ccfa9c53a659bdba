// A long run of the viewer on the virtual card, offscreen: time shifting all
// along, and every period a manual recording in its place. Every 10 s the
// viewer's resident memory, open file descriptors and threads are sampled.
// Every recording's log line gives its dropped pictures; the file itself is
// then decoded and the virtual card's frame marks and sound pauses in it
// tell how the sound stands against the picture at its start and its end.
// Prints a table and fails (exit 1) when memory, descriptors or threads
// grow beyond their bounds between the second period (every path, a
// recording too, has run once by then) and the last, or a recording drops
// pictures, cannot be measured or its sound drifts too far from its
// picture. Resident memory is shown split into what the viewer allocated
// (anonymous) and the libraries' pages it mapped: the first recording loads
// the encoders' code once.
//
//   viewer_soak [--minutes 60] [--period 10] [--record 60] [--viewer PATH]
//
// Run by hand; never a test.

#include "benchmarks/viewer/ViewerChild.h"
#include "shared/platform/MessageTransport.h"
#include "tests/recording/MarkedRecording.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace orvel;
using namespace orvel::viewer;

namespace {

// Bounds of a healthy run: growth from the second period's samples to the
// last period's, and per recording.
constexpr double kMemoryGrowthMiB = 24;
constexpr int kDescriptorGrowth = 4;
constexpr int kThreadGrowth = 4;
constexpr double kDriftMs = 80;             // two pictures, over one recording
constexpr double kDroppedShare = 0.01;      // of the pictures encoded
constexpr int kSampleMs = 10000;

struct Sample {
  double minutes = 0;
  double rssMiB = 0;
  double anonMiB = 0;  // allocated by the viewer: heap, stacks, buffers
  double fileMiB = 0;  // pages of the program and its libraries
  int descriptors = 0;
  int threads = 0;
};

struct Recorded {
  double minutes = 0;
  // From the viewer's log line.
  long long encoded = 0;
  long long repeated = 0;
  long long dropped = 0;
  double loggedSoundMinusPictureMs = 0;  // estimated from the recorder's counts
  QString file;
  // Decoded from the file.
  std::optional<test::MarkedRecording> measured;
  std::string error;
};

// A sample of the viewer's resident memory, descriptors and threads.
std::optional<Sample> Measure(const ViewerChild& viewer, double minutes) {
  const auto rssKiB = viewer.StatusField("VmRSS");
  if (!rssKiB) return std::nullopt;
  Sample s;
  s.minutes = minutes;
  s.rssMiB = *rssKiB / 1024;
  s.anonMiB = viewer.StatusField("RssAnon").value_or(0) / 1024;
  s.fileMiB = viewer.StatusField("RssFile").value_or(0) / 1024;
  s.threads = int(viewer.StatusField("Threads").value_or(0));
  s.descriptors = viewer.OpenDescriptors();
  return s;
}

// Whether a line of the viewer's log is a finished recording's: not the
// time shift's own file.
bool IsRecordingLine(const QString& line) {
  return line.contains(QStringLiteral("orvel.recording: ")) && !line.contains(QStringLiteral("/ts0.mpv"));
}

std::optional<Recorded> ParseRecording(const QString& line, double minutes) {
  static const QRegularExpression re(
      QStringLiteral("pictures (\\d+) encoded, (\\d+) repeated, (\\d+) dropped"
                     ".*sound ends ([-+]\\d+) ms from the picture.*? - (/.+)$"));
  const auto m = re.match(line.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  Recorded r;
  r.minutes = minutes;
  r.encoded = m.captured(1).toLongLong();
  r.repeated = m.captured(2).toLongLong();
  r.dropped = m.captured(3).toLongLong();
  r.loggedSoundMinusPictureMs = m.captured(4).toDouble();
  r.file = m.captured(5);
  return r;
}

// Decodes the recording beside the running viewer, whose output is read on
// meanwhile so that it never waits on a full pipe.
void MeasureRecording(ViewerChild& viewer, Recorded& r) {
  const std::string file = r.file.toStdString();
  auto reading = std::async(std::launch::async, [file] {
    std::string error;
    // The marks count the card's pictures: the soak's stations are NTSC, so
    // 30000/1001 a second, where the recording runs at 30 and repeats a
    // picture every 33 s. Read at the file's 30, the offset would wander by
    // a picture between those repeats.
    test::MarkReading marks;
    marks.markRate = 30000.0 / 1001;
    auto measured = test::ReadMarkedRecording(file, marks, &error);
    return std::make_pair(std::move(measured), std::move(error));
  });
  while (reading.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) viewer.ReadFor(200);
  std::tie(r.measured, r.error) = reading.get();
  if (r.measured && !r.measured->Measured())
    r.error = "no marks read (" + std::to_string(r.measured->picturesDecoded - r.measured->unreadMarks) +
              " pictures, " + std::to_string(r.measured->pausesFound) + " sound pauses)";
}

Sample Mean(const std::vector<Sample>& samples, double from, double to) {
  Sample mean;
  int n = 0;
  for (const Sample& s : samples) {
    if (s.minutes < from || s.minutes > to) continue;
    mean.rssMiB += s.rssMiB;
    mean.anonMiB += s.anonMiB;
    mean.fileMiB += s.fileMiB;
    mean.descriptors += s.descriptors;
    mean.threads += s.threads;
    ++n;
  }
  if (n == 0) return mean;
  mean.rssMiB /= n;
  mean.anonMiB /= n;
  mean.fileMiB /= n;
  mean.descriptors = int(std::lround(double(mean.descriptors) / n));
  mean.threads = int(std::lround(double(mean.threads) / n));
  return mean;
}

struct Options {
  double minutes = 60;
  double period = 10;
  int recordSeconds = 60;
  QString program = ViewerChild::BuiltProgram();
};

struct Soak {
  QStringList recordingLines;  // log lines of finished recordings not yet measured
  std::vector<Sample> samples;
  std::vector<Recorded> recordings;
  int problems = 0;
};

// A manual recording in the time shift's place, then time shifting again.
void RecordOnce(ViewerChild& viewer, MessageTransport& link, const Options& o, double minute, Soak& soak) {
  SendCommand(link, CommandCode::Stop);
  const bool stopped = !viewer.WaitForLine(QStringLiteral(" state 0"), 30000).isEmpty();
  SendCommand(link, CommandCode::Capture);
  const bool started = stopped && !viewer.WaitForLine(QStringLiteral(" state 2"), 30000).isEmpty();
  viewer.ReadFor(o.recordSeconds * 1000);
  SendCommand(link, CommandCode::Stop);
  const bool ended = started && !viewer.WaitForLine(QStringLiteral(" state 0"), 60000).isEmpty();
  viewer.ReadFor(2000);
  for (const QString& line : std::exchange(soak.recordingLines, {})) {
    auto r = ParseRecording(line, minute);
    if (!r) continue;
    MeasureRecording(viewer, *r);
    soak.recordings.push_back(std::move(*r));
  }
  if (!ended) {
    std::printf("a recording did not start or end at %.1f min\n", minute);
    ++soak.problems;
  }
  SendCommand(link, CommandCode::TimeShift);
}

// Runs the soak; false when the viewer ended by itself.
bool Run(ViewerChild& viewer, const Options& o, Soak& soak) {
  MessageTransport link(QStringLiteral("VIEWER_SOAK"));
  QElapsedTimer clock;
  clock.start();
  auto now = [&] { return clock.elapsed() / 60000.0; };
  SendCommand(link, CommandCode::TimeShift);
  double nextRecording = o.period;
  while (now() < o.minutes && viewer.Running()) {
    viewer.ReadFor(kSampleMs);
    if (const auto s = Measure(viewer, now())) soak.samples.push_back(*s);
    if (now() < nextRecording) continue;
    nextRecording += o.period;
    RecordOnce(viewer, link, o, now(), soak);
  }
  if (!viewer.Running()) {
    std::printf("the viewer ended by itself at %.1f min\n", now());
    return false;
  }
  SendCommand(link, CommandCode::Exit);
  viewer.WaitForLine(QStringLiteral("settings-saved"), 30000);
  return true;
}

// One row per recording: its pictures, repeated and dropped pictures, how
// the sound stands against the picture at its start and end (measured from
// the marks), how far that moved and its whole range, the sound track's
// length beside the picture track's, and the recorder's own estimate from
// its counts.
void ReportRecordings(Soak& soak) {
  if (!soak.recordings.empty() && soak.recordings.front().measured)
    std::printf("\nrecorded as %s\n", soak.recordings.front().measured->format.c_str());
  std::printf("\n%8s %9s %9s %8s %11s %9s %9s %9s %9s %10s %8s\n", "minute", "pictures", "repeated", "dropped",
              "marks r/s", "start ms", "end ms", "drift ms", "range ms", "length ms", "log ms");
  for (const Recorded& r : soak.recordings) {
    const bool tooManyDropped = r.dropped > kDroppedShare * double(r.encoded);
    if (!r.measured || !r.measured->Measured()) {
      std::printf("%8.1f %9lld %9lld %8lld not measured: %s\n", r.minutes,
                  r.measured ? static_cast<long long>(r.measured->picturesDecoded) : 0LL, r.repeated, r.dropped,
                  r.error.c_str());
      ++soak.problems;
      continue;
    }
    const test::MarkedRecording& m = *r.measured;
    const QString steps = QStringLiteral("%1/%2").arg(m.marksRepeated).arg(m.marksSkipped);
    std::printf("%8.1f %9lld %9lld %8lld %11s %+9.0f %+9.0f %+9.0f %9.0f %+10.0f %+8.0f\n", r.minutes,
                static_cast<long long>(m.picturesDecoded), r.repeated, r.dropped, qPrintable(steps),
                1000 * m.OffsetAtStart(), 1000 * m.OffsetAtEnd(), 1000 * m.Drift(), 1000 * m.LargestChange(),
                1000 * m.SoundMinusPictureLength(), r.loggedSoundMinusPictureMs);
    if (tooManyDropped || std::abs(1000 * m.Drift()) > kDriftMs) ++soak.problems;
  }
  std::printf("pictures: decoded from the file; repeated, dropped: the viewer's log; marks r/s: pictures whose\n"
              "frame mark repeats the one before / marks never seen in the file; start/end: sound later (+) or\n"
              "earlier (-) than the picture at the first and last sound pause, from the marks; drift: end - start;\n"
              "range: highest - lowest offset over the recording; length: sound track minus picture track as decoded;\n"
              "log: the recorder's estimate of the same from its counts.\n");
}

// The offset at every sound pause of each recording whose offset moved by
// more than a picture somewhere, so that a step or a passing swing shows
// where it happened.
void ReportOffsetCourses(const Soak& soak) {
  for (const Recorded& r : soak.recordings) {
    if (!r.measured || !r.measured->Measured() || 1000 * r.measured->LargestChange() <= kDriftMs / 2) continue;
    std::printf("\nsound - picture ms at each pause of the recording at %.1f min (seconds into the file: ms):\n",
                r.minutes);
    const auto& offsets = r.measured->offsets;
    for (std::size_t i = 0; i < offsets.size(); ++i)
      std::printf("%5.0f:%+4.0f%s", offsets[i].fileSeconds - offsets.front().fileSeconds,
                  1000 * offsets[i].soundMinusPictureSeconds,
                  (i + 1) % 10 == 0 || i + 1 == offsets.size() ? "\n" : " ");
  }
}

// Prints the tables and the verdict; the number of problems found.
int Report(const Options& o, Soak& soak) {
  std::printf("viewer soak: %.0f min on the virtual card, time shifting with a %d s recording every %.0f min\n\n",
              o.minutes, o.recordSeconds, o.period);
  std::printf("%8s %10s %10s %10s %6s %8s\n", "minute", "RSS MiB", "anon MiB", "file MiB", "fds", "threads");
  double shown = -1;
  for (const Sample& s : soak.samples) {
    if (s.minutes - shown < 1 && &s != &soak.samples.back()) continue;
    shown = s.minutes;
    std::printf("%8.1f %10.1f %10.1f %10.1f %6d %8d\n", s.minutes, s.rssMiB, s.anonMiB, s.fileMiB, s.descriptors,
                s.threads);
  }
  ReportRecordings(soak);
  ReportOffsetCourses(soak);
  // Growth from the second period, after the first recording warmed every
  // path up (and a little after it: two minutes, less in short periods), to
  // the last period.
  const Sample first = Mean(soak.samples, o.period + std::min(2.0, o.period / 5), 2 * o.period);
  const Sample last = Mean(soak.samples, o.minutes - o.period, o.minutes);
  const Sample start = Mean(soak.samples, 1, 1 + o.period);
  std::printf("\nfirst period (before any recording) -> second: RSS %+.1f MiB (anon %+.1f, file %+.1f)\n",
              first.rssMiB - start.rssMiB, first.anonMiB - start.anonMiB, first.fileMiB - start.fileMiB);
  std::printf("growth second period -> last period: RSS %+.1f MiB (anon %+.1f, file %+.1f; bound %.0f), fds %+d "
              "(bound %d), threads %+d (bound %d)\n",
              last.rssMiB - first.rssMiB, last.anonMiB - first.anonMiB, last.fileMiB - first.fileMiB,
              kMemoryGrowthMiB, last.descriptors - first.descriptors, kDescriptorGrowth, last.threads - first.threads,
              kThreadGrowth);
  if (last.rssMiB - first.rssMiB > kMemoryGrowthMiB) ++soak.problems;
  if (last.descriptors - first.descriptors > kDescriptorGrowth) ++soak.problems;
  if (last.threads - first.threads > kThreadGrowth) ++soak.problems;
  if (soak.recordings.empty() || first.threads == 0 || last.threads == 0) ++soak.problems;  // nothing to compare
  std::printf("recordings: %zu; bounds per recording: dropped <= %.0f %% of its pictures, |drift| <= %.0f ms\n",
              soak.recordings.size(), 100 * kDroppedShare, kDriftMs);
  std::printf("%s\n", soak.problems == 0 ? "result: healthy" : "result: FAILED");
  return soak.problems;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--minutes")) o.minutes = args[i + 1].toDouble();
    else if (args[i] == QLatin1String("--period")) o.period = args[i + 1].toDouble();
    else if (args[i] == QLatin1String("--record")) o.recordSeconds = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--viewer")) o.program = args[i + 1];
  }
  // A recording, its stop and the time shift's restart fit in a period.
  if (o.minutes < 3 * o.period || o.period * 60 <= o.recordSeconds + 30) {
    std::fprintf(stderr, "usage: viewer_soak [--minutes M >= 3 periods] [--period P minutes] [--record S < P - 30 s]\n");
    return 2;
  }
  QTemporaryDir home;
  Soak soak;
  const auto keepRecordingLine = [&soak](const QString& line) {
    if (IsRecordingLine(line)) soak.recordingLines << line;
  };
  // The recordings are read by the card's frame marks, which it draws only when asked.
  ViewerChild viewer(o.program, home.path(),
                     {.extraEnv = {QStringLiteral("ORVEL_TERVO_VIRTUAL_CARD=frame-marks")}, .onLogLine = keepRecordingLine});
  if (viewer.WaitForLine(QStringLiteral(" ready"), 300000).isEmpty()) {
    std::fprintf(stderr, "the viewer did not start\n");
    return 1;
  }
  if (!Run(viewer, o, soak)) return 1;
  return Report(o, soak) == 0 ? 0 : 1;
}
