/*
 * Opens a card's video and radio nodes on first use through the shared I/O, makes its capture
 * source, finds its TV tuner and reports warnings.
 */
#include "viewer/engine/devices/V4L2Card.h"

#include <QDebug>

namespace orvel {

V4L2Card::V4L2Card(V4L2CardInfo info, std::shared_ptr<V4L2Io> io, V4L2WarningSink warn)
    : info_(std::move(info)), io_(std::move(io)), warn_(std::move(warn)) {}

V4L2Device* V4L2Card::Video() {
  if (info_.videoNode.isEmpty()) return nullptr;
  // Opened on the first call, then kept.
  if (!video_) video_ = std::make_unique<V4L2Device>(io_, info_.videoNode, warn_);
  return video_.get();
}

V4L2Device* V4L2Card::Radio() {
  if (info_.radioNode.isEmpty()) return nullptr;
  if (!radio_) radio_ = std::make_unique<V4L2Device>(io_, info_.radioNode, warn_);
  return radio_.get();
}

ElementPtr V4L2Card::MakeCaptureSource() const { return io_->MakeCaptureSource(info_.videoNode); }

uint32_t V4L2Card::TVTunerIndex() {
  V4L2Device* video = Video();
  if (!video) return 0;
  for (const v4l2_input& input : video->Inputs())
    if (input.type == V4L2_INPUT_TYPE_TUNER) return input.tuner;
  return 0;
}

void V4L2Card::Warn(const QString& text) const {
  const QString line = QStringLiteral("Capture card %1: %2").arg(info_.name, text);
  // Without a sink, the line goes to Qt's warning log.
  if (warn_)
    warn_(line);
  else
    qWarning().noquote() << line;
}

bool V4L2Card::MuteFor(V4L2Device& device) {
  if (!device.QueryControl(V4L2_CID_AUDIO_MUTE)) return false;
  const auto muted = device.Control(V4L2_CID_AUDIO_MUTE);
  // Returns true only when this call muted, so Muted restores only a mute it made itself.
  if (!muted || *muted) return false;  // already silent: leave it so
  return device.SetControl(V4L2_CID_AUDIO_MUTE, 1);
}

void V4L2Card::Unmute(V4L2Device& device) { device.SetControl(V4L2_CID_AUDIO_MUTE, 0); }

}  // namespace orvel
