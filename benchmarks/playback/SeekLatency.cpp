// Seek latency (asked -> the new picture is there) and exactness (frames
// between the picture shown and the one asked for) of the file player, over
// 50 seeks in a DVD recording of our own, beside GStreamer's own accurate
// seek in the same file through a plain decodebin pipeline, measured in the
// same run. Also the first picture after each rate change.
//   seek_latency [seconds of clip, default 60]
#include "benchmarks/FigureLine.h"
#include "tests/playback/FrameCodeClip.h"
#include "viewer/engine/graph/GstHandles.h"
#include "viewer/playback/PlayerPipeline.h"
#include "viewer/playback/PositionBar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace orvel;
using namespace orvel::viewer;

namespace {

// Number of seek targets drawn; the rate-change pass uses at most the first 20 of them.
constexpr int kSeeks = 50;
// Length of one picture at 25 per second, so target / kFrameNs is the frame expected at a target:
// a target of 1.23 s gives 30.75, truncated to frame 30.
constexpr std::int64_t kFrameNs = kNsPerSecond / 25;

// One measured series: a latency and a frame offset pushed together per seek. Median and Print
// sort ms in place but leave framesOff unsorted, so after either call the two vectors no longer
// pair up entry by entry.
struct Figures {
  std::vector<double> ms;
  std::vector<int> framesOff;
  // Returns 0 when empty; for an even count it takes the upper middle value, so with 50 latencies
  // it returns index 25, the 26th smallest.
  double Median() {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
  }
  void Print(const char* what) {
    std::sort(ms.begin(), ms.end());
    // An offset counts as exact only when it is 0; worstOff takes the absolute value, so a picture
    // 3 frames early (-3) reports as 3.
    int exact = 0, worstOff = 0;
    for (int off : framesOff) {
      exact += off == 0;
      worstOff = std::max(worstOff, std::abs(off));
    }
    std::printf("%-44s median %7.1f ms  worst %7.1f ms  exact %2d/%zu  worst off %d frames\n", what,
                ms[ms.size() / 2], ms.back(), exact, framesOff.size(), worstOff);
  }
};

// The fixed seed 50 gives the same targets on every run, and Reference and Ours both get this one
// list. Targets are uniform over [0, duration minus one second], both ends included, so none lands
// in the last second; a 60 s clip gives 0 to 59 s.
std::vector<std::int64_t> Targets(std::int64_t duration) {
  std::mt19937 random(50);
  std::vector<std::int64_t> targets;
  for (int i = 0; i < kSeeks; ++i)
    targets.push_back(std::uniform_int_distribution<std::int64_t>(0, duration - kNsPerSecond)(random));
  return targets;
}

// Keeps the player paused: it opens the file and never calls Play. Each latency runs until Seek
// returns. The offset is the frame code read from LatestPicture minus the expected frame; an
// unreadable code yields -10000, so the offset lands far from zero and never counts as exact.
// Returns empty Figures when the file does not open.
Figures Ours(const QString& path, const std::vector<std::int64_t>& targets) {
  PlayerOptions options;
  options.audioSink = "fakesink";
  PlayerPipeline player(options);
  Figures f;
  if (!player.OpenFile(path)) return f;
  for (std::int64_t target : targets) {
    QElapsedTimer t;
    t.start();
    player.Seek(target);
    f.ms.push_back(t.nsecsElapsed() / 1e6);
    f.framesOff.push_back(test::FrameCodeOf(player.LatestPicture()).value_or(-10000) - int(target / kFrameNs));
  }
  return f;
}

// Plays, then for up to 20 targets it seeks, reads the frame code, and times SetRate. The offset
// is the code after the change minus the code before, so it measures how far the picture moved
// across the change, not how exact a seek was.
Figures OursAfterRateChange(const QString& path, const std::vector<std::int64_t>& targets) {
  PlayerOptions options;
  options.audioSink = "fakesink";
  PlayerPipeline player(options);
  Figures f;
  if (!player.OpenFile(path) || !player.Play()) return f;
  for (size_t i = 0; i < targets.size() && i < 20; ++i) {
    player.Seek(targets[i]);
    const int before = test::FrameCodeOf(player.LatestPicture()).value_or(-10000);
    QElapsedTimer t;
    t.start();
    // Cycles through kPlayRates entries 1 to 6 (i = 0 gives 1, i = 5 gives 6, i = 6 gives 1
    // again), never entry 0, so the table needs at least seven entries.
    player.SetRate(kPlayRates[1 + i % 6]);
    f.ms.push_back(t.nsecsElapsed() / 1e6);
    f.framesOff.push_back(test::FrameCodeOf(player.LatestPicture()).value_or(-10000) - before);
  }
  return f;
}

// GStreamer alone: filesrc ! decodebin ! videoconvert ! appsink, a flushing
// accurate seek, the preroll picture read.
Figures Reference(const QString& path, const std::vector<std::int64_t>& targets) {
  Figures f;
  const QByteArray description = "filesrc location=\"" + path.toUtf8() +
                                 "\" ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! appsink name=out sync=false";
  ElementPtr pipeline = AdoptElement(gst_parse_launch(description.constData(), nullptr));
  GstObjectPtr<GstElement> sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
  // Waits without a timeout for preroll, so a picture sits in the appsink before the first seek.
  gst_element_set_state(pipeline.get(), GST_STATE_PAUSED);
  gst_element_get_state(pipeline.get(), nullptr, nullptr, GST_CLOCK_TIME_NONE);
  // The demuxer's own time line starts at the first pack: read it once.
  SamplePtr first(gst_app_sink_pull_preroll(GST_APP_SINK(sink.get())));
  // Each target is shifted by this first time stamp, so target 0 means the clip's first picture; a
  // first stamp of 0.5 s turns a 10 s target into a seek to 10.5 s. Without a preroll sample the
  // shift is 0.
  const std::int64_t offset = first ? std::int64_t(GST_BUFFER_PTS(gst_sample_get_buffer(first.get()))) : 0;
  for (std::int64_t target : targets) {
    QElapsedTimer t;
    t.start();
    gst_element_seek_simple(pipeline.get(), GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), target + offset);
    // After the flushing seek, waits for the new preroll and then pulls it, so the timed span
    // covers decoding up to the appsink.
    gst_element_get_state(pipeline.get(), nullptr, nullptr, GST_CLOCK_TIME_NONE);
    SamplePtr sample(gst_app_sink_pull_preroll(GST_APP_SINK(sink.get())));
    f.ms.push_back(t.nsecsElapsed() / 1e6);
    int code = -10000;
    if (sample) {
      GstVideoInfo info;
      gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get()));
      GstMapInfo map;
      gst_buffer_map(gst_sample_get_buffer(sample.get()), &map, GST_MAP_READ);
      // QImage wraps the mapped bytes without copying, with stride[0] as the row length, so it is
      // read before the buffer is unmapped.
      const QImage image(map.data, info.width, info.height, info.stride[0], QImage::Format_RGB32);
      code = test::FrameCodeOf(image).value_or(-10000);
      gst_buffer_unmap(gst_sample_get_buffer(sample.get()), &map);
    }
    f.framesOff.push_back(code - int(target / kFrameNs));
  }
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  EnsureGstInit();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dvd.mpg"));
  test::ClipRecipe clip;
  clip.kind = RecordingKind::Mpeg2;
  clip.captureFormat = 7;  // DVD (PAL), 720x576
  clip.seconds = seconds;
  std::string error;
  if (!test::MakeFrameCodeClip(clip, path.toStdString(), &error)) {
    std::fprintf(stderr, "cannot write the clip: %s\n", error.c_str());
    return 1;
  }
  // Duration in nanoseconds from the clip length given on the command line; all three series seek
  // within it.
  const auto targets = Targets(static_cast<std::int64_t>(seconds * kNsPerSecond));
  std::printf("%d seeks in a %.0f s DVD (PAL) recording, paused:\n", kSeeks, seconds);
  Figures reference = Reference(path, targets);
  Figures ours = Ours(path, targets);
  reference.Print("GStreamer accurate seek (reference)");
  ours.Print("file player seek");
  std::printf("rate changes while playing (picture after the change vs before):\n");
  Figures rate = OursAfterRateChange(path, targets);
  rate.Print("file player rate change");
  // Fails only after the three tables are printed, when either seek series came back empty.
  if (ours.ms.empty() || reference.ms.empty()) return 1;
  bench::PrintFigure("seek in a DVD recording, median", ours.Median(), "ms", "GStreamer accurate seek, same file",
                     reference.Median(), bench::Better::Lower);
  return 0;
}
