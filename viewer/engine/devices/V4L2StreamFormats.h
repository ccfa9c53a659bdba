#pragma once

#include <linux/videodev2.h>

#include <QString>

#include <cstdint>
#include <vector>

#include "viewer/engine/graph/GstHandles.h"
#include "viewer/engine/graph/MediaType.h"

namespace orvel {

// The compressed video a card with a hardware MPEG encoder delivers through
// V4L2: MPEG-1, MPEG-2 and MPEG-4 elementary streams (as go7007 cards do).
// Their subtypes are those of the engine's encoder graphs: "MPEG1",
// "MPEG2", "MP4S".

// The subtype of a compressed pixel format; empty for any other format.
QString CompressedSubtypeOf(uint32_t fourcc);
uint32_t CompressedPixelFormatOf(const QString& subtype);

// The picture sizes such a card is asked for, largest first, up to the
// native size of its standard; the driver says which it makes.
std::vector<MediaType> CompressedCandidates(const QString& subtype, int nativeWidth, int nativeHeight);

// What v4l2src delivers for such a type.
CapsPtr CompressedCaps(const MediaType& type);

}  // namespace orvel
