#pragma once

// Puts the virtual card's machine-readable marks (VirtualCardMarks.h) into the
// media flowing out of an element's pad: frame numbers into each picture, or
// the pauses into the sound.

#include "viewer/engine/graph/GstHandles.h"

namespace orvel {

enum class MarkKind { FrameNumbers, SoundPauses };

void AddMarkProbe(const ElementPtr& element, const char* padName, MarkKind kind);

}  // namespace orvel
