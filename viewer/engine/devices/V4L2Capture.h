#pragma once

#include <memory>
#include <vector>

#include "viewer/engine/devices/V4L2Card.h"
#include "viewer/engine/devices/VideoCaptureFilter.h"
#include "viewer/engine/graph/Filter.h"

namespace orvel {

// The card's video capture: GStreamer's v4l2src on the card's video node,
// always with explicit format, size and rate caps (a driver left to choose
// picks its largest size), feeding the "Capture" and "Preview" pins. The
// standard, the picture controls and the horizontal lock go through the
// card's own control handle on the same node.
//
// A card whose node offers only MPEG elementary streams (a hardware
// encoder) delivers that stream on both pins, and its sound (its ALSA
// device) on a third output, "Audio", as the engine's encoder graphs expect.
class V4L2VideoCapture : public VideoCaptureFilter, private V4L2CaptureStream {
 public:
  V4L2VideoCapture(const QString& friendlyName, std::shared_ptr<V4L2Card> card);
  ~V4L2VideoCapture() override;

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;
  bool DeviceGone() const override;

  // StreamFormatControl
  std::vector<MediaType> Capabilities() const override;
  using VideoCaptureFilter::SetFormat;
  bool SetFormat(const MediaType& type) override;
  // AnalogVideoDecoder
  long AvailableStandards() const override;
  long Standard() const override;
  bool SetStandard(long standardBit) override;
  bool HorizontalLocked() const override;
  // PictureControls; ranges are read from the driver each time, since a
  // driver may move them when the input changes.
  std::optional<PictureRange> Range(PictureProperty property) const override;
  std::optional<int> Value(PictureProperty property) const override;
  bool SetValue(PictureProperty property, int value) override;

 private:
  struct Size {
    int width = 0;
    int height = 0;
  };
  // V4L2CaptureStream: the v4l2src element stops and a new one starts.
  bool Streaming() const override;
  void StopStreaming() override;
  void RestartStreaming() override { NewSource(); }
  void FollowStandard() override;

  Size NativeSize() const;
  void SetRate(MediaType& type) const;
  void ApplyCaps();
  void NewSource();
  std::vector<MediaType> CompressedCapabilities() const;
  void AddEncoderSound();

  std::shared_ptr<V4L2Card> card_;
  bool analog_ = false;  // the node has video standards (not a camera)
  bool compressed_ = false;  // the node delivers MPEG from a hardware encoder
  ElementPtr source_, capsFilter_;
};

// The card's sound: GStreamer's alsasrc on the ALSA capture device paired
// with the card (or a chosen sound input), with a buffer of the configured
// latency. One input line, "Line", with its enable switch and level.
class V4L2AudioCapture : public Filter {
 public:
  V4L2AudioCapture(const QString& friendlyName, const QString& alsaDevice, int latencyMs);
  ~V4L2AudioCapture() override;

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;
  std::vector<MediaType> MediaTypesOf(const Pin& pin) const override;
  bool SetFormat(Pin& pin, const MediaType& type) override;
  const QString& Device() const { return device_; }

 private:
  class Line;
  QString device_;
  ElementPtr source_, volume_, capsFilter_;
  std::unique_ptr<Line> line_;
};

}  // namespace orvel
