// The refusals of the tuner and the crossbar with the warnings they raise,
// the FM on and FM off commands with their waits and channel-store calls,
// and the vendor control of Empia 2800 cards, on the virtual card.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/tuning/EngineTunerAdapter.h"
#include "viewer/tuning/FMRadioSwitch.h"
#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/mixer/SoftwareMixer.h"

namespace orvel::viewer {
namespace {

using test::CardNamed;
using test::EngineUnderTest;
using test::Start;
using test::WaitForFrames;
using Log = std::vector<std::string>;


// ---------------------------------------------------------------- FM mode warnings

TEST(TunerWarningsTest, RefusedTunerModesWarnOutsideScheduledModeAndKeepTheMode) {
  struct Case {
    const char* what;
    int tunerModes;
    int refusedModes;
    bool scheduled;
    bool fmAfterOn;            // FMMode after SetFMMode(true)
    std::vector<int> warnings;  // numbered warnings of the switch on
    bool fmAfterOff;           // FMMode after SetFMMode(false)
    std::vector<QString> texts;  // text warnings of the switch off
  };
  const Case cases[] = {
      {"FM offered and accepted", kTunerModeTV | kTunerModeFM, 0, false, true, {}, false, {}},
      {"TV-only tuner", kTunerModeTV, 0, false, false, {1014}, false, {}},
      {"TV-only tuner, scheduled", kTunerModeTV, 0, true, false, {}, false, {}},
      {"FM refused", kTunerModeTV | kTunerModeFM, kTunerModeFM, false, false, {1015}, false, {}},
      {"FM refused, scheduled", kTunerModeTV | kTunerModeFM, kTunerModeFM, true, false, {}, false, {}},
      {"TV refused", kTunerModeTV | kTunerModeFM, kTunerModeTV, false, true, {}, true, {"Cannot set to TV mode"}},
      {"TV refused, scheduled", kTunerModeTV | kTunerModeFM, kTunerModeTV, true, true, {}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualCardConfig config;
    config.tunerModes = c.tunerModes;
    config.refusedTunerModes = c.refusedModes;
    EngineUnderTest t(config);
    ASSERT_TRUE(Start(*t.engine));
    t.engine->ScheduledMode = c.scheduled;

    t.engine->SetFMMode(true);
    EXPECT_EQ(t.engine->FMMode, c.fmAfterOn);
    EXPECT_EQ(t.warnings, c.warnings);
    EXPECT_TRUE(t.texts.empty());
    EXPECT_EQ(t.provider->Card()->TunerMode(), c.fmAfterOn ? kTunerModeFM : kTunerModeTV);
    EXPECT_TRUE(t.engine->Graph().IsRunning());

    t.warnings.clear();
    t.engine->SetFMMode(false);
    EXPECT_EQ(t.engine->FMMode, c.fmAfterOff);
    EXPECT_EQ(t.texts, c.texts);
    EXPECT_TRUE(t.warnings.empty());
    EXPECT_EQ(t.provider->Card()->TunerMode(), c.fmAfterOff ? kTunerModeFM : kTunerModeTV);
    EXPECT_TRUE(t.engine->Graph().IsRunning());
  }
}

// ---------------------------------------------------------------- input selection

TEST(TunerWarningsTest, RoutesThatCannotBeReadWarnAndRoutesThatRefuseDoNot) {
  struct Case {
    const char* what;
    bool chained;
    int refusedConnector;
    bool reselectDevices;  // the router is released before the selection
    bool scheduled;
    int asked;
    bool selected;
    std::vector<int> warnings;
  };
  const Case cases[] = {
      {"plain selection", false, 0, false, false, kVideoSVideo, true, {}},
      {"refused route", false, kVideoSVideo, false, false, kVideoSVideo, false, {}},
      {"refused route, chained", true, kVideoSVideo, false, false, kVideoSVideo, false, {}},
      {"other route of a refusing crossbar", true, kVideoSVideo, false, false, kVideoComposite, true, {}},
      {"routes released", false, 0, true, false, kVideoSVideo, false, {1102}},
      {"routes released, chained", true, 0, true, false, kVideoComposite, false, {1102}},
      {"routes released, scheduled", false, 0, true, true, kVideoSVideo, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualCardConfig config;
    config.chainedCrossbars = c.chained;
    config.refusedRouteConnector = c.refusedConnector;
    EngineUnderTest t(config);
    ASSERT_TRUE(Start(*t.engine));
    ASSERT_EQ(t.engine->Found().InputCount, 3);
    ASSERT_TRUE(t.engine->SelectInput(kVideoTuner));
    t.engine->ScheduledMode = c.scheduled;
    if (c.reselectDevices) {
      ASSERT_TRUE(t.engine->SelectDevices());
    }

    EXPECT_EQ(t.engine->SelectInput(c.asked), c.selected);
    EXPECT_EQ(t.warnings, c.warnings);
    EXPECT_EQ(t.engine->InputType, c.selected ? c.asked : kVideoTuner);
    EXPECT_EQ(t.provider->Card()->VideoInput(), c.selected ? c.asked : kVideoTuner);

    if (!c.reselectDevices) continue;
    // Once the preview is built again the routes are there again.
    ASSERT_TRUE(t.engine->StartPreview());
    t.warnings.clear();
    EXPECT_TRUE(t.engine->SelectInput(c.asked));
    EXPECT_EQ(t.provider->Card()->VideoInput(), c.asked);
    EXPECT_TRUE(t.warnings.empty());
  }
}

// ---------------------------------------------------------------- FM on and FM off

// A manual clock that writes each wait into the log of calls.
class LoggingClock final : public Clock {
 public:
  explicit LoggingClock(Log& log) : log_(log) {}
  QDateTime now() const override { return inner_.now(); }
  void sleep(int ms) override {
    log_.push_back("sleep " + std::to_string(ms));
    inner_.sleep(ms);
  }
  qint64 monotonicMs() const override { return inner_.monotonicMs(); }

 private:
  Log& log_;
  ManualClock inner_;
};

// The software mixer, logging the mute switches of the TV sound line.
class LoggingMixer final : public SoftwareMixer {
 public:
  explicit LoggingMixer(Log& log) : SoftwareMixer(std::make_shared<SoundLevel>()), log_(log) {}
  bool SetMuted(int mixer, int destination, int connection, bool muted) override {
    if (connection >= 0) log_.push_back(muted ? "line muted" : "line on");
    return SoftwareMixer::SetMuted(mixer, destination, connection, muted);
  }

 private:
  Log& log_;
};

// The channel store's hold on the engine, logging what the store asks of it.
class LoggingDevice final : public TunerControl, public CaptureDeviceControl {
 public:
  LoggingDevice(EngineTunerAdapter& inner, Log& log) : inner_(inner), log_(log) {}

  bool HasTuner() const override { return inner_.HasTuner(); }
  bool SetVideoStandard(uint32_t bit) override { return inner_.SetVideoStandard(bit); }
  QString VideoStandardName() const override { return inner_.VideoStandardName(); }
  bool SetTunerCountry(int32_t code) override { return inner_.SetTunerCountry(code); }
  bool SetTVAudioMode(int index) override {
    log_.push_back("audio " + std::to_string(index));
    return inner_.SetTVAudioMode(index);
  }
  bool TuneChannelFrequency(int32_t frequency) override {
    log_.push_back("tv " + std::to_string(frequency));
    return inner_.TuneChannelFrequency(frequency);
  }
  bool TuneFMFrequency(int32_t frequency) override {
    log_.push_back("fm " + std::to_string(frequency));
    return inner_.TuneFMFrequency(frequency);
  }
  void SetLiveMute(bool mute) override { inner_.SetLiveMute(mute); }
  bool RouteInput(int source) override {
    log_.push_back("route " + std::to_string(source));
    return inner_.RouteInput(source);
  }
  bool RestartPreview() override { return inner_.RestartPreview(); }
  void SetVendorStandardClass(int standardClass) override { inner_.SetVendorStandardClass(standardClass); }

 private:
  EngineTunerAdapter& inner_;
  Log& log_;
};

// Engine, channel store and FM switch on one logging clock. The store
// watches a landscape station that carries language B on an antenna channel
// and has a landscape FM station on its FM preset.
struct RadioRig {
  explicit RadioRig(const VirtualCardConfig& config)
      : clock(log),
        engine(test::MakeCatalog(config, &provider), clock),
        mixer(log),
        audio(mixer),
        store(clock, test::BuiltProgramFolder()),
        adapter(engine, nullptr),
        device(adapter, log),
        radio(engine, store, &audio, clock) {
    engine.Preview.HighQualityPreview = false;
    engine.OnWarning = [this](int number, int) { warnings.push_back(number); };
    engine.OnWarningText = [this](const QString& text) { texts.push_back(text); };
    store.BindDevice(&device, &device);
  }

  // Starts the preview and tunes the TV channel on the given input.
  testing::AssertionResult Prepare(int channelAudioMode, int input) {
    if (!Start(engine)) return testing::AssertionFailure() << "no preview";
    if (!audio.MixerAvailable) return testing::AssertionFailure() << "no mixer";
    if (!store.LoadFrequencyTable(3)) return testing::AssertionFailure() << "no frequency table";
    store.CardFamily = engine.Card().family;
    store.SetDefaultStandard(3);
    const BroadcastLandscape landscape = test::TestLandscape();
    for (const TVStation& s : landscape.TV())
      for (int n = 1; n <= kTVChannelCount && channel == 0; ++n)
        if ((s.soundModes & 0x20) && store.Antenna[n].DefaultFrequency == s.frequency) channel = n;
    if (channel == 0 || landscape.FM().empty()) return testing::AssertionFailure() << "no stations";
    tvFrequency = store.Antenna[channel].Frequency;
    store.Antenna[channel].Valid = 1;
    store.Antenna[channel].AudioMode = uint8_t(channelAudioMode);
    fmFrequency = landscape.FM().front().frequency;
    store.FMChannel = 2;
    store.FM[2].Frequency = fmFrequency;
    store.TVChannel = channel;
    store.SetInputSource(input);
    store.SetGroup(kGroupAntenna);
    if (engine.TVFrequency != tvFrequency) return testing::AssertionFailure() << "tuned " << engine.TVFrequency;
    return testing::AssertionSuccess();
  }

  Log log;
  LoggingClock clock;
  std::shared_ptr<VirtualCardProvider> provider;
  TCaptureInfo engine;
  LoggingMixer mixer;
  TAudioAdjustInfo audio;
  TChannelInfo store;
  EngineTunerAdapter adapter;
  LoggingDevice device;
  FMRadioSwitch radio;
  std::vector<int> warnings;
  QStringList texts;
  int channel = 0;
  int tvFrequency = 0;
  int fmFrequency = 0;
};

int Count(const Log& log, const std::string& entry) { return int(std::count(log.begin(), log.end(), entry)); }

using test::StartsWith;

TEST(TunerWarningsTest, FMOnRoutesTheTunerAndTunesThePresetOrRestoresTheTVChannel) {
  struct Case {
    const char* what;
    int tunerModes;
    int refusedModes;
    int input;  // the input watched before
    bool fm;
    std::vector<int> warnings;
  };
  const Case cases[] = {
      {"from composite", kTunerModeTV | kTunerModeFM, 0, kInputComposite, true, {}},
      {"from the tuner", kTunerModeTV | kTunerModeFM, 0, kInputTuner, true, {}},
      {"TV-only tuner", kTunerModeTV, 0, kInputComposite, false, {1014}},
      {"FM refused", kTunerModeTV | kTunerModeFM, kTunerModeFM, kInputSVideo, false, {1015}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualCardConfig config;
    config.tunerModes = c.tunerModes;
    config.refusedTunerModes = c.refusedModes;
    RadioRig r(config);
    ASSERT_TRUE(r.Prepare(0, c.input));
    const std::string tv = "tv " + std::to_string(r.tvFrequency);
    const std::string fm = "fm " + std::to_string(r.fmFrequency);
    r.log.clear();

    EXPECT_EQ(r.radio.FMOn(), c.fm);
    EXPECT_EQ(r.engine.FMMode, c.fm);
    EXPECT_EQ(r.warnings, c.warnings);
    ASSERT_FALSE(r.log.empty());
    // The tuner input first (no call when it is routed already).
    if (c.input != kInputTuner) {
      EXPECT_EQ(r.log.front(), "route 0");
    }
    EXPECT_EQ(Count(r.log, "route 0"), c.input == kInputTuner ? 0 : 1);
    if (c.fm) {
      EXPECT_EQ(Count(r.log, tv), 0);
      EXPECT_GE(Count(r.log, fm), 1);
      EXPECT_EQ(r.store.Group, kGroupFM);
      EXPECT_EQ(r.store.InputSource, kInputTuner);
      EXPECT_EQ(r.provider->Card()->VideoInput(), kVideoTuner);
      EXPECT_EQ(r.engine.FMFrequency, r.fmFrequency);
      EXPECT_TRUE(r.engine.SignalLocked);
      EXPECT_EQ(r.provider->Card()->TunerMode(), kTunerModeFM);
    } else {
      // Back to what was watched: the input routed again, the channel tuned.
      EXPECT_EQ(Count(r.log, fm), 0);
      EXPECT_EQ(Count(r.log, "route " + std::to_string(c.input)), 1);
      EXPECT_GE(Count(r.log, tv), 1);
      EXPECT_EQ(r.store.Group, kGroupAntenna);
      EXPECT_EQ(r.store.InputSource, c.input);
      EXPECT_EQ(r.store.CurrentChannel(), r.channel);
      EXPECT_EQ(r.engine.TVFrequency, r.tvFrequency);
      EXPECT_EQ(r.provider->Card()->TunerMode(), kTunerModeTV);
    }
    EXPECT_EQ(Count(r.log, "line muted"), 0);
  }
}

TEST(TunerWarningsTest, FMOffRestoresTheTVChannelWithTheWaitsOfTheCardFamily) {
  struct Case {
    const char* what;
    const char* chip;
    bool tvAudio;
    int audioMode;        // the channel's stored sound mode
    int input;            // the input watched before FM
    bool reapplyAudio;    // family 1: mode set again after 1000 ms
    bool retune;          // family 2: mode 0, 500 ms, the channel tuned again
  };
  const Case cases[] = {
      {"Philips, language B", "Philips 7134", true, 3, kInputComposite, true, false},
      {"Philips, mono", "Philips 7134", true, 0, kInputComposite, false, false},
      {"Philips, from the tuner", "Philips 7134", true, 3, kInputTuner, true, false},
      {"Conexant, no sound mode known", "Conexant 878", false, 0, kInputComposite, false, true},
      {"Conexant, sound mode set", "Conexant 878", true, 0, kInputComposite, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualCardConfig config = CardNamed(c.chip);
    config.hasTVAudio = c.tvAudio;
    RadioRig r(config);
    ASSERT_TRUE(r.Prepare(c.audioMode, c.input));
    ASSERT_TRUE(r.radio.FMOn());
    const std::string tv = "tv " + std::to_string(r.tvFrequency);
    r.log.clear();

    EXPECT_TRUE(r.radio.FMOff());
    EXPECT_FALSE(r.engine.FMMode);
    EXPECT_EQ(r.provider->Card()->TunerMode(), kTunerModeTV);
    EXPECT_EQ(r.store.Group, kGroupAntenna);
    EXPECT_EQ(r.store.InputSource, c.input);
    EXPECT_EQ(r.store.CurrentChannel(), r.channel);
    EXPECT_EQ(r.engine.TVFrequency, r.tvFrequency);
    EXPECT_TRUE(r.engine.SignalLocked);
    const int videoInput[] = {kVideoTuner, kVideoComposite, kVideoSVideo};
    EXPECT_EQ(r.provider->Card()->VideoInput(), videoInput[c.input]);
    if (c.tvAudio) {
      EXPECT_EQ(r.store.AudioMode, c.audioMode);
      EXPECT_EQ(r.provider->Card()->AudioMode(), TCaptureInfo::TVAudioModeBits(c.audioMode, r.engine.Card().family));
    }

    // The line is muted first; 500 ms later the stored input is routed
    // again, even the tuner that FM used; the line is unmuted last.
    const Log& log = r.log;
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "line muted");
    EXPECT_EQ(log[1], "sleep 500");
    EXPECT_EQ(log[2], "route " + std::to_string(c.input));
    EXPECT_EQ(log.back(), "line on");
    EXPECT_EQ(Count(log, "line muted"), 1);
    EXPECT_EQ(Count(log, "line on"), 1);
    EXPECT_GE(Count(log, tv), 1);

    EXPECT_EQ(Count(log, "sleep 1000"), c.reapplyAudio ? 1 : 0);
    if (c.reapplyAudio) {
      const Log tail(log.end() - 3, log.end());
      EXPECT_EQ(tail, (Log{"sleep 1000", "audio " + std::to_string(c.audioMode), "line on"}));
    }
    EXPECT_EQ(Count(log, "sleep 500"), c.retune ? 2 : 1);
    if (c.retune) {
      const auto wait = std::find(log.begin() + 2, log.end(), "sleep 500");
      ASSERT_NE(wait, log.end());
      EXPECT_EQ(wait[-1], "audio 0");
      EXPECT_EQ(wait[1], tv);
      EXPECT_EQ(std::count_if(wait, log.end(), [](const std::string& e) { return StartsWith(e, "route"); }), 0);
    }
  }
}

TEST(TunerWarningsTest, FMOffThatTheTunerRefusesKeepsTheRadio) {
  VirtualCardConfig config;
  config.refusedTunerModes = kTunerModeTV;
  RadioRig r(config);
  ASSERT_TRUE(r.Prepare(0, kInputComposite));
  ASSERT_TRUE(r.radio.FMOn());
  r.log.clear();

  EXPECT_FALSE(r.radio.FMOff());
  EXPECT_TRUE(r.engine.FMMode);
  EXPECT_EQ(r.texts, QStringList{"Cannot set to TV mode"});
  // Only the mute around the attempt: no wait, no call of the store.
  EXPECT_EQ(r.log, (Log{"line muted", "line on"}));
  EXPECT_EQ(r.store.Group, kGroupFM);
  EXPECT_EQ(r.store.InputSource, kInputTuner);
  EXPECT_EQ(r.engine.FMFrequency, r.fmFrequency);
  EXPECT_EQ(r.provider->Card()->TunerMode(), kTunerModeFM);
}

// The TV command reaches the viewer while a seek waits in the event loop
// between two FM frequencies: the seek must end there, or its next steps
// tune FM frequencies on the TV tuner and the channel shown is snow.
TEST(TunerWarningsTest, FMOffDuringASeekEndsTheSeekAndKeepsTheTVChannelTuned) {
  for (const bool up : {true, false}) {
    SCOPED_TRACE(up ? "seek up" : "seek down");
    RadioRig r(VirtualCardConfig{});
    ASSERT_TRUE(r.Prepare(0, kInputTuner));
    ASSERT_TRUE(r.radio.FMOn());
    int tunes = 0;
    bool left = false;
    r.engine.OnFMTuned = [&](TCaptureInfo&, int, bool) {
      if (++tunes == 2) QTimer::singleShot(0, [&] { left = r.radio.FMOff(); });
    };

    r.engine.SeekCommand(up);

    ASSERT_TRUE(left);
    EXPECT_EQ(tunes, 2);  // no FM frequency tuned after leaving
    EXPECT_FALSE(r.engine.Seeking);
    EXPECT_FALSE(r.engine.FMMode);
    EXPECT_EQ(r.provider->Card()->TunerMode(), kTunerModeTV);
    EXPECT_EQ(r.store.CurrentChannel(), r.channel);
    EXPECT_EQ(r.engine.TVFrequency, r.tvFrequency);
    EXPECT_EQ(r.provider->Card()->Frequency(), r.tvFrequency);
    EXPECT_TRUE(r.engine.SignalLocked);
  }
}

// ---------------------------------------------------------------- Empia 2800

TEST(TunerWarningsTest, EmpiaCardsSelectInputsAndSoundModesThroughTheVendorControl) {
  VirtualCardConfig config = CardNamed("Empia 2800");
  config.hasCamera = true;
  EngineUnderTest t(config);
  ASSERT_TRUE(Start(*t.engine));
  ASSERT_EQ(t.engine->Card().family, CardFamilyCode::Empia2800);
  VendorControl* vendor = t.engine->Vendor();
  ASSERT_TRUE(vendor);

  struct Input {
    int connector;
    int vendorInput;  // -1: the vendor control is not told
  };
  const Input inputs[] = {{kVideoSVideo, 2}, {kVideoComposite, 1}, {kVideoTuner, 0}, {kVideoAux, -1}};
  for (const Input& in : inputs) {
    const int before = vendor->InputSelections();
    const int input = vendor->Input();
    ASSERT_TRUE(t.engine->SelectInput(in.connector)) << in.connector;
    EXPECT_EQ(t.provider->Card()->VideoInput(), in.connector);
    EXPECT_EQ(vendor->Input(), in.vendorInput >= 0 ? in.vendorInput : input) << in.connector;
    EXPECT_EQ(vendor->InputSelections(), before + (in.vendorInput >= 0 ? 1 : 0)) << in.connector;
  }
  // A route that is not there tells the vendor control nothing either.
  const int selections = vendor->InputSelections();
  EXPECT_FALSE(t.engine->SelectInput(4));  // "Video RGB"
  EXPECT_EQ(vendor->InputSelections(), selections);

  // A standard change selects the current input again.
  ASSERT_TRUE(t.engine->SelectInput(kVideoSVideo));
  ASSERT_TRUE(t.engine->SetVideoStandard(0x10));
  int before = vendor->InputSelections();
  ASSERT_TRUE(t.engine->SetVideoStandard(0x20));  // PAL D: the same line count
  EXPECT_EQ(vendor->InputSelections(), before + 1);
  EXPECT_EQ(vendor->Input(), 2);
  // From PAL to NTSC the preview is rebuilt at the NTSC size; setting its
  // capture format selects the input once more.
  before = vendor->InputSelections();
  ASSERT_TRUE(t.engine->SetVideoStandard(0x1));
  EXPECT_EQ(vendor->InputSelections(), before + 2);
  EXPECT_EQ(vendor->Input(), 2);
  ASSERT_TRUE(WaitForFrames(t.Slot(), 5));
  EXPECT_EQ(QSize(t.Slot().Stats().inputWidth, t.Slot().Stats().inputHeight), QSize(320, 240));
  before = vendor->InputSelections();
  EXPECT_TRUE(t.engine->SetVideoStandard(0x1));  // already current: nothing
  EXPECT_EQ(vendor->InputSelections(), before);

  // Sound modes go to the vendor control, which takes them only once the
  // channel store told it the standard class; the TV audio device is not
  // asked, so even a mode the station lacks is taken.
  ASSERT_TRUE(t.engine->SelectInput(kVideoTuner));
  ASSERT_TRUE(t.engine->TuneFrequency(48250000, TCaptureInfo::TunePause::No));  // mono and stereo only
  const int deviceMode = t.provider->Card()->AudioMode();
  EXPECT_FALSE(t.engine->SetTVAudioModeIndex(1));
  EXPECT_EQ(vendor->TVAudioMode(), 0);

  TChannelInfo store(t.clock, test::BuiltProgramFolder());
  EngineTunerAdapter adapter(*t.engine, nullptr);
  store.BindDevice(&adapter, &adapter);
  store.CardFamily = t.engine->Card().family;
  struct StandardClass {
    int defaultStandard;
    int standardClass;
  };
  for (const StandardClass& s : {StandardClass{0, 1}, StandardClass{1, 2}, StandardClass{3, 3}}) {
    store.SetDefaultStandard(uint8_t(s.defaultStandard));
    EXPECT_EQ(vendor->StandardClass(), s.standardClass) << s.defaultStandard;
  }
  const int modeBits[] = {0x1, 0x2, 0x10, 0x20, 0x40};
  for (int index = 0; index < 5; ++index) {
    EXPECT_TRUE(t.engine->SetTVAudioModeIndex(index)) << index;
    EXPECT_EQ(vendor->TVAudioMode(), modeBits[index]) << index;
  }
  EXPECT_EQ(t.provider->Card()->AudioMode(), deviceMode);
  EXPECT_TRUE(t.warnings.empty());
}

TEST(TunerWarningsTest, EmpiaCardWithoutTVAudioRefusesSoundModes) {
  VirtualCardConfig config = CardNamed("Empia 2800");
  config.hasTVAudio = false;
  EngineUnderTest t(config);
  ASSERT_TRUE(Start(*t.engine));
  ASSERT_TRUE(t.engine->Vendor());
  ASSERT_TRUE(t.engine->Vendor()->SetStandardClass(3));
  for (int index = 0; index < 5; ++index) EXPECT_FALSE(t.engine->SetTVAudioModeIndex(index)) << index;
  EXPECT_EQ(t.engine->Vendor()->TVAudioMode(), 0);
}

}  // namespace
}  // namespace orvel::viewer
