// The recording side of the capture engine: settings, output names, the
// recording branch of the live graph, start, stop and the one-second
// supervision of time limit and disk space.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "shared/platform/DiskInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/graph/RecorderSinkFilter.h"
#include "viewer/engine/recording/RecordingPlan.h"

namespace orvel {

namespace {

bool EncoderExists(const std::string& name) { return avcodec_find_encoder_by_name(name.c_str()) != nullptr; }

bool PlanEncodersExist(const RecordingPlan& plan) {
  return (!plan.video || EncoderExists(plan.video->encoder)) && (!plan.audio || EncoderExists(plan.audio->encoder));
}

QString InGraphName(RecordingKind kind) {
  switch (kind) {
    case RecordingKind::Mpeg4Avi: return QStringLiteral("MPEG4");
    case RecordingKind::UncompressedAvi: return QStringLiteral("AVI");
    case RecordingKind::Wave: return QStringLiteral("WaveDest");
    case RecordingKind::Mp3: return QStringLiteral("MP3");
    default: return QStringLiteral("MPEG");
  }
}

bool IsMpegKind(RecordingKind kind) {
  return kind == RecordingKind::Mpeg1 || kind == RecordingKind::Mpeg2 || kind == RecordingKind::TimeShift;
}

bool IsAudioKind(RecordingKind kind) { return kind == RecordingKind::Wave || kind == RecordingKind::Mp3; }

QString WithTrailingSlash(QString folder) {
  if (folder.isEmpty()) folder = QDir::currentPath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

}  // namespace

void TCaptureInfo::LoadRecordingDefaults() {
  CaptureFormat = 1;
  AudioFileFormat = 0;
  BitRate = 4000;
  FrameRate = 5;
  CaptureQuality = 0;
  CaptureWidth = 640;
  CaptureHeight = 480;
  TimeLimitEnabled = false;
  TimeLimit = 60;
  DateTimeFileName = true;
  BaseFileName = QStringLiteral("capture");
  AudioOption = 0;
  SaveTimeShift = false;
}

RecordingKind TCaptureInfo::CurrentRecordingKind() const {
  return RecordingKindOf(FMMode, TimeShifting, AudioOption, AudioFileFormat, CaptureFormat);
}

void TCaptureInfo::BackupRecordingSettings() {
  savedRecording_ = {CaptureFormat,    BitRate,   FrameRate,        CaptureWidth, CaptureHeight,   CaptureQuality,
                     TimeLimitEnabled, TimeLimit, DateTimeFileName, BaseFileName, AudioFileFormat, AudioOption};
}

void TCaptureInfo::RestoreRecordingSettings() {
  const SavedRecordingSettings& s = savedRecording_;
  CaptureFormat = s.CaptureFormat;
  BitRate = s.BitRate;
  FrameRate = s.FrameRate;
  CaptureWidth = s.CaptureWidth;
  CaptureHeight = s.CaptureHeight;
  CaptureQuality = s.CaptureQuality;
  TimeLimitEnabled = s.TimeLimitEnabled;
  TimeLimit = s.TimeLimit;
  DateTimeFileName = s.DateTimeFileName;
  BaseFileName = s.BaseFileName;
  AudioFileFormat = s.AudioFileFormat;
  AudioOption = s.AudioOption;
}

RecordingPlaces TCaptureInfo::Places() const { return OnQueryRecordingPlaces ? OnQueryRecordingPlaces() : RecordingPlaces{}; }

qint64 TCaptureInfo::FreeDiskBytes(const QString& folder) const {
  return OnQueryFreeBytes ? OnQueryFreeBytes(folder) : orvel::FreeDiskBytes(folder);
}

QString TCaptureInfo::WithRecordingFolder(const QString& name) const {
  if (name.contains(QLatin1Char('/'))) return name;
  const RecordingPlaces places = Places();
  return WithTrailingSlash(places.fmPanelShown ? places.audioFolder : places.videoFolder) + name;
}

// The folder goes in front before the numbering looks for free names, so
// the names are tested where the file will be written.
QString TCaptureInfo::MakeOutputFileName(bool numbered, const QString& base, RecordingKind kind) const {
  const std::string_view extension = ExtensionOf(kind);
  const QString ext = QLatin1Char('.') + QString::fromLatin1(extension.data(), qsizetype(extension.size()));
  if (!numbered) {
    const QDateTime now = clock_.now();
    const QString stamp = QString::asprintf("%4d%2.2d%2.2d_%2.2d%2.2d%2.2d", now.date().year(), now.date().month(),
                                            now.date().day(), now.time().hour(), now.time().minute(),
                                            now.time().second());
    return WithRecordingFolder(stamp + ext);
  }
  const QString stem = WithRecordingFolder(base);
  QString name = stem + ext;
  for (int n = 1; QFileInfo::exists(name); ++n) name = stem + QLatin1Char('_') + QString::number(n) + ext;
  return name;
}

QString TCaptureInfo::OutputNameFor(RecordingKind kind) const {
  if (ScheduledMode) return MakeOutputFileName(true, BaseFileName, kind);
  if (!TimeShifting || SaveTimeShift) return MakeOutputFileName(!DateTimeFileName, BaseFileName, kind);
  return WithTrailingSlash(Places().videoFolder) + QStringLiteral("ts0.mpv");
}

// ---------------------------------------------------------------- start and stop

// The free space is measured where this recording will be written (the FM
// folder, or the folder of a scheduled recording's name), not always in the
// TV recording folder.
bool TCaptureInfo::StartCapture() {
  if (Capturing) return false;
  const QString folder = QFileInfo(OutputNameFor(CurrentRecordingKind())).absolutePath();
  FreeAtStart = FreeDiskBytes(folder);
  if (FreeAtStart < kDiskReserveBytes) {
    Warn(1100);
    return false;
  }
  // The graph is always stopped before it is rebuilt.
  graph_->Stop();
  bool started = Card.family == 5 ? BuildEncoderRecording() : BuildRecording();
  if (started) {
    started = graph_->Run();
    if (started && !FMMode) ApplyVideoAspect();
  }
  ElapsedSeconds = 0;
  BytesWritten = 0;
  if (!started) {
    // Nothing was recorded: the file made by the build goes away again.
    FinishRecording(true);
    return false;
  }
  Capturing = true;
  if (timer_ && !ExternalTick) timer_->start();
  return true;
}

bool TCaptureInfo::StopCapture() {
  FinishRecording(false);
  return true;
}

void TCaptureInfo::FinishRecording(bool discard) {
  if (timer_) timer_->stop();
  Capturing = false;
  if (!recorder_) return;
  // No more buffers may arrive while the recorder drains and closes the file.
  if (graph_) graph_->Stop();
  if (recorderSink_) recorderSink_->Attach(nullptr);
  lastRecording_ = recorder_->Stop();
  const bool elementary = recorder_->Plan().elementary;
  recorder_.reset();
  if (discard && !OutputFileName.isEmpty()) {
    QFile::remove(OutputFileName);
    if (elementary) QFile::remove(QString::fromStdString(ElementaryAudioFileName(OutputFileName.toStdString())));
  }
}

bool TCaptureInfo::BuildEncoderRecording() { return false; }

RecordingStats TCaptureInfo::RecorderStats() const {
  return recorder_ ? recorder_->Stats() : lastRecording_.stats;
}

// ---------------------------------------------------------------- the recording graph

bool TCaptureInfo::BuildRecording() {
  // 1.
  if (Capturing) return false;
  // The previous recording's branch goes first (a stop without a preview
  // rebuild leaves it in the graph).
  FinishRecording(false);
  ReleaseFilter(recorderSink_);
  graph_->SetActive(true);
  // 2.
  const bool line525 = Is525Line();
  if (!FMMode) {
    RemoveBranches();
    if (TimeShifting)
      SetCaptureFormat(PinFormatCode, line525 ? 320 : 352, line525 ? 240 : 288);
    else
      SetCaptureFormat(PinFormatCode, CaptureWidth, CaptureHeight);
  }
  // 3.
  if (AudioCapturePin && !AudioFromChip && acapture_) {
    if (AudioFormatIndex >= 0 && AudioFormatIndex < int(AudioMediaTypes.size()))
      for (const auto& pin : acapture_->Pins())
        if (pin->Direction() == PinDirection::Output)
          graph_->SetFormat(pin.get(), AudioMediaTypes[std::size_t(AudioFormatIndex)]);
    if (AudioInputIndex >= 0) {
      Pin* line = graph_->FindPin(acapture_.get(), PinDirection::Input, PinCategory::Any, AudioInputIndex);
      if (auto* mixer = line ? dynamic_cast<AudioInputMixer*>(line->Interface()) : nullptr) {
        mixer->SetEnabled(true);
        if (OnQueryRecordLevel) RecordLevel = OnQueryRecordLevel() / 65536.0;
        mixer->SetMixLevel(RecordLevel);
      }
    }
  }
  // 4. The live picture goes on beside the recording, without grabber.
  if (PreviewPin && !FMMode) RenderPreview(false, !TimeShifting && CaptureHeight > 300, false);
  // 5.
  const RecordingKind kind = CurrentRecordingKind();
  if (TimeShifting) TimeShiftReady = false;
  // 6.
  OutputFileName = OutputNameFor(kind);

  Pin* audioSource = AudioFromChip ? RecordedAudioPin : AudioCapturePin;
  if (IsAudioKind(kind) && !audioSource) {
    Warn(1026);
    return false;
  }

  // The encoder settings of the kind.
  EncoderSettings settings;
  settings.kind = kind;
  settings.captureFormat = CaptureFormat;
  if (IsMpegKind(kind)) {
    // Pictures of 720 x 576 and more are recorded at 25 frames per second
    // at most; the setting itself changes.
    if (CaptureWidth > 700 && CaptureHeight > 575 && FrameRate > 3) FrameRate = 3;
    settings.audioSampleRate = MpegAudioSampleRateOf(CaptureFormat);
  } else {
    settings.audioSampleRate = 0;
  }
  if (TimeShifting) {
    settings.bitRate = 4000000;
    settings.quality = 3;
    const bool small = Card.family == 0 || Card.family == 1 || Card.family == 5 || line525;
    settings.frameSize = small ? FrameSize{320, 240} : FrameSize{352, 288};
  } else {
    settings.bitRate = BitRate * 1000;
    settings.quality = CaptureQuality;
    settings.frameSize = {CaptureWidth, CaptureHeight};
  }
  settings.frameRateCode = FrameRate;
  settings.withAudio = IsAudioKind(kind) || (RecordsAudio() && audioSource != nullptr);
  settings.mpeg4Codec = static_cast<Mpeg4Codec>(std::clamp(Places().mpeg4Codec, 0, 3));

  // The sound leaves the graph at the rate the encoder wants when the format
  // fixes one, else at the rate of the capture device.
  AudioSourceFormat source;
  source.channels = 2;
  source.sampleRate = 48000;
  if (!AudioFromChip && AudioFormatIndex >= 0 && AudioFormatIndex < int(AudioMediaTypes.size()) &&
      AudioMediaTypes[std::size_t(AudioFormatIndex)].sampleRate > 0)
    source.sampleRate = AudioMediaTypes[std::size_t(AudioFormatIndex)].sampleRate;
  if (settings.audioSampleRate > 0) source.sampleRate = settings.audioSampleRate;
  if (IsMpegKind(kind)) {
    const RecordingPlan probe = PlanRecording(settings, source);
    if (probe.audio) source.sampleRate = probe.audio->sampleRate;
  }
  RecordingPlan plan = PlanRecording(settings, source);
  recordingNote_ = plan.note;

  // 7. The encoders must exist before anything is written.
  if (!PlanEncodersExist(plan)) {
    if (kind == RecordingKind::Mpeg4Avi)
      Warn(1019);
    else if (kind == RecordingKind::Mp3)
      Warn(1027);
    else if (IsMpegKind(kind))
      Warn(1018);
    else
      Warn(1020);
    return false;
  }

  std::optional<RecorderSinkFilter::VideoInput> videoInput;
  if (plan.video) {
    RecorderSinkFilter::VideoInput v;
    v.format = plan.video->pixelFormat == "yuyv422" ? RawVideoFormat::YUY2 : RawVideoFormat::I420;
    v.width = plan.video->size.width;
    v.height = plan.video->size.height;
    v.rate = plan.video->rate;
    videoInput = v;
  }
  std::optional<AudioSourceFormat> audioInput;
  if (plan.audio) audioInput = source;
  recorderSink_ = std::make_shared<RecorderSinkFilter>(QStringLiteral("Recorder"), videoInput, audioInput);
  if (!graph_->AddFilter(recorderSink_, InGraphName(kind))) {
    recorderSink_.reset();
    Warn(1020);
    return false;
  }

  recorderDiskFull_ = false;
  recorder_ = std::make_unique<MediaRecorder>(plan, source);
  recorder_->OnFailed = [this](const std::string&, bool diskFull) {
    if (diskFull) recorderDiskFull_ = true;
  };
  std::string error;
  if (!recorder_->Start(OutputFileName.toStdString(), &error)) {
    recorder_.reset();
    Warn(1022);
    return false;
  }
  recorderSink_->Attach(recorder_.get());

  // Video into the recorder.
  if (plan.video) {
    Pin* in = graph_->FindPinByName(recorderSink_.get(), QStringLiteral("Video"));
    if (!in || !CapturePin || !graph_->Connect(CapturePin, in)) {
      WarnText(IsMpegKind(kind) ? QStringLiteral("Cannot render video capture...")
                                : QStringLiteral("Cannot render capture stream..."));
      return false;
    }
  }
  // Sound into the recorder.
  if (plan.audio) {
    Pin* in = graph_->FindPinByName(recorderSink_.get(), QStringLiteral("Audio"));
    if (!in || !audioSource || !graph_->Connect(audioSource, in)) {
      WarnText(kind == RecordingKind::Mpeg4Avi || kind == RecordingKind::UncompressedAvi
                   ? QStringLiteral("Cannot render capture audio stream...")
                   : QStringLiteral("Cannot render audio capture..."));
      return false;
    }
    // The live sound stops while time shifting.
    if (AudioFromChip && TimeShifting) graph_->RemoveDownstream(LiveAudioPin);
  }
  return true;
}

// ---------------------------------------------------------------- supervision

void TCaptureInfo::CaptureTick() {
  if (!Capturing) return;
  // 1.
  ++ElapsedSeconds;
  // 2.
  if (TimeShifting && !TimeShiftReady) {
    TimeShiftReady = ElapsedSeconds > 15;
    if (TimeShiftReady && OnTimeShiftReady) OnTimeShiftReady(*this, true);
  }
  // 3. Also every tick after the limit, should a stop have been missed.
  bool stopRequested = !TimeShifting && TimeLimitEnabled && ElapsedSeconds >= TimeLimit;
  // 4. The disk that fills is the one the file is on.
  const QString folder = QFileInfo(OutputFileName).absolutePath();
  const qint64 free = FreeDiskBytes(folder);
  if (recorder_)
    BytesWritten = recorder_->Stats().bytesWritten;
  else
    BytesWritten = std::max<qint64>(FreeAtStart - free, 0);
  if (free <= kDiskReserveBytes) stopRequested = true;
  qint64 aboveReserve = free - kDiskReserveBytes;
  // A recorder that could not write any more stops the recording; a full
  // disk is reported as such even when space came free since.
  if (recorder_ && recorder_->HasFailed()) {
    stopRequested = true;
    if (recorderDiskFull_) aboveReserve = std::min<qint64>(aboveReserve, 0);
  }
  // 5.
  if (OnProgress) OnProgress(*this, stopRequested, TimeShifting, aboveReserve, BytesWritten, ElapsedSeconds);
}

}  // namespace orvel
