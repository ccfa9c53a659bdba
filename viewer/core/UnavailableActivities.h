#pragma once

#include "viewer/core/ActivityPorts.h"

#include <QString>

#include <functional>

namespace orvel::viewer {

// Stand-ins for the features that do not exist yet. A command that would
// start one tells the user that it is not available (through `notice`) and
// fails, so the state it would lead to is never entered; the operations
// that only run inside such a state are never reached and do nothing.
using UnavailableNotice = std::function<void(const QString& text)>;

// The text the user reads: "<feature> is not available yet."
QString UnavailableText(const QString& feature);

// UNFINISHED: the channel preview mosaic.
class UnavailableMosaic : public MosaicPort {
 public:
  explicit UnavailableMosaic(UnavailableNotice notice) : notice_(std::move(notice)) {}
  bool StartChannelPreview() override;
  bool StopChannelPreview() override { return true; }
  void MosaicKey(CommandCode) override {}

 private:
  UnavailableNotice notice_;
};

// UNFINISHED: time shifting.
class UnavailableTimeShift : public TimeShiftPort {
 public:
  explicit UnavailableTimeShift(UnavailableNotice notice) : notice_(std::move(notice)) {}
  bool StartTimeShift() override;
  bool StopTimeShift() override { return true; }
  bool StartTimeShiftPlayback() override;
  bool TimeShiftReady() const override { return false; }
  void ToggleTimeShiftPicture() override {}

 private:
  UnavailableNotice notice_;
};

// UNFINISHED: file playback, the play queue and the recorded list. The
// recorded list is kept nowhere yet: a finished recording stays only on disk.
class UnavailablePlayback : public PlaybackPort {
 public:
  explicit UnavailablePlayback(UnavailableNotice notice) : notice_(std::move(notice)) {}
  bool PlayFile(const QString& file) override;
  bool ShowPlaybackDialog() override;
  bool PlayQueueItem(int) override { return false; }
  bool StopPlayback() override { return true; }
  bool PlayerExists() const override { return false; }
  bool FilePlayerExists() const override { return false; }
  bool Pause() override { return false; }
  bool Resume() override { return false; }
  void Forward() override {}
  void Backward() override {}
  void Faster() override {}
  void Slower() override {}
  void AddRecordedItem(const QString&, bool, int) override {}

 private:
  UnavailableNotice notice_;
};

// UNFINISHED: the setup dialog, the TV setup wizard and the dialogs that add
// a memory channel or an FM preset.
class UnavailableSetupDialogs : public SetupDialogsPort {
 public:
  explicit UnavailableSetupDialogs(UnavailableNotice notice) : notice_(std::move(notice)) {}
  void ShowSetup() override;
  void RunWizard() override;
  void AddMemoryChannel() override;
  void AddFMPreset() override;

 private:
  UnavailableNotice notice_;
};

}  // namespace orvel::viewer
