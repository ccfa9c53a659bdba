#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <map>

#include "viewer/engine/devices/BroadcastLandscape.h"
#include "viewer/engine/graph/ControlInterfaces.h"

namespace orvel {

// The analog standards the virtual card's video decoder takes.
inline constexpr long kVirtualDecoderStandards = kNTSC_M | kNTSC_M_J | kPAL_B | kPAL_D | kPAL_G | kPAL_H | kPAL_I |
                                                 kPAL_M | kPAL_N | kSECAM_B | kSECAM_D | kSECAM_G | kSECAM_K | kSECAM_L;

// Lines of a full picture: 480 on the 525-line standards, 576 on the others.
inline int NativeHeight(long standard) { return Is525LineStandard(standard) ? 480 : 576; }

// How the virtual card presents itself. The friendly names decide which card
// family the engine sees (the defaults identify as a Philips 7134 card); the
// switches remove parts so that the engine's fallbacks can be exercised.
struct VirtualCardConfig {
  QString videoName = QStringLiteral("Philips 7134 Virtual Video Capture");
  QString audioName = QStringLiteral("Philips 7134 Virtual Audio Capture");
  QString tunerName = QStringLiteral("Philips 7134 Virtual TV Tuner");
  QString tvAudioName = QStringLiteral("Philips 7134 Virtual TV Audio");
  QString crossbarName = QStringLiteral("Philips 7134 Virtual Crossbar");
  // Further plain video capture devices (grabbers without tuner or crossbar),
  // listed after the card.
  QStringList otherVideoDevices;

  bool hasAudioDevice = true;
  bool hasTuner = true;
  bool hasTVAudio = true;
  bool hasCrossbar = true;
  bool hasCapturePin = true;
  bool hasPreviewPin = true;
  bool hasChipAudio = true;  // the capture device's own audio pin
  bool hasCamera = false;    // an auxiliary ("Video AUX") crossbar input
  // The connectors sit on a second crossbar (an input board) that feeds the
  // one next to the decoder, so every route passes two crossbars.
  bool chainedCrossbars = false;
  QString inputCrossbarName = QStringLiteral("Philips 7134 Virtual Input Crossbar");
  int audioInputLines = 2;   // input lines of the audio capture device
  QStringList colourFormats = {QStringLiteral("UYVY"), QStringLiteral("YUY2"), QStringLiteral("RGB24")};
  // The chip encodes MPEG in hardware: its capture and preview pins deliver
  // the compressed stream (VirtualEncoderCapture).
  bool hardwareEncoder = false;
  // The capture pin delivers a format no filter of ours can show (a card
  // whose driver speaks only a private format).
  bool privateFormat = false;
  // The chip has no horizontal scaler: only full-width (720) pictures.
  bool fullWidthOnly = false;
  // Lock and tuning take effect at once; a test may ask for realistic delays
  // through the engine's clock instead.
  int fmMinFrequency = 87500000;
  int fmMaxFrequency = 108000000;
  int tvMinFrequency = 44000000;
  int tvMaxFrequency = 958000000;
  // The tuner modes the tuner offers (a TV-only tuner leaves out FM) and
  // those its driver refuses to switch to although it offers them.
  int tunerModes = kTunerModeTV | kTunerModeFM;
  int refusedTunerModes = 0;
  // A connector type whose route the crossbar holding the connectors lists
  // but refuses to switch (0: every route switches).
  int refusedRouteConnector = 0;
  // The video source fails once after this many pictures (0: never): it
  // reports a read error and delivers nothing more until it is restarted,
  // as a card whose driver lost the device for a moment.
  int failVideoAfterFrames = 0;
  // The card is unplugged after this many pictures (0: never): its video
  // source stops with the read error a driver gives for a device that went
  // away, and the card says it is gone from then on.
  int unplugAfterFrames = 0;
  // The pictures carry their frame number as a bar of light and dark cells
  // (VirtualCardMarks.h), for tests and benchmarks that tell pictures apart
  // in a recording. Off by default: a user of the card would see the bar
  // flicker at the bottom of every station.
  bool frameMarks = false;
};

// What the card's decoder sees at the moment.
struct VirtualSignal {
  const TVStation* station = nullptr;  // TV station being received, if any
  const FMStation* fm = nullptr;       // FM station being received, if any
  bool locked = false;
  int pllOffset = 0;
  int strength = 0;
};

// What the capture device should show and play for the current signal.
struct VirtualPicture {
  QString pattern = QStringLiteral("snow");
  unsigned int background = 0;  // 0xRRGGBB
  QString text;                 // empty: no text over the picture
  bool clock = false;
  bool noiseSound = true;
  double toneHz = 0;
};

// The state of the virtual card shared by its device filters: tuner, input
// routing, video standard, sound mode and picture controls. The capture
// filters subscribe and follow each change on the running pipeline.
class VirtualCard {
 public:
  VirtualCard(VirtualCardConfig config, BroadcastLandscape landscape);

  const VirtualCardConfig& Config() const { return config_; }
  const BroadcastLandscape& Landscape() const { return landscape_; }

  // Tuner.
  bool SetFrequency(int hz);
  int Frequency() const { return frequency_; }
  int TunerMode() const { return mode_; }
  bool SetTunerMode(int mode);
  int Country() const { return country_; }
  void SetCountry(int country) { country_ = country; }
  VirtualSignal Signal() const;

  // Input routing: the connector type routed to the decoder.
  int VideoInput() const { return videoInput_; }
  void SetVideoInput(int connectorType);

  long Standard() const { return standard_; }
  void SetStandard(long standard);
  int AudioMode() const { return audioMode_; }
  void SetAudioMode(int modes);

  std::optional<PictureRange> Range(PictureProperty property) const;
  int PictureValue(PictureProperty property) const;
  bool SetPictureValue(PictureProperty property, int value);

  VirtualPicture Picture() const;

  // The one failure of failVideoAfterFrames: true for the first caller
  // only. Any thread.
  bool TakeVideoFailure() { return config_.failVideoAfterFrames > 0 && !videoFailed_.exchange(true); }
  // Unplugging (unplugAfterFrames) is for good. Any thread.
  void Unplug() { unplugged_ = true; }
  bool Unplugged() const { return unplugged_; }

  // Change notices, on the thread that made the change (the main thread).
  int Subscribe(std::function<void()> onChanged);
  void Unsubscribe(int id);

 private:
  void Changed();

  VirtualCardConfig config_;
  BroadcastLandscape landscape_;
  int frequency_ = 0;
  int mode_ = kTunerModeTV;
  int country_ = 1;
  int videoInput_ = kVideoTuner;
  long standard_ = kPAL_B;
  int audioMode_ = 0x1;
  std::array<int, 5> picture_{};
  std::map<int, std::function<void()>> listeners_;
  int nextId_ = 1;
  std::atomic<bool> videoFailed_{false};
  std::atomic<bool> unplugged_{false};
};

}  // namespace orvel
