// The sound adjustment over the ALSA mixer backend, with a fake of the
// simple-mixer calls (no machine here has a sound card), and the line-in
// monitor program rule.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <unistd.h>

#include <map>

#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/mixer/AlsaMixer.h"
#include "viewer/engine/mixer/SoftwareMixer.h"

namespace orvel {
namespace {

// Sound cards with simple-mixer elements in ALSA units 0..31; switches on.
class FakeMixerCalls : public SimpleMixerCalls {
 public:
  // One sound card: its name and its simple-mixer elements, indexed by position.
  struct Card {
    QString name;
    std::vector<SimpleMixerElement> elements;
  };
  // The pipe stands in for the mixer's poll descriptor; if it can't be made, both ends are -1.
  explicit FakeMixerCalls(std::vector<Card> cards) : cards_(std::move(cards)) {
    if (pipe(pipe_) != 0) pipe_[0] = pipe_[1] = -1;
  }
  ~FakeMixerCalls() override {
    for (int fd : pipe_)
      if (fd >= 0) close(fd);
  }
  int CardCount() const override { return int(cards_.size()); }
  QString CardName(int card) const override { return cards_[std::size_t(card)].name; }
  std::vector<SimpleMixerElement> Elements(int card) const override { return cards_[std::size_t(card)].elements; }
  // Every element has the range 0..31.
  std::optional<std::pair<long, long>> VolumeRange(int, int, bool) const override { return std::make_pair(0L, 31L); }
  // An unset volume reads 31, the top of the range, so every level starts full.
  std::optional<long> Volume(int card, int element, bool capture, int channel) const override {
    const auto it = volumes.find(Key(card, element, capture, channel));
    return it == volumes.end() ? 31L : it->second;
  }
  bool SetVolume(int card, int element, bool capture, int channel, long value) override {
    volumes[Key(card, element, capture, channel)] = value;
    return true;
  }
  std::optional<bool> Switch(int card, int element, bool capture) const override {
    const auto it = switches.find(Key(card, element, capture, 0));
    return it == switches.end() ? true : it->second;
  }
  bool SetSwitch(int card, int element, bool capture, bool on) override {
    switches[Key(card, element, capture, 0)] = on;
    return true;
  }
  // Writing a byte to the pipe makes this read end readable, which is what gets HandleEvents
  // called.
  std::vector<int> PollDescriptors() const override { return {pipe_[0]}; }
  // Takes one byte per change notice and counts each notice handled.
  void HandleEvents() override {
    char byte = 0;
    if (read(pipe_[0], &byte, 1) == 1) ++handled;
  }
  // Another program changes a control.
  void ExternalChange() {
    const char byte = 1;
    EXPECT_EQ(write(pipe_[1], &byte, 1), 1);
  }

  // card*1000 + element*10, plus 2 for capture, plus the channel. For example card 0, element 7,
  // capture, channel 1 gives 73. Keys stay apart while elements are below 100 and channels are 0
  // or 1.
  static int Key(int card, int element, bool capture, int channel) {
    return card * 1000 + element * 10 + (capture ? 2 : 0) + channel;
  }
  std::map<int, long> volumes;
  std::map<int, bool> switches;
  int handled = 0;

 private:
  std::vector<Card> cards_;
  int pipe_[2];
};

// The two helpers differ only in which pair of flags they set, making an element a playback one or
// a capture one.
SimpleMixerElement Playback(const char* name) { return {name, true, true, false, false}; }
SimpleMixerElement Capture(const char* name) { return {name, false, false, true, true}; }

std::vector<FakeMixerCalls::Card> TwoCards() {
  return {{"HDMI Audio", {Playback("IEC958")}},
          {"Onboard Audio",
           {Playback("Master"), Playback("PCM"), Playback("Line"), Playback("Line Boost"), Playback("CD"),
            Capture("Capture"), Capture("Mic"), Capture("Line In"), Capture("Aux")}}};
}

TEST(MixerTest, ChoosesTheMixersAndTheLastLineSources) {
  auto owned = std::make_unique<FakeMixerCalls>(TwoCards());
  AlsaMixer mixer(std::move(owned));
  TAudioAdjustInfo audio(mixer);
  ASSERT_TRUE(audio.MixerAvailable);
  EXPECT_EQ(audio.PlaybackMixer, 0);  // the first with speakers
  EXPECT_EQ(audio.RecordMixer, 1);    // the first recording with more than one line
  // Card 0's only playback element is its main control, which doesn't count as a source. Likewise
  // "Capture" is left out of card 1's record sources.
  EXPECT_EQ(audio.PlaybackSources, QStringList{});
  EXPECT_EQ(audio.RecordMixerName(), "Onboard Audio");
  EXPECT_EQ(audio.MixerIndexByName("Onboard Audio"), 1);
  EXPECT_EQ(audio.MixerIndexByName("Onboard"), -1);
  EXPECT_EQ(audio.RecordSources, (QStringList{"Mic", "Line In", "Aux"}));
  // Index 1 of the record sources is "Line In". Both levels read 31 of 31, which shows as 65535.
  EXPECT_EQ(audio.RecordLineIndex, 1);
  EXPECT_EQ(audio.Volume, 65535);
  EXPECT_EQ(audio.RecordLevel, 65535);
}

TEST(MixerTest, LineSourceRule) {
  // "Line In" gives 1. Of "LINE" and "Line Boost" the later one, 2, wins. With no line name the
  // answer here is still 1, and an empty list gives -1.
  EXPECT_EQ(TAudioAdjustInfo::LineSourceIndex({"Mic", "Line In", "CD"}), 1);
  EXPECT_EQ(TAudioAdjustInfo::LineSourceIndex({"LINE", "Mic", "Line Boost"}), 2);
  EXPECT_EQ(TAudioAdjustInfo::LineSourceIndex({"Mic", "CD"}), 1);
  EXPECT_EQ(TAudioAdjustInfo::LineSourceIndex({}), -1);
}

TEST(MixerTest, VolumeMuteAndRecordLevelReachTheElements) {
  auto owned = std::make_unique<FakeMixerCalls>(std::vector<FakeMixerCalls::Card>{TwoCards()[1]});
  FakeMixerCalls& calls = *owned;
  AlsaMixer mixer(std::move(owned));
  TAudioAdjustInfo audio(mixer);
  ASSERT_EQ(audio.PlaybackMixer, 0);
  // Only card 1 remains, so it is index 0 for both playback and recording.
  EXPECT_EQ(audio.RecordMixer, 0);  // the playback mixer records too
  EXPECT_EQ(audio.PlaybackSources, (QStringList{"PCM", "Line", "Line Boost", "CD"}));
  EXPECT_EQ(audio.PlaybackLineIndex, 2);  // the last one named line

  struct Case {
    int asked;
    long raw;
  };
  // 70000 and 65536 clamp to 31 and -5 to 0; 32768 * 31 / 65535 is 15.5, which becomes 16.
  for (const Case c : {Case{70000, 31}, Case{65536, 31}, Case{-5, 0}, Case{32768, 16}}) {
    audio.SetVolume(c.asked);
    EXPECT_EQ(calls.volumes[FakeMixerCalls::Key(0, 0, false, 0)], c.raw) << c.asked;  // Master, both channels
    EXPECT_EQ(calls.volumes[FakeMixerCalls::Key(0, 0, false, 1)], c.raw) << c.asked;
  }
  audio.SetMute(true);
  EXPECT_TRUE(audio.Muted);
  // Muting turns Master's switch off.
  EXPECT_FALSE(calls.switches[FakeMixerCalls::Key(0, 0, false, 0)]);
  audio.SetLineMute(true);
  EXPECT_TRUE(audio.LineMuted);
  // Playback sources leave out Master, so line index 2 ("Line Boost") is element 3.
  EXPECT_FALSE(calls.switches[FakeMixerCalls::Key(0, 3, false, 0)]);  // "Line Boost"
  audio.SetRecordLevel(0);
  // Record sources leave out "Capture", so line index 1 ("Line In") is element 7. Both of its
  // channels go to 0.
  EXPECT_EQ(calls.volumes[FakeMixerCalls::Key(0, 7, true, 0)], 0);  // "Line In"
  EXPECT_EQ(calls.volumes[FakeMixerCalls::Key(0, 7, true, 1)], 0);
}

TEST(MixerTest, ChangeNoticesReadTheLevelsAgain) {
  auto owned = std::make_unique<FakeMixerCalls>(std::vector<FakeMixerCalls::Card>{TwoCards()[1]});
  FakeMixerCalls& calls = *owned;
  AlsaMixer mixer(std::move(owned));
  TAudioAdjustInfo audio(mixer);
  std::vector<std::pair<int, bool>> notices;
  audio.OnVolumeChanged = [&](TAudioAdjustInfo&, int volume, bool muted) { notices.emplace_back(volume, muted); };
  calls.volumes[FakeMixerCalls::Key(0, 0, false, 0)] = 0;
  calls.switches[FakeMixerCalls::Key(0, 0, false, 0)] = false;
  calls.ExternalChange();
  // Bounded so that a missing notice fails the test instead of hanging it.
  for (int i = 0; i < 20 && notices.empty(); ++i) QCoreApplication::processEvents();
  ASSERT_EQ(notices.size(), 1u);
  // The notice carries the volume re-read from Master (0) and muted, because Master's switch is
  // off.
  EXPECT_EQ(notices[0], std::make_pair(0, true));
  EXPECT_EQ(calls.handled, 1);
}

TEST(MixerTest, WithoutMixersNothingHappens) {
  AlsaMixer mixer(std::make_unique<FakeMixerCalls>(std::vector<FakeMixerCalls::Card>{}));
  TAudioAdjustInfo audio(mixer);
  // With no cards there is no mixer: the setters change nothing and both mute flags stay false.
  EXPECT_FALSE(audio.MixerAvailable);
  audio.SetVolume(100);
  audio.SetMute(true);
  audio.SetLineMute(true);
  EXPECT_FALSE(audio.Muted);
  EXPECT_FALSE(audio.LineMuted);
  EXPECT_EQ(audio.RecordMixerName(), "");
}

TEST(MixerTest, TheLineInMonitorProgramOfOneCardModel) {
  struct Case {
    QString card;
    int lines;
    bool uses;
  };
  // Only the rear-panel card with three capture lines uses the monitor program; four lines or
  // another card name do not.
  const Case cases[] = {{"C-Media Rear Panel", 3, true}, {"C-Media Rear Panel", 4, false}, {"C-Media Front", 3, false}};
  for (const Case& c : cases) {
    std::vector<SimpleMixerElement> elements = {Playback("Master"), Playback("PCM")};
    for (int i = 0; i < c.lines; ++i) elements.push_back(Capture(i == 0 ? "Line" : "Mic"));
    AlsaMixer mixer(std::make_unique<FakeMixerCalls>(std::vector<FakeMixerCalls::Card>{{c.card, elements}}));
    QStringList started;
    // The launcher only records each program and its arguments, and reports success.
    auto monitor = std::make_unique<LineInMonitor>(
        "/opt/orvel", "../bin/Sonipass", [&](const QString& program, const QStringList& arguments) {
          started << program + " " + arguments.join(' ');
          return true;
        });
    TAudioAdjustInfo audio(mixer, std::move(monitor));
    audio.CheckSonipass();
    EXPECT_EQ(audio.UseSonipass, c.uses) << c.card.toStdString() << c.lines;
    audio.SetLineMute(true);
    audio.SetLineMute(true);  // no change: not started again
    // Each real change of the line mute starts the program once, with on or off.
    audio.SetLineMute(false);
    if (c.uses) {
      // A plain file name in the program folder, whatever the setting holds.
      EXPECT_EQ(started, (QStringList{"/opt/orvel/Sonipass on", "/opt/orvel/Sonipass off", "/opt/orvel/Sonipass on"}));
    } else {
      EXPECT_TRUE(started.isEmpty());
    }
  }
}

// The software mixer stands in for a sound card's, whose levels outlive the
// program: the volume set before a restart is the volume after it (mute is
// the viewer's own and always ends off).
TEST(MixerTest, TheSoftwareMixerKeepsItsVolumeAcrossARestart) {
  QTemporaryDir dir;
  const QString levels = dir.filePath(QStringLiteral("SoftwareMixer.ini"));
  {
    // Scoped so that the first mixer and its adjustment are gone before the second one reads the
    // same file.
    SoftwareMixer mixer(nullptr, levels);
    TAudioAdjustInfo audio(mixer);
    EXPECT_EQ(audio.Volume, SoftwareMixer::kFull);  // a first start: full
    audio.SetVolume(20000);
    audio.SetMute(true);
  }
  SoftwareMixer again(nullptr, levels);
  TAudioAdjustInfo audio(again);
  EXPECT_EQ(audio.Volume, 20000);
  EXPECT_FALSE(audio.Muted);
  // Without a file nothing is kept.
  SoftwareMixer bare(nullptr);
  EXPECT_EQ(TAudioAdjustInfo(bare).Volume, SoftwareMixer::kFull);
}

TEST(MixerTest, AlsaScaleConversions) {
  // 31 of 0..31 is the top, 65535. -20 is halfway through -40..0, giving 32768. 65535 maps back to
  // the top of -40..0, which is 0, and 70000 clamps to 100 of 0..100.
  EXPECT_EQ(AlsaMixer::ToMixerScale(31, 0, 31), 65535);
  EXPECT_EQ(AlsaMixer::ToMixerScale(0, 0, 31), 0);
  EXPECT_EQ(AlsaMixer::ToMixerScale(-20, -40, 0), 32768);
  EXPECT_EQ(AlsaMixer::FromMixerScale(65535, -40, 0), 0);
  EXPECT_EQ(AlsaMixer::FromMixerScale(70000, 0, 100), 100);
}

}  // namespace
}  // namespace orvel
