#pragma once

#include "viewer/core/UnavailableActivities.h"
#include "viewer/core/ViewerPorts.h"

#include <QStringList>

#include <vector>

namespace orvel::test {

using namespace orvel::viewer;

// Records the engine calls of the state machine and answers as told.
class FakeLive : public LiveControl {
 public:
  bool StartPreview() override { return Call("start", startOk); }
  bool ResumePreview() override { return Call("resume", resumeOk); }
  bool StopGraph() override { return Call("stop", stopOk); }
  bool RunGraph() override { return Call("run", runOk); }
  bool FMOn() override { return Call("fm-on", fmOnOk); }
  bool FMOff() override { return Call("fm-off", fmOffOk); }
  bool HasTuner() const override { return hasTuner; }
  bool HasAuxInput() const override { return hasCamera; }
  void SelectVendorInput(int input) override { calls << QStringLiteral("vendor %1").arg(input); }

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
  bool StartCapture() override {
    calls << QStringLiteral("capture");
    return startOk;
  }
  bool StopCapture() override {
    calls << QStringLiteral("stop-capture");
    return stopOk;
  }
  QString OutputFile() const override { return output; }
  void SetScheduledMode(bool on) override { scheduled = on; }
  bool ScheduledMode() const override { return scheduled; }

  QStringList calls;
  bool startOk = true, stopOk = true, scheduled = false;
  QString output = QStringLiteral("/tmp/capture1.mpg");
};

// The activities as the program binds them today: the features that do not
// exist yet are the program's stand-ins (their notices are kept); snapshots,
// table scans, FM tuning, time shifting and the recorded list are recorded.
class FakeActivities : public UnavailableMosaic,
                       public UnavailableTimeShift,
                       public UnavailablePlayback,
                       public UnavailableSetupDialogs,
                       public SnapshotPort,
                       public FMTuningPort,
                       public ChannelScanPort {
 public:
  FakeActivities()
      : UnavailableMosaic(Notice()),
        UnavailableTimeShift(Notice()),
        UnavailablePlayback(Notice()),
        UnavailableSetupDialogs(Notice()) {}

  ViewerActivities Ports() {
    return ViewerActivities{this, this, this, this, this, this, this};
  }

  void AddRecordedItem(const QString& file, bool scheduled, int channel) override {
    recorded << QStringLiteral("%1 %2 %3").arg(file).arg(scheduled).arg(channel);
  }
  bool StartTimeShift() override { return timeShiftOk ? true : UnavailableTimeShift::StartTimeShift(); }
  void ScanTable(bool antenna) override { scans.push_back(antenna); }
  bool Snapshot() override {
    ++snapshots;
    return snapshotOk;
  }
  void SeekFM(bool up) override { fmSteps << (up ? QStringLiteral("seek up") : QStringLiteral("seek down")); }
  void StepFM(bool up) override { fmSteps << (up ? QStringLiteral("step up") : QStringLiteral("step down")); }

  QStringList recorded;
  std::vector<bool> scans;
  bool timeShiftOk = false;
  int snapshots = 0;
  bool snapshotOk = false;
  QStringList fmSteps;
  QStringList notices;  // what the stand-ins told the user

 private:
  UnavailableNotice Notice() {
    return [this](const QString& text) { notices << text; };
  }
};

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
  void ShowMessage(const QString&) override {}
  void ShowWarning(WarningCode code) override { warnings.push_back(code); }
  bool OpenDocument(const QString& target) override {
    opened << target;
    return true;
  }
  bool minimised = false, fullScreen = false, osdEnabled = true, fmVisible = false, mainShown = false,
       closed = false;
  int sleepMinutes = -1;
  QStringList osd, opened;
  std::vector<WarningCode> warnings;
};

class FakeAgent : public AgentLink {
 public:
  bool Running() const override { return running; }
  void Send(const Message& m) override { sent.push_back(m.wParam); }
  void Post(const Message& m) override {
    posted.push_back(m.message);
    postedValues.push_back(m.wParam);
  }
  bool Launch() override {
    ++launches;
    return true;
  }
  bool running = false;
  std::vector<int64_t> sent, postedValues;
  std::vector<uint32_t> posted;
  int launches = 0;
};

}  // namespace orvel::test
