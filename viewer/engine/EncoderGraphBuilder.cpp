/*
 * Builds and tears down the filter graphs for capture devices that deliver MPEG streams
 * themselves. A preview pass connects the tuner, finds the device's pins and cuts the old
 * branches. It then asks the device for a fixed-size MPEG-2 preview stream, runs the sound through
 * a split, and decodes the picture into a video sink supplied by PreviewGraphBuilder. A recording
 * pass connects the capture pin to a multiplexer, adds the sound either through an MPEG-1 audio
 * encoder or straight into the AVI mux, then adds a file writer; FinishRecording flushes the file
 * and stops the graph. The filters made here are held in four shared handles, each released
 * through the parts before it is recreated, and the pins found are stored in the shared
 * GraphFindings.
 */
#include "viewer/engine/EncoderGraphBuilder.h"

#include "viewer/engine/devices/BroadcastLandscape.h"
#include "viewer/engine/graph/EncoderInterfaces.h"
#include "viewer/engine/graph/FileWriterFilter.h"
#include "viewer/engine/graph/FilterNameRules.h"
#include "viewer/engine/graph/StreamMuxFilter.h"

namespace orvel {

namespace {

// The tuner's TV band on these cards; their tuner ranges are not read.
constexpr int kEncoderTVMinimum = 55250000;
constexpr int kEncoderTVMaximum = 889250000;
// The live picture's stream: the MPEG-2 format of the recording list.
constexpr int kPreviewFormat = 1;
// How long the writer may take for the file's last bytes once the
// multiplexer has finished.
constexpr int kWriterEndMs = 3000;

// The graph name given to every decoder CreateVideoDecoder makes, whichever filter name the format
// picks.
const QString kDecoderName = QStringLiteral("MPEGVideoDecoder");

}  // namespace

// Maps a recording format number to the stream kind the device's pins carry; e.g. format 3 gives
// Mpeg4, while format 7 and any unlisted number, negative ones included, fall to Mpeg2.
EncoderStreamKind EncoderStreamKindOf(int captureFormat) {
  switch (captureFormat) {
    case 0: case 4: case 5: return EncoderStreamKind::Mpeg1;
    case 2: case 3: return EncoderStreamKind::Mpeg4;
    default: return EncoderStreamKind::Mpeg2;
  }
}

// The container code for the MPEG multiplexer; -1 for any format not listed here, including the
// MPEG-4 formats 2 and 3.
int MuxOutputTypeOf(int captureFormat) {
  switch (captureFormat) {
    case 0: return int(MuxOutputType::Mpeg1System);
    case 1: return int(MuxOutputType::Mpeg2Program);
    case 4: case 5: return int(MuxOutputType::VideoCD);
    case 6: case 7: return int(MuxOutputType::Dvd);
    case 8: case 9: return int(MuxOutputType::SuperVideoCD);
    default: return -1;
  }
}

// ---------------------------------------------------------------- filters by name

std::shared_ptr<Filter> EncoderGraphBuilder::CreateVideoDecoder(int captureFormat) {
  // The previous decoder is released first, so at most one decoder handle is held. The name
  // follows the same format groups as EncoderStreamKindOf, and the MPEG-4 group switches on
  // mpeg4Codec_: 0 picks the DivX decoder, any other value the WMVideo one.
  parts_.Release(decoder_);
  QString name;
  switch (captureFormat) {
    case 0: case 4: case 5: name = QStringLiteral("MPEG Video Decoder"); break;
    case 2: case 3:
      name = mpeg4Codec_ != 0 ? QStringLiteral("WMVideo Decoder DMO") : QStringLiteral("DivX Decoder Filter");
      break;
    default: name = QStringLiteral("HT MPEG Video Decoder"); break;
  }
  decoder_ = parts_.graph->CreateFilterByName(DeviceCategory::LegacyFilters, name, kDecoderName);
  return decoder_;
}

std::shared_ptr<Filter> EncoderGraphBuilder::CreateMultiplexer(int captureFormat) {
  parts_.Release(mux_);
  // MPEG-4 streams go into the AVI mux. The other kinds use the MPEG multiplexer, whose Video,
  // Audio and Output pins BuildRecording later looks up by name.
  const QString name = EncoderStreamKindOf(captureFormat) == EncoderStreamKind::Mpeg4
                           ? QStringLiteral("AVI Mux")
                           : QStringLiteral("HT MPEG Multiplexer");
  mux_ = parts_.graph->CreateFilterByName(DeviceCategory::LegacyFilters, name, QStringLiteral("MPEGMux"));
  return mux_;
}

std::shared_ptr<Filter> EncoderGraphBuilder::CreateAudioEncoder() {
  // Only ConnectRecordedAudio uses the encoder, and only for non-AVI recordings; any earlier one
  // is released first.
  parts_.Release(audioEncoder_);
  audioEncoder_ = parts_.graph->CreateFilterByName(
      DeviceCategory::LegacyFilters, QStringLiteral("HT MPEG1 Audio Encoder"), QStringLiteral("MPEG1AudioEncoder"));
  return audioEncoder_;
}

// Only forgets the handles and the audio pin, without calling parts_.Release, for when the graph
// that held the filters is already gone.
void EncoderGraphBuilder::Release() {
  decoder_.reset();
  mux_.reset();
  audioEncoder_.reset();
  writer_.reset();
  audioPin_ = nullptr;
}

// ---------------------------------------------------------------- format and picture

bool EncoderGraphBuilder::SetEncoderFormat(int captureFormat, int width, int height) {
  // Without a preview pin stored by FindPins the format is left alone. The interface is looked up
  // on the preview category even when a recording format is being set.
  if (!parts_.found.PreviewPin) return false;
  auto* control = parts_.graph->FindInterface<StreamFormatControl>(parts_.vcapture.get(), PinCategory::Preview,
                                                                   InterfaceKind::StreamFormat);
  if (!control) return false;
  QString subtype;
  // The wanted subtype follows the stream kind; e.g. format 2 asks for DX50 when mpeg4Codec_ is 0
  // and for MP4S with the default 2.
  switch (EncoderStreamKindOf(captureFormat)) {
    case EncoderStreamKind::Mpeg1: subtype = QStringLiteral("MPEG1"); break;
    case EncoderStreamKind::Mpeg2: subtype = QStringLiteral("MPEG2"); break;
    case EncoderStreamKind::Mpeg4: subtype = mpeg4Codec_ != 0 ? QStringLiteral("MP4S") : QStringLiteral("DX50"); break;
  }
  // The first capability matching the major type, the subtype and the exact size is applied. A
  // size the device does not list, say 704 by 480, leaves the format unchanged and returns false.
  for (const MediaType& type : control->Capabilities())
    if (type.major == MediaMajor::Mpeg && type.subtype == subtype && type.width == width && type.height == height)
      return control->SetFormat(type);
  return false;
}

// Preview pin -> decoder -> video window; without a decoder that takes the
// stream, the preview pin goes to the window as it is.
bool EncoderGraphBuilder::RenderEncodedPreview(int captureFormat) {
  MediaGraph& graph = *parts_.graph;
  Pin* current = parts_.found.PreviewPin;
  // The decoder is made first. When its pins are missing or it refuses the preview pin, it is
  // released again and current stays on the device's preview pin, which Render then has to take
  // raw.
  CreateVideoDecoder(captureFormat);
  Pin* in = graph.FindPin(decoder_.get(), PinDirection::Input, PinCategory::Any, 0);
  Pin* out = graph.FindPin(decoder_.get(), PinDirection::Output, PinCategory::Any, 0);
  if (in && out && graph.Connect(current, in))
    current = out;
  else
    parts_.Release(decoder_);
  // A fresh video sink goes into the graph before rendering; whether Render succeeds is the
  // method's result.
  preview_.AddVideoSink();
  return graph.Render(current);
}

// ---------------------------------------------------------------- preview

bool EncoderGraphBuilder::FindPins() {
  MediaGraph& graph = *parts_.graph;
  GraphFindings& f = parts_.found;
  Filter* vcap = parts_.vcapture.get();
  // The shared preview builder finds the video pins, and it also warns when no capture pin exists.
  preview_.FindVideoPins();
  // The sound: the third output of any kind, else the second capture output.
  audioPin_ = graph.FindPin(vcap, PinDirection::Output, PinCategory::Any, 2);
  if (!audioPin_) audioPin_ = graph.FindPin(vcap, PinDirection::Output, PinCategory::Capture, 1);
  // The warning is also given when the sound pin exists but the device has no capture pin.
  if (!audioPin_ || !f.HasCapturePin) warnings_.WarnAlways(WarningCode::NoAudioCapture);
  f.HasAudioPin = audioPin_ != nullptr;
  // These cards take their sound from the device pin found above. The chip-audio fields are
  // therefore cleared, so PreviewGraphBuilder's RemoveBranches and Restore, which test them, take
  // the non-chip path.
  f.AudioFromChip = false;
  f.SecondCapturePin = nullptr;
  f.RecordedAudioPin = nullptr;
  return true;
}

// The video split ("Smart Tee") splits the sound: its preview output plays
// live, its capture output is recorded.
void EncoderGraphBuilder::SplitAudio() {
  GraphFindings& f = parts_.found;
  // Without a split, the raw audio pin serves as the recorded pin and there is no live pin. The
  // split's outputs replace both only when the split was made and connected.
  f.AudioCapturePin = audioPin_;
  f.LiveAudioPin = nullptr;
  // The release comes before the early return, so a card without sound is left with no split in
  // the parts.
  parts_.Release(parts_.split);
  if (!audioPin_) return;
  // CreateVideoSplit releases and recreates parts_.split, which may come back empty; hence the
  // check that follows.
  preview_.CreateVideoSplit();
  if (!parts_.split) return;
  const std::optional<PreviewGraphBuilder::SplitOutputs> outputs = preview_.ConnectVideoSplit(audioPin_);
  if (!outputs) return;
  f.LiveAudioPin = outputs->preview;
  f.AudioCapturePin = outputs->capture;
}

// A 525-line standard gives 320x240, or 640x480 in high quality; any other standard gives 352x288,
// or 720x576 in high quality.
void EncoderGraphBuilder::PreviewSize(const PreviewRequest& request, int& width, int& height) const {
  const bool line525 = Is525LineStandard(request.videoStandard);
  width = request.highQuality ? (line525 ? 640 : 720) : (line525 ? 320 : 352);
  height = request.highQuality ? (line525 ? 480 : 576) : (line525 ? 240 : 288);
}

// Cuts everything downstream of the three stored pins; the audio pin is the split's capture output
// once SplitAudio has connected one.
void EncoderGraphBuilder::RemoveBranches() {
  MediaGraph& graph = *parts_.graph;
  graph.RemoveDownstream(parts_.found.CapturePin);
  graph.RemoveDownstream(parts_.found.AudioCapturePin);
  graph.RemoveDownstream(parts_.found.PreviewPin);
}

bool EncoderGraphBuilder::BuildPreview(const PreviewRequest& request) {
  // Order matters here. The tuner is connected before the pins are looked up, the old branches are
  // cut before the format is set, and SplitAudio stores LiveAudioPin before it is rendered below.
  parts_.graph->SetActive(true);
  if (!preview_.ConnectTuner()) return false;
  FindPins();
  RemoveBranches();
  int width = 0, height = 0;
  PreviewSize(request, width, height);
  // A format the device refuses is not fatal: the device keeps its current format and the preview
  // is still rendered.
  SetEncoderFormat(kPreviewFormat, width, height);
  SplitAudio();
  // When starting in FM no picture is rendered, but the sound, the controls and the inputs are
  // still set up.
  if (!request.startInFM && !RenderEncodedPreview(kPreviewFormat)) {
    warnings_.WarnAlways(WarningCode::CannotPreview);
    return false;
  }
  // A failed audio render only warns; the preview still succeeds.
  if (!parts_.graph->Render(parts_.found.LiveAudioPin)) warnings_.WarnText(QStringLiteral("Cannot render audio pin..."));
  if (!preview_.FindControlInterfaces()) return false;
  // These fixed limits are written after FindControlInterfaces, so they replace the band it stores
  // for a tuner.
  parts_.found.TVMinFrequency = kEncoderTVMinimum;
  parts_.found.TVMaxFrequency = kEncoderTVMaximum;
  preview_.ListInputs();
  parts_.found.VideoDecoder = parts_.graph->FindInterface<AnalogVideoDecoder>(
      parts_.vcapture.get(), PinCategory::Any, InterfaceKind::AnalogVideoDecoder);
  return true;
}

// Rebuilds only the picture branch; no tuner, pin or sound work is redone. A failed render here
// uses Warn, which a scheduled recording may keep quiet, rather than WarnAlways.
bool EncoderGraphBuilder::RestorePreview(const PreviewRequest& request) {
  RemoveBranches();
  int width = 0, height = 0;
  PreviewSize(request, width, height);
  SetEncoderFormat(kPreviewFormat, width, height);
  if (request.startInFM) return true;
  if (RenderEncodedPreview(kPreviewFormat)) return true;
  warnings_.Warn(WarningCode::CannotPreview);
  return false;
}

// ---------------------------------------------------------------- recording

bool EncoderGraphBuilder::BuildRecording(const EncoderRecordingRequest& request) {
  MediaGraph& graph = *parts_.graph;
  // The old branches, the writer and the audio encoder go first; the multiplexer is released
  // inside CreateMultiplexer.
  RemoveBranches();
  parts_.Release(writer_);
  parts_.Release(audioEncoder_);
  SetEncoderFormat(request.captureFormat, request.width, request.height);
  // A preview that cannot be rendered only warns; the recording still goes on.
  if (!RenderEncodedPreview(request.captureFormat)) warnings_.Warn(WarningCode::CannotPreview);
  if (!CreateMultiplexer(request.captureFormat)) {
    warnings_.Warn(WarningCode::CannotWriteFile);
    return false;
  }
  const bool avi = EncoderStreamKindOf(request.captureFormat) == EncoderStreamKind::Mpeg4;
  Filter* mux = mux_.get();
  // The AVI mux's pins are found by position (input 0 for video, input 1 for audio in
  // ConnectRecordedAudio, output 0). The MPEG multiplexer's pins are found by name.
  Pin* video = avi ? graph.FindPin(mux, PinDirection::Input, PinCategory::Any, 0)
                   : graph.FindPinByName(mux, QStringLiteral("Video"));
  Pin* output = avi ? graph.FindPin(mux, PinDirection::Output, PinCategory::Any, 0)
                    : graph.FindPinByName(mux, QStringLiteral("Output"));
  // The MPEG multiplexer must also offer an Audio pin and the settings interface that AddWriter
  // uses for the output type. A missing Audio pin, say, fails the recording before anything is
  // connected.
  const bool pinsThere = video && output &&
                         (avi || (graph.FindPinByName(mux, QStringLiteral("Audio")) &&
                                  graph.FindInterface<MuxSettings>(mux, PinCategory::Any, InterfaceKind::MuxSettings)));
  // FailRecording warns, releases the writer, the encoder and the multiplexer, and always returns
  // false.
  if (!pinsThere || !graph.Connect(parts_.found.CapturePin, video)) return FailRecording();
  // Sound is only connected when the request asks for it and a device audio pin was found; without
  // that pin the recording is video only, with no warning.
  if (request.recordsAudio && audioPin_ && !ConnectRecordedAudio(request, avi)) {
    warnings_.Warn(WarningCode::CannotCaptureAudio);
    return FailRecording();
  }
  // The result is true only when the writer's branch rendered; otherwise FailRecording cleans up.
  return AddWriter(request, avi) || FailRecording();
}

bool EncoderGraphBuilder::ConnectRecordedAudio(const EncoderRecordingRequest& request, bool avi) {
  MediaGraph& graph = *parts_.graph;
  // This is the split's capture output when SplitAudio connected the split, else the device's own
  // audio pin.
  Pin* audio = parts_.found.AudioCapturePin;
  // For AVI the raw sound goes straight to the mux's second input, with no encoder in between.
  if (avi) return graph.Connect(audio, graph.FindPin(mux_.get(), PinDirection::Input, PinCategory::Any, 1));
  if (!CreateAudioEncoder()) {
    warnings_.WarnText(QStringLiteral("Cannot capture audio"));
    return false;
  }
  Filter* encoder = audioEncoder_.get();
  // The chain runs from the encoder's input to its output and into the multiplexer's Audio pin. A
  // false return here is reported by BuildRecording as CannotCaptureAudio.
  if (!graph.Connect(audio, graph.FindPin(encoder, PinDirection::Input, PinCategory::Any, 0)) ||
      !graph.Connect(graph.FindPin(encoder, PinDirection::Output, PinCategory::Any, 0),
                     graph.FindPinByName(mux_.get(), QStringLiteral("Audio"))))
    return false;
  auto* settings =
      graph.FindInterface<AudioEncoderSettings>(encoder, PinCategory::Any, InterfaceKind::AudioEncoderSettings);
  if (!settings) return false;
  // The values come from the request, whose defaults are 224000, 48000 and 2.
  settings->SetBitRate(request.audioBitRate);
  settings->SetSampleRate(request.audioSampleRate);
  settings->SetChannels(request.audioChannels);
  return true;
}

// The system's file writer for AVI, the MPEG writer otherwise.
bool EncoderGraphBuilder::AddWriter(const EncoderRecordingRequest& request, bool avi) {
  MediaGraph& graph = *parts_.graph;
  // Only the MPEG multiplexer gets a container type from MuxOutputTypeOf; e.g. format 6 sets the
  // DVD type.
  if (!avi) {
    auto* settings = graph.FindInterface<MuxSettings>(mux_.get(), PinCategory::Any, InterfaceKind::MuxSettings);
    settings->SetOutputType(MuxOutputTypeOf(request.captureFormat));
  }
  const QString name = avi ? QStringLiteral("File writer") : QStringLiteral("HT MPEG File Writer");
  writer_ = graph.CreateFilterByName(DeviceCategory::LegacyFilters, name, QStringLiteral("FileWriter"));
  if (!writer_) return false;
  // The file name is set through the writer's sink interface before the multiplexer's output is
  // rendered toward it.
  auto* sink = graph.FindInterface<FileSinkControl>(writer_.get(), PinCategory::Any, InterfaceKind::FileSink);
  if (!sink) {
    warnings_.WarnText(QStringLiteral("Cannot get file writer interface"));
    return false;
  }
  if (!sink->SetFileName(request.outputFile)) {
    warnings_.Warn(WarningCode::CannotSetOutputFile);
    return false;
  }
  Pin* output = avi ? graph.FindPin(mux_.get(), PinDirection::Output, PinCategory::Any, 0)
                    : graph.FindPinByName(mux_.get(), QStringLiteral("Output"));
  return graph.Render(output);
}

// The multiplexer leaves the graph with what hangs on it.
bool EncoderGraphBuilder::FailRecording() {
  // Releases in the reverse order of creation: writer, encoder, multiplexer.
  warnings_.Warn(WarningCode::CannotWriteFile);
  parts_.Release(writer_);
  parts_.Release(audioEncoder_);
  parts_.Release(mux_);
  return false;
}

bool EncoderGraphBuilder::FinishRecording() {
  // Only a multiplexer of the StreamMuxFilter type can be finished. With any other or none, the
  // result is false, the graph is not stopped and the handles are kept.
  auto* mux = dynamic_cast<StreamMuxFilter*>(mux_.get());
  if (!mux) return false;
  mux->Finish();
  // Only a running graph carries the last bytes to the writer.
  auto* writer = dynamic_cast<FileWriterFilter*>(writer_.get());
  if (writer && parts_.graph->IsRunning()) writer->WaitUntilWritten(kWriterEndMs);
  // The graph is stopped whether or not the writer's wait ended in time. Then the recording
  // filters are released, while the decoder and the preview branch stay.
  parts_.graph->Stop();
  parts_.Release(writer_);
  parts_.Release(audioEncoder_);
  parts_.Release(mux_);
  return true;
}

}  // namespace orvel
