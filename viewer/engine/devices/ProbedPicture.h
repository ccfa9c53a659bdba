#pragma once

// The picture in a buffer passing a pad probe, mapped so that the virtual
// card can draw into it (its moving ball, its frame marks).

#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstdint>

namespace orvel {

// Maps the picture of the buffer that a probe on `pad` holds, for reading
// and writing: the buffer is made writable and handed back to the probe. The
// frame's info tells size, format and rate, its buffer the time stamp. False,
// with nothing mapped, for a buffer without a time stamp or a pad whose caps
// are not video at a known rate. The caller unmaps a mapped frame.
bool MapProbedPicture(GstPad* pad, GstPadProbeInfo* info, GstVideoFrame& frame);

// One component's byte of the pixel at (x, y) of a mapped picture; for a
// subsampled component, the byte that pixel shares with its neighbours.
std::uint8_t& PictureComponent(GstVideoFrame& frame, int component, int x, int y);

}  // namespace orvel
