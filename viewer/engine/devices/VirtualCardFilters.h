#pragma once

#include <atomic>

#include <memory>
#include <vector>

#include "viewer/engine/devices/MovingBall.h"
#include "viewer/engine/devices/TVAudioFilter.h"
#include "viewer/engine/devices/VirtualCard.h"
#include "viewer/engine/devices/VirtualCardCapture.h"
#include "viewer/engine/graph/Filter.h"

namespace orvel {

// The device filters of the virtual card. Analog pins join through media
// names as on real analog TV devices: tuner video -> crossbar tuner input,
// tuner audio -> TV audio -> crossbar audio tuner input, crossbar outputs ->
// the capture device's analog inputs.

// Video capture device: a live moving test picture (station, snow or an
// input's own pattern) with the picture controls applied, offered in UYVY,
// YUY2 and RGB24 on its "Capture" and "Preview" pins, plus the chip's own
// sound on a second capture pin ("Audio"). Pictures taller than one field are
// interlaced as a camera makes them: the two fields are drawn half a picture
// time apart and woven, in the field order of the standard. Every picture
// and the sound carry the card's machine-readable marks (VirtualCardMarks.h).
class VirtualVideoCapture : public VirtualCardCapture {
 public:
  VirtualVideoCapture(const QString& friendlyName, std::shared_ptr<VirtualCard> card);
  ~VirtualVideoCapture() override;

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;
  bool DeviceGone() const override;

  // StreamFormatControl
  std::vector<MediaType> Capabilities() const override;
  using VirtualCardCapture::SetFormat;
  bool SetFormat(const MediaType& type) override;
  // AnalogVideoDecoder
  bool SetStandard(long standardBit) override;

 private:
  void Follow();
  void ApplyCaps();
  void LinkFields(bool fields);
  // The source's pictures, counted for the card's one failure (streaming
  // thread).
  static GstPadProbeReturn CountPicture(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  int subscription_ = 0;
  ElementPtr capsFilter_, audioSource_;
  std::unique_ptr<MovingBall> ball_;  // the "ball" pattern, over the source's plain colour
  // capsFilter_ (pictures or fields) -> [interlace_] -> convert_ -> outputCaps_ -> tee
  ElementPtr interlace_, convert_, outputCaps_;
  bool fields_ = false;
  PadPtr sourcePad_;
  gulong failureProbe_ = 0;
  std::atomic<int> pictures_{0};
  std::atomic<bool> failed_{false};  // delivering nothing until restarted
};

// Audio capture device: live sound of the card on "Capture"; its input lines
// are input pins, each with an enable switch (only one line records).
class VirtualAudioCapture : public Filter {
 public:
  VirtualAudioCapture(const QString& friendlyName, std::shared_ptr<VirtualCard> card);
  ~VirtualAudioCapture() override;

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;
  std::vector<MediaType> MediaTypesOf(const Pin& pin) const override;
  bool SetFormat(Pin& pin, const MediaType& type) override;
  int EnabledLine() const { return enabledLine_; }

 private:
  class Line;
  void Follow();
  void Enable(int line);

  std::shared_ptr<VirtualCard> card_;
  int subscription_ = 0;
  ElementPtr source_, volume_, capsFilter_;
  std::vector<std::unique_ptr<Line>> lines_;
  int enabledLine_ = 0;
};

class VirtualTuner : public Filter, public TunerPropertySet, public TVTunerControl {
 public:
  VirtualTuner(const QString& friendlyName, std::shared_ptr<VirtualCard> card);

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;

  bool SetFrequency(int hz, int tuningFlags) override;
  int Frequency() const override { return card_->Frequency(); }
  std::optional<TunerStatus> Status() const override;
  std::optional<TunerModeCaps> ModeCapabilities(int mode) const override;
  bool SetStandard(long standardBit) override;
  long Standard() const override { return card_->Standard(); }

  int Mode() const override { return card_->TunerMode(); }
  bool SetMode(int mode) override { return card_->SetTunerMode(mode); }
  int AvailableModes() const override { return card_->Config().tunerModes; }
  int Country() const override { return card_->Country(); }
  bool SetCountry(int countryCode) override;

 private:
  std::shared_ptr<VirtualCard> card_;
};

class VirtualTVAudio : public TVAudioFilter {
 public:
  VirtualTVAudio(const QString& friendlyName, std::shared_ptr<VirtualCard> card);
  std::optional<int> AvailableModes() const override;
  int Mode() const override { return card_->AudioMode(); }
  bool SetMode(int modes) override;

 private:
  std::shared_ptr<VirtualCard> card_;
};

class VirtualCrossbar : public Filter, public CrossbarControl {
 public:
  // Single: the connectors and the decoder on one crossbar. InputBoard: the
  // connectors, feeding a ChainToDecoder crossbar whose one video and one
  // audio input come from the board.
  enum class Role { Single, InputBoard, ChainToDecoder };
  VirtualCrossbar(const QString& friendlyName, std::shared_ptr<VirtualCard> card, Role role = Role::Single);
  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;

  int InputCount() const override { return static_cast<int>(inputs_.size()); }
  int OutputCount() const override { return static_cast<int>(outputs_.size()); }
  std::optional<CrossbarPinInfo> PinInfo(PinDirection direction, int index) const override;
  bool CanRoute(int output, int input) const override;
  bool Route(int output, int input) override;
  int RoutedTo(int output) const override;

 private:
  struct Connector {
    int type;
    int related;
  };
  void AddInput(int type, int related, const QString& name, const QString& medium);
  void AddOutput(int type, int related, const QString& name, const QString& medium);

  std::shared_ptr<VirtualCard> card_;
  Role role_;
  std::vector<Connector> inputs_;
  std::vector<Connector> outputs_;
  std::vector<int> routes_;
};

}  // namespace orvel
