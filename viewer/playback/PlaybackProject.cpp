/*
 * Plays one file through a PlayerPipeline and turns its nanosecond position and length into whole
 * seconds and a percent of BarScale. Open must succeed first: it sets seekable_, and every
 * position and seek call depends on that flag. The timer runs only while Playing is true and calls
 * Tick, which reports through OnProgress. The pipeline's end notice is passed on as OnEnd.
 */
#include "viewer/playback/PlaybackProject.h"

#include "shared/platform/Clock.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/playback/PlayerTiming.h"

namespace orvel::viewer {

namespace {
constexpr int kRestartPercent = 1;
}  // namespace

TPlaybackProject::TPlaybackProject(Clock& clock, QString fileName, bool audioOnly, PlayerOptions options)
    : clock_(clock), fileName_(std::move(fileName)), audioOnly_(audioOnly), pipeline_([&] {
        options.video = !audioOnly;
        return options;
      }()) {
  timer_.setInterval(kPositionTickMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  pipeline_.OnEnd = [this] {
    if (OnEnd) OnEnd(*this);
  };
}

TPlaybackProject::~TPlaybackProject() { timer_.stop(); }

void TPlaybackProject::FollowPlaying() {
  if (Playing) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

bool TPlaybackProject::Open() {
  if (!pipeline_.OpenFile(fileName_)) return false;
  // Only a file whose length the pipeline reports can be positioned or sought.
  seekable_ = pipeline_.Duration().has_value();
  if (!seekable_) Warn(WarningCode::CannotSetPlaybackPosition);
  return true;
}

bool TPlaybackProject::Play() {
  // Only the reported end counts: the bar's whole seconds show 100 % for
  // the whole last second already.
  if (pipeline_.AtEnd()) SeekPercent(kRestartPercent);
  Playing = pipeline_.Play();
  FollowPlaying();
  return Playing;
}

bool TPlaybackProject::Pause() {
  bool paused = pipeline_.Pause();
  if (!paused) {
    clock_.sleep(kPauseRetryMs);
    paused = pipeline_.Pause();
  }
  Playing = !paused;
  FollowPlaying();
  return paused;
}

bool TPlaybackProject::Stop() {
  const bool stopped = pipeline_.Stop();
  // A refused stop leaves Playing as it was, and the timer keeps following it.
  if (stopped) Playing = false;
  FollowPlaying();
  return stopped;
}

int TPlaybackProject::PositionPercent() {
  if (!seekable_) return 0;
  const auto duration = pipeline_.Duration();
  const auto position = pipeline_.Position();
  // JumpStep is worked out only once, the first time a length is read, unless something else has
  // set it above 0.
  PlayDuration = duration ? static_cast<int>(*duration / kNsPerSecond) : 0;
  if (JumpStep < 1) JumpStep = JumpStepFor(PlayDuration, BarScale);
  // At the end the sink reports the last picture; the bar shows the end.
  PlayPosition = pipeline_.AtEnd() ? PlayDuration : static_cast<int>(position.value_or(0) / kNsPerSecond);
  const auto percent = PercentOf(PlayPosition, PlayDuration, BarScale);
  // When PercentOf gives no value, both seconds fields are set to 0, so OnProgress never shows
  // stale times.
  if (!percent) {
    PlayPosition = 0;
    PlayDuration = 0;
    return 0;
  }
  return *percent;
}

void TPlaybackProject::SeekPercent(int percent) {
  if (!seekable_ || percent < 0 || percent > BarScale) return;
  const auto stop = pipeline_.Duration();
  if (!stop) return;
  PlayDuration = static_cast<int>(*stop / kNsPerSecond);
  // The multiplication comes before the division so that precision is kept. For example, 120 s
  // (120e9 ns) at 25 of 100 gives 30e9 ns, which is shown as 30 s.
  const std::int64_t target = *stop * percent / BarScale;
  // PlayPosition moves only when the seek succeeds, but OnProgress reports either way.
  if (pipeline_.Seek(target)) PlayPosition = static_cast<int>(target / kNsPerSecond);
  if (OnProgress) OnProgress(*this, percent, PlayPosition, PlayDuration);
}

// This clamps at the ends of the bar: at 98 with a JumpStep of 5, the seek goes to 100 and not
// 103.
void TPlaybackProject::JumpForward() { SeekPercent(std::min(BarScale, PositionPercent() + JumpStep)); }

void TPlaybackProject::JumpBack() { SeekPercent(std::max(0, PositionPercent() - JumpStep)); }

void TPlaybackProject::Tick() {
  const int percent = PositionPercent();
  if (OnProgress) OnProgress(*this, percent, PlayPosition, PlayDuration);
}

void TPlaybackProject::SetRate(int code) {
  // A repeat of the current code or a code outside kPlayRates is ignored. Otherwise RateCode takes
  // the new code even when the pipeline refuses the rate.
  if (code == RateCode || code < 0 || code >= static_cast<int>(kPlayRates.size())) return;
  RateCode = code;
  if (!pipeline_.SetRate(kPlayRates[static_cast<size_t>(code)])) Warn(WarningCode::PlaybackRateFallback);
}

bool TPlaybackProject::Snapshot(TSnapshotInfo& snapshots) const {
  // A sound-only file has no picture to take.
  if (audioOnly_) return false;
  const QImage picture = pipeline_.LatestPicture();
  if (picture.isNull()) return false;
  return snapshots.Insert(TBitmap::FromImage(picture));
}

}  // namespace orvel::viewer
