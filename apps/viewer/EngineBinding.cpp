#include "apps/viewer/EngineBinding.h"

#include "apps/viewer/LiveFrameTrace.h"
#include "apps/viewer/ViewerTrace.h"
#include "shared/widgets/WarningForm.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/ui/MainWindow.h"

#include <QFileInfo>
#include <QTimer>

namespace orvel::viewer {

EngineBinding::EngineBinding(Dependencies d) : d_(std::move(d)) {
  BindQueries();
  BindEvents();
  BindStreamFailure();
}

void EngineBinding::BindQueries() {
  TCaptureInfo& e = *d_.engine;
  e.OnRecordingMixerName = [this] { return d_.audio->RecordMixerName(); };
  e.OnQueryVerifyCount = [this] { return int(d_.channels->VerifyCount); };
  e.ProgramFolder = d_.programFolder;
}

void EngineBinding::BindEvents() {
  TCaptureInfo& e = *d_.engine;
  e.OnCardChosen = [this](const QString& name) {
    d_.main->IdentifyCard(name);
    d_.channels->CardFamily = d_.main->CardFamily;
    d_.cardChosen(name);
  };
  e.OnVideoFrames = [this](const std::shared_ptr<FrameSlot>& frames) {
    d_.window->ShowVideoFrames(frames);
    d_.frames->Watch(frames);
  };
  e.OnFMTuned = [this](TCaptureInfo&, int frequency, bool found) {
    d_.fanOut->FMTuned(frequency, found);
    d_.trace->Line(QStringLiteral("fm-tuned %1 %2").arg(frequency).arg(found ? 1 : 0));
  };
  e.OnTimeShiftReady = [this](TCaptureInfo&, bool) {
    d_.fanOut->TimeShiftReady();
    d_.trace->Line(QStringLiteral("timeshift-ready"));
  };
  e.OnProgress = [this](TCaptureInfo&, bool stop, bool, qint64 freeAboveReserve, qint64 bytes, qint64 elapsed) {
    const RecordingStats stats = d_.engine->RecorderStats();
    const RecordingProgress progress{elapsed, bytes, freeAboveReserve, stop, stats.videoFramesDropped,
                                     stats.effortStep};
    d_.trace->Line(
        QStringLiteral("progress %1 %2%3").arg(elapsed).arg(bytes).arg(stop ? QStringLiteral(" stop") : QString()));
    // The stop rule rebuilds the graph: not from inside the engine's tick.
    QTimer::singleShot(0, [report = d_.progress, progress] { report(progress); });
  };
  // A kept recording is complete: the user learns where it went.
  e.OnRecordingFinished = [this](TCaptureInfo&, const QString& file, const RecordingResult&) {
    if (!file.isEmpty() && QFileInfo::exists(file) && d_.isRecordedItem && d_.isRecordedItem(file))
      d_.fanOut->RecordingSaved(file);
  };
}

// A failed live graph stops the recording the way the stop command does,
// gets its picture back once and tells the user (not during a scheduled
// recording, which has no one to tell). A graph that failed because its
// card went away is no fault: the viewer closes.
void EngineBinding::BindStreamFailure() {
  TCaptureInfo& e = *d_.engine;
  streamFailure_ = std::make_unique<StreamFailureReaction>(*d_.clock);
  streamFailure_->OnQueryRecording = [&e] { return e.Capturing; };
  streamFailure_->OnStopRecording = d_.stopRecording;
  streamFailure_->OnRestartLive = [&e] { return e.StopGraph() && e.ResumePreview(); };
  streamFailure_->OnWarning = [&e](WarningCode code) {
    if (!e.ScheduledMode) ShowWarning(code);
  };
  e.OnStreamError = [this](const QString& message) {
    d_.trace->Line(QStringLiteral("stream-error"));
    streamFailure_->StreamFailed(message);
  };
  e.OnDeviceLost = d_.cardRemoved;
}

}  // namespace orvel::viewer
