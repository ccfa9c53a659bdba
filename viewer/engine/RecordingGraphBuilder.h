#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "viewer/engine/CaptureParts.h"
#include "viewer/engine/CaptureSettings.h"
#include "viewer/engine/EngineWarnings.h"
#include "viewer/engine/PreviewGraphBuilder.h"
#include "viewer/engine/recording/EncoderSettings.h"
#include "viewer/engine/recording/MediaRecorder.h"
#include "viewer/engine/recording/RecordingPlan.h"

namespace orvel {

// The running recording: the recorder the graph's recording branch feeds.
struct RecordingBranch {
  std::unique_ptr<MediaRecorder> recorder;
  // Set from the recorder's worker thread when a write found the disk full.
  std::atomic<bool> diskFull{false};
  // A substitution the user should know about (an encoder that stands in).
  std::string note;
};

// What a recording build needs to know of the engine's state; what to
// record comes in the recording's request.
struct RecordingBuild {
  RecordingKind kind = RecordingKind::Mpeg1;
  bool timeShifting = false;
  bool fmMode = false;
  QString outputFile;
  long videoStandard = 0;
  int inputType = 0;
};

// Builds the recording branch of the live graph: capture formats, the audio
// device's line and level, the live picture beside the recording, the
// encoder plan of the recording kind, the recorder sink and the recorder
// writing the file. Main thread only. A build that fails after the recorder
// started leaves it in the branch, so the caller removes the file again.
class RecordingGraphBuilder {
 public:
  RecordingGraphBuilder(CaptureParts& parts, PreviewGraphBuilder& preview, DeviceChoice& choice,
                        EngineWarnings& warnings)
      : parts_(parts), preview_(preview), choice_(choice), warnings_(warnings) {}

  bool Build(const RecordingBuild& request, const RecordingRequest& settings, RecordingBranch& branch);

  // The encoder settings of a recording kind.
  static EncoderSettings EncoderSettingsFor(const RecordingBuild& request, const RecordingRequest& settings,
                                            CardFamilyCode family, bool withAudioSource);

 private:
  void PrepareVideoFormat(const RecordingBuild& request, const RecordingRequest& settings);
  void PrepareAudioDevice(const RecordingRequest& settings);
  AudioSourceFormat AudioSourceFor(const EncoderSettings& encoder) const;
  bool CheckEncoders(const RecordingPlan& plan, RecordingKind kind);
  bool AddRecorderSink(const RecordingPlan& plan, const AudioSourceFormat& source, RecordingKind kind);
  bool StartRecorder(const RecordingPlan& plan, const AudioSourceFormat& source, const QString& file,
                     RecordingBranch& branch);
  bool ConnectInputs(const RecordingPlan& plan, const RecordingBuild& request);
  Pin* AudioSource() const;

  CaptureParts& parts_;
  PreviewGraphBuilder& preview_;
  DeviceChoice& choice_;
  EngineWarnings& warnings_;
};

}  // namespace orvel
