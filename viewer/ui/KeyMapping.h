#pragma once

namespace orvel {

// The virtual key number (the key table's numbering) of a Qt key; keypad
// tells whether it came from the numeric keypad. 0 for keys the table does
// not know.
int VirtualKeyOf(int qtKey, bool keypad);

}  // namespace orvel
