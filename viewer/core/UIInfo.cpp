#include "viewer/core/UIInfo.h"

#include "shared/MultiLangInfo.h"

namespace orvel {

namespace {

struct ItemRow {
  int left, top, right, bottom;
  const char* name;
  const char* key;
  int command;
};

// clang-format off
constexpr ItemRow kItems[TUIInfo::kItemCount] = {
  {105, 19, 122, 34, "Minimized", "Minimize", 2},
  {123, 19, 140, 34, "Close", "Exit", 1},
  {143, 19, 159, 34, "Help", "Help", 11},
  {39, 353, 85, 376, "Switch video source", "SwitchSource", 200},
  {29, 384, 67, 406, "Scheduled recording", "ScheduledRecording", 10},
  {73, 384, 111, 406, "Setup", "Setup", 7},
  {118, 384, 155, 406, "Channel preview", "ChannelPreview", 8},
  {29, 409, 67, 432, "Snapshot", "Snapshot", 1000},
  {74, 409, 111, 432, "Sleeping timer", "SleepTimer", 12},
  {117, 409, 155, 432, "SAP", "", 300},
  {22, 184, 38, 197, "iEPG", "", 0},
  {0, 0, 0, 0, "FM mode", "FMMode", 0},
  {32, 154, 65, 183, "1", "", 10001},
  {77, 154, 109, 183, "2", "", 10002},
  {122, 154, 153, 183, "3", "", 10003},
  {32, 187, 65, 216, "4", "", 10004},
  {77, 187, 109, 216, "5", "", 10005},
  {122, 187, 153, 216, "6", "", 10006},
  {32, 221, 65, 250, "7", "", 10007},
  {77, 221, 109, 250, "8", "", 10008},
  {122, 221, 153, 250, "9", "", 10009},
  {77, 255, 109, 284, "0", "", 10000},
  {122, 255, 153, 284, "Enter", "Enter", 10020},
  {32, 255, 65, 284, "Recall last channel", "RecallChannel", 4003},
  {26, 125, 68, 149, "Next Channel", "NextChannel", 4001},
  {116, 125, 158, 149, "Previous Channel", "PreChannel", 4002},
  {41, 291, 83, 315, "Volume up", "VolumeUp", 401},
  {99, 291, 141, 315, "Volume down", "VolumeDown", 402},
  {95, 353, 140, 372, "Mute", "Mute", 403},
  {78, 550, 104, 558, "Play", "Play", 3000},
  {80, 506, 100, 525, "Pause", "Pause", 1003},
  {83, 472, 95, 481, "Stop", "Stop", 1002},
  {124, 509, 134, 524, "Forward", "Forward", 1004},
  {44, 509, 55, 524, "Backward", "Backward", 1005},
  {125, 443, 159, 477, "Capture", "Capture", 1001},
  {22, 443, 57, 477, "TimeShift", "TimeShifting", 2000},
  {27, 17, 89, 43, "About", "About", 13},
  {167, 182, 177, 196, "None", "", 403},
  {22, 110, 160, 114, "None", "", 0},
  {34, 321, 152, 340, "None", "", 0},
  {104, 18, 121, 34, "Minimized", "Minimize", 2},
  {122, 18, 139, 34, "Close", "Exit", 1},
  {141, 18, 158, 34, "Help", "Help", 11},
  {50, 343, 86, 367, "Scheduled recording", "ScheduledRecording", 10},
  {93, 343, 131, 367, "Setup", "Setup", 7},
  {20, 316, 63, 338, "Channel memorized", "FMMemorized", 6005},
  {65, 316, 110, 338, "TV mode", "TVMode", 6000},
  {31, 117, 60, 147, "1", "", 10001},
  {76, 117, 105, 147, "2", "", 10002},
  {121, 117, 151, 147, "3", "", 10003},
  {31, 151, 60, 181, "4", "", 10004},
  {76, 151, 105, 181, "5", "", 10005},
  {121, 151, 151, 181, "6", "", 10006},
  {31, 186, 60, 215, "7", "", 10007},
  {76, 186, 105, 215, "8", "", 10008},
  {121, 186, 151, 215, "9", "", 10009},
  {76, 220, 105, 250, "0", "", 10000},
  {121, 220, 151, 250, "Enter", "Enter", 10020},
  {31, 220, 60, 250, "Recall last channel", "RecallChannel", 4003},
  {139, 70, 156, 84, "Next Channel", "NextChannel", 4001},
  {25, 69, 45, 84, "Previous Channel", "PreChannel", 4002},
  {120, 70, 134, 84, "Frequency Up", "FMFreqUp", 6003},
  {51, 73, 63, 80, "Frequency Down", "FMFreqDown", 6004},
  {23, 262, 64, 285, "Volume up", "VolumeUp", 401},
  {117, 262, 158, 285, "Volume down", "VolumeDown", 402},
  {114, 316, 161, 338, "Mute", "Mute", 403},
  {80, 466, 100, 478, "Play", "Play", 3000},
  {80, 423, 100, 441, "Pause", "Pause", 1003},
  {78, 389, 99, 397, "Stop", "Stop", 1002},
  {122, 423, 133, 444, "Forward", "Forward", 1004},
  {45, 423, 56, 444, "Backward", "Backward", 1005},
  {16, 372, 50, 407, "Capture", "Capture", 1001},
  {23, 21, 84, 44, "About", "About", 13},
  {0, 0, 0, 0, "None", "", 403},
  {22, 108, 158, 113, "None", "", 0},
  {31, 288, 149, 309, "None", "", 0},
  {24, 91, 158, 96, "None", "", 0},
  {26, 85, 37, 101, "None", "", 0},
  {0, 0, 13, 13, "Minimized", "Minimize", 2},
  {14, 0, 27, 13, "Full screen", "FullScreen", 3},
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
    item.Enabled = i >= kWindowFirst;
    item.Name = QString::fromLatin1(row.name);
    item.LanguageKey = QString::fromLatin1(row.key);
    item.Command = row.command;
  }
}

int TUIInfo::HitTest(int first, int last, int x, int y) const {
  for (int i = first; i <= last; ++i)
    if (Items[std::size_t(i)].Contains(x, y)) return i - first;
  return last - first + 1;
}

int TUIInfo::HitTestTV(int x, int y) const { return HitTest(0, kFMFirst - 1, x, y); }
int TUIInfo::HitTestFM(int x, int y) const { return HitTest(kFMFirst, kWindowFirst - 1, x, y); }
int TUIInfo::HitTestWindowButtons(int x, int y) const { return HitTest(kWindowFirst, kItemCount - 1, x, y); }

bool TUIInfo::Click(int index) {
  if (index >= 0 && index < kItemCount) {
    const int command = Items[std::size_t(index)].Command;
    if (command != 0 && OnCommand) OnCommand(command);
  }
  return true;
}

bool TUIInfo::ClickTV(int i) { return i < kFMFirst ? Click(i) : true; }
bool TUIInfo::ClickFM(int i) { return i < kWindowFirst - kFMFirst ? Click(kFMFirst + i) : true; }
bool TUIInfo::ClickWindowButton(int i) { return i < 2 ? Click(kWindowFirst + i) : true; }

void TUIInfo::ApplyItemNames(const TMultiLangInfo& language) {
  for (TUIItemRecord& item : Items) {
    if (item.LanguageKey.isEmpty()) continue;
    const QString text = language.LookupText(item.LanguageKey);
    if (!text.isEmpty()) item.Name = text;
  }
}

KeyAction KeyReleased(int key, KeyModifiers m) {
  auto command = [](int code) { return KeyAction{KeyAction::Command, code}; };
  switch (key) {
    case 8: return command(4003);
    case 27: return {KeyAction::LeaveFullScreen, 0};
    case 37: return command(402);
    case 38: return command(4001);
    case 39: return command(401);
    case 40: return command(4002);
    case 45: return {KeyAction::AddPreset, 0};
    case 70: return m.ctrl ? KeyAction{KeyAction::EnterFullScreen, 0} : KeyAction{};
    case 73: return m.ctrl ? KeyAction{KeyAction::TogglePictureInPicture, 0} : KeyAction{};
    case 80: return m.ctrl ? command(3001) : KeyAction{};
    case 86: return m.ctrl && m.alt ? KeyAction{KeyAction::ShowVersion, 0} : KeyAction{};
    // Shift is tested before Ctrl.
    case 107: return command(m.shift ? 401 : m.ctrl ? 1006 : 4001);
    case 109: return command(m.shift ? 402 : m.ctrl ? 1007 : 4002);
    case 112: return command(11);
    case 113: return command(6000);
    case 114: return command(403);
    case 115: return command(1000);
    case 116: return command(2);
    case 117: return command(1001);
    case 118: return command(3000);
    case 119: return command(2000);
    case 120: return command(7);
    case 121: return command(12);
    case 122: return command(10);
    case 123: return {KeyAction::ShowPopupMenu, 0};
    default: return {};
  }
}

}  // namespace orvel
