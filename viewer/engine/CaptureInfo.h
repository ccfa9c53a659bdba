#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "shared/platform/Clock.h"
#include "shared/platform/DiskInfo.h"
#include "viewer/engine/CaptureParts.h"
#include "viewer/engine/CaptureSettings.h"
#include "viewer/engine/DeviceSelector.h"
#include "viewer/engine/EncoderGraphBuilder.h"
#include "viewer/engine/EngineWarnings.h"
#include "viewer/engine/FinishingRecordings.h"
#include "viewer/engine/PreviewGraphBuilder.h"
#include "viewer/engine/RecordingGraphBuilder.h"
#include "viewer/engine/VideoSignalAdjust.h"
#include "viewer/engine/devices/BroadcastLandscape.h"
#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

class TSnapshotInfo;

// The viewer's capture engine: finds the TV card's devices, builds one media
// graph with tuner, crossbar, video and audio capture, and hands the live
// picture's frames to the window layer. A facade over its parts: the device
// selector and the preview and recording graph builders do the building;
// the engine keeps the state between the viewer's calls. It holds no
// widgets and reports upward only through its On... slots. Main thread only.
class TCaptureInfo : private EngineWarnings {
 public:
  TCaptureInfo(std::shared_ptr<FilterCatalog> catalog, Clock& clock);
  virtual ~TCaptureInfo();
  TCaptureInfo(const TCaptureInfo&) = delete;
  TCaptureInfo& operator=(const TCaptureInfo&) = delete;

  // Slots bound by the viewer. Numbered warnings carry an optional second
  // number (0 none); texts are shown as given.
  std::function<void(int number, int second)> OnWarning;
  std::function<void(const QString& text)> OnWarningText;
  // A numbered warning with its detail line; unset: the number alone.
  std::function<void(int number, const QString& detail)> OnWarningDetail;
  // The chosen video device's friendly name, for the card identity of the
  // viewer's settings (vendor, chip, family, verify count).
  std::function<void(const QString& friendlyName)> OnCardChosen;
  // Product name of the recording mixer; used to pick the audio device.
  std::function<QString()> OnRecordingMixerName;
  // A new picture branch: the window layer shows these frames from now on;
  // null when the graph went away (the picture ended).
  std::function<void(const std::shared_ptr<FrameSlot>& frames)> OnVideoFrames;
  // The running graph failed (the device stopped delivering, an element
  // failed), with the graph's error text. Reported from the event loop,
  // never from inside a graph call, so the slot may rebuild the graph.
  std::function<void(const QString& message)> OnStreamError;
  // The capture card went away while the graph ran (its stream failed and
  // the device says it is gone); reported in place of OnStreamError, from
  // the event loop. Unbound: the failure goes to OnStreamError.
  std::function<void()> OnDeviceLost;
  // An FM tune finished: frequency and whether a station answered.
  std::function<void(TCaptureInfo& engine, int frequency, bool found)> OnFMTuned;
  // Once a second while recording: whether the recording should stop now
  // (time limit reached, disk space at the reserve, or the recorder failed),
  // free bytes above kDiskReserveBytes (never above 0 after a write failed
  // because the disk is full), bytes written and seconds elapsed.
  std::function<void(TCaptureInfo& engine, bool stopRequested, bool timeShifting, qint64 freeBytesAboveReserve,
                     qint64 bytesWritten, qint64 elapsedSeconds)>
      OnProgress;
  // Once per time-shift recording, when enough has been written to play.
  std::function<void(TCaptureInfo& engine, bool ready)> OnTimeShiftReady;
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
  bool SelectDevices();
  bool RestartDevices();
  bool SelectAudioInput(int n);

  // Preview.
  virtual bool BuildPreview();
  virtual bool RestorePreview();
  // Cards with a hardware MPEG encoder (CaptureEncoder.cpp): the live
  // picture decodes the card's stream; recordings write it as it is.
  virtual bool BuildEncoderPreview();
  virtual bool RestoreEncoderPreview();
  virtual bool RenderEncodedPreview(int captureFormat);
  bool SetEncoderFormat(int captureFormat, int width, int height);
  virtual std::shared_ptr<Filter> CreateVideoDecoder(int captureFormat);
  virtual std::shared_ptr<Filter> CreateMultiplexer(int captureFormat);
  virtual std::shared_ptr<Filter> CreateAudioEncoder();
  // The decoder's picture through the picture file "Qelsnap.bmp" of the
  // program folder; true once the decoder took the request.
  bool EncoderSnapshot(TBitmap& picture);
  EncoderGraphBuilder& EncoderBuilder() { return encoder_; }
  // Whether the card is one with a hardware encoder: by its family, or
  // because its capture device delivers MPEG (a V4L2 card of any name).
  bool UsesEncoderGraphs() const;
  bool StartPreview();
  bool ResumePreview();
  bool RunGraph();
  bool StopGraph();
  bool SetHighQualityPreview(bool on);
  bool SetColorFormat(int format);

  // Tuner and TV sound (CaptureTuner.cpp). A tune may pause the running
  // picture while the tuner settles and run it again afterwards.
  enum class TunePause { No, PauseAndRun };
  bool TuneFrequency(int frequency, TunePause pause);
  bool TuneChannelFrequency(int frequency);
  void SetCoarseTuning(bool on) { CoarseTuning = on; }
  void ReadTVRange();
  void ReadFMRange();
  bool SetVideoStandard(long standardBit);
  bool Is525Line() const { return Is525LineStandard(VideoStandard); }
  static QString StandardName(long standardBit);
  bool SetTunerCountry(int countryCode);
  bool SetTVAudioMode(int modes);
  // The sound mode commands: index 0 mono .. 4 language C, mapped onto the
  // mode bits of the card family.
  bool SetTVAudioModeIndex(int index);
  static int TVAudioModeBits(int index, CardFamilyCode family);
  void SetFMMode(bool on);
  bool TuneFMFrequency(int frequency);
  void FMStepUp();
  void FMStepDown();
  bool SeekFM(int start, int step, bool up);
  bool SeekFMUp();
  bool SeekFMDown();
  // The seek buttons: a press while seeking stops the seek.
  void SeekCommand(bool up);
  // Input routing: connector types of the crossbar routes.
  bool SelectInput(int connectorType);
  // The channel store's input sources: 0 tuner, 1 composite, 2 S-Video,
  // 3 camera.
  bool SelectInputSource(int source);

  // Recording (CaptureRecording.cpp).
  static constexpr qint64 kDiskReserveBytes = kRecordingDiskReserveBytes;
  // Starts recording what the request says; the engine keeps its copy of
  // the request until the recording ends.
  bool StartCapture(RecordingRequest request);
  bool StopCapture();
  virtual bool BuildRecording();
  // The recording graph of a card with a hardware encoder for the request
  // (StartCapture builds it; the graph is not run here).
  virtual bool BuildEncoderRecording(RecordingRequest request);
  // The kind of the running (or last) recording.
  RecordingKind CurrentRecordingKind() const;
  // The request of the running (or last) recording.
  const RecordingRequest& CurrentRecording() const { return recordingRequest_; }
  void SetOutputFileName(const QString& name) { OutputFileName = name; }
  // Time shifting: the recording of live TV into elementary MPEG video and
  // sound files that a player reads while they grow, in the request's
  // folder. Its format, size and rate are time shifting's own; the request
  // gives the folder, the keep choice and the sound.
  bool StartTimeShift(RecordingRequest request);
  // Stops the time-shift recording. The files are deleted unless the keep
  // choice (SaveTimeShift) was on at the start; true when the recording
  // stopped.
  bool StopTimeShift();
  // Whether the running time shift keeps its files as a recording.
  bool KeepsTimeShift() const { return keepTimeShift_; }
  // Deletes the default time-shift files ("ts0.mpv" and its sound file) in
  // the TV recording folder: left-overs of a run that ended without
  // stopping its time shift.
  static void DeleteTimeShiftFiles(const QString& videoFolder);
  void SetScheduledMode(bool on) { ScheduledMode = on; }
  // A recording's file is named after the base name, numbered past the
  // files already there, or after the date and time it starts.
  enum class FileNaming { Numbered, DateTime };
  // A base without a folder goes into `folder` (empty: the working folder).
  QString MakeOutputFileName(FileNaming naming, const QString& base, RecordingKind kind,
                             const QString& folder) const;
  qint64 FreeDiskBytes(const QString& folder) const;
  // The one-second supervision of a running recording. The engine's own
  // timer calls it unless the caller drives it (ExternalTick).
  virtual void CaptureTick();
  // Counters of the running (or finishing, or last) recording.
  RecordingStats RecorderStats() const;
  // The result of the recording that finished last (set when its worker is
  // through, see OnRecordingFinished).
  const RecordingResult& LastRecordingResult() const { return lastRecording_; }
  // A stop returns at once; the recorder still encodes what was captured
  // before it. How many recordings are finishing, and what they have left.
  int FinishingRecordingCount() const { return finishing_.Count(); }
  RecordingBacklog FinishingBacklog() const { return finishing_.Backlog(); }
  // The user does not wait for the backlog: the finishing recordings end at
  // the pictures written so far.
  void CutFinishingRecordings() { finishing_.CutAll(); }
  // A stopped recording's file is complete (or was removed when discarded);
  // from the event loop, after the summary is logged.
  std::function<void(TCaptureInfo& engine, const QString& file, const RecordingResult& result)> OnRecordingFinished;
  // The running recording could not write any more (full disk, failed encoder).
  bool RecordingFailed() const { return recording_.recorder && recording_.recorder->HasFailed(); }
  const std::string& RecordingNote() const { return recording_.note; }
  RecorderSinkFilter* RecorderSink() const { return parts_.recorderSink.get(); }

  // Snapshots (CaptureSnapshot.cpp). TakeSnapshot puts the current picture
  // at the front of Snapshots; GrabFrame replaces FrozenFrame with it. Both
  // are true when a picture was taken.
  bool TakeSnapshot();
  bool GrabFrame();
  // The current picture: the video sink's last frame when the preview is
  // rendered without grabber, else the "Snapshot" grabber's last frame.
  std::optional<TBitmap> CurrentPicture() const;

  // The parts, for the viewer's adapters and the tests.
  MediaGraph& Graph() { return *parts_.graph; }
  VideoSinkFilter* WindowFilter() const { return parts_.videoSink.get(); }
  FrameGrabberFilter* Grabber() const { return parts_.grabber.get(); }
  Filter* VideoCapture() const { return parts_.vcapture.get(); }
  Filter* AudioCapture() const { return parts_.acapture.get(); }
  Filter* Tuner() const { return parts_.tuner.get(); }
  Filter* TVAudio() const { return parts_.tvAudio.get(); }
  Filter* CrossbarFilter() const { return parts_.crossbar.get(); }
  Filter* VideoSplit() const { return parts_.split.get(); }
  Filter* AudioSplit() const { return parts_.audioSplit.get(); }
  Filter* Deinterlacer() const { return parts_.deinterlacer.get(); }
  VendorControl* Vendor() const { return parts_.vendor.get(); }
  const TCrossbar& CrossbarRouter() const { return parts_.router; }
  TVideoSignalAdjust& SignalAdjust() { return signalAdjust_; }
  PreviewGraphBuilder& PreviewBuilder() { return preview_; }

  // What the device selection and the last graph build found; the rest of
  // the viewer reads it (tests may put a control interface of their own).
  GraphFindings& Found() { return parts_.found; }
  const GraphFindings& Found() const { return parts_.found; }
  const CardIdentity& Card() const { return parts_.card; }

  // Settings the viewer writes (from its settings files and commands).
  DeviceChoice Devices;
  PreviewSettings Preview;
  TSnapshotInfo* Snapshots = nullptr;  // the viewer's list, bound at start-up
  // The caller calls CaptureTick once a second instead of the engine's timer.
  bool ExternalTick = false;

  // Run state, changed by the engine's own operations (and by the viewer
  // only through them).
  bool Capturing = false;
  bool ScheduledMode = false;
  bool TimeShifting = false;
  bool TimeShiftReady = false;
  QString OutputFileName;
  qint64 ElapsedSeconds = 0, BytesWritten = 0, FreeAtStart = 0;
  // The running recording's time limit, from its request.
  std::optional<qint64> TimeLimitSeconds;
  bool FMMode = false;
  bool Seeking = false;
  int InputType = kVideoComposite;  // the routed connector type
  long VideoStandard = 0;
  QString VideoStandardName;
  int TVAudioModes = 0;
  bool CoarseTuning = false;
  bool SignalLocked = false;
  int TunerStatus = 0;  // PLL offset of the last TV tune; -10 out of range
  int TVFrequency = 0;
  int FMFrequency = 100000000;
  int FMStep = 50000;
  TBitmap FrozenFrame;  // copied into the preview mosaic
  // Where a card with a hardware encoder leaves its snapshot picture file
  // (empty: the working folder).
  QString ProgramFolder;

 private:
  void Warn(WarningCode code) override;
  void WarnAlways(WarningCode code) override;
  void WarnText(const QString& text, bool always = false) override;
  void WarnDetail(WarningCode code, const QString& detail) override;
  PreviewRequest MakePreviewRequest() const;
  QString OutputNameFor(RecordingKind kind) const;
  enum class RecordedFile { Keep, Discard };
  void FinishRecording(RecordedFile file);
  void RecordingFinished(const FinishingRecordings::Finished& finished);
  void StreamFailed(const QString& message);
  void ReportStreamFailure();
  bool AttachVideoSignalAdjust();
  int LockReads() const;

  Clock& clock_;
  std::shared_ptr<FilterCatalog> catalog_;
  CaptureParts parts_;
  DeviceSelector selector_{parts_, Devices, *this};
  PreviewGraphBuilder preview_{parts_, Devices, *this};
  RecordingGraphBuilder recordingBuilder_{parts_, preview_, Devices, *this};
  EncoderGraphBuilder encoder_{parts_, preview_, *this};
  std::unique_ptr<QTimer> timer_;
  // Streaming errors reach OnStreamError through the event loop.
  std::unique_ptr<QTimer> streamErrorTimer_;
  QString streamError_;
  TVideoSignalAdjust signalAdjust_;
  RecordingRequest recordingRequest_;
  bool keepTimeShift_ = false;
  RecordingBranch recording_;
  RecordingResult lastRecording_;
  FinishingRecordings finishing_{[this](const FinishingRecordings::Finished& f) { RecordingFinished(f); }};
};

}  // namespace orvel
