#pragma once

#include "viewer/core/ViewerFanOut.h"
#include "viewer/core/ViewerPorts.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace orvel {

class TChannelInfo;
class THotkeyControlInfo;
class TMainInfo;
class TMultiLangInfo;
class ViewerStateMachine;
class WarningBox;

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
    LaterActivities* later = nullptr;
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

  void ExecuteCommand(int code);
  // SRM_COMMAND: an open warning box is only closed; during a channel scan
  // only the scan command (abort) runs.
  void RemoteCommand(int64_t code);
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
    LiveTunerOrMosaic, LiveIdleOrPlayback, Recording, TimeShift, TimeShiftStates, Play, Mosaic,
    ScanOrLiveTuner, MemoChannel
  };
  struct Entry {
    int first;
    int last;
    Pre pre;
    void (ViewerCommands::*action)(int code);
  };
  static const Entry kTable[];

  bool Holds(Pre pre) const;
  void SelectTunerGroup(int group);

  void Exit(int);
  void Minimise(int);
  void FullScreen(int);
  void MinimiseRestore(int);
  void Setup(int);
  void ChannelPreview(int);
  void Wizard(int);
  void Schedule(int);
  void Help(int);
  void SleepTimer(int);
  void About(int);
  void TvGuide(int);
  void NextSource(int);
  void Source(int code);
  void AntennaCable(int);
  void SoundMode(int);
  void VolumeUpDown(int code);
  void Mute(int);
  void Snapshot(int);
  void Capture(int);
  void Stop(int);
  void Pause(int);
  void PlayerMove(int code);
  void TimeShift(int);
  void TimeShiftPicture(int);
  void PlayCommand(int);
  void PlayLast(int);
  void ChannelStep(int code);
  void Scan(int);
  void AddMemory(int);
  void MosaicKey(int code);
  void LeftRight(int code);
  void FMTV(int);
  void Seek(int code);
  void FMStep(int code);
  void AddFMPreset(int);
  void Digit(int code);
  void ChannelTen(int code);
  void Enter(int);
  void Escape(int);
  void Point(int);

  void Play();
  void FMModeOperation();
  void TVModeOperation();

  Dependencies d_;
};

}  // namespace orvel
