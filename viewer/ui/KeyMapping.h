#pragma once

#include "viewer/core/CommandCode.h"

#include <QKeySequence>

#include <cstdint>
#include <optional>

namespace orvel::viewer {

// The virtual key number (the key table's numbering) of a Qt key; keypad
// tells whether it came from the numeric keypad. 0 for keys the table does
// not know.
int VirtualKeyOf(int qtKey, bool keypad);

// The key of the key table that runs this command, as menus show it next to
// the item (Ctrl+F for full screen, F3 for mute); empty when no key runs it.
// The plainest key wins: a function key or arrow before a keypad key.
QKeySequence ShortcutOf(CommandCode command);

// The command of a media or remote-control key (channel, volume, mute,
// record, play/pause, stop) in the viewer's state; nothing for other keys.
// Play/pause pauses live TV (time shifting), plays it on when paused, and
// pauses or resumes a playback.
std::optional<CommandCode> MediaKeyCommand(int qtKey, uint8_t viewerState);

}  // namespace orvel::viewer
