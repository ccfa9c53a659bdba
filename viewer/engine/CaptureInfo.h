#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shared/platform/Clock.h"
#include "viewer/engine/CardIdentity.h"
#include "viewer/engine/Crossbar.h"
#include "viewer/engine/VendorControl.h"
#include "viewer/engine/VideoSignalAdjust.h"
#include "viewer/engine/graph/FrameGrabberFilter.h"
#include "viewer/engine/graph/MediaGraph.h"
#include "viewer/engine/graph/VideoSinkFilter.h"
#include "viewer/engine/graph/VideoWindow.h"
#include "viewer/engine/snapshot/Bitmap.h"
#include "viewer/engine/recording/MediaRecorder.h"
#include "viewer/engine/recording/RecordingFormats.h"

namespace orvel {

class TSnapshotInfo;

// The device names the engine prefers, copied from the branding record by
// the viewer (empty: choose by the card's vendor or chip).
struct PreferredDeviceNames {
  QString videoDevice;
  QString tuner;
  QString tvAudio;
  QString crossbar;
  QString audioDevice;
};

class RecorderSinkFilter;

// Where recordings go, from the viewer's main settings.
struct RecordingPlaces {
  QString videoFolder;  // TV recordings and the time-shift files
  QString audioFolder;  // FM recordings (used while the FM panel is shown)
  bool fmPanelShown = false;
  int mpeg4Codec = static_cast<int>(kDefaultMpeg4Codec);
};

// The recording settings a scheduled recording or time shifting puts aside
// while it runs with its own.
struct SavedRecordingSettings {
  int CaptureFormat = 1;
  int BitRate = 4000;
  int FrameRate = 5;
  int CaptureWidth = 640;
  int CaptureHeight = 480;
  int CaptureQuality = 0;
  bool TimeLimitEnabled = false;
  int TimeLimit = 60;
  bool DateTimeFileName = true;
  QString BaseFileName = QStringLiteral("capture");
  int AudioFileFormat = 0;
  int AudioOption = 0;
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
  // An FM tune finished: frequency and whether a station answered.
  std::function<void(TCaptureInfo& engine, int frequency, bool found)> OnFMTuned;
  // Once a second while recording: whether the recording should stop now
  // (time limit reached, disk space at the reserve, or the recorder failed),
  // free bytes above the 500000-byte reserve (never above 0 after a write
  // failed because the disk is full), bytes written and seconds elapsed.
  std::function<void(TCaptureInfo& engine, bool stopRequested, bool timeShifting, qint64 freeBytesAboveReserve,
                     qint64 bytesWritten, qint64 elapsedSeconds)>
      OnProgress;
  // Once per time-shift recording, when enough has been written to play.
  std::function<void(TCaptureInfo& engine, bool ready)> OnTimeShiftReady;
  // Recording folders, FM panel and MPEG-4 codec choice of the viewer;
  // unbound, recordings go to the working folder.
  std::function<RecordingPlaces()> OnQueryRecordingPlaces;
  // The recording level of the mixer, 0..65535; unbound keeps RecordLevel.
  std::function<int()> OnQueryRecordLevel;
  // Free bytes of the file system holding a folder (-1 unknown); the
  // platform's measure unless a test gives another.
  std::function<qint64(const QString& folder)> OnQueryFreeBytes;
  // How many lock reads a TV tune makes (the channel store's verify count);
  // unbound, the count of the card family is used.
  std::function<int()> OnQueryVerifyCount;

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

  // Tuner and TV sound.
  bool TuneFrequency(int frequency, bool pauseAndRun);
  bool TuneChannelFrequency(int frequency);
  void SetCoarseTuning(bool on) { CoarseTuning = on; }
  void ReadTVRange();
  void ReadFMRange();
  bool SetVideoStandard(long standardBit);
  static bool Is525LineStandard(long standardBit);
  bool Is525Line() const { return Is525LineStandard(VideoStandard); }
  static QString StandardName(long standardBit);
  bool SetTunerCountry(int countryCode);
  bool SetTVAudioMode(int modes);
  // The sound mode commands: index 0 mono .. 4 language C, mapped onto the
  // mode bits of the card family.
  bool SetTVAudioModeIndex(int index);
  static int TVAudioModeBits(int index, int family);
  void SetFMMode(bool on);
  bool TuneFMFrequency(int frequency);
  void FMStepUp();
  void FMStepDown();
  bool SeekFM(int start, int step, bool up);
  bool SeekFMUp() { return SeekFM(FMFrequency, 100000, true); }
  bool SeekFMDown() { return SeekFM(FMFrequency, 100000, false); }
  // The seek buttons: a press while seeking stops the seek.
  void SeekCommand(bool up);

  // Recording.
  static constexpr qint64 kDiskReserveBytes = 500000;
  bool StartCapture();
  bool StopCapture();
  virtual bool BuildRecording();
  virtual bool BuildEncoderRecording();
  bool RecordsAudio() const { return AudioOption != 2; }
  bool IsAudioOnly() const { return AudioOption == 1; }
  RecordingKind CurrentRecordingKind() const;
  void BackupRecordingSettings();
  void RestoreRecordingSettings();
  void SetOutputFileName(const QString& name) { OutputFileName = name; }
  void SetScheduledMode(bool on) { ScheduledMode = on; }
  QString MakeOutputFileName(bool numbered, const QString& base, RecordingKind kind) const;
  qint64 FreeDiskBytes(const QString& folder) const;
  // The one-second supervision of a running recording. The engine's own
  // timer calls it unless the caller drives it (ExternalTick).
  virtual void CaptureTick();
  // Counters of the running (or last) recording.
  RecordingStats RecorderStats() const;
  const RecordingResult& LastRecordingResult() const { return lastRecording_; }
  // The running recording could not write any more (full disk, failed encoder).
  bool RecordingFailed() const { return recorder_ && recorder_->HasFailed(); }
  // A substitution the user should know about (an encoder that stands in).
  const std::string& RecordingNote() const { return recordingNote_; }
  RecorderSinkFilter* RecorderSink() const { return recorderSink_.get(); }

  // Input routing: connector types of the crossbar routes.
  bool SelectInput(int connectorType);
  // The channel store's input sources: 0 tuner, 1 composite, 2 S-Video,
  // 3 camera.
  bool SelectInputSource(int source);

  // Video window and text over the video.
  void CreateVideoWindow();
  void ApplyVideoAspect();
  void SetVideoBounds(int left, int top, int width, int height);
  void SetThirdSizeLayout(bool on);
  void ShowOSDText(const QString& text);
  void HideOSDText();

  // Snapshots (CaptureSnapshot.cpp). TakeSnapshot puts the current picture
  // at the front of Snapshots; GrabFrame replaces FrozenFrame with it. Both
  // are true when a picture was taken.
  bool TakeSnapshot();
  bool GrabFrame();
  // The current picture: the video window's last frame when the preview is
  // rendered without grabber, else the "Snapshot" grabber's last frame.
  std::optional<TBitmap> CurrentPicture() const;
  // The "Snapshot" grabber's kind for a pin format code: YUY2 for 0, UYVY
  // for 1, RGB24 otherwise.
  static FrameGrabberFilter::Kind SnapshotGrabberKind(int pinFormatCode);
  TSnapshotInfo* Snapshots = nullptr;  // the viewer's list, bound at start-up
  TBitmap FrozenFrame;                 // copied into the preview mosaic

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
  TVideoSignalAdjust& SignalAdjust() { return signalAdjust_; }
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
  bool SignalLocked = false;
  int TunerStatus = 0;  // PLL offset of the last TV tune; -10 out of range
  int TVFrequency = 0;
  int FMFrequency = 100000000;
  bool Seeking = false;
  // Pause the graph around a channel tune (a branding choice).
  bool PauseOnTune = false;
  int AudioBitRate = 224000, AudioChannels = 2, AudioSampleRate = 48000;
  qint64 ElapsedSeconds = 0, BytesWritten = 0, FreeAtStart = 0;
  // Recording settings.
  int CaptureFormat = 1;
  int AudioFileFormat = 0;
  int BitRate = 4000;  // kbit/s
  int FrameRate = 5;   // frame-rate code 1..5
  int CaptureQuality = 0;
  int CaptureWidth = 640, CaptureHeight = 480;
  bool TimeLimitEnabled = false;
  int TimeLimit = 60;  // seconds
  bool DateTimeFileName = true;
  QString BaseFileName = QStringLiteral("capture");
  bool SaveTimeShift = false;
  bool TimeShifting = false;
  bool TimeShiftReady = false;
  QString OutputFileName;
  // The caller calls CaptureTick once a second instead of the engine's timer.
  bool ExternalTick = false;
  PreferredDeviceNames PreferredNames;  // taken by LoadDefaults from Branding
  PreferredDeviceNames Branding;
  CardIdentity Card;
  // Stored picture settings in percent (brightness, contrast, hue,
  // saturation, sharpness); above 100 (so -1 too) the device default.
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

 private:
  void LoadRecordingDefaults();
  QString OutputNameFor(RecordingKind kind) const;
  QString WithRecordingFolder(const QString& name) const;
  RecordingPlaces Places() const;
  void FinishRecording(bool discard);
  void Warn(int number, int second = 0);
  void WarnText(const QString& text, bool always = false);
  void ClearPinsAndInterfaces();
  void ChooseCard(const QString& name);
  bool MatchesCard(const QString& name) const;
  // The companion device (crossbar, tuner, TV audio) of the chosen card: the
  // one the preferred name picks, else the first whose name speaks of the
  // card or passes `alsoMatches`; -1 when none.
  int ChooseCompanion(const QStringList& names, const QString& preferred,
                      const std::function<bool(const QString&)>& alsoMatches = {}) const;
  void ReleaseFilter(std::shared_ptr<Filter>& filter);
  template <class T>
  void ReleaseFilter(std::shared_ptr<T>& filter) {
    if (filter) graph_->RemoveFilter(filter.get());
    filter.reset();
  }
  void ReleaseVideoWindow();
  bool AttachVideoSignalAdjust();
  int LockReads() const;

  Clock& clock_;
  std::shared_ptr<FilterCatalog> catalog_;
  std::unique_ptr<MediaGraph> graph_;
  std::unique_ptr<QTimer> timer_;
  std::shared_ptr<Filter> vcapture_, acapture_, tuner_, tvAudio_, crossbar_;
  // Crossbars of the card upstream of the one next to the decoder.
  std::vector<std::shared_ptr<Filter>> upstreamCrossbars_;
  std::shared_ptr<Filter> split_, audioSplit_, deinterlacer_;
  std::shared_ptr<FrameGrabberFilter> grabber_;
  std::shared_ptr<VideoSinkFilter> windowFilter_;
  WidgetOwner<VideoWindow> window_;
  std::unique_ptr<VendorControl> vendor_;
  TCrossbar router_;
  TVideoSignalAdjust signalAdjust_;
  bool thirdSize_ = false;
  SavedRecordingSettings savedRecording_;
  std::unique_ptr<MediaRecorder> recorder_;
  std::shared_ptr<RecorderSinkFilter> recorderSink_;
  std::atomic<bool> recorderDiskFull_{false};
  RecordingResult lastRecording_;
  std::string recordingNote_;
};

}  // namespace orvel
