#pragma once

#include <memory>

#include "viewer/engine/devices/V4L2CaptureStream.h"
#include "viewer/engine/devices/V4L2Device.h"
#include "viewer/engine/devices/V4L2Discovery.h"

namespace orvel {

// The open nodes of one card, shared by its filters as the devices of one
// card share its chip. The video node opens with the first filter; the radio
// node only while the tuner is in FM mode, since opening it switches many
// cards' tuners to radio.
class V4L2Card {
 public:
  V4L2Card(V4L2CardInfo info, std::shared_ptr<V4L2Io> io, V4L2WarningSink warn);

  const V4L2CardInfo& Info() const { return info_; }
  // Null when the card has no such node.
  V4L2Device* Video();
  V4L2Device* Radio();
  void CloseRadio() { radio_.reset(); }
  bool RadioOpen() const { return radio_ != nullptr; }

  // The index of the video node's TV tuner (the one the tuner input names).
  uint32_t TVTunerIndex();
  // Mute the card's sound (if it has the control) while `change` runs, so a
  // retune does not blast noise; the previous state comes back afterwards.
  template <typename Change>
  auto Muted(V4L2Device& device, Change change) {
    const bool mute = MuteFor(device);
    auto result = change();
    if (mute) Unmute(device);
    return result;
  }

  // The capture that reads the video node (one at a time); it leaves with
  // Forget.
  void SetCaptureStream(V4L2CaptureStream* stream) { stream_ = stream; }
  void ForgetCaptureStream(const V4L2CaptureStream* stream) {
    if (stream_ == stream) stream_ = nullptr;
  }
  // A standard set on the video node by another filter than the capture.
  void StandardChanged() {
    if (stream_) stream_->FollowStandard();
  }
  // The element that streams the video node's pictures into a graph.
  ElementPtr MakeCaptureSource() const;
  // Runs `change` (an input, standard or format change) with the card's
  // capture stopped if it streams, and starts the capture again afterwards,
  // whether the change succeeded or not: a refused change must not leave
  // the picture stopped.
  template <typename Change>
  auto WithCaptureStopped(Change change) {
    V4L2CaptureStream* stopped = stream_ && stream_->Streaming() ? stream_ : nullptr;
    if (stopped) stopped->StopStreaming();
    auto result = change();
    if (stopped) stopped->RestartStreaming();
    return result;
  }

  void Warn(const QString& text) const;

 private:
  bool MuteFor(V4L2Device& device);
  void Unmute(V4L2Device& device);

  V4L2CardInfo info_;
  std::shared_ptr<V4L2Io> io_;
  V4L2WarningSink warn_;
  std::unique_ptr<V4L2Device> video_;
  std::unique_ptr<V4L2Device> radio_;
  V4L2CaptureStream* stream_ = nullptr;
};

}  // namespace orvel
