/*
 * Turns a recording request into a running recording branch inside the preview graph. First it
 * sets the capture format and the audio device, and puts the live picture back. It then derives
 * the encoder settings, the source's sound format and a recording plan. Next it checks the
 * encoders exist, adds a RecorderSinkFilter and starts a MediaRecorder writing the file. Only
 * after all that does it join the capture and audio pins to the sink's inputs. Each step warns and
 * stops the build on failure, and the order keeps the file from being written before the checks
 * pass.
 */
#include "viewer/engine/RecordingGraphBuilder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "viewer/engine/RecorderSinkFilter.h"
#include "viewer/engine/devices/BroadcastLandscape.h"

namespace orvel {

namespace {

// Time shifting records small MPEG-1 pictures at a fixed rate and quality.
constexpr int kTimeShiftBitRate = 4000000;
// A 525-line standard or a small-card family takes the smaller time-shift size; other cases take
// the larger one.
constexpr FrameSize kTimeShiftSmall{320, 240};
constexpr FrameSize kTimeShiftLarge{352, 288};

// An encoder counts as present when the linked libavcodec knows its name.
bool EncoderExists(const std::string& name) { return avcodec_find_encoder_by_name(name.c_str()) != nullptr; }

// A stream the plan leaves out needs no encoder.
bool PlanEncodersExist(const RecordingPlan& plan) {
  return (!plan.video || EncoderExists(plan.video->encoder)) && (!plan.audio || EncoderExists(plan.audio->encoder));
}

// MPEG-1, MPEG-2, time shifting and any other kind not listed share the name "MPEG".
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

// The warning for a recording kind whose encoder this machine lacks.
WarningCode MissingEncoderWarning(RecordingKind kind) {
  // Kinds with no encoder warning of their own, such as uncompressed AVI and Wave, fall back to a
  // file warning.
  if (kind == RecordingKind::Mpeg4Avi) return WarningCode::NoMpeg4Encoder;
  if (kind == RecordingKind::Mp3) return WarningCode::NoMp3Encoder;
  if (IsMpegKind(kind)) return WarningCode::NoMpegEncoder;
  return WarningCode::CannotWriteFile;
}

}  // namespace

bool RecordingGraphBuilder::Build(const RecordingBuild& request, const RecordingRequest& settings,
                                  RecordingBranch& branch) {
  // FM mode skips the picture format and the live picture, since no picture is rendered.
  parts_.graph->SetActive(true);
  if (!request.fmMode) PrepareVideoFormat(request, settings);
  PrepareAudioDevice(settings);
  // The live picture goes on beside the recording, without grabber.
  if (parts_.found.PreviewPin && !request.fmMode)
    preview_.RenderPreview({.deinterlace = !request.timeShifting && settings.CaptureHeight > 300});
  const RecordingKind kind = request.kind;
  // Sound-only kinds cannot go on without an audio pin.
  if (IsAudioKind(kind) && !AudioSource()) {
    warnings_.Warn(WarningCode::CannotCaptureAudio);
    return false;
  }
  const EncoderSettings encoder =
      EncoderSettingsFor(request, settings, parts_.card.family, AudioSource() != nullptr);
  // Before anything is written: a disc of the other standard would mix the fields.
  if (const std::string refusal = SourceRefusal(encoder); !refusal.empty()) {
    warnings_.WarnText(QString::fromStdString(refusal), true);
    return false;
  }
  AudioSourceFormat source = AudioSourceFor(encoder);
  // MPEG formats resample the sound to the rate their audio encoder takes.
  if (IsMpegKind(kind)) {
    // The first plan only reveals the audio encoder's rate. The second is made from the resampled
    // source, so both sides of the plan agree.
    const RecordingPlan probe = PlanRecording(encoder, source);
    if (probe.audio) source.sampleRate = probe.audio->sampleRate;
  }
  const RecordingPlan plan = PlanRecording(encoder, source);
  branch.note = plan.note;
  // The encoders must exist before anything is written.
  if (!CheckEncoders(plan, kind)) return false;
  if (!AddRecorderSink(plan, source, kind)) return false;
  if (!StartRecorder(plan, source, request.outputFile, branch)) return false;
  return ConnectInputs(plan, request);
}

void RecordingGraphBuilder::PrepareVideoFormat(const RecordingBuild& request, const RecordingRequest& settings) {
  // The preview branches come off here; the RenderPreview call in Build puts the picture branch
  // back afterwards.
  preview_.RemoveBranches();
  const int code = parts_.found.PinFormatCode;
  if (!request.timeShifting) {
    preview_.SetCaptureFormat(code, settings.CaptureWidth, settings.CaptureHeight, request.inputType);
    return;
  }
  // Time shifting ignores the requested size: a 525-line standard gets 320 x 240, others 352 x
  // 288.
  const FrameSize size = Is525LineStandard(request.videoStandard) ? kTimeShiftSmall : kTimeShiftLarge;
  preview_.SetCaptureFormat(code, size.width, size.height, request.inputType);
}

// The stored format of the audio device, its recording line and level.
void RecordingGraphBuilder::PrepareAudioDevice(const RecordingRequest& settings) {
  const GraphFindings& f = parts_.found;
  // Nothing to prepare when there is no audio capture pin or device, or when the sound comes from
  // the chip.
  if (!f.AudioCapturePin || f.AudioFromChip || !parts_.acapture) return;
  const int format = choice_.AudioFormatIndex;
  // An out-of-range stored index leaves the device's format as it is.
  if (format >= 0 && format < int(f.AudioMediaTypes.size()))
    for (const auto& pin : parts_.acapture->Pins())
      if (pin->Direction() == PinDirection::Output)
        parts_.graph->SetFormat(pin.get(), f.AudioMediaTypes[std::size_t(format)]);
  // A negative input index means no line was chosen.
  if (choice_.AudioInputIndex < 0) return;
  Pin* line = parts_.graph->FindPin(parts_.acapture.get(), PinDirection::Input, PinCategory::Any,
                                    choice_.AudioInputIndex);
  auto* mixer = line ? dynamic_cast<AudioInputMixer*>(line->Interface()) : nullptr;
  if (!mixer) return;
  mixer->SetEnabled(true);
  // A given level is kept in the choice for later builds, scaled by 1/65536, so 32768 becomes 0.5.
  // Without one, the stored level is applied again.
  if (settings.RecordLevel) choice_.RecordLevel = *settings.RecordLevel / 65536.0;
  mixer->SetMixLevel(choice_.RecordLevel);
}

EncoderSettings RecordingGraphBuilder::EncoderSettingsFor(const RecordingBuild& request,
                                                          const RecordingRequest& settings, CardFamilyCode family,
                                                          bool withAudioSource) {
  const RecordingKind kind = request.kind;
  EncoderSettings encoder;
  encoder.kind = kind;
  encoder.frameRateCode = settings.FrameRate;
  encoder.captureFormat = settings.CaptureFormat;
  encoder.audioSampleRate = 0;
  if (IsMpegKind(kind)) {
    // Pictures of 720 x 576 and more are recorded at 25 frames per second
    // at most.
    if (settings.CaptureWidth > 700 && settings.CaptureHeight > 575 && settings.FrameRate > kFrameRateCode25)
      encoder.frameRateCode = kFrameRateCode25;
    encoder.audioSampleRate = MpegAudioSampleRateOf(settings.CaptureFormat);
  }
  if (request.timeShifting) {
    encoder.bitRate = kTimeShiftBitRate;
    encoder.quality = static_cast<int>(CaptureQuality::Normal);
    // These card families, and any 525-line source, take 320 x 240; the rest take 352 x 288.
    const bool small = family == CardFamilyCode::Other || family == CardFamilyCode::Philips713x ||
                       family == CardFamilyCode::WisEncoder || Is525LineStandard(request.videoStandard);
    encoder.frameSize = small ? kTimeShiftSmall : kTimeShiftLarge;
  } else {
    // The setting is multiplied by 1000, so 6000 becomes 6,000,000.
    encoder.bitRate = settings.BitRate * 1000;
    encoder.quality = settings.CaptureQuality;
    encoder.frameSize = {settings.CaptureWidth, settings.CaptureHeight};
  }
  encoder.displayAspect = DisplayAspectRatio(settings.Aspect);
  // The capture pin delivers the recording's size: both fields above one field's lines.
  encoder.sourceFieldOrder = AnalogFieldOrder(Is525LineStandard(request.videoStandard), encoder.frameSize.height);
  // No standard set yet (0) says nothing of the source's lines.
  if (!request.fmMode && request.videoStandard != 0)
    encoder.sourceLines = Is525LineStandard(request.videoStandard) ? kLines525 : kLines625;
  // Sound-only kinds always carry sound. Other kinds carry it only when it was asked for and an
  // audio source exists.
  encoder.withAudio = IsAudioKind(kind) || (settings.RecordsAudio() && withAudioSource);
  // Out-of-range codec numbers are clamped: -1 gives the first codec, a large value gives
  // MicrosoftV1.
  encoder.mpeg4Codec = static_cast<Mpeg4Codec>(std::clamp(settings.Mpeg4Codec, 0, int(Mpeg4Codec::MicrosoftV1)));
  return encoder;
}

// The sound leaves the graph at the rate the encoder wants when the format
// fixes one, else at the rate of the capture device.
AudioSourceFormat RecordingGraphBuilder::AudioSourceFor(const EncoderSettings& encoder) const {
  const GraphFindings& f = parts_.found;
  AudioSourceFormat source;
  // Stereo at 48000 Hz unless the device's stored format or the encoder says otherwise.
  source.channels = 2;
  source.sampleRate = 48000;
  const int format = choice_.AudioFormatIndex;
  if (!f.AudioFromChip && format >= 0 && format < int(f.AudioMediaTypes.size()) &&
      f.AudioMediaTypes[std::size_t(format)].sampleRate > 0)
    source.sampleRate = f.AudioMediaTypes[std::size_t(format)].sampleRate;
  // The encoder's fixed rate, when it has one, overrides the device's rate.
  if (encoder.audioSampleRate > 0) source.sampleRate = encoder.audioSampleRate;
  return source;
}

bool RecordingGraphBuilder::CheckEncoders(const RecordingPlan& plan, RecordingKind kind) {
  if (PlanEncodersExist(plan)) return true;
  warnings_.Warn(MissingEncoderWarning(kind));
  return false;
}

bool RecordingGraphBuilder::AddRecorderSink(const RecordingPlan& plan, const AudioSourceFormat& source,
                                            RecordingKind kind) {
  std::optional<RecorderSinkFilter::VideoInput> videoInput;
  if (plan.video) {
    RecorderSinkFilter::VideoInput v;
    // 4:2:2 targets (uncompressed, the lossless archive) take the card's 4:2:2 as it is.
    const bool packed = plan.video->pixelFormat == "yuyv422" || plan.video->pixelFormat == "yuv422p";
    v.format = packed ? RawVideoFormat::YUY2 : RawVideoFormat::I420;
    v.width = plan.video->size.width;
    v.height = plan.video->size.height;
    v.rate = plan.video->rate;
    videoInput = v;
  }
  std::optional<AudioSourceFormat> audioInput;
  if (plan.audio) audioInput = source;
  parts_.recorderSink = std::make_shared<RecorderSinkFilter>(QStringLiteral("Recorder"), videoInput, audioInput);
  if (!parts_.graph->AddFilter(parts_.recorderSink, InGraphName(kind))) {
    // The sink is dropped again, so the parts hold no filter that is outside the graph.
    parts_.recorderSink.reset();
    warnings_.Warn(WarningCode::CannotWriteFile);
    return false;
  }
  return true;
}

bool RecordingGraphBuilder::StartRecorder(const RecordingPlan& plan, const AudioSourceFormat& source,
                                          const QString& file, RecordingBranch& branch) {
  branch.diskFull = false;
  branch.recorder = std::make_unique<MediaRecorder>(plan, source);
  std::atomic<bool>* diskFull = &branch.diskFull;
  // The recorder is owned by the same branch as the flag. A failure reported as a full disk only
  // raises the flag.
  branch.recorder->OnFailed = [diskFull](const std::string&, bool full) {
    if (full) *diskFull = true;
  };
  std::string error;
  if (!branch.recorder->Start(file.toStdString(), &error)) {
    // A recorder that did not start is discarded and never attached.
    branch.recorder.reset();
    warnings_.Warn(WarningCode::CannotSetOutputFile);
    return false;
  }
  // Attached only after a successful start. Samples that reach the sink earlier are counted but
  // not handed on.
  parts_.recorderSink->Attach(branch.recorder.get());
  return true;
}

bool RecordingGraphBuilder::ConnectInputs(const RecordingPlan& plan, const RecordingBuild& request) {
  MediaGraph& graph = *parts_.graph;
  const RecordingKind kind = request.kind;
  if (plan.video) {
    // Pictures come from the capture pin that FindVideoPins found.
    Pin* in = graph.FindPinByName(parts_.recorderSink.get(), QStringLiteral("Video"));
    Pin* capture = parts_.found.CapturePin;
    if (!in || !capture || !graph.Connect(capture, in)) {
      warnings_.WarnText(IsMpegKind(kind) ? QStringLiteral("Cannot render video capture...")
                                          : QStringLiteral("Cannot render capture stream..."));
      return false;
    }
  }
  if (plan.audio) {
    Pin* in = graph.FindPinByName(parts_.recorderSink.get(), QStringLiteral("Audio"));
    Pin* audio = AudioSource();
    // Sound comes from the chip's recorded pin or from the audio device, as AudioSource picks.
    if (!in || !audio || !graph.Connect(audio, in)) {
      warnings_.WarnText(kind == RecordingKind::Mpeg4Avi || kind == RecordingKind::UncompressedAvi
                             ? QStringLiteral("Cannot render capture audio stream...")
                             : QStringLiteral("Cannot render audio capture..."));
      return false;
    }
    // The live sound stops while time shifting.
    if (parts_.found.AudioFromChip && request.timeShifting) graph.RemoveDownstream(parts_.found.LiveAudioPin);
  }
  return true;
}

Pin* RecordingGraphBuilder::AudioSource() const {
  // Chip sound is taken from the pin kept for recording. Otherwise the audio device's capture pin
  // is used.
  return parts_.found.AudioFromChip ? parts_.found.RecordedAudioPin : parts_.found.AudioCapturePin;
}

}  // namespace orvel
