/*
 * Test doubles for the viewer's ports. Each fake records the calls made on it into string lists or
 * vectors, in the order they arrive, and answers from public fields that a test sets before it
 * acts. FakeActivities implements seven activity ports on one object and hands itself out through
 * Ports(). FakeVolume, FakeWindows and FakeAgent keep the values last given to them. FakeRecording
 * can hold back WhenFinished callbacks until the test runs them, so a test can look at the viewer
 * between stopping a capture and its end.
 */
#pragma once

#include <optional>

#include "viewer/core/UnavailableActivities.h"
#include "viewer/core/ViewerPorts.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace orvel::test {

using namespace orvel::viewer;

// Records the engine calls of the state machine and answers as told.
class FakeLive : public LiveControl {
 public:
  // Each engine call appends its own name to calls and returns the matching Ok field. A test
  // scripts a failure by setting that one flag to false, then checks the order of the names.
  bool StartPreview() override { return Call("start", startOk); }
  bool ResumePreview() override { return Call("resume", resumeOk); }
  bool StopGraph() override { return Call("stop", stopOk); }
  bool RunGraph() override { return Call("run", runOk); }
  bool FMOn() override { return Call("fm-on", fmOnOk); }
  bool FMOff() override { return Call("fm-off", fmOffOk); }
  // Capabilities come straight from fields. HasAuxInput reports hasCamera, which is false by
  // default, so the auxiliary input is absent unless a test turns it on.
  bool HasTuner() const override { return hasTuner; }
  bool HasAuxInput() const override { return hasCamera; }
  // Logged as "vendor N" in the same list as the engine calls, so its place relative to start,
  // stop or run can be checked.
  void SelectVendorInput(int input) override { calls << QStringLiteral("vendor %1").arg(input); }

  // Appends the Latin-1 name to calls and passes the given result through unchanged.
  bool Call(const char* name, bool result) {
    calls << QString::fromLatin1(name);
    return result;
  }
  QStringList calls;
  bool startOk = true, resumeOk = true, stopOk = true, runOk = true, fmOnOk = true, fmOffOk = true;
  bool hasTuner = true, hasCamera = false;
};

class FakeRecording : public RecordingControl {
 public:
  RecordingRequest Settings() const override { return settings; }
  // Copies the request into started, which stays empty until the first capture, and logs "capture"
  // whether or not startOk lets it succeed.
  bool StartCapture(const RecordingRequest& request) override {
    calls << QStringLiteral("capture");
    started = request;
    return startOk;
  }
  bool StopCapture() override {
    calls << QStringLiteral("stop-capture");
    return stopOk;
  }
  QString OutputFile() const override { return output; }
  // With finishing false the callback runs at once, inside this call. With finishing true it is
  // queued in finished, and nothing happens until the test invokes the queued functions.
  void WhenFinished(std::function<void()> then) override {
    if (finishing)
      finished.push_back(std::move(then));
    else
      then();
  }
  // The stopped recording still writes its backlog: WhenFinished waits until
  // the test runs `finished`.
  bool finishing = false;
  // Filled only while finishing is true; nothing in the fake calls or clears these entries.
  std::vector<std::function<void()>> finished;
  void SetScheduledMode(bool on) override { scheduled = on; }
  bool ScheduledMode() const override { return scheduled; }

  QStringList calls;
  bool startOk = true, stopOk = true, scheduled = false;
  // OutputFile returns this path unchanged unless a test sets another.
  QString output = QStringLiteral("/tmp/capture1.mpg");
  RecordingRequest settings;  // the user's
  std::optional<RecordingRequest> started;
};

// The activities as the program binds them today: the features that do not
// exist yet are the program's stand-ins (their notices are kept); snapshots,
// table scans, FM tuning, time shifting, the players and the recorded list
// are recorded, and answer as the test sets them.
class FakeActivities : public UnavailableMosaic,
                       public TimeShiftPort,
                       public PlaybackPort,
                       public UnavailableSetupDialogs,
                       public SnapshotPort,
                       public FMTuningPort,
                       public ChannelScanPort {
 public:
  // Both base classes receive the callback built by Notice(), so any text they would show the user
  // is appended to notices instead.
  FakeActivities() : UnavailableMosaic(Notice()), UnavailableSetupDialogs(Notice()) {}

  // Each of the seven slots receives this same object, converted to the port type that slot
  // expects.
  ViewerActivities Ports() {
    return ViewerActivities{this, this, this, this, this, this, this};
  }

  // Time shifting.
  bool StartTimeShift() override { return Log("timeshift-start", timeShiftOk); }
  bool StopTimeShift() override { return Log("timeshift-stop", true); }
  // The assignment inside the argument sets player to timeShiftOk before logging. A successful
  // start therefore leaves a player existing, and a failed one clears it; the paused variant
  // behaves the same way.
  bool StartTimeShiftPlayback() override { return Log("timeshift-play", player = timeShiftOk); }
  bool StartPausedTimeShiftPlayback() override { return Log("timeshift-hold", player = timeShiftOk); }
  bool TimeShiftReady() const override { return timeShiftReady; }
  void ToggleTimeShiftPicture() override { Log("timeshift-picture", true); }

  // Players: one exists after a play that succeeded, until it stops.
  bool PlayFile(const QString& file) override { return Log(QStringLiteral("play ") + file, player = playOk); }
  bool ShowPlaybackDialog() override { return Log("playback-dialog", dialogOk); }
  bool PlayQueueItem(int index) override { return Log(QStringLiteral("play-queue %1").arg(index), player = playOk); }
  // Clears player before logging, so later PlayerExists and FilePlayerExists calls return false;
  // it always reports success.
  bool StopPlayback() override {
    player = false;
    return Log("stop-player", true);
  }
  bool PlayerExists() const override { return player; }
  // True only while a player exists and filePlayer, true by default, is set. A test sets
  // filePlayer to false to get a player that is not a file player.
  bool FilePlayerExists() const override { return player && filePlayer; }
  // Pause and Resume succeed exactly when a player exists, and are logged either way.
  bool Pause() override { return Log("pause", player); }
  bool Resume() override { return Log("resume", player); }
  void Forward() override { Log("forward", true); }
  void Backward() override { Log("backward", true); }
  void Faster() override { Log("faster", true); }
  void Slower() override { Log("slower", true); }
  // Each entry joins file, scheduled flag and channel with single spaces, so a test compares whole
  // strings.
  void AddRecordedItem(const QString& file, bool scheduled, int channel) override {
    recorded << QStringLiteral("%1 %2 %3").arg(file).arg(scheduled).arg(channel);
  }

  // Only the antenna flag of each scan is kept, in call order.
  void ScanTable(bool antenna) override { scans.push_back(antenna); }
  // Counts every attempt, successful or not; snapshotOk decides the answer. RefusalText returns
  // refusal as set, which is empty by default.
  bool Snapshot() override {
    ++snapshots;
    return snapshotOk;
  }
  QString RefusalText() const override { return refusal; }
  // Seeks and steps share one list, with the direction in the text, so a test can check the exact
  // sequence of FM moves.
  void SeekFM(bool up) override { fmSteps << (up ? QStringLiteral("seek up") : QStringLiteral("seek down")); }
  void StepFM(bool up) override { fmSteps << (up ? QStringLiteral("step up") : QStringLiteral("step down")); }

  QStringList recorded;
  std::vector<bool> scans;
  bool timeShiftOk = false;
  bool dialogOk = false;  // the playback dialog closes with OK
  QString refusal;        // a snapshot refused for a full list
  bool timeShiftReady = false;
  bool playOk = false;
  bool player = false;
  bool filePlayer = true;
  // Receives every Log call (time shifting, playback and player control) in order.
  QStringList playerCalls;
  int snapshots = 0;
  bool snapshotOk = false;
  QStringList fmSteps;
  QStringList notices;  // what the stand-ins told the user

 private:
  // Appends the call to playerCalls and returns result unchanged, whether result is a configured
  // flag or a fixed true.
  bool Log(const QString& call, bool result) {
    playerCalls << call;
    return result;
  }
  // The callback captures this and appends each notice text to notices.
  UnavailableNotice Notice() {
    return [this](const QString& text) { notices << text; };
  }
};

// Volume and mute simply store what was set. The level starts at 30000, and available starts true.
class FakeVolume : public VolumeControl {
 public:
  bool Available() const override { return available; }
  int Volume() const override { return level; }
  void SetVolume(int l) override { level = l; }
  bool Muted() const override { return muted; }
  void SetMute(bool on) override { muted = on; }
  bool available = true;
  int level = 30000;
  bool muted = false;
};

// Window operations become flags and lists. Minimise and Restore flip one flag, and the FM and TV
// windows flip fmVisible. Messages, OSD texts, warnings and opened documents are collected in call
// order. The sleep-timer dialog always answers true, and OpenDocument always succeeds.
class FakeWindows : public ViewerWindows {
 public:
  void Minimise() override { minimised = true; }
  bool IsMinimised() const override { return minimised; }
  void Restore() override { minimised = false; }
  bool IsFullScreen() const override { return fullScreen; }
  void SetFullScreen(bool on) override { fullScreen = on; }
  void ShowOSD(const QString& text) override { osd << text; }
  void SetOSDEnabled(bool on) override { osdEnabled = on; }
  bool FMPanelVisible() const override { return fmVisible; }
  void ShowFMWindows() override { fmVisible = true; }
  void ShowTVWindows() override { fmVisible = false; }
  void ShowMainWindow() override { mainShown = true; }
  void CloseMainWindow() override { closed = true; }
  void ReapplyAlwaysOnTop() override {}
  bool ShowSleepTimerDialog() override { return true; }
  void SetSleepTimer(int minutes) override { sleepMinutes = minutes; }
  void ShowAbout() override {}
  void ShowPopupMenu() override {}
  void ShowMessage(const QString& text) override { messages << text; }
  void ShowWarning(WarningCode code) override { warnings.push_back(code); }
  bool OpenDocument(const QString& target) override {
    opened << target;
    return true;
  }
  bool minimised = false, fullScreen = false, osdEnabled = true, fmVisible = false, mainShown = false,
       closed = false;
  // A value of -1 means SetSleepTimer has not been called.
  int sleepMinutes = -1;
  QStringList osd, opened;
  std::vector<WarningCode> warnings;
  QStringList messages;
};

// Messages are recorded field by field. Send keeps only wParam, while Post keeps message, wParam
// and lParam in three parallel vectors that grow together.
class FakeAgent : public AgentLink {
 public:
  bool Running() const override { return running; }
  void Send(const Message& m) override { sent.push_back(m.wParam); }
  void Post(const Message& m) override {
    posted.push_back(m.message);
    postedValues.push_back(m.wParam);
    postedSecondValues.push_back(m.lParam);
  }
  // Stores the last channel and source and counts the launches. It always reports success and
  // leaves running unchanged.
  bool Launch(int channel, int source) override {
    launchedOn = {channel, source};
    ++launches;
    return true;
  }
  bool running = false;
  std::vector<int64_t> sent, postedValues, postedSecondValues;
  std::vector<uint32_t> posted;
  int launches = 0;
  std::pair<int, int> launchedOn;  // channel, source
};

}  // namespace orvel::test
