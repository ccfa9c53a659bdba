#include "viewer/engine/CaptureInfo.h"

#include <QGuiApplication>
#include <QScreen>

#include "viewer/engine/VideoFit.h"
#include "viewer/engine/devices/BroadcastLandscape.h"
#include "viewer/engine/graph/FilterNameRules.h"

namespace orvel {

namespace {
int FirstContaining(const QStringList& names, const QString& word) {
  if (word.isEmpty()) return -1;
  for (int i = 0; i < names.size(); ++i)
    if (names[i].contains(word, Qt::CaseInsensitive)) return i;
  return -1;
}
int FirstTypeNamed(const QStringList& names, const char* subtype) {
  return FirstContaining(names, QString::fromLatin1(subtype));
}
}  // namespace

TCaptureInfo::TCaptureInfo(QWidget* owner, std::shared_ptr<FilterCatalog> catalog, Clock& clock)
    : Owner(owner), clock_(clock), catalog_(std::move(catalog)) {
  CreateGraphObjects();
  LoadDefaults();
}

TCaptureInfo::~TCaptureInfo() { FreeGraphObjects(); }

void TCaptureInfo::Warn(int number, int second) {
  if (!ScheduledMode && OnWarning) OnWarning(number, second);
}

void TCaptureInfo::WarnText(const QString& text, bool always) {
  if ((always || !ScheduledMode) && OnWarningText) OnWarningText(text);
}

// ---------------------------------------------------------------- life cycle

bool TCaptureInfo::CreateGraphObjects() {
  ClearPinsAndInterfaces();
  graph_ = std::make_unique<MediaGraph>(catalog_);
  timer_ = std::make_unique<QTimer>();
  timer_->setInterval(1000);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { CaptureTick(); });
  ElapsedSeconds = BytesWritten = FreeAtStart = 0;
  AudioBitRate = 224000;
  AudioChannels = 2;
  AudioSampleRate = 48000;
  FMStep = 50000;
  CoarseTuning = false;
  VideoMediaTypes.clear();
  AudioMediaTypes.clear();
  VideoDeviceNames.clear();
  VideoMediaTypeNames.clear();
  AudioDeviceNames.clear();
  AudioFormatNames.clear();
  AudioInputNames.clear();
  InputNames.clear();
  return true;
}

void TCaptureInfo::FreeGraphObjects() {
  // A recording still running is finished first, so its file stays whole.
  FinishRecording(false);
  recorderSink_.reset();
  ColorFormat = 1;
  FallbackMediaType = 0;
  ClearPinsAndInterfaces();
  HideOSDText();
  ReleaseVideoWindow();
  if (graph_) graph_->SetActive(false);
  timer_.reset();
  router_ = TCrossbar();
  signalAdjust_.Detach();
  vcapture_.reset();
  acapture_.reset();
  tuner_.reset();
  tvAudio_.reset();
  crossbar_.reset();
  upstreamCrossbars_.clear();
  split_.reset();
  audioSplit_.reset();
  deinterlacer_.reset();
  grabber_.reset();
  vendor_.reset();
  graph_.reset();
}

void TCaptureInfo::ClearPinsAndInterfaces() {
  StreamFormat = nullptr;
  TVTunerCtl = nullptr;
  TVAudioCtl = nullptr;
  TunerProperties = nullptr;
  VideoDecoder = nullptr;
  VideoSignalAdjust = nullptr;
  PreviewPin = CapturePin = SecondCapturePin = AudioCapturePin = nullptr;
  LiveAudioPin = RecordedAudioPin = VBIPin = nullptr;
}

void TCaptureInfo::LoadDefaults() {
  HighQualityPreview = true;
  AudioOption = 0;
  VideoDeviceIndex = DefaultVideoDeviceIndex(graph_ ? graph_->ListDevices(DeviceCategory::VideoCapture)
                                                    : catalog_->List(DeviceCategory::VideoCapture));
  ColorFormat = 1;
  AudioDeviceIndex = -1;
  AudioFormatIndex = 0;
  AudioInputIndex = -1;
  RecordLevel = 0.7;
  InputType = 2;
  VideoStandard = 0;
  PreferredNames = Branding;
  LoadRecordingDefaults();
}

int TCaptureInfo::DefaultVideoDeviceIndex(const QStringList& names) {
  static const char* const kWords[] = {"Philips", "713", "Conexant", "88X", "878", "28"};
  for (int i = 0; i < names.size(); ++i)
    for (const char* w : kWords)
      if (names[i].contains(QLatin1String(w), Qt::CaseInsensitive)) return i;
  return 0;
}

void TCaptureInfo::ReleaseFilter(std::shared_ptr<Filter>& filter) {
  if (filter && graph_) graph_->RemoveFilter(filter.get());
  filter.reset();
}

void TCaptureInfo::ChooseCard(const QString& name) {
  Card = IdentifyCard(name);
  vendor_.reset();
  if (Card.family == 3) vendor_ = std::make_unique<VendorControl>();
  if (OnCardChosen) OnCardChosen(name);
}

bool TCaptureInfo::MatchesCard(const QString& name) const {
  return (!Card.vendor.isEmpty() && name.contains(Card.vendor, Qt::CaseInsensitive)) ||
         (!Card.chipModel.isEmpty() && name.contains(Card.chipModel, Qt::CaseInsensitive));
}

int TCaptureInfo::ChooseCompanion(const QStringList& names, const QString& preferred,
                                  const std::function<bool(const QString&)>& alsoMatches) const {
  if (!preferred.isEmpty()) return FirstContaining(names, preferred);
  for (int i = 0; i < names.size(); ++i)
    if (MatchesCard(names[i]) || (alsoMatches && alsoMatches(names[i]))) return i;
  return -1;
}

bool TCaptureInfo::SelectDevices() {
  graph_->SetActive(false);
  ClearPinsAndInterfaces();
  signalAdjust_.Detach();
  router_ = TCrossbar();
  vcapture_.reset();
  acapture_.reset();
  tuner_.reset();
  tvAudio_.reset();
  crossbar_.reset();
  upstreamCrossbars_.clear();
  graph_->SetActive(true);
  // The retry after a device without crossbar falls back to device 0 by
  // index: a preferred name would pick the same device again, for ever.
  bool retried = false;
  for (;;) {
    VideoDeviceNames = graph_->ListDevices(DeviceCategory::VideoCapture);
    int chosen = -1;
    if (!VideoDeviceNames.isEmpty()) {
      if (VideoDeviceIndex < 0 || VideoDeviceIndex >= VideoDeviceNames.size()) VideoDeviceIndex = 0;
      if (!PreferredNames.videoDevice.isEmpty() && !retried) {
        for (int i = 0; i < VideoDeviceNames.size(); ++i)
          if (VideoDeviceNames[i].contains(PreferredNames.videoDevice, Qt::CaseInsensitive)) {
            chosen = i;
            ChooseCard(VideoDeviceNames[i]);
          }
      } else {
        chosen = VideoDeviceIndex;
        ChooseCard(VideoDeviceNames[chosen]);
      }
      if (chosen >= 0) vcapture_ = graph_->BindDevice(DeviceCategory::VideoCapture, chosen, QStringLiteral("VCapture"));
    }
    const QStringList crossbars = graph_->ListDevices(DeviceCategory::Crossbar);
    int found = ChooseCompanion(crossbars, PreferredNames.crossbar);
    if (found < 0) {
      if (chosen > 0 && !retried) {
        WarnText(QStringLiteral("This is not a valid capture device for Tuner, try to load default setting..."),
                 true);
        VideoDeviceIndex = 0;
        ColorFormat = 1;
        FallbackMediaType = 0;
        ReleaseFilter(vcapture_);
        retried = true;
        continue;
      }
      HasTuner = false;
      return false;
    }
    crossbar_ = graph_->BindDevice(DeviceCategory::Crossbar, found, QStringLiteral("Crossbar"));
    // A card may chain further crossbars in front of that one (an input
    // board); they join the graph so that the analog chain reaches them.
    if (PreferredNames.crossbar.isEmpty())
      for (int i = 0; i < crossbars.size(); ++i)
        if (i != found && MatchesCard(crossbars[i]))
          upstreamCrossbars_.push_back(graph_->BindDevice(DeviceCategory::Crossbar, i,
                                                          QStringLiteral("Crossbar %1").arg(i + 1)));
    break;
  }

  AudioDeviceNames = graph_->ListDevices(DeviceCategory::AudioCapture);
  if (AudioDeviceIndex < 0 || AudioDeviceIndex >= AudioDeviceNames.size()) {
    int index = -1;
    if (!PreferredNames.audioDevice.isEmpty())
      index = AudioDeviceNames.indexOf(PreferredNames.audioDevice);
    else if (OnRecordingMixerName)
      index = AudioDeviceNames.indexOf(OnRecordingMixerName());
    AudioDeviceIndex = std::max(index, 0);
  }
  if (AudioDeviceIndex < AudioDeviceNames.size()) {
    if (Card.family != 5)
      acapture_ = graph_->BindDevice(DeviceCategory::AudioCapture, AudioDeviceIndex, QStringLiteral("ACapture"));
  } else {
    ReleaseFilter(acapture_);
  }

  const QStringList tuners = graph_->ListDevices(DeviceCategory::TVTuner);
  // Philips cards name their tuner after the driver, not the chip.
  const int tuner = ChooseCompanion(tuners, PreferredNames.tuner, [this](const QString& name) {
    return Card.vendor == QLatin1String("Philips") && name.contains(QLatin1String("PhTVTune"), Qt::CaseInsensitive);
  });
  if (tuner < 0) {
    HasTuner = false;
  } else {
    HasTuner = true;
    tuner_ = graph_->BindDevice(DeviceCategory::TVTuner, tuner, QStringLiteral("TVTuner"));
    const QStringList tvAudios = graph_->ListDevices(DeviceCategory::TVAudio);
    const int tvAudio = ChooseCompanion(tvAudios, PreferredNames.tvAudio);
    if (tvAudio < 0)
      ReleaseFilter(tvAudio_);
    else
      tvAudio_ = graph_->BindDevice(DeviceCategory::TVAudio, tvAudio, QStringLiteral("TVAudio"));
  }
  return true;
}

bool TCaptureInfo::RestartDevices() {
  StopGraph();
  FreeGraphObjects();
  CreateGraphObjects();
  FallbackMediaType = 0;
  if (SelectDevices()) return StartPreview();
  Warn(1000);
  return false;
}

bool TCaptureInfo::SelectAudioInput(int n) {
  if (AudioFromChip) return true;
  if (!acapture_ || !AudioCapturePin) return false;
  Pin* line = graph_->FindPin(acapture_.get(), PinDirection::Input, PinCategory::Any, n);
  auto* mixer = line ? dynamic_cast<AudioInputMixer*>(line->Interface()) : nullptr;
  if (!mixer) return false;
  mixer->SetEnabled(true);
  AudioInputIndex = n;
  return true;
}

// ---------------------------------------------------------------- preview

bool TCaptureInfo::ConnectTuner() {
  if (!tuner_) {
    ReleaseFilter(tuner_);
    ReleaseFilter(tvAudio_);
    HasTuner = false;
  }
  if (tuner_) {
    for (int i = 0;; ++i) {
      Pin* out = graph_->FindPin(tuner_.get(), PinDirection::Output, PinCategory::Any, i);
      if (!out) break;
      if (graph_->Render(out)) continue;
      if (i == 0) {
        Warn(1002);
        return false;
      }
      if (!tvAudio_) continue;
      Pin* in = graph_->FindPin(tvAudio_.get(), PinDirection::Input, PinCategory::Any, 0);
      if (!in) {
        WarnText(QStringLiteral("Cannot find TV Audio input pin.."));
        break;
      }
      if (!graph_->Connect(out, in)) WarnText(QStringLiteral("Cannot connect to TV Audio input pin..."));
      Pin* audioOut = graph_->FindPin(tvAudio_.get(), PinDirection::Output, PinCategory::Any, 0);
      if (!audioOut) {
        WarnText(QStringLiteral("Cannot find TV Audio output pin.."));
        break;
      }
      if (crossbar_)
        for (const auto& pin : crossbar_->Pins())
          if (graph_->Connect(audioOut, pin.get())) break;
    }
  } else if (crossbar_) {
    if (!graph_->RenderStream(PinCategory::Preview, crossbar_.get(), nullptr, nullptr))
      graph_->Render(graph_->FindPin(crossbar_.get(), PinDirection::Output, PinCategory::Any, 0));
  }
  return true;
}

bool TCaptureInfo::BuildPreview() {
  // 1.
  if (Capturing) return false;
  graph_->SetActive(true);
  if (!ConnectTuner()) return false;
  // 2. A builder releases its previous filter before making a new one.
  ReleaseFilter(split_);
  split_ = graph_->CreateFilterByName(DeviceCategory::LegacyFilters, RuleFor(FilterRole::VideoSplit).rules.front(),
                                      QStringLiteral("SmartTee"));
  // 3.
  AudioCapturePin = nullptr;
  HasAudioPin = false;
  if (acapture_) {
    AudioCapturePin = graph_->FindPin(acapture_.get(), PinDirection::Output, PinCategory::Capture, 0);
    HasAudioPin = AudioCapturePin != nullptr;
  }
  Filter* vcap = vcapture_.get();
  PreviewPin = graph_->FindPin(vcap, PinDirection::Output, PinCategory::Preview, 0);
  HasPreviewPin = PreviewPin != nullptr;
  CapturePin = graph_->FindPin(vcap, PinDirection::Output, PinCategory::Capture, 0);
  HasCapturePin = CapturePin != nullptr;
  if (!HasCapturePin) Warn(1003);
  SecondCapturePin = graph_->FindPin(vcap, PinDirection::Output, PinCategory::Capture, 1);
  VBIPin = graph_->FindPin(vcap, PinDirection::Output, PinCategory::VBI, 1);
  HasVBIPin = VBIPin != nullptr;
  // 4.
  RemoveBranches();
  // 5.
  if (split_) {
    Pin* in = graph_->FindPin(split_.get(), PinDirection::Input, PinCategory::Any, 0);
    Pin* preview = graph_->FindPinByName(split_.get(), QStringLiteral("Preview"));
    Pin* capture = graph_->FindPinByName(split_.get(), QStringLiteral("Capture"));
    bool ok = true;
    if (!in) WarnText(QStringLiteral("Cannot find SmartTee input pin.."));
    if (!preview) WarnText(QStringLiteral("Cannot find Smart Tee preview pin.."));
    if (!capture) WarnText(QStringLiteral("Cannot find Smart Tee capture pin.."));
    ok = in && preview && capture;
    if (ok && !graph_->Connect(CapturePin, in)) {
      WarnText(QStringLiteral("Cannot connect to Smart Tee input pin..."));
      ok = false;
    }
    if (ok) {
      HasPreviewPin = true;
      PreviewPin = preview;
      CapturePin = capture;
    } else {
      ReleaseFilter(split_);
    }
  }
  // 6.
  VideoMediaTypes = graph_->MediaTypes(CapturePin);
  VideoMediaTypeNames.clear();
  for (const auto& t : VideoMediaTypes) VideoMediaTypeNames << t.Name();
  UYVYIndex = FirstTypeNamed(VideoMediaTypeNames, "UYVY");
  YUY2Index = FirstTypeNamed(VideoMediaTypeNames, "YUY2");
  RGB24Index = FirstTypeNamed(VideoMediaTypeNames, "RGB24");
  RGB32Index = FirstTypeNamed(VideoMediaTypeNames, "RGB32");
  if (RGB32Index < 0) RGB32Index = RGB24Index;
  PinFormatCode = ColorFormat == 0 ? 1 : ColorFormat == 2 ? 3 : 0;
  // 7.
  AudioFormatNames.clear();
  AudioInputNames.clear();
  if (AudioCapturePin) {
    AudioMediaTypes = graph_->MediaTypes(AudioCapturePin);
    for (const auto& t : AudioMediaTypes) AudioFormatNames << t.Name();
    int remembered = -1;
    std::vector<AudioInputMixer*> lines;
    for (const auto& pin : acapture_->Pins()) {
      if (pin->Direction() != PinDirection::Input) continue;
      auto* mixer = dynamic_cast<AudioInputMixer*>(pin->Interface());
      if (mixer && mixer->Enabled()) remembered = static_cast<int>(lines.size());
      lines.push_back(mixer);
      AudioInputNames << pin->Name();
    }
    auto enable = [&](int line) {
      if (line >= 0 && line < int(lines.size()) && lines[std::size_t(line)])
        lines[std::size_t(line)]->SetEnabled(true);  // failures are ignored
    };
    if (AudioInputIndex < 0) {
      if (lines.size() > 1) {
        enable(remembered);
        AudioInputIndex = remembered;
      }
    } else if (AudioInputIndex != remembered) {
      if (AudioInputIndex < int(lines.size()))
        enable(AudioInputIndex);
      else
        AudioInputIndex = remembered;
    }
    if (AudioInputIndex < 0) AudioInputIndex = 0;
  }
  // 8. A preview that cannot be shown fails the build: running a graph whose
  // picture has nowhere to go would report success for a blank window.
  ApplyPreviewSize(HighQualityPreview);
  if (PreviewPin && !StartInFM && !RenderPreview(!UseVMR, HighQualityPreview, false)) return false;
  // 9.
  graph_->RemoveDownstream(AudioCapturePin);
  graph_->RemoveDownstream(SecondCapturePin);
  // 10.
  AudioFromChip = AudioInputNames.size() < 2;
  LiveAudioPin = RecordedAudioPin = nullptr;
  ReleaseFilter(audioSplit_);
  if (AudioFromChip && SecondCapturePin) {
    ReleaseFilter(acapture_);
    AudioCapturePin = nullptr;
    audioSplit_ = graph_->CreateFilterByName(DeviceCategory::LegacyFilters,
                                             RuleFor(FilterRole::AudioSplit).rules.front(),
                                             QStringLiteral("SmartTeeAudio"));
    Pin* in = graph_->FindPin(audioSplit_.get(), PinDirection::Input, PinCategory::Any, 0);
    if (in && graph_->Connect(SecondCapturePin, in)) {
      LiveAudioPin = graph_->FindPin(audioSplit_.get(), PinDirection::Output, PinCategory::Any, 0);
      RecordedAudioPin = graph_->FindPin(audioSplit_.get(), PinDirection::Output, PinCategory::Any, 1);
      if (LiveAudioPin) graph_->Render(LiveAudioPin);
    }
  }
  // 11.
  StreamFormat = graph_->FindInterface<StreamFormatControl>(vcap, PinCategory::Capture, InterfaceKind::StreamFormat);
  if (!StreamFormat) {
    Warn(1010);
    return false;
  }
  // 12.
  if (HasTuner) {
    TVTunerCtl = graph_->FindInterface<TVTunerControl>(tuner_.get(), PinCategory::Capture, InterfaceKind::TVTuner);
    if (!TVTunerCtl) {
      Warn(1010);
      return false;
    }
    if (tvAudio_) {
      TVAudioCtl = graph_->FindInterface<TVAudioControl>(tvAudio_.get(), PinCategory::Capture, InterfaceKind::TVAudio);
      if (!TVAudioCtl) {
        Warn(1011);
        return false;
      }
    }
    TunerProperties =
        graph_->FindInterface<TunerPropertySet>(tuner_.get(), PinCategory::Any, InterfaceKind::TunerPropertySet);
    if (!TunerProperties) {
      Warn(1012);
      return false;
    }
    TVMinFrequency = 45250000;
    TVMaxFrequency = 889250000;
    ReadTVRange();
    ReadFMRange();
  }
  // 13.
  router_ = TCrossbar();
  InputNames.clear();
  HasAuxInput = false;
  if (crossbar_) {
    router_ = TCrossbar(graph_->FindPin(vcap, PinDirection::Input, PinCategory::AnalogVideoIn, 0));
    InputCount = router_.InputCount();
    for (int i = 0; i < InputCount; ++i) {
      QString name;
      if (!router_.InputName(i, name)) continue;
      InputNames << name;
      if (name.contains(QLatin1String("Aux"), Qt::CaseInsensitive)) HasAuxInput = true;
    }
  } else {
    InputType = 0;
  }
  // 14.
  VideoDecoder = graph_->FindInterface<AnalogVideoDecoder>(vcap, PinCategory::Any, InterfaceKind::AnalogVideoDecoder);
  return AttachVideoSignalAdjust();
}

bool TCaptureInfo::AttachVideoSignalAdjust() {
  VideoSignalAdjust =
      graph_->FindInterface<PictureControls>(vcapture_.get(), PinCategory::Any, InterfaceKind::PictureControls);
  if (!signalAdjust_.Attach(vcapture_.get())) return false;
  signalAdjust_.ApplyStored(PictureSettings);
  return true;
}

bool TCaptureInfo::RestorePreview() {
  if (Capturing) return false;
  RemoveBranches();
  if (AudioFromChip && LiveAudioPin) graph_->Render(LiveAudioPin);
  if (FMMode) return true;
  ApplyPreviewSize(HighQualityPreview);
  if (PreviewPin) return RenderPreview(!UseVMR, HighQualityPreview, false);
  return true;
}

// Cards with a hardware encoder get their own builders with the encoder
// graph; until then this card family has no preview.
bool TCaptureInfo::BuildEncoderPreview() { return false; }
bool TCaptureInfo::RestoreEncoderPreview() { return false; }

bool TCaptureInfo::StartPreview() {
  const bool built = Card.family == 5 ? BuildEncoderPreview() : BuildPreview();
  if (!built) return false;
  if (AudioFromChip) RouteChipAudio();
  return RunGraph();
}

bool TCaptureInfo::ResumePreview() {
  const bool restored = Card.family == 5 ? RestoreEncoderPreview() : RestorePreview();
  if (!restored || !graph_->Run()) return false;
  if (!FMMode) ApplyVideoAspect();
  return true;
}

bool TCaptureInfo::RunGraph() {
  if (!graph_->Run()) return false;
  ApplyVideoAspect();
  return true;
}

bool TCaptureInfo::StopGraph() { return graph_ ? graph_->Stop() : true; }

// Cards whose sound comes from the capture chip wire the chip's audio output
// (output 1) to crossbar input 3; the other routed outputs are routed again
// from their current inputs so the driver applies them. Output 0, the video
// output, is left as the input selection set it.
bool TCaptureInfo::RouteChipAudio() {
  auto* crossbar = crossbar_ ? dynamic_cast<CrossbarControl*>(crossbar_->Interface(InterfaceKind::Crossbar,
                                                                                    PinCategory::Any))
                             : nullptr;
  if (!crossbar) return false;
  bool ok = true;
  for (int out = 1; out < crossbar->OutputCount(); ++out) {
    const int routed = crossbar->RoutedTo(out);
    if (routed < 0) continue;
    ok = crossbar->Route(out, out == 1 ? 3 : routed) && ok;
  }
  return ok;
}

bool TCaptureInfo::SetHighQualityPreview(bool on) {
  HighQualityPreview = on;
  if (Capturing) return false;
  if (!graph_->Stop()) return true;
  RemoveBranches();
  ApplyPreviewSize(on);
  if (PreviewPin && !FMMode) {
    RenderPreview(!UseVMR, on, false);
    graph_->Run();
    ApplyVideoAspect();
  }
  return true;
}

bool TCaptureInfo::SetColorFormat(int format) {
  static const char* const kSubtypes[] = {"UYVY", "YUY2", "RGB24"};
  if (format < 0 || format > 2) format = 1;
  if (FirstTypeNamed(VideoMediaTypeNames, kSubtypes[format]) < 0) format = 1;
  ColorFormat = format;
  PinFormatCode = format == 0 ? 1 : format == 2 ? 3 : 0;
  return true;
}

void TCaptureInfo::ApplyPreviewSize(bool highQuality) {
  const bool line525 = Is525LineStandard(VideoStandard);
  if (!highQuality) {
    if (line525)
      SetCaptureFormat(PinFormatCode, 320, 240);
    else
      SetCaptureFormat(PinFormatCode, 352, 288);
    return;
  }
  if (line525 || Card.family != 3) {
    SetCaptureFormat(PinFormatCode, 640, 480);
    return;
  }
  if (!SetCaptureFormat(PinFormatCode, 640, 576)) SetCaptureFormat(PinFormatCode, 720, 576);
}

bool TCaptureInfo::SetCaptureFormat(int code, int width, int height) {
  int index = code == 0 ? YUY2Index : code == 1 ? UYVYIndex : code == 3 ? RGB24Index : code == 4 ? RGB32Index
                                                                                                 : FallbackMediaType;
  if (index < 0) {
    if (UYVYIndex >= 0) {
      FallbackMediaType = UYVYIndex;
      ColorFormat = 0;
      PinFormatCode = 1;
    } else if (YUY2Index >= 0) {
      FallbackMediaType = YUY2Index;
      ColorFormat = 1;
      PinFormatCode = 0;
    } else if (RGB24Index >= 0) {
      FallbackMediaType = RGB24Index;
      ColorFormat = 2;
      PinFormatCode = 3;
    } else {
      FallbackMediaType = 0;
      ColorFormat = 1;
      PinFormatCode = 0;
    }
    index = FallbackMediaType;
  }
  bool result = true;
  Pin* out = graph_->FindPin(vcapture_.get(), PinDirection::Output, PinCategory::Any, 0);
  if (out && index >= 0) {
    if (index >= int(VideoMediaTypes.size())) {
      result = false;  // no such media type: nothing was set
    } else {
      MediaType type = VideoMediaTypes[std::size_t(index)];
      if (type.hasVideoInfo) {
        type.width = width;
        type.height = height;
      }
      result = graph_->SetFormat(out, type);
    }
  }
  if (Card.family == 3 && vendor_ && InputType >= 1 && InputType <= 3) vendor_->SelectInput(InputType - 1);
  return result;
}

bool TCaptureInfo::RenderPreview(bool withGrabber, bool deinterlace, bool overlay) {
  bool rendered = false;
  if (split_) {
    Pin* current = PreviewPin;
    auto addInline = [&](std::shared_ptr<Filter> filter, int failureWarning) {
      Pin* in = graph_->FindPin(filter.get(), PinDirection::Input, PinCategory::Any, 0);
      Pin* out = graph_->FindPin(filter.get(), PinDirection::Output, PinCategory::Any, 0);
      if (!in || !out) return false;  // chain ends here
      if (graph_->Connect(current, in))
        current = out;
      else
        Warn(failureWarning);
      return true;
    };
    bool go = true;
    if (deinterlace) {
      ReleaseFilter(deinterlacer_);
      const FilterNameRule& rule = RuleFor(FilterRole::Deinterlacer);
      const int index = MatchRule(rule, graph_->ListDevices(rule.category));
      if (index >= 0) deinterlacer_ = graph_->BindDevice(rule.category, index, QStringLiteral("Deinterlace"));
      if (!deinterlacer_) {
        Warn(1016);
        go = false;
      } else {
        go = addInline(deinterlacer_, 1017);
      }
    }
    if (go && withGrabber) {
      ReleaseFilter(grabber_);
      grabber_ = std::make_shared<FrameGrabberFilter>(SnapshotGrabberKind(PinFormatCode));
      graph_->AddFilter(grabber_, QStringLiteral("Snapshot"));
      go = addInline(grabber_, 1008);
    }
    if (go && overlay) WarnText(QStringLiteral("Cannot use overlay"));
    CreateVideoWindow();
    rendered = graph_->Render(current);
  } else {
    CreateVideoWindow();
    rendered = graph_->RenderStream(PinCategory::Preview, vcapture_.get(), nullptr, windowFilter_.get());
  }
  if (!rendered) {
    Warn(1002);
    return false;
  }
  return true;
}

void TCaptureInfo::RemoveBranches() {
  graph_->RemoveDownstream(PreviewPin);
  graph_->RemoveDownstream(CapturePin);
  graph_->RemoveDownstream(AudioFromChip ? RecordedAudioPin : AudioCapturePin);
}

// ---------------------------------------------------------------- video window

void TCaptureInfo::ReleaseVideoWindow() {
  if (window_ && OnVideoWindow) OnVideoWindow(*this, window_.get(), true);
  window_.reset();
  ReleaseFilter(windowFilter_);
}

void TCaptureInfo::CreateVideoWindow() {
  const bool osd = OSDShown;
  const QString osdText = window_ ? window_->OSDText() : QString();
  ReleaseVideoWindow();
  windowFilter_ = std::make_shared<VideoSinkFilter>(QStringLiteral("Video Window"));
  window_.reset(std::make_unique<VideoWindow>(Owner));
  window_->SetSlot(windowFilter_->Slot());
  window_->SetOSDColor(OSDColor);
  window_->SetPopupMenu(PopupMenu);
  if (Owner) {
    window_->setGeometry(Owner->rect());
    window_->show();
  }
  if (osd) window_->ShowOSDText(osdText);
  graph_->AddFilter(windowFilter_, QStringLiteral("VideoWindow"));
  if (OnVideoWindow) OnVideoWindow(*this, window_.get(), false);
}

void TCaptureInfo::ApplyVideoAspect() {
  if (!window_ || !Owner || thirdSize_) return;
  const ViewMode mode = OnQueryViewMode ? OnQueryViewMode() : ViewMode{};
  QSize screen = Owner->size();
  if (QScreen* s = Owner->screen()) screen = s->size();
  const QRect fit = FitVideo(mode.scaleMode, mode.fullScreen, screen, Owner->rect());
  window_->setGeometry(fit);
  if (mode.fullScreen) window_->raise();
}

void TCaptureInfo::SetVideoBounds(int left, int top, int width, int height) {
  if (window_) window_->setGeometry(left, top, width, height);
}

void TCaptureInfo::SetThirdSizeLayout(bool on) {
  thirdSize_ = on;
  if (!window_ || !Owner) return;
  if (on) {
    const QRect frame = Owner->frameGeometry();
    const QRect client = Owner->geometry();
    const int border = client.left() - frame.left();
    const int top = client.top() - frame.top();
    window_->setGeometry(border, top, (frame.width() - 2 * border) / 3, (frame.height() - 2 * top) / 3);
    window_->raise();
  } else {
    window_->setGeometry(Owner->rect());
    window_->lower();
  }
}

void TCaptureInfo::ShowOSDText(const QString& text) {
  if (OSDShown) HideOSDText();
  if (window_) window_->ShowOSDText(text);
  OSDShown = true;
}

void TCaptureInfo::HideOSDText() {
  if (window_) window_->HideOSDText();
  OSDShown = false;
}

}  // namespace orvel
