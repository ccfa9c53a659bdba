#pragma once

#include "viewer/core/CommandCode.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace orvel {
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::viewer {

// One skinned button: its rectangle in skin-picture pixels (right and
// bottom exclusive), whether it may be used, and its hint name.
struct TUIItemRecord {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Enabled = false;
  QString Name;
  QString LanguageKey;  // empty: the name is never translated
  CommandCode Command = CommandCode::None;

  bool Contains(int x, int y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
};

// The hit-test table of the two panels (items 0..39 TV, 40..77 FM) and of
// the main window's menu image (78, 79).
class TUIInfo {
 public:
  static constexpr int kItemCount = 80;
  static constexpr int kFMFirst = 40;
  static constexpr int kWindowFirst = 78;
  // What HitTestWindowButtons answers when no button is under the point.
  static constexpr int kNoWindowButton = 2;

  TUIInfo();

  // First matching item in table order: TV 0..39 (40 none), FM relative
  // 0..37 (38 none), window buttons 0..1 (2 none).
  int HitTestTV(int x, int y) const;
  int HitTestFM(int x, int y) const;
  int HitTestWindowButtons(int x, int y) const;
  static bool IsTVButton(int i) { return i < 38; }
  static bool IsFMButton(int i) { return i < 34; }

  // Run the item's command; always true.
  bool ClickTV(int i);
  bool ClickFM(int i);
  bool ClickWindowButton(int i);

  // Names of items whose language key the language knows become its text.
  void ApplyItemNames(const TMultiLangInfo& language);

  std::array<TUIItemRecord, kItemCount> Items;
  std::function<void(CommandCode command)> OnCommand;

 private:
  bool Click(int index);
  int HitTest(int first, int last, int x, int y) const;
};

// Modifier keys held at a key release.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// What a key release asks for.
struct KeyAction {
  enum Kind {
    None,
    Command,          // run `command`
    LeaveFullScreen,  // when full screen
    EnterFullScreen,  // when not full screen
    TogglePictureInPicture,
    ShowVersion,
    ShowPopupMenu,
    AddPreset,  // AddFMPreset when the FM panel is visible, else AddMemoryChannel
  };
  Kind kind = None;
  CommandCode command = CommandCode::None;
  bool operator==(const KeyAction&) const = default;
};

// The fixed key table: virtual key codes (Windows numbering) at release.
KeyAction KeyReleased(int virtualKey, KeyModifiers modifiers);

}  // namespace orvel::viewer
