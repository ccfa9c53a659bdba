// The recording side of the capture engine: settings, output names, start
// and stop of the recording branch, and the one-second supervision of time
// limit and disk space. The branch itself is built by RecordingGraphBuilder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

#include "shared/platform/DiskInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/RecorderSinkFilter.h"
#include "viewer/engine/recording/RecordingSummary.h"

namespace orvel {

namespace {

// Every finished recording, with what it went through: a user who finds
// jerky pictures or sound apart in a file can look up why.
Q_LOGGING_CATEGORY(recordingLog, "orvel.recording", QtInfoMsg)

QString WithTrailingSlash(QString folder) {
  if (folder.isEmpty()) folder = QDir::currentPath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// The time-shift recording's video file in the TV recording folder, unless
// it is kept as a recording.
constexpr const char* kTimeShiftFileName = "ts0.mpv";

// A time-shift recording can be played once this much has been written.
constexpr qint64 kTimeShiftReadySeconds = 15;

QString WithFolder(const QString& name, const QString& folder) {
  if (name.contains(QLatin1Char('/'))) return name;
  return WithTrailingSlash(folder) + name;
}

}  // namespace

RecordingKind TCaptureInfo::CurrentRecordingKind() const {
  const RecordingRequest& r = recordingRequest_;
  return RecordingKindOf(FMMode, TimeShifting, r.AudioOption, r.AudioFileFormat, r.CaptureFormat);
}

qint64 TCaptureInfo::FreeDiskBytes(const QString& folder) const {
  return OnQueryFreeBytes ? OnQueryFreeBytes(folder) : orvel::FreeDiskBytes(folder);
}


// The folder goes in front before the numbering looks for free names, so
// the names are tested where the file will be written.
QString TCaptureInfo::MakeOutputFileName(FileNaming naming, const QString& base, RecordingKind kind,
                                         const QString& folder) const {
  const std::string_view extension = ExtensionOf(kind);
  const QString ext = QLatin1Char('.') + QString::fromLatin1(extension.data(), qsizetype(extension.size()));
  if (naming == FileNaming::DateTime) {
    const QDateTime now = clock_.now();
    const QString stamp = QString::asprintf("%4d%2.2d%2.2d_%2.2d%2.2d%2.2d", now.date().year(), now.date().month(),
                                            now.date().day(), now.time().hour(), now.time().minute(),
                                            now.time().second());
    return WithFolder(stamp + ext, folder);
  }
  const QString stem = WithFolder(base, folder);
  QString name = stem + ext;
  for (int n = 1; QFileInfo::exists(name); ++n) name = stem + QLatin1Char('_') + QString::number(n) + ext;
  return name;
}

QString TCaptureInfo::OutputNameFor(RecordingKind kind) const {
  const RecordingRequest& r = recordingRequest_;
  if (ScheduledMode) return MakeOutputFileName(FileNaming::Numbered, r.BaseFileName, kind, r.Folder);
  if (!TimeShifting || r.SaveTimeShift)
    return MakeOutputFileName(r.DateTimeFileName ? FileNaming::DateTime : FileNaming::Numbered, r.BaseFileName, kind,
                              r.Folder);
  return WithTrailingSlash(r.Folder) + QLatin1String(kTimeShiftFileName);
}

// ---------------------------------------------------------------- start and stop

// The free space is measured where this recording will be written (the FM
// folder, or the folder of a scheduled recording's name), not always in the
// TV recording folder.
bool TCaptureInfo::StartCapture(RecordingRequest request) {
  if (Capturing) return false;
  recordingRequest_ = std::move(request);
  TimeLimitSeconds.reset();
  if (recordingRequest_.TimeLimitEnabled) TimeLimitSeconds = recordingRequest_.TimeLimit;
  const QString folder = QFileInfo(OutputNameFor(CurrentRecordingKind())).absolutePath();
  // Told before anything is built: the graph and the live picture stay as
  // they are, and the user learns which folder and why.
  const QString problem = FolderWriteProblem(folder, MissingFolder::IsAProblem);
  if (!problem.isEmpty()) {
    WarnDetail(WarningCode::CannotSetOutputFile, CannotWriteIntoFolderText(folder, problem));
    return false;
  }
  FreeAtStart = FreeDiskBytes(folder);
  if (FreeAtStart < kDiskReserveBytes) {
    Warn(WarningCode::DiskSpaceTooSmall);
    return false;
  }
  // The graph is always stopped before it is rebuilt.
  parts_.graph->Stop();
  bool started = UsesEncoderGraphs() ? BuildEncoderRecording(recordingRequest_) : BuildRecording();
  if (started) started = parts_.graph->Run();
  ElapsedSeconds = 0;
  BytesWritten = 0;
  if (!started) {
    // Nothing was recorded: the file made by the build goes away again, and
    // so does the recorder's sink: a sink left in the graph without its
    // inputs would hold the whole graph back from running, and the live
    // picture would stay black until the next recording replaced it.
    FinishRecording(RecordedFile::Discard);
    parts_.Release(parts_.recorderSink);
    return false;
  }
  Capturing = true;
  if (timer_ && !ExternalTick) timer_->start();
  return true;
}

bool TCaptureInfo::StopCapture() {
  FinishRecording(RecordedFile::Keep);
  return true;
}

void TCaptureInfo::FinishRecording(RecordedFile file) {
  if (timer_) timer_->stop();
  Capturing = false;
  // A card's own stream: the multiplexer completes the file while the
  // graph still runs.
  if (parts_.graph && encoder_.FinishRecording()) {
    if (file == RecordedFile::Discard && !OutputFileName.isEmpty()) QFile::remove(OutputFileName);
    return;
  }
  if (!recording_.recorder) return;
  // No more buffers may arrive while the recorder drains and closes the file.
  if (parts_.graph) parts_.graph->Stop();
  if (parts_.recorderSink) parts_.recorderSink->Attach(nullptr);
  // The backlog is encoded on the recorder's worker; the result comes back
  // through the event loop (RecordingFinished), the window never waits.
  finishing_.Add(std::move(recording_.recorder), OutputFileName, file == RecordedFile::Discard);
}

void TCaptureInfo::RecordingFinished(const FinishingRecordings::Finished& finished) {
  lastRecording_ = finished.result;
  qCInfo(recordingLog).noquote() << QString::fromStdString(
      RecordingSummaryLine(finished.file.toStdString(), finished.result, finished.plan));
  if (finished.discard && !finished.file.isEmpty()) {
    QFile::remove(finished.file);
    if (finished.plan.elementary)
      QFile::remove(QString::fromStdString(ElementaryAudioFileName(finished.file.toStdString())));
  }
  if (OnRecordingFinished) OnRecordingFinished(*this, finished.file, finished.result);
}

// ---------------------------------------------------------------- time shifting

// Cards with a hardware encoder have no time shifting: their stream is not
// the elementary MPEG-1 the time-shift player follows.
bool TCaptureInfo::StartTimeShift(RecordingRequest request) {
  if (UsesEncoderGraphs() || Capturing) return false;
  keepTimeShift_ = request.SaveTimeShift;
  TimeShifting = true;
  if (StartCapture(std::move(request))) return true;
  // A later recording must not become a time shift.
  TimeShifting = false;
  return false;
}

bool TCaptureInfo::StopTimeShift() {
  if (!TimeShifting) return true;
  const bool stopped = StopCapture();
  TimeShifting = false;
  TimeShiftReady = false;
  if (!keepTimeShift_ && !OutputFileName.isEmpty()) {
    QFile::remove(OutputFileName);
    QFile::remove(QString::fromStdString(ElementaryAudioFileName(OutputFileName.toStdString())));
  }
  return stopped;
}

void TCaptureInfo::DeleteTimeShiftFiles(const QString& videoFolder) {
  const QString video = WithTrailingSlash(videoFolder) + QLatin1String(kTimeShiftFileName);
  QFile::remove(video);
  QFile::remove(QString::fromStdString(ElementaryAudioFileName(video.toStdString())));
}

RecordingStats TCaptureInfo::RecorderStats() const {
  if (recording_.recorder) return recording_.recorder->Stats();
  if (const MediaRecorder* finishing = finishing_.Newest()) return finishing->Stats();
  return lastRecording_.stats;
}

bool TCaptureInfo::BuildRecording() {
  if (Capturing) return false;
  // The previous recording's branch goes first (a stop without a preview
  // rebuild leaves it in the graph).
  FinishRecording(RecordedFile::Keep);
  parts_.Release(parts_.recorderSink);
  RecordingBuild request;
  request.kind = CurrentRecordingKind();
  request.timeShifting = TimeShifting;
  // Cards with a hardware encoder come here for sound alone: their picture
  // branch stays as it is, as in FM mode.
  request.fmMode = FMMode || UsesEncoderGraphs();
  request.videoStandard = VideoStandard;
  request.inputType = InputType;
  if (TimeShifting) TimeShiftReady = false;
  OutputFileName = OutputNameFor(request.kind);
  request.outputFile = OutputFileName;
  return recordingBuilder_.Build(request, recordingRequest_, recording_);
}

// ---------------------------------------------------------------- supervision

void TCaptureInfo::CaptureTick() {
  if (!Capturing) return;
  ++ElapsedSeconds;
  if (TimeShifting && !TimeShiftReady) {
    TimeShiftReady = ElapsedSeconds > kTimeShiftReadySeconds;
    if (TimeShiftReady && OnTimeShiftReady) OnTimeShiftReady(*this, true);
  }
  // Also every tick after the limit, should a stop have been missed.
  bool stopRequested = !TimeShifting && TimeLimitSeconds && ElapsedSeconds >= *TimeLimitSeconds;
  // The disk that fills is the one the file is on.
  const QString folder = QFileInfo(OutputFileName).absolutePath();
  const qint64 free = FreeDiskBytes(folder);
  MediaRecorder* recorder = recording_.recorder.get();
  if (recorder)
    BytesWritten = recorder->Stats().bytesWritten;
  else
    BytesWritten = std::max<qint64>(FreeAtStart - free, 0);
  if (free <= kDiskReserveBytes) stopRequested = true;
  qint64 aboveReserve = free - kDiskReserveBytes;
  // A recorder that could not write any more stops the recording; a full
  // disk is reported as such even when space came free since.
  if (recorder && recorder->HasFailed()) {
    stopRequested = true;
    if (recording_.diskFull) aboveReserve = std::min<qint64>(aboveReserve, 0);
  }
  if (OnProgress) OnProgress(*this, stopRequested, TimeShifting, aboveReserve, BytesWritten, ElapsedSeconds);
}

}  // namespace orvel
