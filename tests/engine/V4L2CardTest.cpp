// The V4L2 cards against a fake kernel: discovery and grouping, the tuner's
// two frequency units, lock and AFC, standards, input routes, sound modes,
// picture controls, FM through the radio node, and warnings for refusals.
#include "tests/engine/FakeV4L2.h"
#include "viewer/engine/devices/BroadcastLandscape.h"
#include "viewer/engine/devices/V4L2Capture.h"
#include "viewer/engine/devices/V4L2Controls.h"
#include "viewer/engine/devices/V4L2Mapping.h"
#include "viewer/engine/devices/V4L2Provider.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable names in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace orvel::test {
namespace {

// These are the sysfs device paths of the cards. Both USB paths hang off the one controller
// 0000:00:14.0, yet the grabber (1-2) and the FM receiver (1-3) must come out as two cards, as the
// discovery test expects.
const QString kPciSaa = QStringLiteral("pci0000:00/0000:00:1e.0/0000:03:01.0");
const QString kPciBt = QStringLiteral("pci0000:00/0000:00:1e.0/0000:04:00.0");
const QString kUsbGrabber = QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-2");
const QString kUsbRadio = QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-3");

// A machine with a saa7134 card (video, VBI-less, radio, own sound), a bt878
// card (no sound of its own), a USB grabber (video, VBI, sound on a sibling
// interface), a USB FM receiver, and a loopback sound card.
struct Machine {
  // Each /dev node key needs a sysfs entry of the same short name (/dev/video0 with video0). The
  // grabber's video and VBI nodes sit on interface 1-2:1.0 and its sound on 1-2:1.1, so sound
  // pairing must look across sibling interfaces of one USB device.
  Machine() {
    io->nodes[QStringLiteral("/dev/video0")] = Saa7134Video();
    io->nodes[QStringLiteral("/dev/radio0")] = Saa7134Radio();
    io->nodes[QStringLiteral("/dev/video1")] = Bt878Video();
    io->nodes[QStringLiteral("/dev/video2")] = UsbGrabberVideo();
    io->nodes[QStringLiteral("/dev/video3")] = UsbGrabberVbi();
    io->nodes[QStringLiteral("/dev/radio1")] = StandaloneRadio();
    sysfs.AddNode(QStringLiteral("video0"), kPciSaa);
    sysfs.AddNode(QStringLiteral("radio0"), kPciSaa);
    sysfs.AddNode(QStringLiteral("video1"), kPciBt);
    sysfs.AddNode(QStringLiteral("video2"), kUsbGrabber + QStringLiteral("/1-2:1.0"));
    sysfs.AddNode(QStringLiteral("video3"), kUsbGrabber + QStringLiteral("/1-2:1.0"));
    sysfs.AddNode(QStringLiteral("radio1"), kUsbRadio + QStringLiteral("/1-3:1.0"));
    // AddSound takes a card index, name, path and device list. Card 0 device 0 shows up as the saa
    // card's hw:0,0, card 1 as the grabber's hw:1,0, and the loopback's devices 0 and 1 as hw:2,0
    // and hw:2,1.
    sysfs.AddSound(0, QStringLiteral("SAA7134"), kPciSaa, {0});
    sysfs.AddSound(1, QStringLiteral("DC60"), kUsbGrabber + QStringLiteral("/1-2:1.1"), {0});
    sysfs.AddSound(2, QStringLiteral("Loopback"), QStringLiteral("platform/snd_aloop.0"), {0, 1});
  }
  // The provider is built on first use. A test can therefore add nodes, sysfs entries or open
  // failures to the Machine before discovery runs, as the two-cards test does. Every warning the
  // provider reports lands in warnings for later checks.
  V4L2Provider& Provider() {
    if (!provider) {
      V4L2Provider::Options options;
      options.sysRoot = sysfs.Root();
      options.warn = [this](const QString& w) { warnings << w; };
      provider = std::make_unique<V4L2Provider>(io, options);
    }
    return *provider;
  }
  // Finds the device by its display name in the category's list. A missing name records a failure
  // but goes on. dynamic_pointer_cast yields null when the created device is not a T, so callers
  // check the pointer before use.
  template <typename T>
  std::shared_ptr<T> Make(DeviceCategory category, const QString& name) {
    const int index = int(Provider().List(category).indexOf(name));
    EXPECT_GE(index, 0) << name.toStdString();
    return std::dynamic_pointer_cast<T>(Provider().Create(category, index));
  }

  // The fake I/O is shared with the provider, so tests can change node state or make ioctls fail
  // after devices already exist.
  std::shared_ptr<FakeV4L2Io> io = std::make_shared<FakeV4L2Io>();
  FakeSysfs sysfs;
  QStringList warnings;
  // Stays null until Provider() is first called.
  std::unique_ptr<V4L2Provider> provider;
};

// The card names as the devices carry them.
const QString kSaa = QStringLiteral("Pinnacle PCTV 110i (saa7133) [saa7134]");
// Card names carry the driver in brackets after the device's own card name.
const QString kBt = QStringLiteral("BT878 video (Hauppauge (bt878)) [bttv]");
const QString kGrabber = QStringLiteral("EasyCAP DC60 [em28xx]");
const QString kRadio = QStringLiteral("Si470x FM Radio Receiver [radio-si470x]");

// Six nodes become four cards. The loopback sound card has no V4L2 node, so it forms no card. The
// bt878 and the FM receiver get no sound because no sound card sits on their device paths.
TEST(V4L2Discovery, GroupsNodesPerCardAndPairsTheirSound) {
  Machine m;
  const auto& cards = m.Provider().Cards();
  ASSERT_EQ(cards.size(), 4u);
  struct Expected {
    QString prefix, driver, video, radio, sound;
    bool tuner;
  };
  const Expected expected[] = {
      {kSaa, "saa7134", "/dev/video0", "/dev/radio0", "hw:0,0", true},
      {kBt, "bttv", "/dev/video1", "", "", true},
      {kGrabber, "em28xx", "/dev/video2", "", "hw:1,0", false},  // the VBI node joins no list
      {kRadio, "radio-si470x", "", "/dev/radio1", "", false},
  };
  // The cards must come in the order of expected. The size was asserted as 4 above, so expected[i]
  // stays in range.
  for (std::size_t i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(expected[i].prefix.toStdString());
    EXPECT_EQ(V4L2Provider::CardPrefix(cards[i]), expected[i].prefix);
    EXPECT_EQ(cards[i].driver, expected[i].driver);
    EXPECT_EQ(cards[i].videoNode, expected[i].video);
    EXPECT_EQ(cards[i].radioNode, expected[i].radio);
    EXPECT_EQ(cards[i].soundDevice, expected[i].sound);
    EXPECT_EQ(cards[i].hasTuner, expected[i].tuner);
    // A card is analog exactly when it has a video node, so the radio-only card is not.
    EXPECT_EQ(cards[i].analog, !expected[i].video.isEmpty());
  }
  EXPECT_TRUE(m.warnings.isEmpty()) << m.warnings.join('\n').toStdString();
  // Discovery must close every node it opened, so the open set is empty afterwards.
  EXPECT_TRUE(m.io->open.empty()) << "discovery leaves no node open";
}

// Video capture and crossbar list the three cards with video nodes. The tuner list also holds the
// radio-only card, while TV audio holds only the two cards flagged hasTuner.
TEST(V4L2Discovery, ListsEachCategoryUnderTheCardName) {
  Machine m;
  V4L2Provider& p = m.Provider();
  EXPECT_EQ(p.List(DeviceCategory::VideoCapture),
            QStringList({kSaa + " Video Capture", kBt + " Video Capture", kGrabber + " Video Capture"}));
  EXPECT_EQ(p.List(DeviceCategory::Crossbar),
            QStringList({kSaa + " Crossbar", kBt + " Crossbar", kGrabber + " Crossbar"}));
  EXPECT_EQ(p.List(DeviceCategory::TVTuner), QStringList({kSaa + " TV Tuner", kBt + " TV Tuner", kRadio + " TV Tuner"}));
  EXPECT_EQ(p.List(DeviceCategory::TVAudio), QStringList({kSaa + " TV Audio", kBt + " TV Audio"}));
  // The cards' own sound first, then the other capture devices to choose from.
  EXPECT_EQ(p.List(DeviceCategory::AudioCapture),
            QStringList({kSaa + " Audio Capture", kGrabber + " Audio Capture", "Loopback (hw:2,0)",
                         "Loopback (hw:2,1)"}));
  // CardOfVideoDevice maps a display name back to its card, and a name no card carries gives
  // nullptr.
  EXPECT_EQ(p.CardOfVideoDevice(kBt + " Video Capture")->videoNode, QStringLiteral("/dev/video1"));
  EXPECT_EQ(p.CardOfVideoDevice(QStringLiteral("Philips 7134 Virtual Video Capture")), nullptr);
}

// A second bt878 on another bus (05:00.0) gets "#2" inserted before the driver bracket. video5
// cannot be opened, so it gives exactly one warning with its path and the errno text, and it joins
// no list: 3 cards plus the second bt878 make 4 names.
TEST(V4L2Discovery, TwoCardsOfOneModelGetNumbersAndAnUnopenableNodeWarns) {
  Machine m;
  FakeNode second = Bt878Video();
  second.bus = "PCI:0000:05:00.0";
  m.io->nodes[QStringLiteral("/dev/video4")] = second;
  m.sysfs.AddNode(QStringLiteral("video4"), QStringLiteral("pci0000:00/0000:00:1e.0/0000:05:00.0"));
  m.io->nodes[QStringLiteral("/dev/video5")] = UsbGrabberVideo();
  m.io->nodes[QStringLiteral("/dev/video5")].openFails = true;
  m.sysfs.AddNode(QStringLiteral("video5"), QStringLiteral("pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0"));
  const QStringList names = m.Provider().List(DeviceCategory::VideoCapture);
  EXPECT_TRUE(names.contains("BT878 video (Hauppauge (bt878)) #2 [bttv] Video Capture")) << names.join('|').toStdString();
  EXPECT_EQ(names.size(), 4);
  ASSERT_EQ(m.warnings.size(), 1);
  EXPECT_TRUE(m.warnings[0].contains("/dev/video5")) << m.warnings[0].toStdString();
  EXPECT_TRUE(m.warnings[0].contains("Permission denied")) << m.warnings[0].toStdString();
}

// With an empty sys root there are no cards, and Create for index 0 of the empty list returns
// nullptr.
TEST(V4L2Discovery, NoVideoClassMeansNoCards) {
  auto io = std::make_shared<FakeV4L2Io>();
  QTemporaryDir empty;
  V4L2Provider p(io, {empty.path(), 40, {}});
  EXPECT_TRUE(p.Cards().empty());
  EXPECT_TRUE(p.List(DeviceCategory::VideoCapture).isEmpty());
  EXPECT_EQ(p.Create(DeviceCategory::VideoCapture, 0), nullptr);
}

// Tuners without the low flag count in 62.5 kHz units: 175250000 / 62500 = 2804. Low tuners count
// in 62.5 Hz units: 95000000 / 62.5 = 1520000. Each case converts both ways, so ToHz(FromHz(x))
// must give x back exactly.
TEST(V4L2Mapping, FrequencyUnitsConvertBothWays) {
  struct Case {
    bool low;
    int64_t hz;
    uint32_t units;
  };
  const Case cases[] = {
      {false, 175250000, 2804},    {false, 44000000, 704},        {false, 958000000, 15328},
      {false, 55250000, 884},      {true, 95000000, 1520000},     {true, 87500000, 1400000},
      {true, 108000000, 1728000},  {true, 100050000, 1600800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    const V4L2TunerUnits units{c.low};
    EXPECT_EQ(units.FromHz(c.hz), c.units);
    EXPECT_EQ(units.ToHz(c.units), c.hz);
  }
  // Rounded to the nearest unit, never truncated.
  EXPECT_EQ(V4L2TunerUnits{false}.FromHz(175250000 + 31250), 2805u);
  EXPECT_EQ(V4L2TunerUnits{false}.FromHz(175250000 + 31249), 2804u);
  EXPECT_EQ(V4L2TunerUnits{false}.FromHz(-5), 0u);
}

// Each model bit maps to all V4L2 variants of that system, e.g. kPAL_N to PAL_N | PAL_Nc, and that
// union maps back to the single bit.
TEST(V4L2Mapping, StandardBitsMapOntoEveryV4L2Variant) {
  struct Case {
    long bit;
    uint64_t v4l2;
  };
  const Case cases[] = {
      {kNTSC_M, V4L2_STD_NTSC_M | V4L2_STD_NTSC_M_KR}, {kNTSC_M_J, V4L2_STD_NTSC_M_JP},
      {kPAL_B, V4L2_STD_PAL_B | V4L2_STD_PAL_B1},      {kPAL_D, V4L2_STD_PAL_DK},
      {kPAL_I, V4L2_STD_PAL_I},                         {kPAL_M, V4L2_STD_PAL_M},
      {kPAL_N, V4L2_STD_PAL_N | V4L2_STD_PAL_Nc},      {kSECAM_K, V4L2_STD_SECAM_K | V4L2_STD_SECAM_K1},
      {kSECAM_L, V4L2_STD_SECAM_L | V4L2_STD_SECAM_LC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    EXPECT_EQ(V4L2StandardsOf(c.bit), c.v4l2);
    EXPECT_EQ(StandardBitsOf(c.v4l2), c.bit);
  }
  // A V4L2 mask that spans two model bits comes back as both bits. A V4L2 standard with no model
  // bit maps to 0.
  EXPECT_EQ(StandardBitsOf(V4L2_STD_PAL_BG), kPAL_B | kPAL_G);
  EXPECT_EQ(StandardBitsOf(V4L2_STD_SECAM_DK), kSECAM_D | kSECAM_K);
  EXPECT_EQ(StandardBitsOf(V4L2_STD_PAL_60), 0);  // no model bit for it
}

TEST(V4L2Mapping, SoundModesConnectorsAndSignal) {
  // Model sound-mode bits are 0x1 mono, 0x2 stereo, 0x10 first language and 0x20 second, as in the
  // table below. Mono plus stereo subchannels give 0x3, and both languages give 0x30.
  EXPECT_EQ(SoundModesOfSubchannels(V4L2_TUNER_SUB_MONO | V4L2_TUNER_SUB_STEREO), 0x3);
  EXPECT_EQ(SoundModesOfSubchannels(V4L2_TUNER_SUB_LANG1 | V4L2_TUNER_SUB_LANG2), 0x30);
  const std::pair<int, uint32_t> modes[] = {{0x1, V4L2_TUNER_MODE_MONO},   {0x2, V4L2_TUNER_MODE_STEREO},
                                            {0x10, V4L2_TUNER_MODE_LANG1}, {0x20, V4L2_TUNER_MODE_LANG2},
                                            {0x30, V4L2_TUNER_MODE_LANG1_LANG2}};
  for (const auto& [model, audmode] : modes) {
    EXPECT_EQ(AudmodeOfSoundModes(model), int(audmode));
    EXPECT_EQ(SoundModeOfAudmode(audmode), model);
  }
  // No mode bit at all has no audmode and gives -1.
  EXPECT_EQ(AudmodeOfSoundModes(0), -1);
  const std::tuple<uint32_t, const char*, int> inputs[] = {
      {V4L2_INPUT_TYPE_TUNER, "Television", kVideoTuner}, {V4L2_INPUT_TYPE_CAMERA, "S-Video 0", kVideoSVideo},
      {V4L2_INPUT_TYPE_CAMERA, "SVideo", kVideoSVideo},  {V4L2_INPUT_TYPE_CAMERA, "Composite1", kVideoComposite},
      {V4L2_INPUT_TYPE_CAMERA, "Video", kVideoComposite}, {V4L2_INPUT_TYPE_CAMERA, "Webcam 0", kVideoAux}};
  // Camera inputs are classified by name: "S-Video 0" and "SVideo" are both S-Video, "Composite1"
  // and "Video" composite, and any other name, such as "Webcam 0", aux. A tuner-type input is
  // always the tuner connector.
  for (const auto& [type, name, connector] : inputs) EXPECT_EQ(ConnectorTypeOfInput(type, name), connector) << name;
  // An audio input named "TV" counts as the tuner's sound only when the flag is true. Otherwise
  // it, like "Line-In", is a line input.
  EXPECT_EQ(ConnectorTypeOfAudioInput(QStringLiteral("TV"), true), kAudioTuner);
  EXPECT_EQ(ConnectorTypeOfAudioInput(QStringLiteral("TV"), false), kAudioLine);
  EXPECT_EQ(ConnectorTypeOfAudioInput(QStringLiteral("Line-In"), true), kAudioLine);
  // Signal is scaled from 0..65535 to percent: 32768 * 100 / 65535 is just over 50 and gives 50.
  // Negative values clamp to 0.
  EXPECT_EQ(SignalPercent(65535), 100);
  EXPECT_EQ(SignalPercent(32768), 50);
  EXPECT_EQ(SignalPercent(0), 0);
  EXPECT_EQ(SignalPercent(-3), 0);
}

TEST(V4L2Tuner, TunesInTVUnitsReadsBackAndMutesAroundTheChange) {
  Machine m;
  auto tuner = m.Make<V4L2Tuner>(DeviceCategory::TVTuner, kSaa + " TV Tuner");
  ASSERT_TRUE(tuner);
  // The fake tuner starts at 2804 units, read back as 175250000 Hz.
  EXPECT_EQ(tuner->Frequency(), 175250000);
  // The log is cleared so the recorded calls hold only those SetFrequency makes.
  m.io->ClearCalls();
  ASSERT_TRUE(tuner->SetFrequency(183250000, kTuneExact));
  // 183250000 / 62500 = 2932 units is written to the video node's tuner.
  EXPECT_EQ(m.io->Node("/dev/video0").tuners[0].frequency, 2932u);
  EXPECT_EQ(tuner->Frequency(), 183250000);
  const std::string calls = m.io->CallsText();
  // The control 980909 is expected set to 1 before the S_FREQUENCY call and back to 0 after it.
  const auto muteOn = calls.find("S_CTRL 980909=1"), tune = calls.find("S_FREQUENCY 2932"),
             muteOff = calls.find("S_CTRL 980909=0");
  ASSERT_NE(tune, std::string::npos) << calls;
  EXPECT_LT(muteOn, tune) << calls;
  EXPECT_LT(tune, muteOff) << calls;
  // npos is the largest size_t. A missing mute-on already fails the first comparison, but a
  // missing mute-off would pass tune < muteOff, hence this separate check.
  EXPECT_NE(muteOff, std::string::npos) << calls;
  EXPECT_EQ(m.io->Node("/dev/video0").controls[V4L2_CID_AUDIO_MUTE].value, 0);

  // A muted card stays muted.
  m.io->Node("/dev/video0").controls[V4L2_CID_AUDIO_MUTE].value = 1;
  // With mute already 1 before tuning, it is left at 1 afterwards rather than cleared.
  ASSERT_TRUE(tuner->SetFrequency(175250000, kTuneCoarse));
  EXPECT_EQ(m.io->Node("/dev/video0").controls[V4L2_CID_AUDIO_MUTE].value, 1);
  // Flags value 7 is neither exact nor coarse, and SetFrequency refuses it.
  EXPECT_FALSE(tuner->SetFrequency(175250000, 7)) << "unknown tuning flags";
}

TEST(V4L2Tuner, ReportsLockAndAFCAroundAStation) {
  Machine m;
  auto tuner = m.Make<V4L2Tuner>(DeviceCategory::TVTuner, kSaa + " TV Tuner");
  auto capture = m.Make<V4L2VideoCapture>(DeviceCategory::VideoCapture, kSaa + " Video Capture");
  struct Case {
    int hz;
    int pllOffset, strength;
    bool locked;
  };
  // 500 kHz above the station is 8 TV units and 750 kHz below is -12, and the reported pllOffset
  // equals those unit counts with strength 50. 187.5 kHz (3 units) still reads as 0 with full
  // strength. 178.25 MHz is off any station: no signal and no horizontal lock.
  const Case cases[] = {{175250000, 0, 100, true},  {175250000 + 187500, 0, 100, true},
                        {175250000 + 500000, 8, 50, true}, {175250000 - 750000, -12, 50, true},
                        {178250000, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    ASSERT_TRUE(tuner->SetFrequency(c.hz, kTuneExact));
    const auto status = tuner->Status();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->pllOffset, c.pllOffset);
    EXPECT_EQ(status->signalStrength, c.strength);
    // Lock is read through the capture device while the tuner moves, both working on /dev/video0.
    EXPECT_EQ(capture->HorizontalLocked(), c.locked);
  }
  const auto caps = tuner->ModeCapabilities(kTunerModeTV);
  ASSERT_TRUE(caps);
  // The range 44..958 MHz is 704..15328 TV units, as in the conversion cases.
  EXPECT_EQ(caps->minFrequency, 44000000);
  EXPECT_EQ(caps->maxFrequency, 958000000);
  // Only requires these bits to be present, so the tuner may report further standards.
  EXPECT_EQ(caps->standards & (kPAL_B | kPAL_G | kSECAM_L | kNTSC_M), kPAL_B | kPAL_G | kSECAM_L | kNTSC_M);
  EXPECT_TRUE(m.warnings.isEmpty()) << m.warnings.join('\n').toStdString();
}

TEST(V4L2Tuner, FMGoesThroughTheRadioNodeInLowUnits) {
  Machine m;
  auto tuner = m.Make<V4L2Tuner>(DeviceCategory::TVTuner, kSaa + " TV Tuner");
  EXPECT_EQ(tuner->AvailableModes(), kTunerModeTV | kTunerModeFM);
  // Only /dev/video0 is open, since creating the tuner in TV mode does not open the radio node.
  EXPECT_TRUE(m.io->open.size() == 1) << "the radio node stays closed in TV mode";
  ASSERT_TRUE(tuner->SetMode(kTunerModeFM));
  // The radio node's own frequency is read once FM is selected: 1520000 low units is 95 MHz.
  EXPECT_EQ(tuner->Frequency(), 95000000);
  ASSERT_TRUE(tuner->SetFrequency(101700000, kTuneExact));
  // 101700000 / 62.5 = 1627200 low units go to /dev/radio0, while the video node's tuner keeps its
  // 2804 units.
  EXPECT_EQ(m.io->Node("/dev/radio0").tuners[0].frequency, 1627200u);
  EXPECT_EQ(m.io->Node("/dev/video0").tuners[0].frequency, 2804u) << "the TV tuner is left alone";
  EXPECT_EQ(tuner->Status()->signalStrength, 100);
  const auto fm = tuner->ModeCapabilities(kTunerModeFM);
  ASSERT_TRUE(fm);
  EXPECT_EQ(fm->minFrequency, 87500000);
  EXPECT_EQ(fm->maxFrequency, 108000000);
  ASSERT_TRUE(tuner->SetMode(kTunerModeTV));
  // The radio node is closed again, and the TV frequency comes from /dev/video0 once more.
  EXPECT_EQ(m.io->open.size(), 1u) << "back in TV mode the radio node is closed";
  EXPECT_EQ(tuner->Frequency(), 175250000);
}

// A card with only a radio node offers FM alone, starts in FM, and refuses TV mode and TV
// capabilities.
TEST(V4L2Tuner, RadioOnlyCardTunesFMBandAndRefusesTV) {
  Machine m;
  auto tuner = m.Make<V4L2Tuner>(DeviceCategory::TVTuner, kRadio + " TV Tuner");
  EXPECT_EQ(tuner->AvailableModes(), kTunerModeFM);
  EXPECT_EQ(tuner->Mode(), kTunerModeFM);
  EXPECT_FALSE(tuner->SetMode(kTunerModeTV));
  EXPECT_FALSE(tuner->ModeCapabilities(kTunerModeTV));
  const auto fm = tuner->ModeCapabilities(kTunerModeFM);
  ASSERT_TRUE(fm);
  EXPECT_EQ(fm->minFrequency, 76000000) << "the FM band, not the whole tuner";
  // The chip steps by 50 kHz: what it took is read back.
  ASSERT_TRUE(tuner->SetFrequency(101720000, kTuneExact));
  EXPECT_EQ(tuner->Frequency(), 101700000);
  // 120 MHz lies above the band, so the driver clamps it. That gives false and one warning quoting
  // the requested Hz.
  EXPECT_FALSE(tuner->SetFrequency(120000000, kTuneExact)) << "clamped by the driver: not a success";
  ASSERT_EQ(m.warnings.size(), 1);
  EXPECT_TRUE(m.warnings[0].contains("120000000")) << m.warnings[0].toStdString();
}

TEST(V4L2TVAudio, SubchannelsAndAudioModes) {
  Machine m;
  auto audio = m.Make<V4L2TVAudio>(DeviceCategory::TVAudio, kSaa + " TV Audio");
  ASSERT_TRUE(audio);
  // The test edits the fake tuner directly to change what the station carries.
  FakeTuner& t = m.io->Node("/dev/video0").tuners[0];
  t.stationSubchannels = V4L2_TUNER_SUB_LANG1 | V4L2_TUNER_SUB_LANG2;
  // The two language subchannels give 0x30, while the current mode stays the fake's stereo (0x2).
  EXPECT_EQ(audio->AvailableModes(), 0x30);
  EXPECT_EQ(audio->Mode(), 0x2);
  // 0x20 becomes V4L2_TUNER_MODE_LANG2 in the tuner's audmode.
  ASSERT_TRUE(audio->SetMode(0x20));
  EXPECT_EQ(t.audmode, uint32_t(V4L2_TUNER_MODE_LANG2));
  EXPECT_EQ(audio->Mode(), 0x20);
  // At 2900 units no station is received and only mono (0x1) is offered.
  t.frequency = 2900;  // between stations: mono only
  EXPECT_EQ(audio->AvailableModes(), 0x1);
  // Mode 0 has no audmode (-1 above), so it is refused without a warning, as only the S_TUNER
  // refusal below is counted.
  EXPECT_FALSE(audio->SetMode(0));
  m.io->Node("/dev/video0").failing.insert(VIDIOC_S_TUNER);
  EXPECT_FALSE(audio->SetMode(0x2));
  ASSERT_EQ(m.warnings.size(), 1);
  EXPECT_TRUE(m.warnings[0].contains("VIDIOC_S_TUNER")) << m.warnings[0].toStdString();
}

// The crossbar of each card: input connector types, their sound, and what a
// route asks of the driver.
TEST(V4L2Crossbar, InputsBecomeRoutesWithConnectorTypes) {
  Machine m;
  struct Case {
    QString card;
    // Crossbar inputs are the card's video inputs in driver order followed by its audio inputs.
    // related pairs each video input with its audio input's crossbar index, and each audio input
    // with the first video input that uses it. For saa, composite (1) and S-Video (2) both use
    // line audio at 4, which points back to 1.
    std::vector<int> types;     // inputs, then audio inputs
    std::vector<int> related;
  };
  const Case cases[] = {
      {kSaa, {kVideoTuner, kVideoComposite, kVideoSVideo, kAudioTuner, kAudioLine}, {3, 4, 4, 0, 1}},
      {kBt,
       {kVideoTuner, kVideoComposite, kVideoSVideo, kVideoComposite, kAudioTuner, kAudioLine},
       {4, 5, 5, 5, 0, 1}},
      {kGrabber, {kVideoComposite, kVideoSVideo, kAudioLine}, {2, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card.toStdString());
    auto crossbar = m.Make<V4L2Crossbar>(DeviceCategory::Crossbar, c.card + " Crossbar");
    ASSERT_TRUE(crossbar);
    // ASSERT_EQ keeps the indexing of types and related in range.
    ASSERT_EQ(crossbar->InputCount(), int(c.types.size()));
    for (int i = 0; i < crossbar->InputCount(); ++i) {
      EXPECT_EQ(crossbar->PinInfo(PinDirection::Input, i)->connectorType, c.types[std::size_t(i)]) << i;
      EXPECT_EQ(crossbar->PinInfo(PinDirection::Input, i)->relatedPin, c.related[std::size_t(i)]) << i;
    }
    EXPECT_EQ(crossbar->PinInfo(PinDirection::Output, 0)->connectorType, kVideoDecoder);
    EXPECT_EQ(crossbar->PinInfo(PinDirection::Output, 1)->connectorType, kAudioDecoder);
    // The last input is always an audio input in these cards, so routing it to output 0 (the video
    // decoder) must be refused.
    EXPECT_FALSE(crossbar->CanRoute(0, crossbar->InputCount() - 1)) << "video output from an audio input";
  }
  EXPECT_TRUE(m.warnings.isEmpty()) << m.warnings.join('\n').toStdString();
}

TEST(V4L2Crossbar, RoutesSwitchTheDriversInputs) {
  Machine m;
  auto saa = m.Make<V4L2Crossbar>(DeviceCategory::Crossbar, kSaa + " Crossbar");
  m.io->ClearCalls();
  ASSERT_TRUE(saa->Route(0, 2));
  // Sound on the saa card follows its video input, so pin 4 is recorded as routed without any
  // S_AUDIO ioctl.
  ASSERT_TRUE(saa->Route(1, 4));  // sound follows the input on this driver: no ioctl
  EXPECT_EQ(m.io->Node("/dev/video0").input, 2u);
  EXPECT_EQ(saa->RoutedTo(0), 2);
  EXPECT_EQ(saa->RoutedTo(1), 4);
  EXPECT_EQ(m.io->CallsText().find("S_AUDIO"), std::string::npos) << m.io->CallsText();

  auto grabber = m.Make<V4L2Crossbar>(DeviceCategory::Crossbar, kGrabber + " Crossbar");
  ASSERT_TRUE(grabber->Route(0, 1));
  ASSERT_TRUE(grabber->Route(1, 2));
  // The grabber has two video inputs, so crossbar pin 2 is audio input 2 - 2 = 0, giving "S_AUDIO
  // 0". Since saa made no S_AUDIO, a match here comes from the grabber.
  EXPECT_NE(m.io->CallsText().find("S_AUDIO 0"), std::string::npos) << m.io->CallsText();
  EXPECT_EQ(m.io->Node("/dev/video2").input, 1u);

  // A driver that refuses: a warning and a failed route.
  m.io->Node("/dev/video0").failing.insert(VIDIOC_S_INPUT);
  EXPECT_FALSE(saa->Route(0, 1));
  ASSERT_FALSE(m.warnings.isEmpty());
  EXPECT_TRUE(m.warnings.back().contains("VIDIOC_S_INPUT")) << m.warnings.back().toStdString();
  EXPECT_TRUE(m.warnings.back().contains("/dev/video0")) << m.warnings.back().toStdString();
}

TEST(V4L2VideoCapture, StandardSetsThePictureSizeAndFormats) {
  Machine m;
  auto capture = m.Make<V4L2VideoCapture>(DeviceCategory::VideoCapture, kSaa + " Video Capture");
  ASSERT_TRUE(capture);
  // PAL's 576 lines are the picture height before any standard is set.
  EXPECT_EQ(capture->Format().subtype, QStringLiteral("YUY2"));
  EXPECT_EQ(capture->Format().height, 576);
  QStringList subtypes;
  for (const MediaType& t : capture->Capabilities()) subtypes << t.subtype;
  // Capabilities must list exactly these three subtypes, in this order.
  EXPECT_EQ(subtypes, QStringList({"YUY2", "UYVY", "RGB24"})) << "GREY is not offered";

  // The log is cleared so S_STD found below comes from SetStandard.
  m.io->ClearCalls();
  ASSERT_TRUE(capture->SetStandard(kNTSC_M));
  EXPECT_NE(m.io->CallsText().find("S_STD 9000"), std::string::npos) << m.io->CallsText();
  EXPECT_EQ(capture->Standard(), kNTSC_M);
  // NTSC M changes the current format to 480 lines and a 30000 frame-rate numerator, and the first
  // offered capability follows it.
  EXPECT_EQ(capture->Format().height, 480);
  EXPECT_EQ(capture->Format().fpsNum, 30000);
  EXPECT_EQ(capture->Capabilities().front().fpsNum, 30000);
  ASSERT_TRUE(capture->SetStandard(kPAL_I));
  EXPECT_EQ(capture->Format().height, 576);
  // An empty standard mask is refused.
  EXPECT_FALSE(capture->SetStandard(0));

  MediaType half = capture->Format();
  half.subtype = QStringLiteral("UYVY");
  half.width = 352;
  half.height = 288;
  // UYVY at 352x288 is taken as is.
  EXPECT_TRUE(capture->SetFormat(half));
  EXPECT_EQ(capture->Format().width, 352);
  half.width = 100;  // below the driver's scaler
  // A width of 100 is refused, and so is RGB32, which is not among the capabilities. After both
  // refusals the format stays the last accepted one (UYVY).
  EXPECT_FALSE(capture->SetFormat(half));
  half.subtype = QStringLiteral("RGB32");  // not offered by this card
  half.width = 352;
  EXPECT_FALSE(capture->SetFormat(half));
  EXPECT_EQ(capture->Format().subtype, QStringLiteral("UYVY"));
}

TEST(V4L2VideoCapture, PictureRangesAreReadAgainAfterAnInputChange) {
  Machine m;
  // Each input's brightness range is shifted by 128 on the fake, so input 1 has a range different
  // from input 0's.
  m.io->Node("/dev/video0").brightnessShiftPerInput = 128;
  auto capture = m.Make<V4L2VideoCapture>(DeviceCategory::VideoCapture, kSaa + " Video Capture");
  auto crossbar = m.Make<V4L2Crossbar>(DeviceCategory::Crossbar, kSaa + " Crossbar");
  // Input 0 gives 0..255. After routing to input 1, the same control reads 128..383 with default
  // 256, so ranges must be fetched again rather than cached from before the route.
  EXPECT_EQ(capture->Range(PictureProperty::Brightness)->max, 255);
  ASSERT_TRUE(crossbar->Route(0, 1));
  const auto moved = capture->Range(PictureProperty::Brightness);
  EXPECT_EQ(moved->min, 128);
  EXPECT_EQ(moved->max, 383);
  EXPECT_EQ(moved->defaultValue, 256);
  EXPECT_TRUE(capture->SetValue(PictureProperty::Brightness, 300));
  EXPECT_EQ(capture->Value(PictureProperty::Brightness), 300);
  // 20 lies below the new minimum of 128 and is refused, while 300 inside it was set and read
  // back.
  EXPECT_FALSE(capture->SetValue(PictureProperty::Brightness, 20)) << "outside the new range";
  // A control the card lacks gives no range, and setting it fails.
  EXPECT_FALSE(capture->Range(PictureProperty::Sharpness)) << "a control the card lacks";
  EXPECT_FALSE(capture->SetValue(PictureProperty::Sharpness, 1));

  auto bt = m.Make<V4L2VideoCapture>(DeviceCategory::VideoCapture, kBt + " Video Capture");
  // The bt878's 16-bit ranges pass through as the driver gives them: contrast up to 65535, hue
  // from -32768.
  EXPECT_EQ(bt->Range(PictureProperty::Contrast)->max, 65535);
  EXPECT_EQ(bt->Range(PictureProperty::Hue)->min, -32768);
  EXPECT_TRUE(m.warnings.isEmpty()) << m.warnings.join('\n').toStdString();
}

// A stream error means removal only when the driver says the device is gone;
// a driver refusing a call is not a card pulled out.
TEST(V4L2VideoCapture, TheDeviceIsGoneOnlyWhenTheDriverSaysSo) {
  Machine m;
  auto capture = m.Make<V4L2VideoCapture>(DeviceCategory::VideoCapture, kSaa + " Video Capture");
  ASSERT_TRUE(capture);
  // A refused QUERYCAP alone leaves DeviceGone false, and only the node's unplugged flag makes it
  // true.
  EXPECT_FALSE(capture->DeviceGone());
  m.io->Node("/dev/video0").failing.insert(VIDIOC_QUERYCAP);
  EXPECT_FALSE(capture->DeviceGone()) << "an I/O error";
  m.io->Node("/dev/video0").unplugged = true;
  EXPECT_TRUE(capture->DeviceGone());
}

// Every operation against a driver that refuses everything after opening:
// each one fails and warns, nothing throws or crashes, nothing claims success.
TEST(V4L2Failures, EveryRefusalWarnsAndFails) {
  Machine m;
  auto tuner = m.Make<V4L2Tuner>(DeviceCategory::TVTuner, kSaa + " TV Tuner");
  auto capture = m.Make<V4L2VideoCapture>(DeviceCategory::VideoCapture, kSaa + " Video Capture");
  auto audio = m.Make<V4L2TVAudio>(DeviceCategory::TVAudio, kSaa + " TV Audio");
  auto crossbar = m.Make<V4L2Crossbar>(DeviceCategory::Crossbar, kSaa + " Crossbar");
  // Every ioctl these operations use is made to fail on /dev/video0. Warnings from creating the
  // devices are cleared first, so only the steps' own are counted.
  const unsigned long all[] = {VIDIOC_S_FREQUENCY, VIDIOC_G_FREQUENCY, VIDIOC_G_TUNER, VIDIOC_S_TUNER,
                               VIDIOC_S_STD,       VIDIOC_G_STD,       VIDIOC_S_INPUT, VIDIOC_G_INPUT,
                               VIDIOC_ENUMINPUT,   VIDIOC_S_CTRL,      VIDIOC_G_CTRL,  VIDIOC_TRY_FMT};
  for (unsigned long r : all) m.io->Node("/dev/video0").failing.insert(r);
  m.warnings.clear();
  struct Step {
    const char* what;
    bool ok;
  };
  // The braced initialiser evaluates the steps in order, each with all listed calls already
  // failing. RoutedTo signals failure with a negative value, and Status and AvailableModes with an
  // empty optional.
  const Step steps[] = {
      {"tune", tuner->SetFrequency(183250000, kTuneExact)},
      {"status", tuner->Status().has_value()},
      {"standard", capture->SetStandard(kPAL_B)},
      {"lock", capture->HorizontalLocked()},
      {"route", crossbar->Route(0, 1)},
      {"routed", crossbar->RoutedTo(0) >= 0},
      {"sound mode", audio->SetMode(0x2)},
      {"available", audio->AvailableModes().has_value()},
      {"brightness", capture->SetValue(PictureProperty::Brightness, 10)},
      {"format", capture->SetFormat(capture->Format())},
  };
  for (const Step& s : steps) EXPECT_FALSE(s.ok) << s.what;
  // At least one warning per step, since a step may warn for more than one refused call.
  EXPECT_GE(m.warnings.size(), qsizetype(std::size(steps)));
  // Each warning must carry the failure text of the error the fake returns, so none can come from
  // another cause.
  for (const QString& w : m.warnings) EXPECT_TRUE(w.contains("failed: Input/output error")) << w.toStdString();
}

}  // namespace
}  // namespace orvel::test
