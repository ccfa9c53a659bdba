/*
 * Writes trace lines for three moments of the live picture: the first frame ever, the first frame
 * after a channel change, and frames the station probe reports after a remote command. Watch
 * connects a slot's FrameArrived signal to FrameArrived, which compares the slot's frame counter
 * with the count ChannelChanged saved. CommandArriving starts the probe with the mean colour of
 * the picture from before the command.
 */
#include "apps/viewer/LiveFrameTrace.h"

#include "apps/viewer/ViewerTrace.h"
#include "viewer/engine/graph/FrameSlot.h"

#include <QDateTime>

namespace orvel::viewer {

void LiveFrameTrace::Watch(const std::shared_ptr<FrameSlot>& slot) {
  if (!slot || !trace_.On()) return;
  // The slot object is the connection's context, so Qt drops the connection when that object is
  // destroyed. Nothing is connected while the trace is off.
  QObject::connect(slot.get(), &FrameSlot::FrameArrived, slot.get(),
                   [this, slot = slot.get()] { FrameArrived(*slot); });
}

void LiveFrameTrace::ChannelChanged(const FrameSlot* slot) {
  if (!slot) return;
  framesAtChannel_ = slot->Stats().frames;
  waitingChannelFrame_ = true;
}

void LiveFrameTrace::CommandArriving(const FrameSlot* slot) {
  // The picture before the command: the tuning waits block this thread
  // while the card already delivers the new station's frames.
  if (trace_.On() && slot) stationProbe_.Start(StationFrameProbe::MeanColour(slot->Latest()));
}

void LiveFrameTrace::FrameArrived(const FrameSlot& slot) {
  const uint64_t frames = slot.Stats().frames;
  if (!firstFrameSeen_ && frames > 0) {
    firstFrameSeen_ = true;
    trace_.Line(QStringLiteral("first-frame"));
  }
  // Example: ChannelChanged saved 120; a frame counted 121 writes "channel-frame" once, and the
  // cleared flag ignores later frames.
  if (waitingChannelFrame_ && frames > framesAtChannel_) {
    waitingChannelFrame_ = false;
    trace_.Line(QStringLiteral("channel-frame"));
  }
  if (stationProbe_.Active()) {
    const QColor colour = StationFrameProbe::MeanColour(slot.Latest());
    if (const auto line = stationProbe_.Add(QDateTime::currentMSecsSinceEpoch(), colour)) trace_.Line(*line);
  }
}

}  // namespace orvel::viewer
