/*
 * Builds the viewer's core objects together over the fakes, in one struct that a test constructs
 * directly. The constructor fills the channel tables and binds the fake tuner. It then wires
 * ViewerCommands and TScheduledRecording through dependency structs that point back at the
 * struct's own members, and hooks the state machine's callbacks to the scheduled recording and the
 * fake windows. State changes, shown warnings and deferred steps collect in members for tests to
 * inspect, while StartLive and RunDeferred move the viewer forward.
 */
#pragma once

#include "shared/MultiLangInfo.h"
#include "shared/ProtocolMessages.h"
#include "shared/WarningBox.h"
#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/support/TestSupport.h"
#include "tests/viewer/ViewerFakes.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/HotkeyControlInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/ScheduledRecording.h"
#include "viewer/core/SettingsParticipants.h"
#include "viewer/core/ViewerCommands.h"
#include "viewer/core/ViewerStateMachine.h"

#include <functional>
#include <memory>
#include <vector>

namespace orvel::test {

using namespace orvel::viewer;

// A warning box that stays "open" until closed.
class RecordingPresenter : public WarningPresenter {
 public:
  // Each Show is passed to the callback and nothing is displayed; Close does nothing.
  explicit RecordingPresenter(std::function<void(const WarningBoxContent&)> onShow) : onShow_(std::move(onShow)) {}
  void Show(const WarningBoxContent& content) override { onShow_(content); }
  void Close() override {}

 private:
  std::function<void(const WarningBoxContent&)> onShow_;
};

// Keeps the capture settings in s. LoadDefaults resets them to a value-initialised struct, and
// SetUseVMR is ignored.
class HeldSettings : public CaptureSettingsAccess {
 public:
  StoredCaptureSettings CaptureSettings() const override { return s; }
  void SetCaptureSettings(const StoredCaptureSettings& v) override { s = v; }
  void LoadDefaults() override { s = {}; }
  void SetUseVMR(bool) override {}
  StoredCaptureSettings s;
};

// The viewer's core objects wired as the program wires them, over fakes.
struct ViewerCore {
  // The initialiser list relies on declaration order: folder, clock, channels, main, live,
  // recording and activities are all declared before the members built from them.
  ViewerCore()
      : channels(clock, folder.path()),
        main(folder.path() + QStringLiteral("/"), &channels),
        hotkeys(&channels),
        warnings([this] {
          // Every warning box gets a presenter that appends the content's lines to shownWarnings,
          // then calls onWarningShown if a test has set it.
          return std::make_unique<RecordingPresenter>([this](const WarningBoxContent& c) {
            shownWarnings << c.lines;
            if (onWarningShown) onWarningShown();
          });
        }),
        states(main, live, recording, activities.Ports()) {
    channels.BindDevice(&tuner, &tuner);
    // Channel n gets 40 MHz plus n MHz on antenna and 0.5 MHz more on cable. For example, channel
    // 2 is 42 000 000 Hz on antenna and 42 500 000 Hz on cable.
    for (int n = 1; n <= kTVChannelCount; ++n) {
      channels.Antenna[std::size_t(n)].Frequency = 40000000 + n * 1000000;
      channels.Cable[std::size_t(n)].Frequency = 40500000 + n * 1000000;
    }
    // Only antenna channels 2, 3 and 5 and cable channels 4 and 7 are marked valid; the others
    // keep their default Valid.
    for (int n : {2, 3, 5}) channels.Antenna[std::size_t(n)].Valid = 1;
    for (int n : {4, 7}) channels.Cable[std::size_t(n)].Valid = 1;
    channels.FM[1].Frequency = 88500000;
    channels.FM[2].Frequency = 93100000;
    channels.Group = kGroupAntenna;
    channels.InputSource = kInputTuner;
    // Antenna channel 2 on the tuner input is one of the valid channels, so the viewer starts on a
    // valid channel.
    channels.TVChannel = 2;
    // Records every state number the main info reports, in order.
    main.OnStateChanged = [this](TMainInfo&, uint8_t s) { stateEvents.push_back(s); };

    ViewerCommands::Dependencies d;
    d.main = &main;
    d.channels = &channels;
    d.states = &states;
    d.live = &live;
    d.activities = activities.Ports();
    d.volume = &volume;
    d.windows = &windows;
    d.agent = &agent;
    d.hotkeys = &hotkeys;
    d.warnings = &warnings;
    d.programFolder = folder.path();
    d.webAddress = QStringLiteral("https://www.orvel.example/");
    d.language = &language;
    commands = std::make_unique<ViewerCommands>(d);
    // A disk-full result is forwarded to the fake agent as an SRM_RESULT send, and only the value
    // r reaches agent.sent.
    commands->OnScheduledDiskFull = [this](int64_t r) { agent.Send(Message{SRM_RESULT, r, 0}); };

    TScheduledRecording::Dependencies s;
    s.main = &main;
    s.channels = &channels;
    s.states = &states;
    s.live = &live;
    s.recording = &recording;
    s.playback = &activities;
    s.agent = &agent;
    s.windows = &windows;
    s.relayFile = folder.file(QStringLiteral("Relay.rec"));
    // Commands raised by the scheduled recording go through the same ViewerCommands object.
    // Deferred steps are only queued, and they run when a test calls RunDeferred.
    s.executeCommand = [this](CommandCode code) { commands->ExecuteCommand(code); };
    s.defer = [this](std::function<void()> step) { deferred.push_back(std::move(step)); };
    scheduled = std::make_unique<TScheduledRecording>(s);
    // These hooks are set after scheduled exists, and the state machine reaches the scheduled
    // recording only through them.
    states.OnStartScheduledRecording = [this] { return scheduled->StartScheduledRecording(); };
    states.OnEndScheduledRecording = [this] { return scheduled->EndScheduledRecording(); };
    states.OnShowMainWindow = [this] { windows.ShowMainWindow(); };
  }

  // Puts the viewer into live TV as start-up does.
  void StartLive() {
    // Clears the engine calls and state events caused by the switch itself, so a test sees only
    // what follows.
    states.SwitchState(vsLive);
    live.calls.clear();
    stateEvents.clear();
  }
  // The queue is moved out before it runs. Steps that defer further steps therefore queue them for
  // the next RunDeferred instead of changing the vector being iterated.
  void RunDeferred() {
    auto steps = std::move(deferred);
    deferred.clear();
    for (auto& step : steps) step();
  }

  TempProgramFolder folder;
  ManualClock clock;
  FakeTuner tuner;
  TChannelInfo channels;
  TMainInfo main;
  THotkeyControlInfo hotkeys;
  QStringList shownWarnings;
  std::function<void()> onWarningShown;
  WarningBox warnings;
  FakeLive live;
  FakeRecording recording;
  FakeActivities activities;
  FakeVolume volume;
  FakeWindows windows;
  FakeAgent agent;
  HeldSettings settings;
  // No language loaded: the English texts, until a test loads one.
  TMultiLangInfo language;
  ViewerStateMachine states;
  std::unique_ptr<ViewerCommands> commands;
  std::unique_ptr<TScheduledRecording> scheduled;
  std::vector<uint8_t> stateEvents;
  std::vector<std::function<void()>> deferred;
};

}  // namespace orvel::test
