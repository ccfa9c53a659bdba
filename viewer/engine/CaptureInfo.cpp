/*
 * Handles the life cycle of the capture engine. The constructor routes the device selector's and
 * the preview builder's callbacks to the engine's public callbacks, then creates the graph objects
 * and loads the defaults. CreateGraphObjects and FreeGraphObjects make and tear down the media
 * graph, both timers and the device parts, and RestartDevices runs them in turn before reselecting
 * devices and starting the preview. A preview start chooses between the encoder graphs and the
 * ordinary builder, then runs the graph. Warnings go through the Warn family, which holds most of
 * them back in scheduled mode.
 */
#include "viewer/engine/CaptureInfo.h"

#include <algorithm>

#include "viewer/engine/devices/BroadcastLandscape.h"

namespace orvel {

TCaptureInfo::TCaptureInfo(std::shared_ptr<FilterCatalog> catalog, Clock& clock)
    : clock_(clock), catalog_(std::move(catalog)) {
  // These forwarders read the engine's callbacks at call time, so the callbacks can be set after
  // construction.
  selector_.OnCardChosen = [this](const QString& name) {
    if (OnCardChosen) OnCardChosen(name);
  };
  selector_.OnRecordingMixerName = [this] { return OnRecordingMixerName ? OnRecordingMixerName() : QString(); };
  preview_.OnVideoSink = [this](VideoSinkFilter* sink) {
    if (OnVideoFrames) OnVideoFrames(sink->Slot());
  };
  CreateGraphObjects();
  LoadDefaults();
}

TCaptureInfo::~TCaptureInfo() { FreeGraphObjects(); }

void TCaptureInfo::Warn(WarningCode code) {
  // Scheduled mode suppresses this warning; WarnAlways reports regardless.
  if (!ScheduledMode && OnWarning) OnWarning(WarningNumber(code), 0);
}

void TCaptureInfo::WarnAlways(WarningCode code) {
  if (OnWarning) OnWarning(WarningNumber(code), 0);
}

void TCaptureInfo::WarnText(const QString& text, bool always) {
  if ((always || !ScheduledMode) && OnWarningText) OnWarningText(text);
}

void TCaptureInfo::WarnDetail(WarningCode code, const QString& detail) {
  // Without a detail handler, this falls back to the plain warning and drops the detail text.
  if (ScheduledMode) return;
  if (OnWarningDetail) {
    OnWarningDetail(WarningNumber(code), detail);
  } else {
    Warn(code);
  }
}

// ---------------------------------------------------------------- life cycle

bool TCaptureInfo::CreateGraphObjects() {
  parts_.found.ClearPinsAndInterfaces();
  parts_.graph = std::make_unique<MediaGraph>(catalog_);
  timer_ = std::make_unique<QTimer>();
  timer_->setInterval(1000);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { CaptureTick(); });
  streamErrorTimer_ = std::make_unique<QTimer>();
  streamErrorTimer_->setSingleShot(true);
  // Zero delay, single shot: StreamFailed only stores the message and queues it, and the report
  // runs later from the event loop, outside the graph's error callback. A second error before then
  // overwrites the message and restarts the timer, so one report carries the latest message.
  streamErrorTimer_->setInterval(0);
  QObject::connect(streamErrorTimer_.get(), &QTimer::timeout, [this] { ReportStreamFailure(); });
  parts_.graph->OnError = [this](const QString& message) { StreamFailed(message); };
  ElapsedSeconds = BytesWritten = FreeAtStart = 0;
  FMStep = 50000;
  CoarseTuning = false;
  parts_.found.ClearLists();
  return true;
}

void TCaptureInfo::FreeGraphObjects() {
  // A recording still running is finished first, so its file stays whole.
  FinishRecording(RecordedFile::Keep);
  parts_.recorderSink.reset();
  Devices.ColorFormat = int(ColorFormatCode::YUY2);
  parts_.found.FallbackMediaType = 0;
  parts_.found.ClearPinsAndInterfaces();
  const bool hadPicture = parts_.videoSink != nullptr;
  parts_.Release(parts_.videoSink);
  // The viewer is sent null only when a sink existed, so it stops using the old frame slot.
  if (hadPicture && OnVideoFrames) OnVideoFrames(nullptr);
  // The graph is deactivated before its parts are dropped, and it is reset last, after every
  // filter that lives in it.
  if (parts_.graph) parts_.graph->SetActive(false);
  timer_.reset();
  streamErrorTimer_.reset();
  parts_.router = TCrossbar();
  encoder_.Release();
  signalAdjust_.Detach();
  parts_.ReleaseDevices();
  parts_.split.reset();
  parts_.audioSplit.reset();
  parts_.deinterlacer.reset();
  parts_.grabber.reset();
  parts_.vendor.reset();
  parts_.graph.reset();
}

void TCaptureInfo::LoadDefaults() {
  Preview.HighQualityPreview = true;
  // The branding survives the reset and also becomes the preferred device names.
  const PreferredDeviceNames branding = Devices.Branding;
  Devices = DeviceChoice{};
  Devices.Branding = branding;
  Devices.PreferredNames = branding;
  // Uses the graph's device list when a graph exists and the catalog otherwise.
  Devices.VideoDeviceIndex = DeviceSelector::DefaultVideoDeviceIndex(
      parts_.graph ? parts_.graph->ListDevices(DeviceCategory::VideoCapture)
                   : catalog_->List(DeviceCategory::VideoCapture));
  InputType = kVideoComposite;
  VideoStandard = 0;
}

bool TCaptureInfo::SelectDevices() {
  signalAdjust_.Detach();
  return selector_.Select();
}

// Only errors of a running graph are streaming errors; those of a build or
// a start are answered by the call that failed.
void TCaptureInfo::StreamFailed(const QString& message) {
  // Errors are dropped when there is no graph, when the graph was not running, or after the timers
  // are freed.
  if (!parts_.graph || !parts_.graph->LastErrorWhileRunning() || !streamErrorTimer_) return;
  streamError_ = message;
  streamErrorTimer_->start();
}

// A card that went away stops its stream with the same read error as a
// passing fault; the device itself tells the two apart.
void TCaptureInfo::ReportStreamFailure() {
  // Device loss takes precedence. Without an OnDeviceLost handler, a lost card is reported as a
  // stream error.
  const bool gone = parts_.vcapture && parts_.vcapture->DeviceGone();
  if (gone && OnDeviceLost)
    OnDeviceLost();
  else if (OnStreamError)
    OnStreamError(streamError_);
}

bool TCaptureInfo::RestartDevices() {
  StopGraph();
  FreeGraphObjects();
  CreateGraphObjects();
  parts_.found.FallbackMediaType = 0;
  if (SelectDevices()) return StartPreview();
  Warn(WarningCode::CannotSetCaptureDevice);
  return false;
}

bool TCaptureInfo::SelectAudioInput(int n) {
  // Chip audio needs no input selection and always succeeds.
  if (parts_.found.AudioFromChip) return true;
  if (!parts_.acapture || !parts_.found.AudioCapturePin) return false;
  Pin* line = parts_.graph->FindPin(parts_.acapture.get(), PinDirection::Input, PinCategory::Any, n);
  auto* mixer = line ? dynamic_cast<AudioInputMixer*>(line->Interface()) : nullptr;
  if (!mixer) return false;
  // AudioInputIndex changes only when the pin's mixer was found and enabled.
  mixer->SetEnabled(true);
  Devices.AudioInputIndex = n;
  return true;
}

// ---------------------------------------------------------------- preview

PreviewRequest TCaptureInfo::MakePreviewRequest() const {
  PreviewRequest r;
  r.highQuality = Preview.HighQualityPreview;
  r.snapshotGrabber = !Preview.UseVMR;
  r.startInFM = Preview.StartInFM;
  r.videoStandard = VideoStandard;
  r.inputType = InputType;
  return r;
}

bool TCaptureInfo::BuildPreview() {
  if (Capturing) return false;
  if (!preview_.Build(MakePreviewRequest())) return false;
  // Without a crossbar, InputType falls back to 0.
  if (!parts_.crossbar) InputType = 0;
  // TV and FM ranges are read only on cards with a tuner.
  if (parts_.found.HasTuner) {
    ReadTVRange();
    ReadFMRange();
  }
  return AttachVideoSignalAdjust();
}

bool TCaptureInfo::AttachVideoSignalAdjust() {
  parts_.found.VideoSignalAdjust = parts_.graph->FindInterface<PictureControls>(
      parts_.vcapture.get(), PinCategory::Any, InterfaceKind::PictureControls);
  // A failed attach makes the build return false. Stored picture settings are applied only on
  // success.
  if (!signalAdjust_.Attach(parts_.vcapture.get())) return false;
  signalAdjust_.ApplyStored(Preview.PictureSettings);
  return true;
}

bool TCaptureInfo::RestorePreview() {
  if (Capturing) return false;
  return preview_.Restore(MakePreviewRequest(), FMMode);
}

bool TCaptureInfo::StartPreview() {
  // Cards with a hardware encoder, and cards whose capture pin delivers MPEG, take the encoder
  // graphs.
  const bool built = UsesEncoderGraphs() ? BuildEncoderPreview() : BuildPreview();
  if (!built) return false;
  // Chip audio is routed after the build and before the graph runs.
  if (parts_.found.AudioFromChip) preview_.RouteChipAudio();
  return RunGraph();
}

bool TCaptureInfo::ResumePreview() {
  const bool restored = UsesEncoderGraphs() ? RestoreEncoderPreview() : RestorePreview();
  // A graph that does not run again says why, as at the first start.
  return restored && RunGraph();
}

bool TCaptureInfo::RunGraph() {
  if (!parts_.graph->Run()) {
    // A device that refuses to stream (a driver's error) says why.
    if (!parts_.graph->LastError().isEmpty()) WarnText(parts_.graph->LastError());
    return false;
  }
  return true;
}

// With no graph there is nothing to stop, which counts as success.
bool TCaptureInfo::StopGraph() { return parts_.graph ? parts_.graph->Stop() : true; }

bool TCaptureInfo::SetHighQualityPreview(bool on) {
  // The setting is stored first, so a capture in progress or a graph that will not stop still
  // leaves it for the next build.
  Preview.HighQualityPreview = on;
  if (Capturing) return false;
  // A graph that does not stop leaves the preview untouched, and the call still returns true.
  if (!parts_.graph->Stop()) return true;
  if (UsesEncoderGraphs()) {
    if (RestoreEncoderPreview()) parts_.graph->Run();
    return true;
  }
  preview_.RemoveBranches();
  preview_.ApplyPreviewSize(on, VideoStandard, InputType);
  // In FM mode, or without a preview pin, no branch is rendered and the graph stays stopped.
  if (parts_.found.PreviewPin && !FMMode) {
    preview_.RenderPreview({.snapshotGrabber = !Preview.UseVMR, .deinterlace = on});
    parts_.graph->Run();
  }
  return true;
}

bool TCaptureInfo::SetColorFormat(int format) {
  static const char* const kSubtypes[] = {"UYVY", "YUY2", "RGB24"};
  // Out-of-range codes fall back to YUY2, and so does a format that none of the offered media type
  // names contain. Example: RGB24 with only YUY2 and UYVY offered becomes YUY2.
  if (format < int(ColorFormatCode::UYVY) || format > int(ColorFormatCode::RGB24)) format = int(ColorFormatCode::YUY2);
  const QStringList& names = parts_.found.VideoMediaTypeNames;
  const bool offered = std::any_of(names.begin(), names.end(), [&](const QString& name) {
    return name.contains(QLatin1String(kSubtypes[format]), Qt::CaseInsensitive);
  });
  if (!offered) format = int(ColorFormatCode::YUY2);
  Devices.ColorFormat = format;
  // The pin format code follows the final choice, and the call always returns true.
  parts_.found.PinFormatCode = PinFormatCodeOf(format);
  return true;
}

}  // namespace orvel
