#pragma once

#include "viewer/core/CommandCode.h"
#include "viewer/core/DroppedPicturesNotice.h"
#include "viewer/core/ViewerFanOut.h"
#include "viewer/core/ViewerPorts.h"
#include "shared/ProtocolMessages.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace orvel {
class TChannelInfo;
class TMultiLangInfo;
class WarningBox;
}  // namespace orvel

namespace orvel::viewer {

class THotkeyControlInfo;
class TMainInfo;
class ViewerStateMachine;

// The volume step of one key press and the on-screen percentages, computed
// from the level before the change.
inline constexpr int kVolumeStep = 6553;
inline constexpr int kVolumeMax = 65536;
int VolumeAfterStep(int level, bool up);
int VolumePercentAfterStep(int oldLevel, bool up);

// The sound modes tried in order by the sound-mode command; empty when the
// current mode is unknown (5). The short list serves NTSC-M, NTSC-J and an
// unset default standard.
std::vector<int> SoundModeCandidates(int currentMode, int defaultStandard);

// The command dispatcher: every menu item, panel button, key and remote
// command ends here as a number. Each command has a precondition on the
// viewer's state, checked once, and one action.
class ViewerCommands {
 public:
  struct Dependencies {
    TMainInfo* main = nullptr;
    TChannelInfo* channels = nullptr;
    ViewerStateMachine* states = nullptr;
    LiveControl* live = nullptr;
    ViewerActivities activities;
    VolumeControl* volume = nullptr;
    ViewerWindows* windows = nullptr;
    AgentLink* agent = nullptr;
    THotkeyControlInfo* hotkeys = nullptr;
    ViewerFanOut* fanOut = nullptr;
    WarningBox* warnings = nullptr;
    const TMultiLangInfo* language = nullptr;  // may be null: English
    QString programFolder;
    QString webAddress;
  };

  explicit ViewerCommands(Dependencies deps);

  void ExecuteCommand(CommandCode code);
  // SRM_COMMAND: an open warning box is only closed; during a channel scan
  // only the scan command (abort) runs.
  void RemoteCommand(int64_t code);
  // SRM_SHELL_COMMAND: whether the command may run now, in the reply form
  // (ShellReply). Like a remote command, an open warning box is only closed
  // and a channel scan lets only the scan command through. The command
  // itself is not run here: the caller runs it once the reply is out.
  int64_t CheckShellCommand(int64_t code, ShellCommandMode mode);
  // The engine's (or a player's) progress: forwarded to the views, then the
  // stop rule.
  void HandleProgress(const RecordingProgress& progress);

  // The source operations (also used by start-up and scheduled recording).
  void SelectAntenna() { SelectTunerGroup(0); }
  void SelectCable() { SelectTunerGroup(1); }
  void SelectMemory() { SelectTunerGroup(2); }
  void SelectComposite();
  void SelectSVideo();
  void SelectCamera();
  // Re-selects the stored input by the source operations.
  void ReselectInput();

  // Preconditions.
  bool LiveIdle() const;
  bool LiveTuner() const;
  bool ChannelKeys() const;
  bool PlaybackState() const;
  bool FMState() const;
  bool PlayerExists() const;

  // The path the help command opens: a help file beside the program, else
  // the web address.
  QString HelpTarget() const;
  // The caption of a language key, or the English text.
  QString Caption(const char* key, const char* english) const;

  // Sends the agent a result while it waits (2, 3, 4) or posts it (100).
  std::function<void(int64_t result)> OnScheduledDiskFull;

 private:
  enum class Pre {
    None, LiveIdle, LiveTuner, ChannelKeys, Playback, FM, LiveIdleOrFM, NotFM, ChannelKeysOrFM,
    LiveTunerOrMosaic, LiveIdleOrPlayback, Recording, TimeShift, TimeShiftStates, Play, Pause, Mosaic,
    ScanOrLiveTuner, MemoChannel
  };
  struct Entry {
    CommandCode first;
    CommandCode last;
    Pre pre;
    void (ViewerCommands::*action)(CommandCode code);
  };
  static const Entry kTable[];
  // The table entry of a command number; null when the table has none.
  static const Entry* EntryOf(int64_t number);

  bool Holds(Pre pre) const;
  void SelectTunerGroup(int group);

  void Exit(CommandCode);
  void Minimise(CommandCode);
  void FullScreen(CommandCode);
  void MinimiseRestore(CommandCode);
  void Setup(CommandCode);
  void ChannelPreview(CommandCode);
  void Wizard(CommandCode);
  void Schedule(CommandCode);
  void Help(CommandCode);
  void SleepTimer(CommandCode);
  void About(CommandCode);
  void TvGuide(CommandCode);
  void NextSource(CommandCode);
  void Source(CommandCode code);
  void AntennaCable(CommandCode);
  void SoundMode(CommandCode);
  void VolumeUpDown(CommandCode code);
  void Mute(CommandCode);
  void Snapshot(CommandCode);
  void Capture(CommandCode);
  void Stop(CommandCode);
  void Pause(CommandCode);
  void PlayerMove(CommandCode code);
  void TimeShift(CommandCode);
  void TimeShiftPicture(CommandCode);
  void PlayCommand(CommandCode);
  void PlayLast(CommandCode);
  void ChannelStep(CommandCode code);
  void Scan(CommandCode);
  void AddMemory(CommandCode);
  void MosaicKey(CommandCode code);
  void LeftRight(CommandCode code);
  void FMTV(CommandCode);
  void Seek(CommandCode code);
  void FMStep(CommandCode code);
  void AddFMPreset(CommandCode);
  void Digit(CommandCode code);
  void ChannelTen(CommandCode code);
  void Enter(CommandCode);
  void Escape(CommandCode);
  void Point(CommandCode);

  void Play();
  void FMModeOperation();
  void TVModeOperation();

  Dependencies d_;
  DroppedPicturesNotice droppedPictures_;
};

}  // namespace orvel::viewer
