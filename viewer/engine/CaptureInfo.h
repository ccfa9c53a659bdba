#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "shared/platform/Clock.h"
#include "viewer/engine/CardIdentity.h"
#include "viewer/engine/Crossbar.h"
#include "viewer/engine/VendorControl.h"
#include "viewer/engine/graph/FrameGrabberFilter.h"
#include "viewer/engine/graph/MediaGraph.h"
#include "viewer/engine/graph/VideoSinkFilter.h"
#include "viewer/engine/graph/VideoWindow.h"

namespace orvel {

// The device names the engine prefers, copied from the branding record by
// the viewer (empty: choose by the card's vendor or chip).
struct PreferredDeviceNames {
  QString videoDevice;
  QString tuner;
  QString tvAudio;
  QString crossbar;
  QString audioDevice;
};

// The main window's view state the aspect fit needs.
struct ViewMode {
  int scaleMode = 0;  // 0 free, 1 4:3, 2 16:9
  bool fullScreen = false;
};

// The viewer's capture engine: finds the TV card's devices, builds one media
// graph with tuner, crossbar, video and audio capture, and shows the live
// picture in a video window on its owner. Fields carry the names other parts
// of the viewer use. The engine reports upward only through its On... slots.
class TCaptureInfo {
 public:
  TCaptureInfo(QWidget* owner, std::shared_ptr<FilterCatalog> catalog, Clock& clock);
  virtual ~TCaptureInfo();
  TCaptureInfo(const TCaptureInfo&) = delete;
  TCaptureInfo& operator=(const TCaptureInfo&) = delete;

  // Slots bound by the viewer. Numbered warnings carry an optional second
  // number (0 none); texts are shown as given.
  std::function<void(int number, int second)> OnWarning;
  std::function<void(const QString& text)> OnWarningText;
  // The chosen video device's friendly name, for the card identity of the
  // viewer's settings (vendor, chip, family, verify count).
  std::function<void(const QString& friendlyName)> OnCardChosen;
  // Product name of the recording mixer; used to pick the audio device.
  std::function<QString()> OnRecordingMixerName;
  std::function<ViewMode()> OnQueryViewMode;
  std::function<void(TCaptureInfo& engine, VideoWindow* window, bool released)> OnVideoWindow;

  // Life cycle.
  virtual bool CreateGraphObjects();
  virtual void FreeGraphObjects();
  void LoadDefaults();
  static int DefaultVideoDeviceIndex(const QStringList& names);
  bool SelectDevices();
  bool RestartDevices();
  bool SelectAudioInput(int n);

  // Preview.
  virtual bool ConnectTuner();
  virtual bool BuildPreview();
  virtual bool RestorePreview();
  virtual bool BuildEncoderPreview();
  virtual bool RestoreEncoderPreview();
  bool StartPreview();
  bool ResumePreview();
  bool RunGraph();
  bool StopGraph();
  bool SetHighQualityPreview(bool on);
  bool SetColorFormat(int format);
  bool SetCaptureFormat(int code, int width, int height);
  void ApplyPreviewSize(bool highQuality);
  bool RenderPreview(bool withGrabber, bool deinterlace, bool overlay);
  void RemoveBranches();
  bool RouteChipAudio();

  // Video window and text over the video.
  void CreateVideoWindow();
  void ApplyVideoAspect();
  void SetVideoBounds(int left, int top, int width, int height);
  void SetThirdSizeLayout(bool on);
  void ShowOSDText(const QString& text);
  void HideOSDText();

  MediaGraph& Graph() { return *graph_; }
  VideoWindow* Window() const { return window_.get(); }
  VideoSinkFilter* WindowFilter() const { return windowFilter_.get(); }
  FrameGrabberFilter* Grabber() const { return grabber_.get(); }
  Filter* VideoCapture() const { return vcapture_.get(); }
  Filter* AudioCapture() const { return acapture_.get(); }
  Filter* Tuner() const { return tuner_.get(); }
  Filter* TVAudio() const { return tvAudio_.get(); }
  Filter* CrossbarFilter() const { return crossbar_.get(); }
  Filter* VideoSplit() const { return split_.get(); }
  Filter* AudioSplit() const { return audioSplit_.get(); }
  Filter* Deinterlacer() const { return deinterlacer_.get(); }
  VendorControl* Vendor() const { return vendor_.get(); }
  const TCrossbar& CrossbarRouter() const { return router_; }
  Clock& EngineClock() const { return clock_; }

  // State and settings (names as the rest of the viewer knows them).
  QWidget* Owner = nullptr;
  bool HasTuner = true;
  bool HasAuxInput = false;
  bool FMMode = false;
  bool StartInFM = false;
  bool UseVMR = true;
  bool AudioFromChip = false;
  bool HasPreviewPin = false, HasCapturePin = false, HasAudioPin = false, HasVBIPin = false;
  bool HighQualityPreview = true;
  int AudioOption = 0;
  QStringList VideoDeviceNames;
  std::vector<MediaType> VideoMediaTypes;
  QStringList VideoMediaTypeNames;
  int VideoDeviceIndex = 0;
  int ColorFormat = 1;
  int FallbackMediaType = 0;
  int UYVYIndex = -1, YUY2Index = -1, RGB24Index = -1, RGB32Index = -1;
  QStringList AudioDeviceNames;
  std::vector<MediaType> AudioMediaTypes;
  QStringList AudioFormatNames;
  int AudioDeviceIndex = -1;
  int AudioFormatIndex = 0;
  QStringList AudioInputNames;
  int AudioInputIndex = -1;
  double RecordLevel = 0.7;
  bool Capturing = false;
  bool ScheduledMode = false;
  bool OSDShown = false;
  int PinFormatCode = 0;
  int InputType = 2;
  int InputCount = 0;
  QStringList InputNames;
  long VideoStandard = 0;
  QString VideoStandardName;
  int TVAudioModes = 0;
  int TVMinFrequency = 100000, TVMaxFrequency = 870000000;
  int FMMinFrequency = 76000000, FMMaxFrequency = 108000000;
  int FMStep = 50000;
  bool CoarseTuning = false;
  int AudioBitRate = 224000, AudioChannels = 2, AudioSampleRate = 48000;
  qint64 ElapsedSeconds = 0, BytesWritten = 0, FreeAtStart = 0;
  PreferredDeviceNames PreferredNames;  // taken by LoadDefaults from Branding
  PreferredDeviceNames Branding;
  CardIdentity Card;
  // Stored picture settings (brightness, contrast, hue, saturation,
  // sharpness); -1 keeps the device's value.
  std::array<int, 5> PictureSettings{-1, -1, -1, -1, -1};
  QColor OSDColor = QColor(0, 255, 0);
  QMenu* PopupMenu = nullptr;

  // Control interfaces found by BuildPreview.
  StreamFormatControl* StreamFormat = nullptr;
  TVTunerControl* TVTunerCtl = nullptr;
  TVAudioControl* TVAudioCtl = nullptr;
  TunerPropertySet* TunerProperties = nullptr;
  AnalogVideoDecoder* VideoDecoder = nullptr;
  PictureControls* VideoSignalAdjust = nullptr;

  // Pins of the preview graph.
  Pin* PreviewPin = nullptr;
  Pin* CapturePin = nullptr;
  Pin* SecondCapturePin = nullptr;
  Pin* AudioCapturePin = nullptr;
  Pin* LiveAudioPin = nullptr;
  Pin* RecordedAudioPin = nullptr;
  Pin* VBIPin = nullptr;

 protected:
  virtual void CaptureTick() {}

 private:
  void Warn(int number, int second = 0);
  void WarnText(const QString& text, bool always = false);
  void ClearPinsAndInterfaces();
  void ChooseCard(const QString& name);
  bool MatchesCard(const QString& name) const;
  void ReleaseFilter(std::shared_ptr<Filter>& filter);
  template <class T>
  void ReleaseFilter(std::shared_ptr<T>& filter) {
    if (filter) graph_->RemoveFilter(filter.get());
    filter.reset();
  }
  void ReleaseVideoWindow();
  void ReadTunerRanges();
  bool AttachVideoSignalAdjust();

  Clock& clock_;
  std::shared_ptr<FilterCatalog> catalog_;
  std::unique_ptr<MediaGraph> graph_;
  std::unique_ptr<QTimer> timer_;
  std::shared_ptr<Filter> vcapture_, acapture_, tuner_, tvAudio_, crossbar_;
  std::shared_ptr<Filter> split_, audioSplit_, deinterlacer_;
  std::shared_ptr<FrameGrabberFilter> grabber_;
  std::shared_ptr<VideoSinkFilter> windowFilter_;
  WidgetOwner<VideoWindow> window_;
  std::unique_ptr<VendorControl> vendor_;
  TCrossbar router_;
  bool thirdSize_ = false;
};

}  // namespace orvel
