/*
 * Drives a PlayerPipeline over a time-shift recording's elementary video and optional sound file,
 * and turns its nanosecond positions into whole seconds and bar percent for the panel. Open builds
 * the pipeline; Play, Pause, Hold and the seeks then act on it. A one-second timer calls Tick,
 * which polls the bus, reports progress, pauses at the end or live edge and plays again once the
 * position is short of the length. A growing recording's length comes from ElapsedSeconds, a saved
 * one's from one scan at open.
 */
#include "viewer/playback/TimeShiftPlaybackProject.h"

#include "shared/platform/Clock.h"
#include "viewer/engine/graph/GrowingFileSource.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/playback/PlayerTiming.h"
#include "viewer/playback/ElementaryVideo.h"
#include "viewer/playback/PlaybackInfo.h"

#include <QFileInfo>

#include <gst/gst.h>

namespace orvel::viewer {

namespace {

// The elements the reader of the files is made of.
bool ReaderAvailable(bool growing) {
  // The growing-file source must be registered before the other factories are looked up; each
  // found factory is released at once, only its presence counts.
  if (growing && !RegisterGrowingFileSource()) return false;
  for (const char* factory : {"filesrc", "decodebin", "mpegvideoparse"}) {
    GstElementFactory* found = gst_element_factory_find(factory);
    if (!found) return false;
    gst_object_unref(found);
  }
  return true;
}
}  // namespace

TTimeShiftPlaybackProject::TTimeShiftPlaybackProject(Clock& clock, bool programStream, PlayerOptions options)
    : ProgramStream(programStream), LiveSource(!programStream), clock_(clock), pipeline_(std::move(options)) {
  timer_.setInterval(kPositionTickMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

TTimeShiftPlaybackProject::~TTimeShiftPlaybackProject() { timer_.stop(); }

bool TTimeShiftPlaybackProject::Open() {
  if (!ReaderAvailable(LiveSource)) {
    if (OnWarning) OnWarning(WarningCode::NoTimeShiftSource);
    return false;
  }
  // With no sound file given, the name derived from the video file is tried, and used only if it
  // exists.
  if (AudioFile.isEmpty()) AudioFile = CompanionAudioFile(VideoFile);
  HasAudioFile = QFileInfo::exists(AudioFile);
  if (!pipeline_.OpenElementary(VideoFile, HasAudioFile ? AudioFile : QString(), LiveSource)) {
    // The Play command would otherwise do nothing the user could see.
    if (OnWarningText) OnWarningText(pipeline_.Error());
    return false;
  }
  // A growing recording's length is the recording's time; a saved one's is
  // counted once here.
  if (!LiveSource) {
    const auto scanned = ScanElementaryVideo(VideoFile);
    // When the scan yields nothing, the pipeline's own duration is used, or 0, which makes
    // PercentOf report nothing.
    savedLengthNs_ = scanned ? scanned->DurationNs() : pipeline_.Duration().value_or(0);
  }
  return true;
}

bool TTimeShiftPlaybackProject::Play() {
  // A saved recording played to its end starts from its last picture.
  if (pipeline_.AtEnd()) pipeline_.Seek(pipeline_.PicturePosition().value_or(0));
  Playing = pipeline_.Play();
  if (Playing) timer_.start();
  return Playing;
}

bool TTimeShiftPlaybackProject::Pause() {
  bool paused = pipeline_.Pause();
  if (!paused) {
    // Only one retry: a second refusal leaves Playing true and the timer running.
    clock_.sleep(kPauseRetryMs);
    paused = pipeline_.Pause();
  }
  Playing = !paused;
  if (!LiveSource && !Playing) timer_.stop();
  return paused;
}

bool TTimeShiftPlaybackProject::Hold(std::int64_t positionNs) {
  if (!Pause() || !pipeline_.Seek(positionNs)) return false;
  AtEnd = false;
  PlayPosition = static_cast<int>(positionNs / kNsPerSecond);
  // The panel follows the recording while the picture waits.
  if (LiveSource) timer_.start();
  const int percent = PositionPercent();
  if (OnProgress) OnProgress(*this, percent, PlayPosition, PlayDuration);
  return true;
}

bool TTimeShiftPlaybackProject::Stop() {
  const bool stopped = pipeline_.Stop();
  if (stopped) Playing = false;
  if (!Playing) timer_.stop();
  return stopped;
}

std::int64_t TTimeShiftPlaybackProject::StopNs() const {
  // With no ElapsedSeconds callback the length is 0, so the bar shows 0.
  if (LiveSource) return static_cast<std::int64_t>(ElapsedSeconds ? ElapsedSeconds() : 0) * kNsPerSecond;
  return savedLengthNs_;
}

int TTimeShiftPlaybackProject::PositionPercent() {
  const auto position = pipeline_.Position();
  if (!position) return PlayPosition;
  PlayDuration = static_cast<int>(StopNs() / kNsPerSecond);
  // Set once: with the 100-step bar JumpStepFor returns at least 100 / 30 = 3, so the first
  // reading's length fixes the step.
  if (JumpStep < 1) JumpStep = JumpStepFor(PlayDuration, BarScale);
  PlayPosition = static_cast<int>(*position / kNsPerSecond);
  const auto percent = PercentOf(PlayPosition, PlayDuration, BarScale);
  if (!percent) {
    PlayPosition = 0;
    PlayDuration = 0;
    return 0;
  }
  return *percent;
}

void TTimeShiftPlaybackProject::SeekPercent(int percent) {
  if (percent < 0 || percent > BarScale) return;
  const std::int64_t stop = StopNs();
  PlayDuration = static_cast<int>(stop / kNsPerSecond);
  std::int64_t target = stop * percent / BarScale;
  // Stop 60 s at 95 percent asks for 57 s, only 3 s behind, so 51 s is used; a recording shorter
  // than 9 s seeks to 0.
  if (LiveSource && stop - target < kLiveDistanceNs) target = std::max<std::int64_t>(0, stop - kLiveDistanceNs);
  if (pipeline_.Seek(target)) {
    PlayPosition = static_cast<int>(target / kNsPerSecond);
    AtEnd = false;
  } else if (OnWarningText) {
    OnWarningText(QStringLiteral("Cannot set video position%1 and %2").arg(target / 100).arg(stop / 100));
  }
  // The asked percent is reported even when the seek was refused and the position kept.
  if (OnProgress) OnProgress(*this, percent, PlayPosition, PlayDuration);
}

// Clamped to the bar, so a jump near the end lands on 100 percent, which SeekPercent accepts.
void TTimeShiftPlaybackProject::JumpForward() { SeekPercent(std::min(BarScale, PositionPercent() + JumpStep)); }

void TTimeShiftPlaybackProject::JumpBack() { SeekPercent(std::max(0, PositionPercent() - JumpStep)); }

void TTimeShiftPlaybackProject::Tick() {
  pipeline_.PollBus();
  ++TickCount;
  const int percent = PositionPercent();
  const bool savedFileEnded = !LiveSource && pipeline_.AtEnd();
  if (PlayPosition < PlayDuration && !savedFileEnded) {
    // Waiting at the end and the position is short of the length again: play on, and stay marked
    // at the end if Play is refused.
    if (AtEnd) {
      Play();
      AtEnd = !Playing;
    }
    if (OnProgress) OnProgress(*this, percent, PlayPosition, PlayDuration);
    return;
  }
  // The end of the file, or the live edge: wait there. A picture the user
  // paused is not taken for one that waits, or it would play on by itself.
  if (Playing) {
    Pause();
    AtEnd = true;
  }
  // Reported one second short of the length, so the panel shows the last second rather than the
  // end.
  if (OnProgress) OnProgress(*this, percent, PlayDuration - 1, PlayDuration);
}

bool TTimeShiftPlaybackProject::Snapshot(TSnapshotInfo& snapshots) const {
  const QImage picture = pipeline_.LatestPicture();
  // No picture has arrived yet, so there is nothing to insert.
  if (picture.isNull()) return false;
  return snapshots.Insert(TBitmap::FromImage(picture));
}

}  // namespace orvel::viewer
