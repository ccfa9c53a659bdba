/*
 * Builds the live preview graph for ordinary capture cards and rebuilds its branches when the
 * picture settings change. Build connects the tuner, puts a split on the capture pin, and reads
 * the video and audio formats. It then sets the preview size and renders the picture, through an
 * optional deinterlacer and snapshot grabber, into a new video sink. After that it sets up chip
 * audio, the control interfaces and the crossbar's input list. Every step reads and writes the
 * shared GraphFindings and the filter handles in CaptureParts, so later steps rely on the pins
 * that earlier ones stored, and Restore and RemoveBranches reuse those pins to cut and redraw only
 * the downstream branches.
 */
#include "viewer/engine/PreviewGraphBuilder.h"

#include "viewer/engine/devices/BroadcastLandscape.h"
#include "viewer/engine/graph/FilterNameRules.h"

namespace orvel {

namespace {

// Index of the first name that contains the subtype, ignoring case, or -1 when none does; e.g.
// names {"RGB24", "YUY2"} with "YUY2" give 1.
int FirstTypeNamed(const QStringList& names, const char* subtype) {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].contains(QLatin1String(subtype), Qt::CaseInsensitive)) return i;
  return -1;
}

// The tuner's TV band before the tuner tells its own.
constexpr int kTVBandMinimum = 45250000;
constexpr int kTVBandMaximum = 889250000;

}  // namespace

// Code 0 gives YUY2, 1 gives UYVY, and every other code gives RGB24.
FrameGrabberFilter::Kind SnapshotGrabberKind(int pinFormatCode) {
  switch (pinFormatCode) {
    case 0: return FrameGrabberFilter::Kind::YUY2;
    case 1: return FrameGrabberFilter::Kind::UYVY;
    default: return FrameGrabberFilter::Kind::RGB24;
  }
}

// ---------------------------------------------------------------- the build, step by step

bool PreviewGraphBuilder::Build(const PreviewRequest& request) {
  // The split is created before the pins are found and connected after the old branches are cut,
  // so InsertVideoSplit can replace the stored preview and capture pins with the split's outputs.
  parts_.graph->SetActive(true);
  if (!ConnectTuner()) return false;
  CreateVideoSplit();
  FindCapturePins();
  RemoveBranches();
  InsertVideoSplit();
  ReadVideoFormats();
  ReadAudioInputs();
  // A preview that cannot be shown fails the build: running a graph whose
  // picture has nowhere to go would report success for a blank window.
  ApplyPreviewSize(request.highQuality, request.videoStandard, request.inputType);
  // Without a preview pin, from the device or from the split, the picture step is skipped and the
  // build goes on.
  if (parts_.found.PreviewPin && !request.startInFM &&
      !RenderPreview({.snapshotGrabber = request.snapshotGrabber, .deinterlace = request.highQuality}))
    return false;
  // The audio branches are cut after the picture render, so SplitChipAudio connects the second
  // capture pin again from an unconnected state.
  parts_.graph->RemoveDownstream(parts_.found.AudioCapturePin);
  parts_.graph->RemoveDownstream(parts_.found.SecondCapturePin);
  SplitChipAudio();
  // Missing control interfaces fail the build, even though the picture is already rendered at this
  // point.
  if (!FindControlInterfaces()) return false;
  ListInputs();
  parts_.found.VideoDecoder = parts_.graph->FindInterface<AnalogVideoDecoder>(
      parts_.vcapture.get(), PinCategory::Any, InterfaceKind::AnalogVideoDecoder);
  return true;
}

// In FM mode only the branches are cut and the chip's live sound is rendered; the picture is not
// redrawn.
bool PreviewGraphBuilder::Restore(const PreviewRequest& request, bool fmMode) {
  RemoveBranches();
  if (parts_.found.AudioFromChip && parts_.found.LiveAudioPin) parts_.graph->Render(parts_.found.LiveAudioPin);
  if (fmMode) return true;
  ApplyPreviewSize(request.highQuality, request.videoStandard, request.inputType);
  if (parts_.found.PreviewPin)
    return RenderPreview({.snapshotGrabber = request.snapshotGrabber, .deinterlace = request.highQuality});
  return true;
}

bool PreviewGraphBuilder::ConnectTuner() {
  MediaGraph& graph = *parts_.graph;
  // Without a tuner, any TV audio filter is dropped and the crossbar's preview stream is rendered,
  // or else its first output; the result is always true.
  if (!parts_.tuner) {
    parts_.Release(parts_.tvAudio);
    parts_.found.HasTuner = false;
    if (parts_.crossbar && !graph.RenderStream(PinCategory::Preview, parts_.crossbar.get(), nullptr, nullptr))
      graph.Render(graph.FindPin(parts_.crossbar.get(), PinDirection::Output, PinCategory::Any, 0));
    return true;
  }
  // Walks the tuner's outputs until none is left. An output that renders is done, and a failure on
  // output 0 aborts the build. A later output that fails is wired into the TV audio filter, whose
  // output is then tried on each crossbar pin until one connects.
  for (int i = 0;; ++i) {
    Pin* out = graph.FindPin(parts_.tuner.get(), PinDirection::Output, PinCategory::Any, i);
    if (!out) break;
    if (graph.Render(out)) continue;
    if (i == 0) {
      warnings_.Warn(WarningCode::CannotPreview);
      return false;
    }
    // Without a TV audio filter, an output that does not render is skipped silently.
    if (!parts_.tvAudio) continue;
    Pin* in = graph.FindPin(parts_.tvAudio.get(), PinDirection::Input, PinCategory::Any, 0);
    if (!in) {
      warnings_.WarnText(QStringLiteral("Cannot find TV Audio input pin.."));
      break;
    }
    // A failed connect only warns; the TV audio output is still looked up and wired to the
    // crossbar.
    if (!graph.Connect(out, in)) warnings_.WarnText(QStringLiteral("Cannot connect to TV Audio input pin..."));
    Pin* audioOut = graph.FindPin(parts_.tvAudio.get(), PinDirection::Output, PinCategory::Any, 0);
    if (!audioOut) {
      warnings_.WarnText(QStringLiteral("Cannot find TV Audio output pin.."));
      break;
    }
    if (parts_.crossbar)
      for (const auto& pin : parts_.crossbar->Pins())
        if (graph.Connect(audioOut, pin.get())) break;
  }
  return true;
}

// A builder releases its previous filter before making a new one.
void PreviewGraphBuilder::CreateVideoSplit() {
  // The split is named by the first rule of the video-split role. A failed creation leaves
  // parts_.split empty, which InsertVideoSplit and RenderPreview test.
  parts_.Release(parts_.split);
  parts_.split = parts_.graph->CreateFilterByName(
      DeviceCategory::LegacyFilters, RuleFor(FilterRole::VideoSplit).rules.front(), QStringLiteral("SmartTee"));
}

void PreviewGraphBuilder::FindCapturePins() {
  MediaGraph& graph = *parts_.graph;
  GraphFindings& f = parts_.found;
  // Both audio fields are reset first, so a card without an audio capture device ends with no
  // audio pin.
  f.AudioCapturePin = nullptr;
  f.HasAudioPin = false;
  if (parts_.acapture) {
    f.AudioCapturePin = graph.FindPin(parts_.acapture.get(), PinDirection::Output, PinCategory::Capture, 0);
    f.HasAudioPin = f.AudioCapturePin != nullptr;
  }
  FindVideoPins();
  // The device's second capture pin is kept for SplitChipAudio, which uses it as the chip's sound
  // source.
  f.SecondCapturePin = graph.FindPin(parts_.vcapture.get(), PinDirection::Output, PinCategory::Capture, 1);
}

void PreviewGraphBuilder::FindVideoPins() {
  MediaGraph& graph = *parts_.graph;
  GraphFindings& f = parts_.found;
  Filter* vcap = parts_.vcapture.get();
  f.PreviewPin = graph.FindPin(vcap, PinDirection::Output, PinCategory::Preview, 0);
  f.HasPreviewPin = f.PreviewPin != nullptr;
  f.CapturePin = graph.FindPin(vcap, PinDirection::Output, PinCategory::Capture, 0);
  f.HasCapturePin = f.CapturePin != nullptr;
  // Only a missing capture pin warns; a missing preview pin may still be supplied by the split.
  if (!f.HasCapturePin) warnings_.Warn(WarningCode::NoVideoCapture);
}

// The split's preview and capture outputs replace the device's pins.
void PreviewGraphBuilder::InsertVideoSplit() {
  // A split that cannot take the capture pin is released, so RenderPreview renders the device's
  // preview stream directly.
  if (!parts_.split) return;
  const std::optional<SplitOutputs> outputs = ConnectVideoSplit(parts_.found.CapturePin);
  if (!outputs) {
    parts_.Release(parts_.split);
    return;
  }
  parts_.found.HasPreviewPin = true;
  // From here on, PreviewPin and CapturePin are the split's outputs, so RemoveBranches cuts below
  // the split and keeps the device-to-split link.
  parts_.found.PreviewPin = outputs->preview;
  parts_.found.CapturePin = outputs->capture;
}

// Finds the split's input and its Preview and Capture outputs, warning once for each pin that is
// missing, then connects source to the input. Any failure gives nullopt, and the caller decides
// whether to release the split.
std::optional<PreviewGraphBuilder::SplitOutputs> PreviewGraphBuilder::ConnectVideoSplit(Pin* source) {
  MediaGraph& graph = *parts_.graph;
  Filter* split = parts_.split.get();
  Pin* in = graph.FindPin(split, PinDirection::Input, PinCategory::Any, 0);
  Pin* preview = graph.FindPinByName(split, QStringLiteral("Preview"));
  Pin* capture = graph.FindPinByName(split, QStringLiteral("Capture"));
  if (!in) warnings_.WarnText(QStringLiteral("Cannot find SmartTee input pin.."));
  if (!preview) warnings_.WarnText(QStringLiteral("Cannot find Smart Tee preview pin.."));
  if (!capture) warnings_.WarnText(QStringLiteral("Cannot find Smart Tee capture pin.."));
  if (!in || !preview || !capture) return std::nullopt;
  if (!graph.Connect(source, in)) {
    warnings_.WarnText(QStringLiteral("Cannot connect to Smart Tee input pin..."));
    return std::nullopt;
  }
  return SplitOutputs{preview, capture};
}

void PreviewGraphBuilder::ReadVideoFormats() {
  GraphFindings& f = parts_.found;
  // The formats are read from CapturePin, which is the split's capture output when the split was
  // inserted.
  f.VideoMediaTypes = parts_.graph->MediaTypes(f.CapturePin);
  f.VideoMediaTypeNames.clear();
  for (const auto& t : f.VideoMediaTypes) f.VideoMediaTypeNames << t.Name();
  f.UYVYIndex = FirstTypeNamed(f.VideoMediaTypeNames, "UYVY");
  f.YUY2Index = FirstTypeNamed(f.VideoMediaTypeNames, "YUY2");
  f.RGB24Index = FirstTypeNamed(f.VideoMediaTypeNames, "RGB24");
  f.RGB32Index = FirstTypeNamed(f.VideoMediaTypeNames, "RGB32");
  // Without an RGB32 type, the RGB24 index stands in, and that index may itself be -1.
  if (f.RGB32Index < 0) f.RGB32Index = f.RGB24Index;
  // PinFormatCode follows the stored colour choice whether or not the pin offers that format;
  // SetCaptureFormat falls back when the matching index is -1.
  f.PinFormatCode = PinFormatCodeOf(choice_.ColorFormat);
}

// The audio device's formats and input lines. The stored line is enabled
// when it differs from the one the device remembers; without a stored line
// the remembered one is taken.
void PreviewGraphBuilder::ReadAudioInputs() {
  GraphFindings& f = parts_.found;
  f.AudioFormatNames.clear();
  f.AudioInputNames.clear();
  // Without an audio pin, the name lists are emptied but the media types from an earlier build
  // stay.
  if (!f.AudioCapturePin) return;
  f.AudioMediaTypes = parts_.graph->MediaTypes(f.AudioCapturePin);
  for (const auto& t : f.AudioMediaTypes) f.AudioFormatNames << t.Name();
  int remembered = -1;
  std::vector<AudioInputMixer*> lines;
  // Each input pin is one line. A pin without a mixer is kept as a null entry, so indices match
  // AudioInputNames, and the last enabled line becomes the remembered one.
  for (const auto& pin : parts_.acapture->Pins()) {
    if (pin->Direction() != PinDirection::Input) continue;
    auto* mixer = dynamic_cast<AudioInputMixer*>(pin->Interface());
    if (mixer && mixer->Enabled()) remembered = static_cast<int>(lines.size());
    lines.push_back(mixer);
    f.AudioInputNames << pin->Name();
  }
  auto enable = [&](int line) {
    if (line >= 0 && line < int(lines.size()) && lines[std::size_t(line)])
      lines[std::size_t(line)]->SetEnabled(true);  // failures are ignored
  };
  int& index = choice_.AudioInputIndex;
  if (index < 0) {
    if (lines.size() > 1) {
      enable(remembered);
      index = remembered;
    }
  } else if (index != remembered) {
    if (index < int(lines.size()))
      enable(index);
    else
      index = remembered;
  }
  if (index < 0) index = 0;
}

// Cards without audio input lines deliver their sound on the capture chip's
// second pin; an audio split gives it to the live sound and the recording.
void PreviewGraphBuilder::SplitChipAudio() {
  MediaGraph& graph = *parts_.graph;
  GraphFindings& f = parts_.found;
  // Fewer than two audio input lines, none included, marks the sound as coming from the chip.
  f.AudioFromChip = f.AudioInputNames.size() < 2;
  f.LiveAudioPin = f.RecordedAudioPin = nullptr;
  parts_.Release(parts_.audioSplit);
  // Without a second capture pin the audio device is kept. With one, the audio device is released
  // and its pin cleared, so the split below becomes the only sound source.
  if (!f.AudioFromChip || !f.SecondCapturePin) return;
  parts_.Release(parts_.acapture);
  f.AudioCapturePin = nullptr;
  parts_.audioSplit = graph.CreateFilterByName(
      DeviceCategory::LegacyFilters, RuleFor(FilterRole::AudioSplit).rules.front(), QStringLiteral("SmartTeeAudio"));
  Pin* in = graph.FindPin(parts_.audioSplit.get(), PinDirection::Input, PinCategory::Any, 0);
  if (!in || !graph.Connect(f.SecondCapturePin, in)) return;
  // Split output 0 feeds the live sound and output 1 the recording; only the live one is rendered
  // here.
  f.LiveAudioPin = graph.FindPin(parts_.audioSplit.get(), PinDirection::Output, PinCategory::Any, 0);
  f.RecordedAudioPin = graph.FindPin(parts_.audioSplit.get(), PinDirection::Output, PinCategory::Any, 1);
  if (f.LiveAudioPin) graph.Render(f.LiveAudioPin);
}

bool PreviewGraphBuilder::FindControlInterfaces() {
  MediaGraph& graph = *parts_.graph;
  GraphFindings& f = parts_.found;
  // The capture-category stream format interface is required of every card, with a tuner or
  // without one.
  f.StreamFormat = graph.FindInterface<StreamFormatControl>(parts_.vcapture.get(), PinCategory::Capture,
                                                            InterfaceKind::StreamFormat);
  if (!f.StreamFormat) {
    warnings_.Warn(WarningCode::NoTuner);
    return false;
  }
  // Cards without a tuner need nothing more. With a tuner, the tuner control, the TV audio control
  // (when a TV audio filter exists) and the tuner properties are each required, and each missing
  // one fails with its own warning.
  if (!f.HasTuner) return true;
  f.TVTunerCtl = graph.FindInterface<TVTunerControl>(parts_.tuner.get(), PinCategory::Capture, InterfaceKind::TVTuner);
  if (!f.TVTunerCtl) {
    warnings_.Warn(WarningCode::NoTuner);
    return false;
  }
  if (parts_.tvAudio) {
    f.TVAudioCtl =
        graph.FindInterface<TVAudioControl>(parts_.tvAudio.get(), PinCategory::Capture, InterfaceKind::TVAudio);
    if (!f.TVAudioCtl) {
      warnings_.Warn(WarningCode::NoTunerAudio);
      return false;
    }
  }
  f.TunerProperties =
      graph.FindInterface<TunerPropertySet>(parts_.tuner.get(), PinCategory::Any, InterfaceKind::TunerPropertySet);
  if (!f.TunerProperties) {
    warnings_.Warn(WarningCode::CannotSetTVOrFMProperty);
    return false;
  }
  // The band limits are set only on the tuner path; EncoderGraphBuilder writes its own over them
  // after this call.
  f.TVMinFrequency = kTVBandMinimum;
  f.TVMaxFrequency = kTVBandMaximum;
  return true;
}

// The crossbar's inputs as the input commands list them.
void PreviewGraphBuilder::ListInputs() {
  GraphFindings& f = parts_.found;
  // The router and the names are reset first, so a card without a crossbar keeps no router or
  // names from an earlier build.
  parts_.router = TCrossbar();
  f.InputNames.clear();
  f.HasAuxInput = false;
  if (!parts_.crossbar) return;
  // The router is built on the capture device's analog video input pin. Inputs whose name cannot
  // be read are skipped, so InputNames may be shorter than InputCount.
  parts_.router = TCrossbar(
      parts_.graph->FindPin(parts_.vcapture.get(), PinDirection::Input, PinCategory::AnalogVideoIn, 0));
  f.InputCount = parts_.router.InputCount();
  for (int i = 0; i < f.InputCount; ++i) {
    QString name;
    if (!parts_.router.InputName(i, name)) continue;
    f.InputNames << name;
    if (name.contains(QLatin1String("Aux"), Qt::CaseInsensitive)) f.HasAuxInput = true;
  }
}

// ---------------------------------------------------------------- formats

void PreviewGraphBuilder::ApplyPreviewSize(bool highQuality, long videoStandard, int inputType) {
  // Low quality gives 320x240 for a 525-line standard and 352x288 otherwise. High quality gives
  // 640x480, except that an Empia2800 card on any other standard tries 640x576 and then 720x576.
  const bool line525 = Is525LineStandard(videoStandard);
  const int code = parts_.found.PinFormatCode;
  if (!highQuality) {
    if (line525)
      SetCaptureFormat(code, 320, 240, inputType);
    else
      SetCaptureFormat(code, 352, 288, inputType);
    return;
  }
  if (line525 || parts_.card.family != CardFamilyCode::Empia2800) {
    SetCaptureFormat(code, 640, 480, inputType);
    return;
  }
  if (!SetCaptureFormat(code, 640, 576, inputType)) SetCaptureFormat(code, 720, 576, inputType);
}

bool PreviewGraphBuilder::SetCaptureFormat(int code, int width, int height, int inputType) {
  GraphFindings& f = parts_.found;
  // Maps the pin format code to a media type index: 0 is YUY2, 1 is UYVY, 3 is RGB24, 4 is RGB32,
  // and any other code uses the stored fallback.
  int index = code == 0 ? f.YUY2Index : code == 1 ? f.UYVYIndex : code == 3 ? f.RGB24Index : code == 4 ? f.RGB32Index
                                                                                                     : f.FallbackMediaType;
  // When that format is missing, the fallback order is UYVY, then YUY2, then RGB24, else index 0
  // recorded as YUY2. The colour choice and the pin format code are overwritten to match; e.g. a
  // device offering only RGB24 with code 0 ends on RGB24.
  if (index < 0) {
    ColorFormatCode fallback = ColorFormatCode::YUY2;
    f.FallbackMediaType = 0;
    if (f.UYVYIndex >= 0) {
      f.FallbackMediaType = f.UYVYIndex;
      fallback = ColorFormatCode::UYVY;
    } else if (f.YUY2Index >= 0) {
      f.FallbackMediaType = f.YUY2Index;
    } else if (f.RGB24Index >= 0) {
      f.FallbackMediaType = f.RGB24Index;
      fallback = ColorFormatCode::RGB24;
    }
    choice_.ColorFormat = int(fallback);
    f.PinFormatCode = PinFormatCodeOf(choice_.ColorFormat);
    index = f.FallbackMediaType;
  }
  bool result = true;
  // The format goes on the capture device's first output pin of any category. Width and height are
  // applied only to types that carry video info; other types are set as listed.
  Pin* out = parts_.graph->FindPin(parts_.vcapture.get(), PinDirection::Output, PinCategory::Any, 0);
  if (out && index >= 0) {
    if (index >= int(f.VideoMediaTypes.size())) {
      result = false;  // no such media type: nothing was set
    } else {
      MediaType type = f.VideoMediaTypes[std::size_t(index)];
      if (type.hasVideoInfo) {
        type.width = width;
        type.height = height;
      }
      result = parts_.graph->SetFormat(out, type);
    }
  }
  // The vendor input selection runs after every format attempt, whether it succeeded or not.
  parts_.SelectVendorInput(inputType);
  return result;
}

// ---------------------------------------------------------------- the picture branch

bool PreviewGraphBuilder::RenderPreview(const PreviewBranch& branch) {
  MediaGraph& graph = *parts_.graph;
  bool rendered = false;
  // With a split, the branch is chained by hand from the split's preview output: deinterlacer,
  // then snapshot grabber, then the sink. Without a split, the device's preview stream is rendered
  // straight into the sink.
  if (parts_.split) {
    Pin* current = parts_.found.PreviewPin;
    // When the deinterlacer step returns false, the grabber and overlay steps are skipped, but the
    // sink is still added and rendered.
    bool go = !branch.deinterlace || InsertDeinterlacer(current);
    if (go && branch.snapshotGrabber) {
      parts_.Release(parts_.grabber);
      // The grabber's pixel kind follows the current pin format code; e.g. code 1 gives UYVY.
      parts_.grabber = std::make_shared<FrameGrabberFilter>(SnapshotGrabberKind(parts_.found.PinFormatCode));
      graph.AddFilter(parts_.grabber, QStringLiteral("Snapshot"));
      go = InsertInline(parts_.grabber, WarningCode::CannotSnapshot, current);
    }
    // Overlay is not offered; a request for it only produces this warning.
    if (go && branch.overlay) warnings_.WarnText(QStringLiteral("Cannot use overlay"));
    AddVideoSink();
    rendered = graph.Render(current);
  } else {
    AddVideoSink();
    rendered = graph.RenderStream(PinCategory::Preview, parts_.vcapture.get(), nullptr, parts_.videoSink.get());
  }
  if (!rendered) {
    warnings_.Warn(WarningCode::CannotPreview);
    return false;
  }
  return true;
}

// false: the filter has no pins to chain through, the chain ends here. A
// filter that does not connect is left out with the warning given.
bool PreviewGraphBuilder::InsertInline(const std::shared_ptr<Filter>& filter, WarningCode failureWarning, Pin*& current) {
  MediaGraph& graph = *parts_.graph;
  Pin* in = graph.FindPin(filter.get(), PinDirection::Input, PinCategory::Any, 0);
  Pin* out = graph.FindPin(filter.get(), PinDirection::Output, PinCategory::Any, 0);
  if (!in || !out) return false;
  // current moves to the filter's output only when the connection succeeds; otherwise the chain
  // goes on from the same pin.
  if (graph.Connect(current, in))
    current = out;
  else
    warnings_.Warn(failureWarning);
  return true;
}

bool PreviewGraphBuilder::InsertDeinterlacer(Pin*& current) {
  parts_.Release(parts_.deinterlacer);
  const FilterNameRule& rule = RuleFor(FilterRole::Deinterlacer);
  // The device at the index MatchRule picks is bound. Both no match and a failed bind end in
  // NoDeinterlacer.
  const int index = MatchRule(rule, parts_.graph->ListDevices(rule.category));
  if (index >= 0) parts_.deinterlacer = parts_.graph->BindDevice(rule.category, index, QStringLiteral("Deinterlace"));
  if (!parts_.deinterlacer) {
    warnings_.Warn(WarningCode::NoDeinterlacer);
    return false;
  }
  return InsertInline(parts_.deinterlacer, WarningCode::CannotConnectDeinterlacer, current);
}

// Every picture branch ends in a new video sink; the window layer shows
// its frames.
void PreviewGraphBuilder::AddVideoSink() {
  // The previous sink is released first, and OnVideoSink lets the window layer attach to the new
  // sink before it is connected.
  parts_.Release(parts_.videoSink);
  parts_.videoSink = std::make_shared<VideoSinkFilter>(QStringLiteral("Video Window"));
  parts_.graph->AddFilter(parts_.videoSink, QStringLiteral("VideoWindow"));
  if (OnVideoSink) OnVideoSink(parts_.videoSink.get());
}

void PreviewGraphBuilder::RemoveBranches() {
  MediaGraph& graph = *parts_.graph;
  const GraphFindings& f = parts_.found;
  graph.RemoveDownstream(f.PreviewPin);
  graph.RemoveDownstream(f.CapturePin);
  // For chip sound, the split's recording output is cut instead of the audio device's pin, so the
  // live sound branch stays.
  graph.RemoveDownstream(f.AudioFromChip ? f.RecordedAudioPin : f.AudioCapturePin);
}

// Cards whose sound comes from the capture chip wire the chip's audio output
// (output 1) to crossbar input 3; the other routed outputs are routed again
// from their current inputs so the driver applies them. Output 0, the video
// output, is left as the input selection set it.
bool PreviewGraphBuilder::RouteChipAudio() {
  constexpr int kChipAudioOutput = 1;
  constexpr int kChipAudioInput = 3;
  auto* crossbar = parts_.crossbar ? dynamic_cast<CrossbarControl*>(
                                         parts_.crossbar->Interface(InterfaceKind::Crossbar, PinCategory::Any))
                                   : nullptr;
  if (!crossbar) return false;
  bool ok = true;
  // Starts at output 1, skipping output 0, and leaves outputs with no current route alone. Once
  // any Route fails, ok stays false, but the remaining outputs are still routed. Example: with
  // three outputs, output 1 routed from input 0 gets input 3, and output 2 routed from input 5 is
  // routed to 5 again.
  for (int out = 1; out < crossbar->OutputCount(); ++out) {
    const int routed = crossbar->RoutedTo(out);
    if (routed < 0) continue;
    ok = crossbar->Route(out, out == kChipAudioOutput ? kChipAudioInput : routed) && ok;
  }
  return ok;
}

}  // namespace orvel
