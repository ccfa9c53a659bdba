/*
 * Gives the setup dialog model a full set of dependencies whose calls all land, in order, in the
 * fake tuner's call list. Members are built in declaration order, so the folder, clock and tuner
 * exist before the channel store and the three fakes that take the folder path or tuner.calls. The
 * constructor binds the tuner and fills every channel's frequencies. Open then wires the hooks,
 * builds and opens a fresh model, and clears the journal, so tests see only what happens
 * afterwards. Set the public fake fields, folderNotice and encodingSpeed before Open, because Open
 * copies the two functions into the hooks.
 */
#pragma once

// The setup dialog's tests share this fixture: the real channel store with a
// recording fake tuner, a fake engine, fake settings, and one journal that
// shows the order of everything the dialog does.
#include "shared/MultiLangInfo.h"
#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/ui/setup/ConfigDialogModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvel::viewer {

using test::FakeTuner;

// Writes every call into the journal the fake tuner keeps, so that one list
// shows the order of everything OK does.
class FakeConfigEngine final : public ConfigEngine {
 public:
  // Holds a reference to the journal, so the list must outlive the engine.
  explicit FakeConfigEngine(QStringList& journal) : journal_(journal) {}
  QStringList VideoDevices() const override { return {QStringLiteral("Card A"), QStringLiteral("Card B")}; }
  QStringList AudioDevices() const override { return {QStringLiteral("Sound A"), QStringLiteral("Sound B")}; }
  QStringList AudioInputs() const override { return {QStringLiteral("Line")}; }
  QStringList AudioFormats() const override { return audioFormats; }
  bool HasTuner() const override { return hasTuner; }
  bool AudioFromChip() const override { return audioFromChip; }
  bool HasAudio() const override { return hasAudio; }
  // Property 4 gets its own range, 0 up to sharpnessMax, so a test can change that bar's top;
  // every other property gets 0 to 255.
  std::optional<PictureBarRange> PictureRange(int property) const override {
    if (property == 4) return PictureBarRange{0, sharpnessMax, 0};
    return PictureBarRange{0, 255, 128};
  }
  // Indexes the five-entry array directly, so property must lie in 0 to 4.
  int PictureValue(int property) const override { return values[std::size_t(property)]; }
  void SetPictureValue(int property, int value) override {
    values[std::size_t(property)] = value;
    journal_ << QStringLiteral("picture %1 %2").arg(property).arg(value);
  }
  PicturePercentages KeepPicture() override {
    journal_ << QStringLiteral("keep-picture");
    // The first percentage comes from values[0]: the starting 128 gives 128 * 100 / 256 = 50. The
    // others are fixed at 50, and the last at -1.
    return {values[0] * 100 / 256, 50, 50, 50, -1};
  }
  void RestorePicture() override { journal_ << QStringLiteral("restore-picture"); }
  bool TuneTV(int32_t f) override {
    journal_ << QStringLiteral("row-tune %1").arg(f);
    return true;
  }
  bool RequestAudioMode(int index) override {
    journal_ << QStringLiteral("row-audio %1").arg(index);
    // Returns acceptAudio, so a test can make the audio mode request fail after it has been
    // journaled.
    return acceptAudio;
  }
  bool TuneFM(int32_t f) override {
    journal_ << QStringLiteral("row-fm %1").arg(f);
    return true;
  }
  // The FM frequency and range are fixed, and reading them is not journaled.
  int32_t FMFrequency() const override { return 99000000; }
  FMTuningRange FMRange() const override { return {}; }
  bool SelectAudioInput(int n) override {
    journal_ << QStringLiteral("audio-input %1").arg(n);
    return true;
  }
  bool RestartDevices() override {
    journal_ << QStringLiteral("restart-devices");
    return true;
  }
  bool RebuildPreview(bool hq) override {
    journal_ << QStringLiteral("rebuild-preview %1").arg(hq ? 1 : 0);
    return true;
  }
  void SetVendorStandardClass(int c) override { journal_ << QStringLiteral("vendor-class %1").arg(c); }
  void MatchRecordLine() override { journal_ << QStringLiteral("match-line"); }

  // Public knobs that a test sets before Open, so the model reads them while it opens.
  bool hasTuner = true, audioFromChip = false, hasAudio = true, acceptAudio = true;
  QStringList audioFormats{QStringLiteral("Major Type: Audio - Sub Type: PCM Format: 48000 Hz, 16 Bit, Stereo")};
  int sharpnessMax = 15;
  // The first four properties start at 128 and the fifth at 0, matching the defaults PictureRange
  // reports.
  std::array<int, 5> values{128, 128, 128, 128, 0};

 private:
  QStringList& journal_;
};

class FakeCapture final : public CaptureSettingsAccess {
 public:
  explicit FakeCapture(QStringList& journal) : journal_(journal) {}
  StoredCaptureSettings CaptureSettings() const override { return settings; }
  void SetCaptureSettings(const StoredCaptureSettings& s) override {
    settings = s;
    journal_ << QStringLiteral("store-capture");
  }
  // Loading defaults changes nothing and leaves no journal entry.
  void LoadDefaults() override {}
  void SetUseVMR(bool on) override { useVMR = on; }
  StoredCaptureSettings settings;
  bool useVMR = false;

 private:
  QStringList& journal_;
};

class FakeMixer final : public MixerSettingsAccess {
 public:
  explicit FakeMixer(QStringList& journal) : journal_(journal) {}
  int32_t PlaybackLineIndex() const override { return 0; }
  int32_t RecordLineIndex() const override { return 0; }
  // Only SetRecordLevel journals; the line index setters are ignored.
  int32_t RecordLevel() const override { return level; }
  void SetPlaybackLineIndex(int32_t) override {}
  void SetRecordLineIndex(int32_t) override {}
  void SetRecordLevel(int32_t l) override {
    level = l;
    journal_ << QStringLiteral("record-level %1").arg(l);
  }
  int32_t level = 30000;

 private:
  QStringList& journal_;
};

class ConfigModelTest : public ::testing::Test {
 protected:
  // The store, the main settings and the fakes all work inside the temporary folder and the one
  // journal.
  ConfigModelTest()
      : channels(clock, folder.path()), main(folder.path()), engine(tuner.calls), capture(tuner.calls), mixer(tuner.calls) {
    channels.BindDevice(&tuner, &tuner);
    channels.BindScanner(&tuner);
    // Channels run from 1 to kTVChannelCount inclusive, and index 0 is left alone. Channel 3, for
    // example, gets 43000000 on antenna and 44000000 on cable, with Frequency equal to
    // DefaultFrequency.
    for (int n = 1; n <= kTVChannelCount; ++n) {
      channels.Antenna[std::size_t(n)].Frequency = channels.Antenna[std::size_t(n)].DefaultFrequency = 40000000 + n * 1000000;
      channels.Cable[std::size_t(n)].Frequency = channels.Cable[std::size_t(n)].DefaultFrequency = 41000000 + n * 1000000;
    }
    channels.InputSource = kInputTuner;
    channels.Group = kGroupAntenna;
    // Starts on the tuner input, antenna group, channel 3 (43000000 from the loop).
    channels.TVChannel = 3;
    main.VideoFolder = QStringLiteral("/old/video");
  }

  ConfigDialogModel& Open(bool fm = false) {
    ConfigDialogModel::Dependencies d;
    d.main = &main;
    d.channels = &channels;
    d.preview = &preview;
    d.capture = &capture;
    d.mixer = &mixer;
    d.engine = &engine;
    d.language = &language;
    // Rejects any folder whose path starts with /cdrom, so tests can provoke the folder warning.
    d.hooks.folderCheck = [](const QString& f) { return !f.startsWith(QStringLiteral("/cdrom")); };
    d.hooks.languageChanged = [this] { tuner.calls << QStringLiteral("language-changed"); };
    d.hooks.reselectInput = [this](uint8_t input) { tuner.calls << QStringLiteral("reselect %1").arg(input); };
    d.hooks.setOSDVisible = [this](bool on) { tuner.calls << QStringLiteral("osd %1").arg(on ? 1 : 0); };
    // Both aspect hooks go through the fixture's aspect field, so a test can read what the dialog
    // set.
    d.hooks.aspectMode = [this] { return aspect; };
    d.hooks.setAspectMode = [this](int mode) { aspect = mode; };
    // Always picks cell source {2, 42} and reports success.
    d.hooks.chooseCellSource = [](TPreviewCell& cell) {
      cell = TPreviewCell{2, 42};
      return true;
    };
    d.hooks.encodingSpeed = encodingSpeed;
    d.hooks.folderNotice = folderNotice;
    // Each call replaces the model, which destroys the one from an earlier Open.
    model = std::make_unique<ConfigDialogModel>(d, fm);
    model->Open();
    // Clearing after Open drops the calls that opening made, so the journal starts empty for the
    // test.
    tuner.calls.clear();
    return *model;
  }

  // The journal's entries that start with one of the prefixes, in order.
  QStringList Journal(const QStringList& prefixes) const {
    QStringList out;
    // The outer loop walks the calls, which keeps journal order. An entry that matches two
    // prefixes is copied twice.
    for (const QString& call : tuner.calls)
      for (const QString& p : prefixes)
        if (call.startsWith(p)) out << call;
    return out;
  }

  // What the capture page says about a folder; unset, nothing.
  std::function<QString(const QString&)> folderNotice;
  // The capture page's speed line; unset, it shows nothing.
  std::function<std::optional<double>(const ConfigValues&)> encodingSpeed;
  test::TempProgramFolder folder;
  ManualClock clock;
  FakeTuner tuner;
  TChannelInfo channels;
  TPreviewInfo preview;
  TMainInfo main;
  TMultiLangInfo language;
  FakeConfigEngine engine;
  FakeCapture capture;
  FakeMixer mixer;
  std::unique_ptr<ConfigDialogModel> model;
  int aspect = 2;  // the main window's aspect mode, 16:9
};

}  // namespace orvel::viewer
