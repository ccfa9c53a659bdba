/*
 * Translates Qt keys into the key table's virtual key numbers and back into menu shortcuts, and
 * maps media keys to commands. ShortcutOf searches the table through KeyReleased: it tries each
 * known key under a fixed list of modifier sets and compares the resulting action with the one the
 * command needs. VirtualKeyOf links the two numberings. MediaKeyCommand needs only the key and the
 * viewer state.
 */
#include "viewer/ui/KeyMapping.h"

#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"

#include <Qt>

#include <vector>

namespace orvel::viewer {

int VirtualKeyOf(int key, bool keypad) {
  // Letters and function keys run in unbroken order in both numberings, so an offset maps them:
  // Qt::Key_C gives 65 + 2 = 67.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 65 + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    // Plus and minus count only when they come from the keypad; those on the main keyboard give 0,
    // which the table does not know.
    case Qt::Key_Plus: return keypad ? 107 : 0;
    case Qt::Key_Minus: return keypad ? 109 : 0;
    default: return 0;
  }
}

namespace {

CommandCode PlayPauseCommand(uint8_t state) {
  switch (state) {
    // On live TV the key starts time shifting, which pauses the picture.
    case vsLive: return CommandCode::TimeShift;
    case vsTimeShifting:  // the live picture runs: the key pauses it
    case vsPlayback:
    case vsTimeShiftPlayback: return CommandCode::Pause;
    default: return CommandCode::Play;
  }
}

}  // namespace

namespace {

// What the key table does for a command that its menus offer: full screen
// is entered (a key never leaves it but Escape), a memory or FM preset is
// added by Insert.
KeyAction KeyActionOf(CommandCode command) {
  switch (command) {
    case CommandCode::FullScreen: return {KeyAction::EnterFullScreen, CommandCode::None};
    case CommandCode::AddMemoryChannel:
    case CommandCode::AddFMPreset: return {KeyAction::AddPreset, CommandCode::None};
    default: return {KeyAction::Command, command};
  }
}

struct TableKey {
  int qtKey;
  bool keypad;
};

// The keys the table knows, in the order a menu prefers them.
std::vector<TableKey> TableKeys() {
  std::vector<TableKey> keys;
  for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k) keys.push_back({k, false});
  for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Insert,
                Qt::Key_Escape})
    keys.push_back({k, false});
  for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k) keys.push_back({k, false});
  keys.push_back({Qt::Key_Plus, true});
  keys.push_back({Qt::Key_Minus, true});
  return keys;
}

}  // namespace

QKeySequence ShortcutOf(CommandCode command) {
  if (command == CommandCode::None) return {};
  const KeyAction wanted = KeyActionOf(command);
  // Modifier sets in order of preference, so among several matching keys the one with the fewest
  // modifiers is shown. Within a set, the order of TableKeys decides.
  const Qt::KeyboardModifiers held[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                        Qt::ControlModifier | Qt::AltModifier};
  for (const Qt::KeyboardModifiers m : held)
    for (const TableKey& k : TableKeys()) {
      const KeyModifiers modifiers{bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier),
                                   bool(m & Qt::AltModifier)};
      // The whole KeyAction is compared, so a command the table reaches only as EnterFullScreen or
      // AddPreset is found through the action KeyActionOf gives it.
      if (KeyReleased(VirtualKeyOf(k.qtKey, k.keypad), modifiers) != wanted) continue;
      // Keypad keys carry KeypadModifier, so the shown sequence names the keypad key rather than
      // the one on the main keyboard.
      const Qt::KeyboardModifiers shown = k.keypad ? m | Qt::KeypadModifier : m;
      return QKeySequence(QKeyCombination(shown, Qt::Key(k.qtKey)));
    }
  return {};
}

std::optional<CommandCode> MediaKeyCommand(int key, uint8_t state) {
  switch (key) {
    case Qt::Key_ChannelUp:
    case Qt::Key_MediaNext: return CommandCode::NextChannel;
    case Qt::Key_ChannelDown:
    case Qt::Key_MediaPrevious: return CommandCode::PreviousChannel;
    case Qt::Key_VolumeUp: return CommandCode::VolumeUp;
    case Qt::Key_VolumeDown: return CommandCode::VolumeDown;
    case Qt::Key_VolumeMute: return CommandCode::Mute;
    case Qt::Key_MediaRecord: return CommandCode::Capture;
    case Qt::Key_MediaStop: return CommandCode::Stop;
    // On live TV, Play and Pause both start time shifting; in other states they pass through as
    // Play or Pause.
    case Qt::Key_MediaPlay: return state == vsLive ? CommandCode::TimeShift : CommandCode::Play;
    case Qt::Key_MediaPause: return state == vsLive ? CommandCode::TimeShift : CommandCode::Pause;
    case Qt::Key_MediaTogglePlayPause: return PlayPauseCommand(state);
    default: return std::nullopt;
  }
}

}  // namespace orvel::viewer
