#pragma once

#include "viewer/core/ViewerFanOut.h"
#include "viewer/engine/StreamFailureReaction.h"

#include <QString>

#include <functional>
#include <memory>

namespace orvel {
class Clock;
class FrameSlot;
class TAudioAdjustInfo;
class TCaptureInfo;
class TChannelInfo;
}  // namespace orvel

namespace orvel::viewer {

class LiveFrameTrace;
class TFormMainWindow;
class TMainInfo;
class ViewerTrace;

// The engine's questions to the viewer while it builds graphs and records,
// and what it reports back: the card it chose, its live picture, a failed
// graph, FM tuning, time shifting and recording progress.
class EngineBinding {
 public:
  struct Dependencies {
    TCaptureInfo* engine = nullptr;
    TChannelInfo* channels = nullptr;
    TMainInfo* main = nullptr;
    TAudioAdjustInfo* audio = nullptr;
    ViewerFanOut* fanOut = nullptr;
    TFormMainWindow* window = nullptr;
    Clock* clock = nullptr;
    const ViewerTrace* trace = nullptr;
    LiveFrameTrace* frames = nullptr;
    QString programFolder;
    // The card the engine chose, by its video device's name.
    std::function<void(const QString& videoDeviceName)> cardChosen;
    // The card went away while its picture ran.
    std::function<void()> cardRemoved;
    // The commands' reactions, which exist only after the binding: a
    // progress report and the stop command.
    std::function<void(const RecordingProgress&)> progress;
    std::function<void()> stopRecording;
    // Whether a file is one of the recorded items (a kept recording, not the
    // time-shift buffer).
    std::function<bool(const QString& file)> isRecordedItem;
  };

  explicit EngineBinding(Dependencies d);
  EngineBinding(const EngineBinding&) = delete;
  EngineBinding& operator=(const EngineBinding&) = delete;

 private:
  void BindQueries();
  void BindEvents();
  void BindStreamFailure();

  Dependencies d_;
  std::unique_ptr<StreamFailureReaction> streamFailure_;
};

}  // namespace orvel::viewer
