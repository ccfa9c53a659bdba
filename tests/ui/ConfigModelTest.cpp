// The setup dialog's model without widgets: presets, enabling rules, the
// grids' click rules, OK's order and Cancel's restore.
#include "tests/ui/ConfigTestFixture.h"
#include "shared/recording/RecordingFormats.h"

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

// One row per capture profile: the values ChooseProfile should preset and which of the four
// controls it leaves enabled.
struct PresetCase {
  int profile;
  const char* size;
  int bitRate;
  int quality;
  int frameRatePosition;
  ConfigEnabling enabled;  // size, bit rate, quality, frame rate
};

// Builds the expected enabling in the order named on PresetCase::enabled.
ConfigEnabling Enabled(bool size, bool bitRate, bool quality, bool frameRate) {
  ConfigEnabling e;
  e.size = size, e.bitRate = bitRate, e.quality = quality, e.frameRate = frameRate;
  return e;
}

// Every profile is chosen in turn on one open dialog. The VCD and SVCD presets lock all four
// controls, and DVD leaves only bit rate and quality free.
TEST_F(ConfigModelTest, ChoosingAProfilePresetsItsControlsAndEnablesWhatItAllows) {
  const std::vector<PresetCase> cases = {
      {0, "320x240", 1350, 3, 4, Enabled(true, true, true, true)},     // MPEG 1
      {1, "640x480", 4000, 0, 4, Enabled(true, true, true, true)},     // MPEG 2
      {2, "352x240", 2000, 0, 4, Enabled(true, false, false, true)},   // MPEG 4
      {3, "352x240", 2000, 0, 4, Enabled(true, false, false, true)},   // AVI
      {4, "352x240", 1150, 3, 3, Enabled(false, false, false, false)}, // VCD (NTSC): 29.97
      {5, "352x288", 1150, 3, 2, Enabled(false, false, false, false)}, // VCD (PAL): 25
      {6, "720x480", 3950, 0, 3, Enabled(false, true, true, false)},   // DVD (NTSC)
      {7, "720x576", 3950, 0, 2, Enabled(false, true, true, false)},   // DVD (PAL)
      {8, "480x480", 2300, 3, 3, Enabled(false, false, false, false)}, // SVCD (NTSC)
      {9, "480x576", 2300, 3, 2, Enabled(false, false, false, false)}, // SVCD (PAL)
  };
  ConfigDialogModel& m = Open();
  for (const PresetCase& c : cases) {
    // Names the profile in any failure message. value() gives an empty name, not a crash, for an
    // index outside the list.
    SCOPED_TRACE(ConfigDialogModel::Profiles().value(c.profile).toStdString());
    m.ChooseProfile(c.profile);
    EXPECT_EQ(m.Values().sizeText, QLatin1String(c.size));
    // The preset size must also be one of the offered sizes, or the size list could not show it.
    EXPECT_TRUE(m.Sizes().contains(m.Values().sizeText));
    EXPECT_EQ(m.Values().bitRate, c.bitRate);
    EXPECT_EQ(m.Values().quality, c.quality);
    EXPECT_EQ(m.Values().frameRatePosition, c.frameRatePosition);
    const ConfigEnabling e = m.Enabling();
    EXPECT_EQ(e.size, c.enabled.size);
    EXPECT_EQ(e.bitRate, c.enabled.bitRate);
    EXPECT_EQ(e.quality, c.enabled.quality);
    EXPECT_EQ(e.frameRate, c.enabled.frameRate);
  }
}

// The capture page says what the file will carry: the sound a disc standard
// fixes for its format, else the audio format chosen, coded as the format codes it.
TEST_F(ConfigModelTest, TheSoundLineShowsWhatTheFileCarries) {
  // The three offered audio formats, indexed 0 to 2 as k48, k44 and k32 below.
  engine.audioFormats = {QStringLiteral("Audio PCM 48000 Hz 2 ch"), QStringLiteral("Audio PCM 44100 Hz 2 ch"),
                         QStringLiteral("Audio PCM 32000 Hz 2 ch")};
  constexpr int k48 = 0, k44 = 1, k32 = 2;
  const struct {
    int profile;
    int audioOption;
    int audioFileFormat;
    int audioFormat;
    const char* shown;
  } cases[] = {
      {0, 0, 0, k48, "MP2 48000 Hz 2 ch 224 kbit/s"},    // MPEG 1: the rate chosen
      {1, 0, 0, k48, "MP2 48000 Hz 2 ch 224 kbit/s"},    // MPEG 2
      {1, 0, 0, k32, "MP2 32000 Hz 2 ch 224 kbit/s"},
      {2, 0, 0, k44, "PCM 44100 Hz 2 ch"},                // MPEG 4 into AVI
      {5, 0, 0, k48, "MP2 44100 Hz 2 ch 224 kbit/s"},    // VCD (PAL): the standard's
      {9, 0, 0, k48, "MP2 44100 Hz 2 ch 224 kbit/s"},    // SVCD (PAL)
      {7, 0, 0, k44, "AC-3 48000 Hz 2 ch 192 kbit/s"},   // DVD (PAL)
      {10, 0, 0, k32, "PCM 32000 Hz 2 ch"},               // the lossless archive
      {1, 1, 1, k44, "MP3 44100 Hz 2 ch 128 kbit/s"},    // audio only, into MP3
      {1, 1, 0, k48, "PCM 48000 Hz 2 ch"},                // audio only, into Wave
      {1, 2, 0, k48, "No sound"},                         // "Disable Audio"
  };
  ConfigDialogModel& m = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "profile " << c.profile << " option " << c.audioOption << " format "
                                    << c.audioFormat);
    // The format index matters only where the profile leaves the sound open. VCD, SVCD and DVD
    // rows ignore it, e.g. VCD (PAL) with k48 still gives 44100 Hz.
    EXPECT_EQ(m.RecordedSound(c.profile, c.audioOption, c.audioFileFormat, c.audioFormat).toStdString(), c.shown);
  }
  // A card's own sound pin has no format list: it delivers 48 kHz.
  engine.audioFromChip = true;
  // With sound from the card's chip the chosen k32 is ignored and 48000 Hz is shown.
  EXPECT_EQ(m.RecordedSound(1, 0, 0, k32).toStdString(), "MP2 48000 Hz 2 ch 224 kbit/s");
}

// Sizes and input formats are read again on each call, so changing main.CardFamily after Open
// changes them at once. Both Empia families drop RGB24, and Empia2800 also drops 320x288.
TEST_F(ConfigModelTest, CardFamilyShapesSizesAndInputFormats) {
  ConfigDialogModel& m = Open();
  m.ChooseProfile(1);
  EXPECT_TRUE(m.Sizes().contains(QStringLiteral("320x288")));
  EXPECT_EQ(m.InputFormats(), QStringList({"UYVY", "YUY2", "RGB24"}));
  main.CardFamily = CardFamilyCode::Empia2800;
  EXPECT_FALSE(m.Sizes().contains(QStringLiteral("320x288")));
  EXPECT_TRUE(m.Sizes().contains(QStringLiteral("352x288")));
  EXPECT_EQ(m.InputFormats(), QStringList({"UYVY", "YUY2"}));
  main.CardFamily = CardFamilyCode::Empia28xx;
  EXPECT_EQ(m.InputFormats(), QStringList({"UYVY", "YUY2"}));
}

// With Customize on and a 3 x 3 mosaic, only the first three buttons of each of the first three
// rows are enabled. Buttons are numbered in rows of five, so button 8 is column 3 of row 2.
TEST_F(ConfigModelTest, PreviewButtonsFollowCustomizeAndDimension) {
  ConfigDialogModel& m = Open();
  m.SetCustomize(true);
  m.SetDimensionPosition(1);  // "3 x 3"
  const auto buttons = m.Enabling().previewButtons;
  for (int n = 1; n <= kPreviewButtonCount; ++n) {
    const bool expected = (n >= 1 && n <= 3) || (n >= 6 && n <= 8) || (n >= 11 && n <= 13);
    EXPECT_EQ(buttons[std::size_t(n - 1)], expected) << "button " << n;
  }
  m.PreviewButtonClicked(8);  // column 3, row 2
  // Custom cells are indexed [column][row]. The clicked button writes the fixture's picked source
  // and channel there.
  EXPECT_EQ(preview.CustomCells[3][2], (TPreviewCell{2, 42}));
  // Button 9 (column 4, row 2) lies outside 3 x 3, so nothing is asked and CustomCells[4][2] keeps
  // its default.
  m.PreviewButtonClicked(9);  // disabled: nothing asked, nothing written
  EXPECT_EQ(preview.CustomCells[4][2], TPreviewCell{});
  m.SetCustomize(false);
  for (bool b : m.Enabling().previewButtons) EXPECT_FALSE(b);
}

// Page visibility is worked out again from the store on each call. A tuner input opens on the TV
// page, composite hides the tuner and preview pages and opens on Capture, and Open(true) shows the
// FM page alone.
TEST_F(ConfigModelTest, PagesAndListsFollowTheDevice) {
  EXPECT_TRUE(Open().PageVisible(ConfigPage::TVTuner));
  EXPECT_EQ(model->FirstPage(), ConfigPage::TVTuner);
  EXPECT_FALSE(model->PageVisible(ConfigPage::FM));
  channels.InputSource = kInputComposite;
  EXPECT_FALSE(model->PageVisible(ConfigPage::TVTuner));
  EXPECT_FALSE(model->PageVisible(ConfigPage::Preview));
  EXPECT_EQ(model->FirstPage(), ConfigPage::Capture);

  Open(true);
  for (int p = 0; p < kConfigPageCount; ++p)
    EXPECT_EQ(model->PageVisible(ConfigPage(p)), ConfigPage(p) == ConfigPage::FM) << p;

  // A device with no audio offers only "Disable Audio" and locks both lists. Chip audio leaves a
  // single 48 kHz format, and a sharpness maximum of 0 disables sharpness.
  engine.hasAudio = false;
  engine.audioFromChip = true;
  engine.sharpnessMax = 0;
  ConfigDialogModel& m = Open();
  EXPECT_EQ(m.AudioOptions(), QStringList({"Disable Audio"}));
  EXPECT_FALSE(m.Enabling().audioOptionList);
  EXPECT_FALSE(m.Enabling().audioFormatList);
  EXPECT_FALSE(m.Enabling().sharpness);
  EXPECT_EQ(m.AudioFormats(), QStringList({"48000 Hz, 16 Bit, Stereo"}));
}

// The audio mode names are read from the current default standard on each call: standard 1, no
// standard (kNoStandard) and standard 4 each give their own five labels.
TEST_F(ConfigModelTest, AudioModeListFollowsTheDefaultStandard) {
  ConfigDialogModel& m = Open();
  channels.DefaultStandard = 1;
  EXPECT_EQ(m.Grids().AudioModes(), QStringList({"Main", "Stereo", "None", "SUB", "Both"}));
  channels.DefaultStandard = kNoStandard;
  EXPECT_EQ(m.Grids().AudioModes(), QStringList({"Mono", "Stereo", "None", "SAP", "SAP 2"}));
  channels.DefaultStandard = 4;
  EXPECT_EQ(m.Grids().AudioModes(), QStringList({"Mono", "Stereo", "Dual-A", "Dual-B", "Dual-C"}));
}

// Row 3 is tuned at open. A status click on another row marks it valid, tunes its frequency and
// then its audio mode, and makes it the tuned row, while the store's own channel stays 3.
TEST_F(ConfigModelTest, ClickTunesOtherRowsAndTogglesValidInTheStatusColumn) {
  ConfigDialogModel& m = Open();
  ASSERT_EQ(m.Grids().TunedRow(), 3);
  channels.Antenna[7].AudioMode = 1;
  m.Grids().Click(ConfigGrid::TV, 7, kTVStatus);
  EXPECT_EQ(channels.Antenna[7].Valid, 1);
  EXPECT_EQ(tuner.calls, QStringList({"row-tune 47000000", "row-audio 1"}));
  EXPECT_EQ(m.Grids().TunedRow(), 7);
  EXPECT_EQ(channels.TVChannel, 3) << "the store's selection stays";
  // A second click on the now-tuned row changes nothing and adds no tuner call, so the count stays
  // 2.
  m.Grids().Click(ConfigGrid::TV, 7, kTVStatus);
  EXPECT_EQ(channels.Antenna[7].Valid, 1) << "a click on the tuned row does nothing";
  EXPECT_EQ(tuner.calls.size(), 2);

  // A memory slot that points nowhere (a damaged file) tunes nothing.
  channels.Memory[5] = TMemoryChannelRecord{1, 7, 12, QString()};
  m.Grids().Click(ConfigGrid::Memory, 5, kMemName);
  EXPECT_EQ(tuner.calls.size(), 2);
  // With source 1 the same slot resolves to a channel and tunes 53000000 Hz as the third call.
  channels.Memory[5].Source = 1;
  m.Grids().Click(ConfigGrid::Memory, 5, kMemName);
  EXPECT_EQ(tuner.calls.value(2), QStringLiteral("row-tune 53000000"));
}

// PickAudioMode only tries the mode on the engine. LeaveAudioMode writes it to row 9 only if the
// engine accepted it, and mode 3 then shows as "SAP".
TEST_F(ConfigModelTest, AudioModeIsWrittenOnlyWhenTheTunerAcceptedIt) {
  ConfigDialogModel& m = Open();
  engine.acceptAudio = false;
  m.Grids().PickAudioMode(3);
  m.Grids().LeaveAudioMode(9);
  EXPECT_EQ(channels.Antenna[9].AudioMode, 0);
  engine.acceptAudio = true;
  m.Grids().PickAudioMode(3);
  m.Grids().LeaveAudioMode(9);
  EXPECT_EQ(channels.Antenna[9].AudioMode, 3);
  EXPECT_EQ(m.Grids().Cell(ConfigGrid::TV, 9, kTVAudioMode), QStringLiteral("SAP"));
}

// Memory and antenna tables are copied before the dialog opens. After deleting all, toggling,
// renaming, a custom cell and a picture value, Cancel must restore all of them.
TEST_F(ConfigModelTest, CancelPutsBackTablesMemoryCellsAndPicture) {
  channels.Memory[4] = TMemoryChannelRecord{1, 0, 9, QStringLiteral("News")};
  preview.CustomCells[1][1] = TPreviewCell{1, 5};
  const auto memory = channels.Memory;
  const auto antenna = channels.Antenna;
  ConfigDialogModel& m = Open();
  m.Grids().DeleteAll();
  m.Grids().Click(ConfigGrid::TV, 10, kTVStatus);
  m.Grids().SetName(ConfigGrid::TV, 10, QStringLiteral("Renamed"));
  m.SetCustomize(true);
  m.PreviewButtonClicked(1);
  m.SetPictureValue(0, 250);
  // Proves the edits really changed the memory, so the equality after Cancel is not trivially
  // true.
  ASSERT_NE(channels.Memory, memory);
  tuner.calls.clear();
  m.Cancel();
  EXPECT_EQ(channels.Memory, memory);
  EXPECT_EQ(channels.Antenna, antenna);
  EXPECT_EQ(preview.CustomCells[1][1], (TPreviewCell{1, 5}));
  // Journal keeps only the entries with the given prefixes. Cancel hides the on-screen display,
  // retunes the row tuned at open (43000000), shows the display again, then restores the picture.
  EXPECT_EQ(Journal({"osd", "restore-picture", "tune"}),
            QStringList({"osd 0", "tune 43000000", "osd 1", "restore-picture"}));
}

// Text that is not a number sets the FM preset to the range minimum. Cancel restores every preset
// and retunes 99000000, the frequency at open, even after a click tuned row 2.
TEST_F(ConfigModelTest, FMCancelRestoresPresetsAndTheFrequencyAtOpen) {
  channels.Group = kGroupFM;
  channels.FM[2] = TFMMemoryChannelRecord{101000000, QStringLiteral("Radio")};
  const auto presets = channels.FM;
  ConfigDialogModel& m = Open(true);
  m.Grids().SetFMFrequencyText(2, QStringLiteral("not a number"));
  EXPECT_EQ(channels.FM[2].Frequency, FMTuningRange{}.minimum);
  m.Grids().Click(ConfigGrid::FM, 2, kFMName);
  m.Cancel();
  EXPECT_EQ(channels.FM, presets);
  EXPECT_EQ(tuner.calls.last(), QStringLiteral("row-fm 99000000"));
}

// The journal entries that show OK's steps.
const QStringList kOkSteps = {"audio-input", "keep-picture", "tune", "record-level", "restart-devices", "reselect",
                              "rebuild-preview", "vendor-class", "match-line"};

// The click makes row 8 the tuned row. A changed video device restarts the devices, and row 8 is
// tuned both before and after the restart, with reselect between them.
TEST_F(ConfigModelTest, OkWithANewVideoDeviceRestartsTheEngineAndRetunesTheTunedRow) {
  ConfigDialogModel& m = Open();
  m.Grids().Click(ConfigGrid::TV, 8, kTVName);
  m.Values().videoDevice = 1;
  m.Values().noOverlay = !m.Values().noOverlay;  // no rebuild besides the restart
  tuner.calls.clear();
  m.Ok();
  EXPECT_EQ(Journal(kOkSteps), QStringList({"keep-picture", "tune 48000000", "record-level 30000", "restart-devices",
                                            "reselect 0", "tune 48000000", "match-line"}));
  EXPECT_EQ(capture.settings.VideoDeviceIndex, 1);
  EXPECT_EQ(channels.TVChannel, 8);
}

// Each case opens a fresh dialog. Only the overlay, input format and preview quality rebuild the
// preview; a profile change or no change does not. With the video device unchanged there is never
// a restart.
TEST_F(ConfigModelTest, OkRebuildsThePreviewOnlyForAPreviewChoice) {
  struct Case {
    const char* what;
    std::function<void(ConfigValues&)> change;
    bool rebuild;
  };
  const std::vector<Case> cases = {
      {"nothing", [](ConfigValues&) {}, false},
      {"overlay", [](ConfigValues& v) { v.noOverlay = !v.noOverlay; }, true},
      {"input format", [](ConfigValues& v) { v.inputFormat = 0; }, true},
      {"high quality", [](ConfigValues& v) { v.highQualityPreview = !v.highQualityPreview; }, true},
      {"profile", [](ConfigValues& v) { v.profile = 5; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigDialogModel& m = Open();
    c.change(m.Values());
    m.Ok();
    EXPECT_EQ(!Journal({"rebuild-preview"}).isEmpty(), c.rebuild);
    EXPECT_TRUE(Journal({"restart-devices"}).isEmpty());
  }
}

// A changed audio input is applied first in OK's steps. A dialog that leaves the input as opened
// logs no audio-input at all.
TEST_F(ConfigModelTest, OkEnablesANewlyChosenAudioInputAtOnce) {
  ConfigDialogModel& m = Open();
  m.Values().audioSource = 2;
  m.Ok();
  EXPECT_EQ(Journal(kOkSteps), QStringList({"audio-input 2", "keep-picture", "tune 43000000", "record-level 30000",
                                            "match-line"}));
  ConfigDialogModel& same = Open();
  same.Ok();
  EXPECT_TRUE(Journal({"audio-input"}).isEmpty()) << "an unchanged input is left alone";
}

// VCD (PAL)'s presets are stored. Time limit choice 3 is stored as 10, and audio source -1 as
// input 0. The /cdrom folder is refused, so the folder from before stays.
TEST_F(ConfigModelTest, OkStoresTheRecordingSettingsUnlessSoundOnly) {
  ConfigDialogModel& m = Open();
  m.ChooseProfile(5);
  m.Values().captureFolder = QStringLiteral("/cdrom/films");
  m.Values().timeLimit = 3;
  m.Values().mpeg4Codec = 0;
  m.Values().audioSource = -1;
  m.Ok();
  const StoredCaptureSettings& s = capture.settings;
  EXPECT_EQ(s.CaptureFormat, 5);
  EXPECT_EQ(s.CaptureWidth, 352);
  EXPECT_EQ(s.CaptureHeight, 288);
  EXPECT_EQ(s.BitRate, 1150);
  EXPECT_EQ(s.CaptureQuality, 3);
  EXPECT_EQ(s.FrameRate, 3);
  EXPECT_EQ(s.TimeLimit, 10);
  EXPECT_EQ(s.AudioInputIndex, 0);
  EXPECT_EQ(main.VideoFolder, QStringLiteral("/old/video")) << "a refused folder is not stored";
  EXPECT_EQ(main.MPEG4Codec, 0);
  EXPECT_EQ(main.Brightness, 50);
  EXPECT_EQ(aspect, 2) << "the window's aspect mode stays unless chosen";

  // An audio-only OK stores the audio option and the folder but keeps the picture settings of the
  // previous OK, so profile 1 does not replace 5.
  ConfigDialogModel& again = Open();
  again.ChooseProfile(1);
  again.Values().audioOption = int(orvel::AudioOption::AudioOnly);
  again.Values().captureFolder = folder.path();
  again.Ok();
  EXPECT_EQ(capture.settings.CaptureFormat, 5) << "sound only keeps the picture settings";
  EXPECT_EQ(capture.settings.AudioOption, int(orvel::AudioOption::AudioOnly));
  EXPECT_EQ(main.VideoFolder, folder.path());
}

// On Empia2800 a 720x480 choice keeps 720 columns under standard 0 and drops to 640 under standard
// 3.
TEST_F(ConfigModelTest, Empia2800Records720ColumnsOnlyOn525Lines) {
  main.CardFamily = CardFamilyCode::Empia2800;
  for (int standard : {0, 3}) {
    channels.DefaultStandard = uint8_t(standard);
    ConfigDialogModel& m = Open();
    m.ChooseProfile(1);
    m.Values().sizeText = QStringLiteral("720x480");
    m.Ok();
    EXPECT_EQ(capture.settings.CaptureWidth, standard == 0 ? 720 : 640) << standard;
  }
}

// Choosing the language already current logs no change. Choosing German switches the loaded texts
// at once ("OK" becomes "Gut") and logs exactly one change.
TEST_F(ConfigModelTest, ChoosingAnotherLanguageSelectsItAndRecaptionsAtOnce) {
  folder.write(QStringLiteral("Language/Lang.cfg"), "English\nGerman\n");
  folder.write(QStringLiteral("Language/English.lng"), "[language]=English\nOK=OK\n");
  folder.write(QStringLiteral("Language/German.lng"), "[language]=German\nOK=Gut\n");
  language.LoadLanguages(folder.file(QStringLiteral("Language/Lang.cfg")));
  ConfigDialogModel& m = Open();
  EXPECT_EQ(m.Languages(), QStringList({"English", "German"}));
  m.ChooseLanguage(QStringLiteral("English"));
  EXPECT_TRUE(Journal({"language-changed"}).isEmpty());
  m.ChooseLanguage(QStringLiteral("German"));
  EXPECT_EQ(language.CurrentName(), QStringLiteral("German"));
  EXPECT_EQ(LanguageText(&language, "OK", "OK"), QStringLiteral("Gut"));
  EXPECT_EQ(Journal({"language-changed"}).size(), 1);
}

// Cable channel 20 starts out valid and found, and the fake gives a signal only at 71000000 Hz
// (41000000 + 30 * 1000000), the frequency of cable channel 30.
TEST_F(ConfigModelTest, AutoScanClearsTheShownTableAndHighlightsEachStep) {
  channels.Cable[20].Valid = channels.Cable[20].Found = 1;
  tuner.scanSignal = [](int32_t f) { return std::pair<bool, int32_t>{f == 41000000 + 30 * 1000000, 0}; };
  ConfigDialogModel& m = Open();
  m.Values().cableOption = true;
  m.Grids().SetCableOption(true);
  std::vector<int> highlighted;
  channels.OnTableScanStep = [&](TChannelInfo&, int channel, bool, bool) {
    m.Grids().ScanStep(channel);
    highlighted.push_back(m.Grids().HighlightedRow());
    EXPECT_TRUE(m.Grids().ScanRunning());
  };
  channels.OnTableScanDone = [&](TChannelInfo& c, int, int, int, bool) { m.Grids().ScanDone(c.CurrentChannel()); };
  // The scan first clears the table, so channel 20 loses its mark and only 30 is found. Every step
  // sees the scan running with its row highlighted, starting at row 1.
  m.Grids().AutoScan();
  EXPECT_FALSE(m.Grids().ScanRunning());
  EXPECT_EQ(m.Grids().HighlightedRow(), -1);
  ASSERT_EQ(highlighted.size(), std::size_t(kTVChannelCount));
  EXPECT_EQ(highlighted.front(), 1);
  EXPECT_EQ(channels.Cable[20].Valid, 0);
  EXPECT_EQ(channels.Cable[30].Valid, 1);
  // The scroll row equals the channel for 10 and 156, while 11 scrolls ahead to 16.
  EXPECT_EQ(ConfigChannelGrids::ScrollRowFor(10), 10);
  EXPECT_EQ(ConfigChannelGrids::ScrollRowFor(11), 16);
  EXPECT_EQ(ConfigChannelGrids::ScrollRowFor(156), 156);
}

}  // namespace
}  // namespace orvel::viewer
