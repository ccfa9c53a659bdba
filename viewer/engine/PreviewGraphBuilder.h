#pragma once

#include <functional>
#include <optional>

#include "viewer/engine/CaptureParts.h"
#include "viewer/engine/CaptureSettings.h"
#include "viewer/engine/EngineWarnings.h"

namespace orvel {

// What goes into the live picture's chain between the capture pin and the
// video sink.
struct PreviewBranch {
  // A frame grabber for snapshots (when the renderer keeps no last frame).
  bool snapshotGrabber = false;
  bool deinterlace = false;
  // Overlay mixing; no renderer offers it, the user is told so.
  bool overlay = false;
};

// What a preview build needs to know of the engine's state.
struct PreviewRequest {
  bool highQuality = true;
  bool snapshotGrabber = false;
  // Started in FM mode: no picture is rendered.
  bool startInFM = false;
  long videoStandard = 0;
  int inputType = 0;  // the routed connector type
};

// Builds the live preview on the devices the selector bound: tuner chain,
// video split, capture formats, audio inputs, the picture branch into the
// video sink, the chip's sound, and the control interfaces. Writes what it
// finds into the parts. Main thread only.
class PreviewGraphBuilder {
 public:
  PreviewGraphBuilder(CaptureParts& parts, DeviceChoice& choice, EngineWarnings& warnings)
      : parts_(parts), choice_(choice), warnings_(warnings) {}

  bool Build(const PreviewRequest& request);
  // The preview branches again after a recording or an FM switch.
  bool Restore(const PreviewRequest& request, bool fmMode);

  bool ConnectTuner();
  bool RenderPreview(const PreviewBranch& branch);
  void RemoveBranches();
  // Sets the capture pin's format by pin format code and size; a code the
  // device lacks falls back to UYVY, YUY2, RGB24 (in that order).
  bool SetCaptureFormat(int code, int width, int height, int inputType);
  // The preview's picture size: small or full, following the standard.
  void ApplyPreviewSize(bool highQuality, long videoStandard, int inputType);
  bool RouteChipAudio();
  // The capture device's preview and capture pins, into the findings; also
  // used by the graphs of cards with a hardware encoder.
  void FindVideoPins();
  // The video split ("Smart Tee") in the parts, made afresh, and fed from a
  // pin. Also used by the graphs of cards with a hardware encoder, whose
  // split divides the sound.
  struct SplitOutputs {
    Pin* preview = nullptr;
    Pin* capture = nullptr;
  };
  void CreateVideoSplit();
  // The split's outputs, or none (with a warning) when one of its pins is
  // missing or `source` does not join its input.
  std::optional<SplitOutputs> ConnectVideoSplit(Pin* source);
  // Also used by the graphs of cards with a hardware encoder: the control
  // interfaces of the devices, the crossbar's inputs, a new video sink.
  bool FindControlInterfaces();
  void ListInputs();
  void AddVideoSink();

  // A new video sink joined the graph: the window layer shows its frames.
  std::function<void(VideoSinkFilter* sink)> OnVideoSink;

 private:
  void FindCapturePins();
  void InsertVideoSplit();
  void ReadVideoFormats();
  void ReadAudioInputs();
  void SplitChipAudio();
  bool InsertInline(const std::shared_ptr<Filter>& filter, WarningCode failureWarning, Pin*& current);
  bool InsertDeinterlacer(Pin*& current);

  CaptureParts& parts_;
  DeviceChoice& choice_;
  EngineWarnings& warnings_;
};

// The frame grabber's kind for a pin format code: YUY2 for 0, UYVY for 1,
// RGB24 otherwise.
FrameGrabberFilter::Kind SnapshotGrabberKind(int pinFormatCode);

}  // namespace orvel
