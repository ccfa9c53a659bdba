#include "apps/viewer/PlayerActivities.h"

#include "apps/viewer/PlaybackWindows.h"

#include "shared/TimeStamp.h"
#include "shared/platform/Clock.h"
#include "shared/widgets/WarningForm.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/graph/AudioRendererFilter.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/playback/DecoderWarmUp.h"
#include "viewer/playback/PlaybackFileKind.h"
#include "viewer/playback/PlaybackInfo.h"
#include "viewer/playback/PlaybackProject.h"
#include "viewer/playback/TimeShiftPlaybackProject.h"
#include "viewer/ui/MainWindow.h"

#include <QTimer>

namespace orvel::viewer {

namespace {

constexpr std::int64_t kNsPerMs = 1000000;

const char* const kTransportStreamText = "Cannot support MPEG2 transport stream playback...";

// The players' sound goes where the live sound goes (a fake sink where the
// machine has no sound output, or when the environment asks for one).
PlayerOptions Options() {
  PlayerOptions options;
  options.audioSink = AudioRendererFilter::SinkFactory();
  return options;
}

bool IsAudioRecording(RecordingKind kind) { return kind == RecordingKind::Wave || kind == RecordingKind::Mp3; }

template <class Player>
qint64 PictureMs(Player& player) {
  return player.Pipeline().PicturePosition().value_or(-1000000) / 1000000;
}

}  // namespace

PlayerActivities::PlayerActivities(Dependencies deps) : d_(std::move(deps)) {
  d_.lists->PlayFile = [this](const QString& file) { return PlayFile(file); };
  d_.lists->OnQueueChanged = [this](TPlaybackInfo&, int index) { d_.windows->SelectQueueEntry(index); };
}

PlayerActivities::~PlayerActivities() {
  d_.lists->PlayFile = nullptr;
  d_.lists->OnQueueChanged = nullptr;
  file_.reset();
  timeShift_.reset();
}

// ---------------------------------------------------------------- time shifting

bool PlayerActivities::StartTimeShift() {
  if (!d_.engine->StartTimeShift(d_.recording->Settings())) return false;
  WarmUpDecoders();
  timeShiftStartedAt_ = d_.clock->now();
  keptTimeShiftStart_.reset();
  if (d_.engine->KeepsTimeShift()) keptTimeShiftStart_ = ToTimeStamp(d_.clock->now());
  return true;
}

bool PlayerActivities::StopTimeShift() {
  StopTimeShiftPlayback();
  d_.window->HideTimeShiftPicture();
  const QString file = d_.engine->OutputFileName;
  const bool stopped = d_.engine->StopTimeShift();
  if (stopped && keptTimeShiftStart_) {
    TPlaybackItem item;
    item.StartTime = *keptTimeShiftStart_;
    item.EndTime = ToTimeStamp(d_.clock->now());
    item.Channel = ChannelForItem();
    item.FileName = file;
    item.Title = QString::fromLatin1(kTimeShiftItemTitle);
    AddItem(item);
  }
  keptTimeShiftStart_.reset();
  return stopped;
}

bool PlayerActivities::StartTimeShiftPlayback() {
  const bool live = d_.engine->Capturing && d_.engine->TimeShifting;
  if (!OpenTimeShiftPlayer(d_.engine->OutputFileName, live)) return false;
  ShowPlayer(false);
  return timeShift_->Play();
}

// The picture live at the pause is held; Play goes on from it.
bool PlayerActivities::StartPausedTimeShiftPlayback() {
  const bool live = d_.engine->Capturing && d_.engine->TimeShifting;
  if (!OpenTimeShiftPlayer(d_.engine->OutputFileName, live)) return false;
  ShowPlayer(false);
  const std::int64_t momentNs = timeShiftStartedAt_.msecsTo(d_.clock->now()) * kNsPerMs;
  if (timeShift_->Hold(momentNs)) return true;
  StopTimeShiftPlayback();
  return false;
}

bool PlayerActivities::TimeShiftReady() const { return d_.engine->TimeShiftReady; }

void PlayerActivities::ToggleTimeShiftPicture() {
  if (d_.main->State == vsTimeShifting)
    d_.window->ToggleTimeShiftPicture();
  else if (timeShift_)
    d_.window->SetPlayerHidden(!d_.window->Pictures().PlayerHidden());
}

// A player that does not open is not kept: no player stays behind that
// could neither play nor show a picture.
bool PlayerActivities::OpenTimeShiftPlayer(const QString& video, bool live) {
  auto player = std::make_unique<TTimeShiftPlaybackProject>(*d_.clock, !live, Options());
  player->LiveSource = live;
  player->VideoFile = video;
  player->AudioFile = CompanionAudioFile(video);
  TCaptureInfo* engine = d_.engine;
  player->ElapsedSeconds = [engine] { return static_cast<int>(engine->ElapsedSeconds); };
  player->OnWarning = [](WarningCode code) { ShowWarning(code); };
  player->OnWarningText = [](const QString& text) { ShowWarningText(text); };
  player->OnProgress = [this](TTimeShiftPlaybackProject& p, int percent, int position, int duration) {
    if (OnPlayerProgress) OnPlayerProgress(percent, position, duration, PictureMs(p));
  };
  if (!player->Open()) return false;
  timeShift_ = std::move(player);
  return true;
}

bool PlayerActivities::StopTimeShiftPlayback() {
  if (!timeShift_ || !timeShift_->Stop()) return false;
  timeShift_->WaitStopped();
  timeShift_.reset();
  d_.window->ShowPlayerFrames(nullptr, false);
  return true;
}

// ---------------------------------------------------------------- file playback

bool PlayerActivities::PlayFile(const QString& file) {
  if (file_)
    StopFilePlayback();
  else if (timeShift_)
    StopTimeShiftPlayback();
  if (FileKindOf(file) == PlaybackFileKind::TimeShiftVideo) {
    if (!OpenTimeShiftPlayer(file, false)) return false;
    ShowPlayer(d_.main->PictureInPicture);
    return timeShift_->Play();
  }
  if (!OpenFilePlayer(file)) return false;
  // A file played alone (the last recording, a file handed over) is a
  // recent file as much as a queue entry is.
  QStringList recent = d_.lists->RecentFiles();
  if (!recent.contains(file, Qt::CaseInsensitive)) {
    recent.prepend(file);
    d_.lists->SetRecentFiles(recent);
  }
  return true;
}

bool PlayerActivities::OpenFilePlayer(const QString& file) {
  const bool soundOnly = FileKindOf(file) == PlaybackFileKind::SoundOnly;
  file_ = std::make_unique<TPlaybackProject>(*d_.clock, file, soundOnly, Options());
  file_->OnWarning = [](WarningCode code) { ShowWarning(code); };
  file_->OnProgress = [this](TPlaybackProject& p, int percent, int position, int duration) {
    if (OnPlayerProgress) OnPlayerProgress(percent, position, duration, PictureMs(p));
  };
  // The end arrives from inside the player: what follows (a stop, the next
  // queue entry) releases it, so it runs once the player has returned.
  file_->OnEnd = [this](TPlaybackProject&) {
    QTimer::singleShot(0, d_.window, [this] {
      // A queue moves on while a queue window exists (shown or not); a
      // queue of one file without one stops at its end.
      if (d_.main->PlayGivenFile) {
        if (OnSingleFileEnded) OnSingleFileEnded();
      } else {
        d_.windows->PostQueueNext();
      }
    });
  };
  if (IsTransportStream(file)) {
    ShowWarningText(QString::fromLatin1(kTransportStreamText));
    return false;
  }
  // A video file shows in the main window, also in FM radio, where it is
  // hidden; it is hidden again when the player goes.
  windowShownBefore_ = soundOnly || d_.window->isVisible();
  if (!windowShownBefore_) d_.window->ShowMainWindow();
  if (!file_->Open()) return false;
  ShowPlayer(d_.main->PictureInPicture);
  return file_->Play();
}

void PlayerActivities::ShowPlayer(bool thirdSize) {
  if (file_ && file_->IsAudioOnly()) return;  // a sound file leaves the picture as it is
  const auto& frames = file_ ? file_->Slot() : timeShift_->Slot();
  d_.window->ShowPlayerFrames(frames, thirdSize);
}

bool PlayerActivities::StopFilePlayback() {
  if (!file_) return false;
  if (file_->Stop()) file_->WaitStopped();
  const bool hadPicture = !file_->IsAudioOnly();
  file_.reset();
  if (hadPicture) d_.window->ShowPlayerFrames(nullptr, false);
  if (!windowShownBefore_) d_.window->hide();
  windowShownBefore_ = true;
  return true;
}

bool PlayerActivities::ShowPlaybackDialog() {
  // The dialog's files are mostly this program's recordings: their decoders
  // load while the user chooses, not after the first file is opened.
  WarmUpDecoders();
  return d_.windows->ShowPlaybackDialog();
}

// Loading one of the FFmpeg plugin's decoders registers all of its codecs,
// so the time-shift streams' decoders ready the recordings' as well.
void PlayerActivities::WarmUpDecoders() {
  if (!decoders_) decoders_ = std::make_unique<DecoderWarmUp>(TimeShiftStreamCaps());
}

// The first entry of a queue chosen in the dialog: with more to come, the
// queue window opens.
bool PlayerActivities::PlayQueueItem(int index) {
  if (!d_.lists->PlayQueueItem(index)) return false;
  if (d_.lists->Queue().size() >= 2) d_.windows->OpenQueueWindow();
  return true;
}

bool PlayerActivities::StopPlayback() {
  bool stopped = true;
  if (file_)
    stopped = StopFilePlayback();
  else if (timeShift_)
    stopped = StopTimeShiftPlayback();
  if (stopped) d_.windows->CloseQueueWindow();
  return stopped;
}

bool PlayerActivities::PlayerExists() const { return file_ || timeShift_; }
bool PlayerActivities::FilePlayerExists() const { return file_ != nullptr; }

bool PlayerActivities::Pause() {
  if (timeShift_) return timeShift_->Playing && timeShift_->Pause();
  return file_ && file_->Playing && file_->Pause();
}

bool PlayerActivities::Resume() {
  if (timeShift_) return !timeShift_->Playing && timeShift_->Play();
  return file_ && !file_->Playing && file_->Play();
}

void PlayerActivities::Forward() {
  if (timeShift_)
    timeShift_->JumpForward();
  else if (file_)
    file_->JumpForward();
}

void PlayerActivities::SeekBar(int value) {
  if (file_)
    file_->SeekPercent(value);
  else if (timeShift_)
    timeShift_->SeekPercent(value);
}

void PlayerActivities::Backward() {
  if (timeShift_)
    timeShift_->JumpBack();
  else if (file_)
    file_->JumpBack();
}

// The time-shift player has one rate only.
void PlayerActivities::Faster() {
  if (file_ && !timeShift_) file_->Faster();
}

void PlayerActivities::Slower() {
  if (file_ && !timeShift_) file_->Slower();
}

// ---------------------------------------------------------------- recorded items

int PlayerActivities::ChannelForItem() const {
  const TChannelInfo& c = *d_.channels;
  return c.InputSource == kInputTuner ? c.CurrentChannel() : 0;
}

// The engine still holds the finished recording's seconds and settings. The
// state machine, which stops manual recordings, does not know the channel
// store, so a manual recording's channel is looked up here; a scheduled
// recording brings its own.
void PlayerActivities::AddRecordedItem(const QString& file, bool scheduled, int channel) {
  const QDateTime now = d_.clock->now();
  TPlaybackItem item;
  item.StartTime = ToTimeStamp(now.addSecs(-d_.engine->ElapsedSeconds));
  item.EndTime = ToTimeStamp(now);
  item.Channel = scheduled ? channel : ChannelForItem();
  item.Scheduled = scheduled;
  item.AudioOnly = d_.engine->CurrentRecording().IsAudioOnly() || IsAudioRecording(d_.engine->CurrentRecordingKind());
  item.FileName = file;
  item.Title = scheduled ? QString::fromLatin1(kScheduledItemTitle) : QString();
  AddItem(item);
}

// Saved at once: the agent may close the viewer or power the machine off
// right after a scheduled recording, and a crash must not lose the list.
void PlayerActivities::AddItem(TPlaybackItem item) {
  if (!d_.lists->AddItem(item)) return;
  d_.lists->SaveItems();
  if (OnItemAdded) OnItemAdded(item);
}

// ---------------------------------------------------------------- snapshots

// A full list refuses the picture before it is grabbed; the command then
// says why instead of the grab warning.
bool PlayerActivities::Snapshot() {
  if (d_.snapshots->Full()) {
    if (OnSnapshot) OnSnapshot(false, d_.snapshots->Count());
    return false;
  }
  bool taken = false;
  if (file_)
    taken = file_->Snapshot(*d_.snapshots);
  else if (timeShift_)
    taken = timeShift_->Snapshot(*d_.snapshots);
  else
    taken = d_.engine->TakeSnapshot();
  if (OnSnapshot) OnSnapshot(taken, d_.snapshots->Count());
  if (taken) d_.windows->ShowSnapshotList();
  return taken;
}

QString PlayerActivities::RefusalText() const { return d_.snapshots->Full() ? TSnapshotInfo::FullText() : QString(); }

}  // namespace orvel::viewer
