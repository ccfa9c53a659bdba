#pragma once

namespace orvel::viewer {

// The viewer's command codes: what a menu item, a panel button, a key or the
// agent's remote command asks the dispatcher to do. The numbers are the
// values because the item table, the skins and the agent's messages carry
// them.
enum class CommandCode : int {
  None = 0,  // an item or key that runs no command
  // The program and its windows.
  Exit = 1,
  Minimise = 2,
  FullScreen = 3,
  MinimiseRestore = 5,
  Setup = 7,
  ChannelPreview = 8,
  Wizard = 9,
  Schedule = 10,
  Help = 11,
  SleepTimer = 12,
  About = 13,
  TvGuide = 14,
  // Video sources.
  NextSource = 200,
  Antenna = 201,
  Cable = 202,
  Memory = 203,
  Composite = 204,
  SVideo = 205,
  AntennaCable = 206,
  // Sound.
  SoundMode = 300,
  VolumeUp = 401,
  VolumeDown = 402,
  Mute = 403,
  // Snapshot, recording and players.
  Snapshot = 1000,
  Capture = 1001,
  Stop = 1002,
  Pause = 1003,
  Forward = 1004,
  Backward = 1005,
  Faster = 1006,
  Slower = 1007,
  TimeShift = 2000,
  TimeShiftPicture = 2001,
  Play = 3000,
  PlayLast = 3001,
  // Channels.
  NextChannel = 4001,
  PreviousChannel = 4002,
  RecallChannel = 4003,
  Scan = 4004,
  AddMemoryChannel = 4005,
  // The mosaic's keys (Left and Right also step the FM frequency).
  MosaicEnter = 5001,
  Left = 5002,
  Right = 5003,
  // FM radio.
  FMTV = 6000,
  SeekUp = 6001,
  SeekDown = 6002,
  FMStepUp = 6003,
  FMStepDown = 6004,
  AddFMPreset = 6005,
  // Numeric entry.
  Digit0 = 10000,
  Digit9 = 10009,
  Channel10 = 10010,
  Channel11 = 10011,
  Channel12 = 10012,
  Enter = 10020,
  Escape = 10021,
  Point = 10100,
};

// The number an item table, a skin or a message carries for the code.
constexpr int CommandNumber(CommandCode code) { return static_cast<int>(code); }

// The digit command of 0 ... 9.
constexpr CommandCode DigitCommand(int digit) {
  return static_cast<CommandCode>(CommandNumber(CommandCode::Digit0) + digit);
}

}  // namespace orvel::viewer
