/*
 * Checks the viewer's panel logic without any window: the pixel arithmetic of the volume, position
 * and FM scale bars, the text formats of the labels, which TV and FM panel items each viewer state
 * enables, how the two panel models rewrite labels, menus and enabled flags as state, input,
 * progress and clock ticks arrive, and how PanelPointer turns presses, moves and releases into
 * clicks, drags and bar values. Each test builds its own TUIInfo item table. The models, the Apply
 * functions and the pointers all read or write that one table, so an enabled table applied to it
 * changes what a later pointer hit does.
 */
#include "shared/MultiLangInfo.h"
#include "tests/support/TestSupport.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"
#include "viewer/core/ViewerFanOut.h"
#include "viewer/ui/FMPanelModel.h"
#include "viewer/ui/PanelArithmetic.h"
#include "viewer/ui/PanelItems.h"
#include "viewer/ui/PanelPointer.h"
#include "viewer/ui/TVPanelModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel::viewer {
namespace {

// ---------------------------------------------------------------- arithmetic

TEST(PanelBars, VolumeBarOf118Pixels) {
  struct Case {
    int mouseX, level;
  };
  // The TV panel's volume bar spans x 34 ... 152.
  const Case cases[] = {{34 + 59, 32768}, {34, 0}, {152, 65536}, {20, 0}, {170, 65536}, {34 + 1, 555}, {34 + 117, 64980}};
  // Each mouse x becomes an offset into the 118-pixel bar, then a level on the 0 to 65536 scale:
  // 34 + 59 is offset 59, half the bar, level 32768; offset 1 gives 65536 / 118 = 555.4, kept as
  // 555; offset 117 gives 64980.6, kept as 64980. Positions left or right of the bar land on 0 and
  // 65536.
  for (const Case& c : cases) {
    const int x = BarOffset(c.mouseX, 34, 118);
    EXPECT_EQ(VolumeAt(x, 118), c.level) << c.mouseX;
  }
  // The inverse mapping: 32768 of 65536 fills 59 of 118 pixels, and a negative level fills
  // nothing.
  EXPECT_EQ(VolumeFill(32768, 118), 59);
  EXPECT_EQ(VolumeFill(65536, 118), 118);
  EXPECT_EQ(VolumeFill(0, 118), 0);
  EXPECT_EQ(VolumeFill(-3, 118), 0);
  // A zero-width bar gives level 0 instead of dividing by zero.
  EXPECT_EQ(VolumeAt(5, 0), 0);
}

TEST(PanelBars, PositionBar) {
  // 69 of 138 pixels is half of 100; 1 pixel is 0.72, kept as 0.
  EXPECT_EQ(BarValueAt(69, 138, 100), 50);
  EXPECT_EQ(BarValueAt(138, 138, 100), 100);
  EXPECT_EQ(BarValueAt(1, 138, 100), 0);
  // 30 of 120 seconds fills 30 × 138 / 120 = 34.5, kept as 34 pixels; a position past the maximum
  // stays at the full width, and a zero maximum fills nothing.
  EXPECT_EQ(PositionFill(30, 120, 138), 34);
  EXPECT_EQ(PositionFill(120, 120, 138), 138);
  EXPECT_EQ(PositionFill(200, 120, 138), 138);
  EXPECT_EQ(PositionFill(5, 0, 138), 0);
}

TEST(PanelBars, FMScaleFrequencyRoundsToTenthsInsideTheRange) {
  struct Case {
    int x, width;
    int32_t minimum, maximum, frequency;
  };
  const Case cases[] = {
      {0, 134, 87500000, 108000000, 87500000},
      {134, 134, 87500000, 108000000, 108000000},
      {67, 134, 87500000, 108000000, 97800000},   // 97.75 rounds up
      {66, 134, 87500000, 108000000, 97600000},   // 97.597
      {0, 134, 87520000, 108000000, 87520000},    // 87.5 would be below the range
      {134, 134, 76000000, 108050000, 108050000}, // 108.1 would be above it
      {10, 0, 87500000, 108000000, 87500000},
  };
  // The frequency is the linear point between minimum and maximum rounded to the nearest 100000,
  // then held inside the range: x 67 of 134 over 87.5 to 108 MHz is 97.75, shown as 97.8. A
  // rounded value outside the range gives the end itself, and a zero width gives the minimum.
  for (const Case& c : cases)
    EXPECT_EQ(FMScaleFrequency(c.x, c.width, c.minimum, c.maximum), c.frequency) << c.x << " of " << c.width;
}

TEST(PanelBars, FMMarkerStaysOnTheScale) {
  struct Case {
    int32_t frequency;
    int x;
  };
  const Case cases[] = {{87500000, 1}, {108000000, 134}, {97750000, 67}, {120000000, 134}, {50000000, 1}, {88000000, 3}};
  // Marker positions run from 1 at the minimum to the full width at the maximum: 97750000 lands at
  // 67, 88000000 at 3, and frequencies outside the range stay on the end pixels.
  for (const Case& c : cases) EXPECT_EQ(FMMarkerX(c.frequency, 134, 87500000, 108000000), c.x) << c.frequency;
}

// ---------------------------------------------------------------- label texts

TEST(PanelLabels, Formats) {
  struct Case {
    QString text, expected;
  };
  // Channel numbers are padded to two characters; sizes divide bytes by 1000000 with two decimals
  // (12345678 gives 12.35 MB); fill text is used over total as a percentage and empty when the
  // total is 0; frequencies keep one decimal, and a second only when it is not zero.
  const Case cases[] = {
      {ChannelLabelText(7), QStringLiteral(" 7")},
      {ChannelLabelText(0), QStringLiteral(" 0")},
      {ChannelLabelText(12), QStringLiteral("12")},
      {ChannelLabelText(125), QStringLiteral("125")},
      {RecordedSizeText(12345678), QStringLiteral("12.35 MB")},
      {RecordedSizeText(0), QStringLiteral("0.00 MB")},
      {TimeShiftFillText(250, 1000), QStringLiteral("Disk 25.00%")},
      {TimeShiftFillText(250, 0), QString()},
      {FrequencyText(55250000), QStringLiteral("55.25")},
      {FrequencyText(892250000), QStringLiteral("892.25")},
      {FrequencyText(100000000), QStringLiteral("100.0")},
      {FrequencyText(87900000), QStringLiteral("87.9")},
      {FrequencyText(107950000), QStringLiteral("107.95")},
      {FrequencyText(500000), QStringLiteral("0.5")},
      {FMFrequencyLabel(98500000), QStringLiteral("98.5MHz")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// ---------------------------------------------------------------- enabled tables

std::vector<int> EnabledItems(const TVEnabledTable& t) {
  // Indexes come out in rising order, so the list compares directly with the sorted vectors of the
  // cases.
  std::vector<int> on;
  for (int i = 0; i < kTVItemCount; ++i)
    if (t[std::size_t(i)]) on.push_back(i);
  return on;
}

std::vector<int> EnabledItems(const FMEnabledTable& t) {
  std::vector<int> on;
  for (int i = 0; i < kFMItemCount; ++i)
    if (t[std::size_t(i)]) on.push_back(i);
  return on;
}

// Appends from to to, both included, to `more` and sorts; duplicates stay, e.g. Range(0, 2, {5,
// 1}) gives {0, 1, 1, 2, 5}.
std::vector<int> Range(int from, int to, std::vector<int> more = {}) {
  for (int i = from; i <= to; ++i) more.push_back(i);
  std::sort(more.begin(), more.end());
  return more;
}

TEST(PanelEnabled, TVPanelPerState) {
  struct Case {
    const char* name;
    uint8_t state;
    PanelContext context;
    std::vector<int> enabled;
  };
  // The default context, named tuner here, has the tuner input and a mixer; each other context
  // changes exactly one field of it.
  const PanelContext tuner;
  PanelContext composite;
  composite.tunerInput = false;
  PanelContext noMixer;
  noMixer.mixer = false;
  PanelContext pip;
  pip.pipPlayer = true;
  PanelContext ready;
  ready.timeShiftReady = true;
  const Case cases[] = {
      {"live tuner", vsLive, tuner, Range(0, 9, Range(12, 29, {31 - 31 + 34, 35, 36, 39}))},
      {"live composite", vsLive, composite, {0, 1, 2, 3, 4, 5, 7, 8, 26, 27, 28, 29, 34, 35, 36, 39}},
      {"live without mixer", vsLive, noMixer, Range(0, 9, Range(12, 25, {29, 34, 35, 36}))},
      {"recording", vsCapture, tuner, {0, 1, 26, 27, 28, 31, 36, 39}},
      {"scheduled", vsScheduledRecording, tuner, {0, 1, 26, 27, 28, 31, 36, 39}},
      {"playback", vsPlayback, tuner, {0, 1, 7, 26, 27, 28, 30, 31, 32, 33, 36, 38, 39}},
      {"playback beside live", vsPlayback, pip, Range(12, 25, {0, 1, 7, 9, 26, 27, 28, 30, 31, 32, 33, 36, 38, 39})},
      {"time shifting", vsTimeShifting, tuner, {0, 1, 26, 27, 28, 31, 36, 39}},
      {"time shift ready", vsTimeShifting, ready, {0, 1, 26, 27, 28, 29, 30, 31, 36, 39}},
      {"time-shift playback", vsTimeShiftPlayback, tuner, {0, 1, 7, 26, 27, 28, 30, 31, 32, 33, 36, 38, 39}},
      {"mosaic", vsChannelPreview, tuner, {0, 1, 26, 27, 28, 36, 39}},
  };
  for (const Case& c : cases) EXPECT_EQ(EnabledItems(TVPanelEnabled(c.state, c.context)), c.enabled) << c.name;
}

TEST(PanelEnabled, FMPanelPerState) {
  struct Case {
    const char* name;
    uint8_t state;
    bool mixer;
    std::vector<int> enabled;
  };
  const Case cases[] = {
      {"FM", vsFMRadio, true, Range(0, 26, {31, 33, 35, 36})},
      {"FM without mixer", vsFMRadio, false, Range(0, 22, {26, 31, 36})},
      {"recording", vsCapture, true, {0, 1, 2, 3, 23, 24, 25, 28, 33, 35}},
      {"playback", vsPlayback, true, {0, 1, 2, 3, 23, 24, 25, 27, 28, 29, 30, 33, 34, 35}},
  };
  for (const Case& c : cases) EXPECT_EQ(EnabledItems(FMPanelEnabled(c.state, c.mixer)), c.enabled) << c.name;
}

// TV and FM items share one table, the FM ones offset by kFMFirst: applying the FM table leaves
// the TV entries as set, and neither table touches the entries from kWindowFirst on.
TEST(PanelEnabled, TablesGoIntoTheItemTable) {
  TUIInfo items;
  ApplyTVEnabled(items, TVPanelEnabled(vsLive, PanelContext{}));
  ApplyFMEnabled(items, FMPanelEnabled(vsCapture, true));
  EXPECT_TRUE(items.Items[24].Enabled);                        // Next channel
  EXPECT_FALSE(items.Items[30].Enabled);                       // Pause
  EXPECT_TRUE(items.Items[TUIInfo::kFMFirst + 28].Enabled);    // FM Stop
  EXPECT_FALSE(items.Items[TUIInfo::kFMFirst + 31].Enabled);   // FM Capture
  EXPECT_TRUE(items.Items[TUIInfo::kWindowFirst].Enabled);     // untouched
}

TEST(PanelEnabled, HardwareEncoderCardsHaveNoTimeShiftKey) {
  // Only the time-shift key follows timeShiftAllowed; Capture stays enabled in live TV either way.
  PanelContext encoderCard;
  encoderCard.timeShiftAllowed = false;
  EXPECT_TRUE(TVPanelEnabled(vsLive, PanelContext{})[tvTimeShift]);
  EXPECT_FALSE(TVPanelEnabled(vsLive, encoderCard)[tvTimeShift]);
  EXPECT_TRUE(TVPanelEnabled(vsLive, encoderCard)[34]);  // Capture
}

// ---------------------------------------------------------------- the TV panel's labels

TEST(TVPanel, StateLabelAndCountersFollowTheState) {
  TUIInfo items;
  // With no language object the labels are the English texts the cases list.
  TVPanelModel tv(items, nullptr);
  struct Case {
    uint8_t state;
    int input, group;
    const char* label;
  };
  const Case cases[] = {
      {vsLive, 0, 0, "Antenna"}, {vsLive, 0, 1, "Cable"},         {vsLive, 0, 2, "Memory"},
      {vsLive, 1, 0, "Composite"}, {vsLive, 2, 0, "S-Video"},      {vsLive, 3, 0, "Camera"},
      {vsCapture, 0, 0, "REC"},  {vsScheduledRecording, 0, 0, "REC"}, {vsPlayback, 0, 0, "Play"},
      {vsTimeShifting, 0, 0, "Time-Shifting"}, {vsTimeShiftPlayback, 0, 0, "Time-Shifting"},
  };
  for (const Case& c : cases) {
    tv.StateChanged(c.state, PanelContext{}, c.input, c.group);
    EXPECT_EQ(tv.Label(TVLabel::State).text, QString::fromLatin1(c.label)) << int(c.state);
  }
  // The TV panel ignores the FM radio state: label and State() keep the last TV state.
  tv.StateChanged(vsFMRadio, PanelContext{}, 0, 0);
  EXPECT_EQ(tv.Label(TVLabel::State).text, QStringLiteral("Time-Shifting")) << "FM radio changes nothing";
  EXPECT_EQ(tv.State(), vsTimeShiftPlayback);

  tv.StateChanged(vsCapture, PanelContext{}, 0, 0);
  // 65 seconds reads 0:01:05 and 12345678 bytes 12.35 MB while recording; going back to live TV
  // resets both counters.
  tv.Progress(RecordingProgress{65, 12345678, 5000000000, false}, false, false);
  EXPECT_EQ(tv.Label(TVLabel::Duration).text, QStringLiteral("12.35 MB"));
  EXPECT_EQ(tv.Label(TVLabel::CurrentPos).text, QStringLiteral("0:01:05"));
  tv.StateChanged(vsLive, PanelContext{}, 0, 0);
  EXPECT_EQ(tv.Label(TVLabel::Duration).text, QStringLiteral(" 0MB"));
  EXPECT_EQ(tv.Label(TVLabel::CurrentPos).text, QStringLiteral("0:00:00"));
}

// The panel's words come from the language: the mute and state labels in
// German, and a later change of language re-captions the shown label.
TEST(TVPanel, LabelsSpeakThePanelsLanguage) {
  // Both languages load from the list in the built program folder, so the test needs the built
  // language files.
  TMultiLangInfo german;
  german.LoadLanguages(test::BuiltProgramFolder() + QStringLiteral("/Language/Lang.cfg"));
  german.SelectLanguage(QStringLiteral("German"));
  TMultiLangInfo english;
  english.LoadLanguages(test::BuiltProgramFolder() + QStringLiteral("/Language/Lang.cfg"));
  english.SelectLanguage(QStringLiteral("English"));
  TUIInfo items;
  TVPanelModel tv(items, &german);
  EXPECT_EQ(tv.Label(TVLabel::Mute).text, QStringLiteral("Stumm"));
  const struct {
    uint8_t state;
    const char* label;
  } cases[] = {{vsLive, "Antenne"}, {vsCapture, "AUFN"}, {vsPlayback, "Wiedergabe"}, {vsTimeShifting, "Zeitversatz"}};
  for (const auto& c : cases) {
    tv.StateChanged(c.state, PanelContext{}, 0, 0);
    EXPECT_EQ(tv.Label(TVLabel::State).text, QString::fromUtf8(c.label)) << int(c.state);
  }
  // Input 1 shows Composite; SetLanguage re-captions the label already shown rather than waiting
  // for the next state change.
  tv.StateChanged(vsLive, PanelContext{}, 1, 0);
  tv.SetLanguage(&english);
  EXPECT_EQ(tv.Label(TVLabel::State).text, QStringLiteral("Composite"));
  EXPECT_EQ(tv.Label(TVLabel::Mute).text, QStringLiteral("Mute"));
  // Input 0 with group 0 brings back the antenna label, which then follows the switch back to
  // German.
  tv.InputChanged(0, 0);
  tv.SetLanguage(&german);
  EXPECT_EQ(tv.Label(TVLabel::State).text, QStringLiteral("Antenne"));
}

TEST(TVPanel, TimeShiftAndPlayerCounters) {
  TUIInfo items;
  TVPanelModel tv(items, nullptr);
  tv.StateChanged(vsTimeShifting, PanelContext{}, 0, 0);
  // 3661 seconds reads 1:01:01, and 250 of 1000 reads Disk 25.00%.
  tv.Progress(RecordingProgress{3661, 250, 1000, false}, true, false);
  EXPECT_EQ(tv.Label(TVLabel::Duration).text, QStringLiteral("Disk 25.00%"));
  EXPECT_EQ(tv.Label(TVLabel::CurrentPos).text, QStringLiteral("1:01:01"));
  // With the time-shift player the position is the player's.
  tv.PlayerProgress(30, 95, true);
  // With a total of 0 the fill text is empty, and with the time-shift player the position shows
  // the player's 30 of 95 seconds.
  tv.Progress(RecordingProgress{3662, 0, 0, false}, true, true);
  EXPECT_EQ(tv.Label(TVLabel::Duration).text, QString());
  EXPECT_EQ(tv.Label(TVLabel::CurrentPos).text, QStringLiteral("0:00:30/0:01:35"));
  // For a plain player the duration label shows the player's 120 seconds as 0:02:00, and the
  // position its 61 seconds.
  tv.PlayerProgress(61, 120, false);
  EXPECT_EQ(tv.Label(TVLabel::Duration).text, QStringLiteral("0:02:00"));
  EXPECT_EQ(tv.Label(TVLabel::CurrentPos).text, QStringLiteral("0:01:01"));
  EXPECT_EQ(tv.Position(), 61);
  EXPECT_EQ(tv.Duration(), 120);
}

TEST(TVPanel, ChannelInputGroupAndSoundLabels) {
  TUIInfo items;
  TVPanelModel tv(items, nullptr);
  tv.StateChanged(vsLive, PanelContext{}, 0, 0);
  tv.ChannelChanged(7);
  EXPECT_EQ(tv.Label(TVLabel::Channel).text, QStringLiteral(" 7"));
  // Typed digits replace the channel label until the next channel change.
  tv.EntryText(QStringLiteral("12"));
  EXPECT_EQ(tv.Label(TVLabel::Channel).text, QStringLiteral("12"));
  tv.GroupChanged(1);
  EXPECT_EQ(tv.Label(TVLabel::State).text, QStringLiteral("Cable"));
  tv.AudioModeChanged(QStringLiteral("Stereo"));
  EXPECT_EQ(tv.Label(TVLabel::ChannelAudio).text, QStringLiteral("Stereo"));
  EXPECT_TRUE(items.Items[tvChannelPreview].Enabled);

  // A non-tuner input hides the sound label and disables the tuner-only items checked below, while
  // the snapshot item stays enabled.
  tv.InputChanged(1, 1);
  EXPECT_EQ(tv.Label(TVLabel::State).text, QStringLiteral("Composite"));
  EXPECT_FALSE(tv.Label(TVLabel::ChannelAudio).visible);
  for (int i : {6, 9, 12, 20, 25}) EXPECT_FALSE(items.Items[std::size_t(i)].Enabled) << i;
  EXPECT_TRUE(items.Items[7].Enabled) << "snapshot stays";

  // A recording keeps "REC" when the scheduled recording applies its source.
  tv.StateChanged(vsScheduledRecording, PanelContext{}, 0, 0);
  tv.InputChanged(0, 0);
  // During a scheduled recording, input and group changes keep the REC label, and the tuner input
  // does not re-enable channel preview.
  tv.GroupChanged(0);
  EXPECT_EQ(tv.Label(TVLabel::State).text, QStringLiteral("REC"));
  EXPECT_FALSE(items.Items[tvChannelPreview].Enabled) << "the tuner input enables nothing by itself";
}

TEST(TVPanel, VolumePlayPauseAndTimeShiftReady) {
  TUIInfo items;
  TVPanelModel tv(items, nullptr);
  tv.StateChanged(vsTimeShifting, PanelContext{}, 0, 0);
  EXPECT_FALSE(items.Items[tvPlay].Enabled);
  EXPECT_FALSE(items.Items[tvPause].Enabled);
  // Play and pause are enabled only once time shifting is ready; after that PlayNotified and
  // PauseNotified swap which of the two is enabled.
  tv.TimeShiftReady();
  EXPECT_TRUE(items.Items[tvPlay].Enabled);
  EXPECT_TRUE(items.Items[tvPause].Enabled);  // pausing live TV
  tv.PlayNotified();
  EXPECT_FALSE(items.Items[tvPlay].Enabled);
  EXPECT_TRUE(items.Items[tvPause].Enabled);
  tv.PauseNotified();
  EXPECT_TRUE(items.Items[tvPlay].Enabled);
  EXPECT_FALSE(items.Items[tvPause].Enabled);
  // The mute label follows the mute flag alone, not the volume level.
  tv.VolumeChanged(40000, true);
  EXPECT_TRUE(tv.Label(TVLabel::Mute).visible);
  EXPECT_EQ(tv.Volume(), 40000);
  tv.VolumeChanged(40000, false);
  EXPECT_FALSE(tv.Label(TVLabel::Mute).visible);
}

TEST(TVPanel, StateLabelBlinksOnlyWhileRecording) {
  TUIInfo items;
  TVPanelModel tv(items, nullptr);
  tv.StateChanged(vsCapture, PanelContext{}, 0, 0);
  std::vector<bool> seen;
  // While recording, each tick flips the state label, starting hidden; the time label takes the
  // tick's text.
  for (int second = 0; second < 4; ++second) {
    tv.Tick(QStringLiteral("21:00:0%1").arg(second), true, false);
    seen.push_back(tv.Label(TVLabel::State).visible);
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(tv.Label(TVLabel::Time).text, QStringLiteral("21:00:03"));
  tv.Tick(QStringLiteral("21:00:04"), true, false);
  ASSERT_FALSE(tv.Label(TVLabel::State).visible);
  tv.StateChanged(vsLive, PanelContext{}, 0, 0);
  // Leaving the recording state shows the label again and stops the blinking.
  for (int second = 0; second < 2; ++second) {
    tv.Tick(QStringLiteral("21:00:05"), false, false);
    EXPECT_TRUE(tv.Label(TVLabel::State).visible) << "visible after stopping";
  }
  std::vector<bool> sleep;
  for (int second = 0; second < 3; ++second) {
    // The sleep flag blinks the sleep label starting visible; a tick without the flag hides it.
    tv.Tick(QStringLiteral("21:00:06"), false, true);
    sleep.push_back(tv.Label(TVLabel::Sleep).visible);
  }
  EXPECT_EQ(sleep, (std::vector<bool>{true, false, true}));
  tv.Tick(QStringLiteral("21:00:07"), false, false);
  EXPECT_FALSE(tv.Label(TVLabel::Sleep).visible);
}

// ---------------------------------------------------------------- the FM panel

TEST(FMPanel, LabelsScaleAndMenu) {
  TUIInfo items;
  // The model takes the band's minimum and maximum frequency, the same range the scale arithmetic
  // above uses.
  FMPanelModel fm(items, 87500000, 108000000);
  fm.StateChanged(vsFMRadio, true);
  EXPECT_EQ(fm.Label(FMLabel::State).text, QStringLiteral("FM"));
  EXPECT_TRUE(fm.Menu(FMMenuItem::Capture).visible);
  EXPECT_TRUE(fm.Menu(FMMenuItem::FindAvaliableUp).visible);
  EXPECT_FALSE(fm.Menu(FMMenuItem::Stop).visible);
  EXPECT_FALSE(fm.Menu(FMMenuItem::Pause).visible);
  // A channel change sets both the channel number and the frequency label; a later tune replaces
  // only the frequency.
  fm.ChannelChanged(3, 98500000);
  EXPECT_EQ(fm.Label(FMLabel::Channel).text, QStringLiteral("3"));
  EXPECT_EQ(fm.Label(FMLabel::CurrentPos).text, QStringLiteral("98.5MHz"));
  fm.FMTuned(101700000);
  EXPECT_EQ(fm.Frequency(), 101700000);
  EXPECT_EQ(fm.Label(FMLabel::CurrentPos).text, QStringLiteral("101.7MHz"));

  fm.StateChanged(vsCapture, true);
  EXPECT_EQ(fm.Label(FMLabel::State).text, QStringLiteral("REC"));
  EXPECT_TRUE(fm.Menu(FMMenuItem::Stop).visible);
  EXPECT_FALSE(fm.Menu(FMMenuItem::Capture).visible);
  // 75 seconds of recording reads 0:01:15 in the position label.
  fm.Progress(RecordingProgress{75, 1000, 1000, false});
  EXPECT_EQ(fm.Label(FMLabel::CurrentPos).text, QStringLiteral("0:01:15"));
  fm.Tick(QStringLiteral("22:00:00"), true);
  EXPECT_FALSE(fm.Label(FMLabel::State).visible);
  fm.Tick(QStringLiteral("22:00:01"), true);
  EXPECT_TRUE(fm.Label(FMLabel::State).visible);

  fm.StateChanged(vsPlayback, true);
  EXPECT_TRUE(fm.Menu(FMMenuItem::Pause).visible);
  // PlayNotified updates both the menu and the shared item table at the FM offset.
  fm.PlayNotified();
  EXPECT_FALSE(fm.Menu(FMMenuItem::Play).enabled);
  EXPECT_TRUE(items.Items[TUIInfo::kFMFirst + fmPause].Enabled);
  // Live TV belongs to the TV panel, so the FM panel keeps its last state.
  fm.StateChanged(vsLive, true);
  EXPECT_EQ(fm.State(), vsPlayback) << "live TV is not the FM panel's";
  fm.VolumeChanged(100, true);
  EXPECT_TRUE(fm.Menu(FMMenuItem::Mute).checked);
  EXPECT_TRUE(fm.Label(FMLabel::Mute).visible);
}

// ---------------------------------------------------------------- the mouse

struct PointerLog {
  std::vector<int> clicks;
  std::vector<QPoint> drags;
  std::vector<std::tuple<int, int, int>> bars;
  // Bind replaces the pointer's handlers with ones that capture this log, so the log must outlive
  // every pointer it is bound to; it can be bound again to a second pointer.
  void Bind(PanelPointer& p) {
    p.OnClick = [this](int i) { clicks.push_back(i); };
    p.OnDrag = [this](QPoint o) { drags.push_back(o); };
    p.OnBar = [this](int i, int x, int w) { bars.emplace_back(i, x, w); };
  }
};

TEST(PanelPointerTest, HitTestsThroughTheItemTable) {
  TUIInfo items;
  PanelPointer tv(items, TVPanelRoles());
  PanelPointer fm(items, FMPanelRoles());
  struct Case {
    PanelPointer* panel;
    QPoint p;
    int hot;
  };
  // Hits come from the item table's rectangles: x 122 still hits item 40 while 123 hits item 1,
  // and the top-left corner gives item 40 on the TV panel and 38 on the FM panel rather than
  // NoItem.
  const Case cases[] = {
      {&tv, {105, 19}, 0},  {&tv, {122, 19}, 40}, {&tv, {123, 19}, 1},  {&tv, {93, 330}, tvVolumeBar},
      {&tv, {0, 0}, 40},    {&fm, {104, 18}, 0},   {&fm, {30, 93}, fmScale}, {&fm, {30, 100}, fmScaleMarker},
      {&fm, {0, 0}, 38},
  };
  for (const Case& c : cases) {
    c.panel->Move(c.p);
    EXPECT_EQ(c.panel->HotItem(), c.hot) << c.p.x() << "," << c.p.y();
  }
}

TEST(PanelPointerTest, DisabledButtonDragsThePanelAndEnabledOneRunsOnlyWhenReleasedOverIt) {
  TUIInfo items;
  ApplyTVEnabled(items, TVPanelEnabled(vsCapture, PanelContext{}));
  PanelPointer tv(items, TVPanelRoles());
  PointerLog log;
  log.Bind(tv);
  // Setup (5) is disabled while recording: pressing it and moving drags.
  tv.Press({80, 390});
  // A press on a disabled item behaves as a press on empty space: moving reports the drag offset,
  // here (90, 395) minus (80, 390) = (10, 5).
  EXPECT_EQ(tv.LookOf(5), ItemLook::Disabled);
  tv.Move({90, 395});
  tv.Release({90, 395});
  EXPECT_EQ(log.drags, (std::vector<QPoint>{{10, 5}}));
  EXPECT_TRUE(log.clicks.empty());
  // Stop (31) is enabled: pushed while held, no drag, nothing when released
  // outside it.
  tv.Press({88, 475});
  EXPECT_EQ(tv.LookOf(31), ItemLook::Pushed);
  // Leaving an enabled item while held cancels it: no drag, no click, and the pushed look goes
  // back to enabled on release.
  tv.Move({60, 475});
  tv.Release({60, 475});
  EXPECT_EQ(log.drags.size(), 1u);
  EXPECT_TRUE(log.clicks.empty());
  EXPECT_EQ(tv.LookOf(31), ItemLook::Enabled);
  // Released over it: the click.
  tv.Press({88, 475});
  // A release a pixel away, still inside the item, counts as the click.
  tv.Release({89, 476});
  EXPECT_EQ(log.clicks, (std::vector<int>{31}));
  // Empty space drags as well.
  tv.Press({5, 300});
  tv.Move({0, 290});
  // The drag offset is relative to the press point, (0, 290) minus (5, 300) = (-5, -10).
  EXPECT_EQ(log.drags.back(), QPoint(-5, -10));
  tv.Release({0, 290});
}

TEST(PanelPointerTest, HoverLooksAndHints) {
  TUIInfo items;
  ApplyTVEnabled(items, TVPanelEnabled(vsLive, PanelContext{}));
  PanelPointer tv(items, TVPanelRoles());
  std::vector<int> changed;
  tv.OnLookChanged = [&](int i) { changed.push_back(i); };
  tv.Move({40, 160});  // "1"
  EXPECT_EQ(tv.HotItem(), 12);
  EXPECT_EQ(tv.LookOf(12), ItemLook::Hovered);
  EXPECT_EQ(tv.Hint(), QStringLiteral("1"));
  tv.Move({80, 160});  // "2"
  EXPECT_EQ(tv.LookOf(12), ItemLook::Enabled);
  EXPECT_EQ(tv.LookOf(13), ItemLook::Hovered);
  // Each look change is reported: 12 when hovered, 12 again when left, then 13.
  EXPECT_EQ(changed, (std::vector<int>{12, 12, 13}));
  tv.Move({30, 190});  // iEPG: never enabled, no hint
  EXPECT_EQ(tv.LookOf(10), ItemLook::Disabled);
  EXPECT_EQ(tv.Hint(), QString());
  tv.Move({40, 160});
  tv.Leave();
  EXPECT_EQ(tv.LookOf(12), ItemLook::Enabled);
  EXPECT_EQ(tv.HotItem(), tv.NoItem());
}

TEST(PanelPointerTest, BarsFollowTheMouseWhileHeldAndApplyOnRelease) {
  TUIInfo items;
  ApplyTVEnabled(items, TVPanelEnabled(vsLive, PanelContext{}));
  PanelPointer tv(items, TVPanelRoles());
  PointerLog log;
  log.Bind(tv);
  // Press, move and release each report the bar: offset 59, then 118 held at the right end for x
  // 400, then 0 for x 10 left of the bar.
  tv.Press({34 + 59, 330});
  tv.Move({400, 330});  // beyond the right end
  tv.Release({10, 330});
  using Bar = std::tuple<int, int, int>;
  EXPECT_EQ(log.bars, (std::vector<Bar>{{tvVolumeBar, 59, 118}, {tvVolumeBar, 118, 118}, {tvVolumeBar, 0, 118}}));
  EXPECT_TRUE(log.drags.empty());
  // The position bar is disabled in live TV: it drags like empty space.
  log.bars.clear();
  // The same press on a disabled bar only drags.
  tv.Press({50, 112});
  tv.Move({55, 112});
  tv.Release({55, 112});
  EXPECT_TRUE(log.bars.empty());
  EXPECT_EQ(log.drags.size(), 1u);

  ApplyFMEnabled(items, FMPanelEnabled(vsFMRadio, true));
  PanelPointer fm(items, FMPanelRoles());
  log.Bind(fm);
  // An FM scale press and release at the same point report offset 67 of 134 twice, once for each.
  fm.Press({24 + 67, 93});
  fm.Release({24 + 67, 93});
  EXPECT_EQ(log.bars, (std::vector<Bar>{{fmScale, 67, 134}, {fmScale, 67, 134}}));
}

TEST(PanelPointerTest, MuteIndicatorClicksOnlyWhenEnabled) {
  TUIInfo items;
  ApplyFMEnabled(items, FMPanelEnabled(vsFMRadio, true));
  ApplyTVEnabled(items, TVPanelEnabled(vsLive, PanelContext{}));
  PanelPointer tv(items, TVPanelRoles());
  PointerLog log;
  log.Bind(tv);
  tv.Press({170, 190});
  tv.Release({170, 190});
  EXPECT_TRUE(log.clicks.empty()) << "the TV panel's indicator is never enabled";
  // The pointer reads the item table on every press, so setting the flag directly takes effect at
  // once.
  items.Items[tvMuteIndicator].Enabled = true;
  tv.Press({170, 190});
  tv.Release({170, 190});
  EXPECT_EQ(log.clicks, (std::vector<int>{tvMuteIndicator}));
  EXPECT_EQ(tv.LookOf(tvMuteIndicator), ItemLook::Enabled) << "an indicator has no hover look";
}

}  // namespace
}  // namespace orvel::viewer
