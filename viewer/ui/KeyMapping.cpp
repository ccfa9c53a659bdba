#include "viewer/ui/KeyMapping.h"

#include "viewer/core/MainInfo.h"

#include <Qt>

namespace orvel::viewer {

int VirtualKeyOf(int key, bool keypad) {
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
    case Qt::Key_Plus: return keypad ? 107 : 0;
    case Qt::Key_Minus: return keypad ? 109 : 0;
    default: return 0;
  }
}

namespace {

CommandCode PlayPauseCommand(uint8_t state) {
  switch (state) {
    case vsLive: return CommandCode::TimeShift;
    case vsTimeShifting: return CommandCode::Play;
    case vsPlayback:
    case vsTimeShiftPlayback: return CommandCode::Pause;
    default: return CommandCode::Play;
  }
}

}  // namespace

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
    case Qt::Key_MediaPlay: return state == vsLive ? CommandCode::TimeShift : CommandCode::Play;
    case Qt::Key_MediaPause: return state == vsLive ? CommandCode::TimeShift : CommandCode::Pause;
    case Qt::Key_MediaTogglePlayPause: return PlayPauseCommand(state);
    default: return std::nullopt;
  }
}

}  // namespace orvel::viewer
