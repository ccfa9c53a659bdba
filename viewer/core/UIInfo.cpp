/*
 * Builds the skin hit-test table from a fixed row list and turns clicks and key releases into
 * viewer commands. A panel's hit test answers an index relative to its own range. The matching
 * Click method takes that index back, adds the range start and calls OnCommand with the item's
 * command. ApplyItemNames later replaces hint names from the language file, and KeyReleased maps a
 * key and its modifiers to a command or to an action the window carries out itself.
 */
#include "viewer/core/UIInfo.h"

#include "shared/MultiLangInfo.h"

namespace orvel::viewer {

namespace {

// One table row: the rectangle, the English hint name, the language key (empty for no translation)
// and the command a click sends.
struct ItemRow {
  int left, top, right, bottom;
  const char* name;
  const char* key;
  CommandCode command;
};

using C = CommandCode;

// clang-format off
constexpr ItemRow kItems[TUIInfo::kItemCount] = {
  {105, 19, 122, 34, "Minimized", "Minimize", C::Minimise},
  {123, 19, 140, 34, "Close", "Exit", C::Exit},
  {143, 19, 159, 34, "Help", "Help", C::Help},
  {39, 353, 85, 376, "Switch video source", "SwitchSource", C::NextSource},
  {29, 384, 67, 406, "Scheduled recording", "ScheduledRecording", C::Schedule},
  {73, 384, 111, 406, "Setup", "Setup", C::Setup},
  {118, 384, 155, 406, "Channel preview", "ChannelPreview", C::ChannelPreview},
  {29, 409, 67, 432, "Snapshot", "Snapshot", C::Snapshot},
  {74, 409, 111, 432, "Sleeping timer", "SleepTimer", C::SleepTimer},
  {117, 409, 155, 432, "SAP", "", C::SoundMode},
  {22, 184, 38, 197, "iEPG", "", C::None},
  {0, 0, 0, 0, "FM mode", "FMMode", C::None},
  {32, 154, 65, 183, "1", "", DigitCommand(1)},
  {77, 154, 109, 183, "2", "", DigitCommand(2)},
  {122, 154, 153, 183, "3", "", DigitCommand(3)},
  {32, 187, 65, 216, "4", "", DigitCommand(4)},
  {77, 187, 109, 216, "5", "", DigitCommand(5)},
  {122, 187, 153, 216, "6", "", DigitCommand(6)},
  {32, 221, 65, 250, "7", "", DigitCommand(7)},
  {77, 221, 109, 250, "8", "", DigitCommand(8)},
  {122, 221, 153, 250, "9", "", C::Digit9},
  {77, 255, 109, 284, "0", "", C::Digit0},
  {122, 255, 153, 284, "Enter", "Enter", C::Enter},
  {32, 255, 65, 284, "Recall last channel", "RecallChannel", C::RecallChannel},
  {26, 125, 68, 149, "Next Channel", "NextChannel", C::NextChannel},
  {116, 125, 158, 149, "Previous Channel", "PreChannel", C::PreviousChannel},
  {41, 291, 83, 315, "Volume up", "VolumeUp", C::VolumeUp},
  {99, 291, 141, 315, "Volume down", "VolumeDown", C::VolumeDown},
  {95, 353, 140, 372, "Mute", "Mute", C::Mute},
  {78, 550, 104, 558, "Play", "Play", C::Play},
  {80, 506, 100, 525, "Pause", "Pause", C::Pause},
  {83, 472, 95, 481, "Stop", "Stop", C::Stop},
  {124, 509, 134, 524, "Forward", "Forward", C::Forward},
  {44, 509, 55, 524, "Backward", "Backward", C::Backward},
  {125, 443, 159, 477, "Capture", "Capture", C::Capture},
  {22, 443, 57, 477, "TimeShift", "TimeShifting", C::TimeShift},
  {27, 17, 89, 43, "About", "About", C::About},
  {167, 182, 177, 196, "None", "", C::Mute},
  {22, 110, 160, 114, "None", "", C::None},
  {34, 321, 152, 340, "None", "", C::None},
  {104, 18, 121, 34, "Minimized", "Minimize", C::Minimise},
  {122, 18, 139, 34, "Close", "Exit", C::Exit},
  {141, 18, 158, 34, "Help", "Help", C::Help},
  {50, 343, 86, 367, "Scheduled recording", "ScheduledRecording", C::Schedule},
  {93, 343, 131, 367, "Setup", "Setup", C::Setup},
  {20, 316, 63, 338, "Channel memorized", "FMMemorized", C::AddFMPreset},
  {65, 316, 110, 338, "TV mode", "TVMode", C::FMTV},
  {31, 117, 60, 147, "1", "", DigitCommand(1)},
  {76, 117, 105, 147, "2", "", DigitCommand(2)},
  {121, 117, 151, 147, "3", "", DigitCommand(3)},
  {31, 151, 60, 181, "4", "", DigitCommand(4)},
  {76, 151, 105, 181, "5", "", DigitCommand(5)},
  {121, 151, 151, 181, "6", "", DigitCommand(6)},
  {31, 186, 60, 215, "7", "", DigitCommand(7)},
  {76, 186, 105, 215, "8", "", DigitCommand(8)},
  {121, 186, 151, 215, "9", "", C::Digit9},
  {76, 220, 105, 250, "0", "", C::Digit0},
  {121, 220, 151, 250, "Enter", "Enter", C::Enter},
  {31, 220, 60, 250, "Recall last channel", "RecallChannel", C::RecallChannel},
  {139, 70, 156, 84, "Next Channel", "NextChannel", C::NextChannel},
  {25, 69, 45, 84, "Previous Channel", "PreChannel", C::PreviousChannel},
  {120, 70, 134, 84, "Frequency Up", "FMFreqUp", C::FMStepUp},
  {51, 73, 63, 80, "Frequency Down", "FMFreqDown", C::FMStepDown},
  {23, 262, 64, 285, "Volume up", "VolumeUp", C::VolumeUp},
  {117, 262, 158, 285, "Volume down", "VolumeDown", C::VolumeDown},
  {114, 316, 161, 338, "Mute", "Mute", C::Mute},
  {80, 466, 100, 478, "Play", "Play", C::Play},
  {80, 423, 100, 441, "Pause", "Pause", C::Pause},
  {78, 389, 99, 397, "Stop", "Stop", C::Stop},
  {122, 423, 133, 444, "Forward", "Forward", C::Forward},
  {45, 423, 56, 444, "Backward", "Backward", C::Backward},
  {16, 372, 50, 407, "Capture", "Capture", C::Capture},
  {23, 21, 84, 44, "About", "About", C::About},
  {0, 0, 0, 0, "None", "", C::Mute},
  {22, 108, 158, 113, "None", "", C::None},
  {31, 288, 149, 309, "None", "", C::None},
  {24, 91, 158, 96, "None", "", C::None},
  {26, 85, 37, 101, "None", "", C::None},
  {0, 0, 13, 13, "Minimized", "Minimize", C::Minimise},
  {14, 0, 27, 13, "Full screen", "FullScreen", C::FullScreen},
};
// clang-format on

}  // namespace

TUIInfo::TUIInfo() {
  for (int i = 0; i < kItemCount; ++i) {
    const ItemRow& row = kItems[i];
    TUIItemRecord& item = Items[std::size_t(i)];
    item.Left = row.left;
    item.Top = row.top;
    item.Right = row.right;
    item.Bottom = row.bottom;
    // Only the two window-button items start enabled; every panel item starts disabled here.
    item.Enabled = i >= kWindowFirst;
    // The names and keys come from Latin-1 literals; ApplyItemNames may replace Name later, while
    // LanguageKey stays fixed.
    item.Name = QString::fromLatin1(row.name);
    item.LanguageKey = QString::fromLatin1(row.key);
    item.Command = row.command;
  }
}

// The first item in table order that contains the point wins, and the answer is relative to first;
// when no item contains it, the answer is the range's length. Example: a point inside FM item 45
// gives 5 from HitTestFM, and a miss gives 38. Rows with an all-zero rectangle never match,
// because Contains needs Left <= x < Right.
int TUIInfo::HitTest(int first, int last, int x, int y) const {
  for (int i = first; i <= last; ++i)
    if (Items[std::size_t(i)].Contains(x, y)) return i - first;
  return last - first + 1;
}

int TUIInfo::HitTestTV(int x, int y) const { return HitTest(0, kFMFirst - 1, x, y); }
int TUIInfo::HitTestFM(int x, int y) const { return HitTest(kFMFirst, kWindowFirst - 1, x, y); }
int TUIInfo::HitTestWindowButtons(int x, int y) const { return HitTest(kWindowFirst, kItemCount - 1, x, y); }

bool TUIInfo::Click(int index) {
  // An index outside the table, an item without a command, or an unset OnCommand sends nothing;
  // the result is true either way.
  if (index >= 0 && index < kItemCount) {
    const CommandCode command = Items[std::size_t(index)].Command;
    if (command != CommandCode::None && OnCommand) OnCommand(command);
  }
  return true;
}

// A relative index at or past the panel's size, such as the no-item answers 40, 38 and 2, sends
// nothing, so a hit test's result can be passed straight in. Example: ClickFM(6) runs item 46, the
// FM/TV switch.
bool TUIInfo::ClickTV(int i) { return i < kFMFirst ? Click(i) : true; }
bool TUIInfo::ClickFM(int i) { return i < kWindowFirst - kFMFirst ? Click(kFMFirst + i) : true; }
bool TUIInfo::ClickWindowButton(int i) { return i < kNoWindowButton ? Click(kWindowFirst + i) : true; }

void TUIInfo::ApplyItemNames(const TMultiLangInfo& language) {
  // Items with an empty key keep their name, and a key the language cannot find (empty text) keeps
  // the English name. TV and FM items that share a key get the same text.
  for (TUIItemRecord& item : Items) {
    if (item.LanguageKey.isEmpty()) continue;
    const QString text = language.LookupText(item.LanguageKey);
    if (!text.isEmpty()) item.Name = text;
  }
}

KeyAction KeyReleased(int key, KeyModifiers m) {
  // Keys not in the table, and keys released without their required modifier, give the default
  // None action. Example: key 86 needs both Ctrl and Alt for ShowVersion, and 107 sends
  // NextChannel with no modifier but Faster with Ctrl alone. Key 45 leaves the choice of preset
  // kind to the caller.
  auto command = [](CommandCode code) { return KeyAction{KeyAction::Command, code}; };
  switch (key) {
    case 8: return command(C::RecallChannel);
    case 27: return {KeyAction::LeaveFullScreen, C::None};
    case 37: return command(C::VolumeDown);
    case 38: return command(C::NextChannel);
    case 39: return command(C::VolumeUp);
    case 40: return command(C::PreviousChannel);
    case 45: return {KeyAction::AddPreset, C::None};
    case 70: return m.ctrl ? KeyAction{KeyAction::EnterFullScreen, C::None} : KeyAction{};
    case 73: return m.ctrl ? KeyAction{KeyAction::TogglePictureInPicture, C::None} : KeyAction{};
    case 80: return m.ctrl ? command(C::PlayLast) : KeyAction{};
    case 86: return m.ctrl && m.alt ? KeyAction{KeyAction::ShowVersion, C::None} : KeyAction{};
    // Shift is tested before Ctrl.
    case 107: return command(m.shift ? C::VolumeUp : m.ctrl ? C::Faster : C::NextChannel);
    case 109: return command(m.shift ? C::VolumeDown : m.ctrl ? C::Slower : C::PreviousChannel);
    case 112: return command(C::Help);
    case 113: return command(C::FMTV);
    case 114: return command(C::Mute);
    case 115: return command(C::Snapshot);
    case 116: return command(C::Minimise);
    case 117: return command(C::Capture);
    case 118: return command(C::Play);
    case 119: return command(C::TimeShift);
    case 120: return command(C::Setup);
    case 121: return command(C::SleepTimer);
    case 122: return command(C::Schedule);
    case 123: return {KeyAction::ShowPopupMenu, C::None};
    default: return {};
  }
}

}  // namespace orvel::viewer
