#pragma once

#include "shared/platform/Clock.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/PreviewInfo.h"
#include "viewer/core/MainSettingsFile.h"
#include "viewer/core/RecordCommandLine.h"

#include <QString>

#include <functional>
#include <memory>

namespace orvel {
class FilterCatalog;
class TCaptureInfo;
struct RecordingResult;
}  // namespace orvel

namespace orvel::viewer {
class EngineTunerAdapter;
}  // namespace orvel::viewer

namespace orvel::viewer {

// "OrvelTervo --record SECONDS ...": records from the TV card without
// windows and without sound, on the viewer's channels and recording
// settings (read, never written), with the progress on the terminal.
// Ctrl+C (or SIGTERM) stops the recording the normal way: the pictures
// still queued are encoded, the file is closed and plays; a second Ctrl+C
// while they are encoded leaves them out. The viewer must not run meanwhile:
// it holds the card.
class CommandLineRecorder {
 public:
  // Exit codes of Run().
  static constexpr int kRecorded = 0;
  static constexpr int kFailed = 1;
  // The file is complete and as long as the time recorded, but the computer
  // was too busy for some pictures (each replaced by a repeat of the one
  // before) or some sound.
  static constexpr int kContentLost = 3;

  // defaultVideoDevice: the device when the viewer saved no choice (-1: the
  // engine's rule).
  CommandLineRecorder(RecordRequest request, std::shared_ptr<FilterCatalog> catalog, QString programFolder,
                      int defaultVideoDevice);
  ~CommandLineRecorder();
  CommandLineRecorder(const CommandLineRecorder&) = delete;
  CommandLineRecorder& operator=(const CommandLineRecorder&) = delete;

  // Records and says how it went, on standard error; the exit code.
  int Run();

 private:
  bool StartEngine();
  bool SelectSource();
  bool SelectChannel(int channel);
  void ApplyFormat();
  bool ChooseOutput();
  int Record();
  // After the stop: waits while the recorder encodes what was captured
  // before it, saying how long that takes; Ctrl+C cuts it short.
  void WaitForTheFile(std::function<void(int)>& onSignal);
  void ShowProgress(qint64 elapsed, qint64 bytes, bool final) const;
  QString Report(const RecordingResult& result, qint64 elapsed, bool stoppedEarly) const;
  void Fail(const QString& text) const;

  RecordRequest request_;
  std::shared_ptr<FilterCatalog> catalog_;
  QString programFolder_;
  int defaultVideoDevice_;
  SystemClock clock_;
  TChannelInfo channels_;
  TPreviewInfo preview_;
  MainSettingsRecord stored_;
  RecordingRequest recording_;  // what --record records
  std::unique_ptr<TCaptureInfo> engine_;
  std::unique_ptr<EngineTunerAdapter> tuner_;
  QString outputFolder_;
  QString outputStem_;  // the file without its extension; empty: named by date and time
  bool onTerminal_ = false;
};

}  // namespace orvel::viewer
