#pragma once

#include "viewer/ui/PanelItems.h"

#include <QPoint>
#include <QString>

#include <functional>

namespace orvel::viewer {

class TUIInfo;

// The look an item is painted in: a copy of its rectangle from one of the
// four skin pictures.
enum class ItemLook { Disabled, Enabled, Pushed, Hovered };
inline constexpr int kItemLookCount = 4;

// The mouse on a skinned panel: which item is under it, which look each
// item has, and what a press, a drag and a release ask for. Points are in
// skin-picture pixels. Hit tests go through the item table.
class PanelPointer {
 public:
  PanelPointer(const TUIInfo& items, PanelRoles roles);

  void Press(QPoint p);
  // The mouse moved: with the button held it drags, else it hovers.
  void Move(QPoint p);
  void Release(QPoint p);
  // The mouse left the panel: no item is hovered any more.
  void Leave();

  // The look of an item (relative number) as the mouse leaves it now.
  ItemLook LookOf(int item) const;
  // The item under the mouse (the panel's "none" number when none).
  int HotItem() const { return hot_; }
  bool Pressed() const { return pressed_; }
  // The hint: the hot item's name when it is an enabled button.
  QString Hint() const;
  int NoItem() const { return roles_.count; }
  const PanelRoles& Roles() const { return roles_; }

  // An item's look changed (relative number).
  std::function<void(int item)> OnLookChanged;
  // A drag that moves the panel: the mouse's offset from where it was pressed.
  std::function<void(QPoint offset)> OnDrag;
  // An enabled button (or the enabled mute indicator) was released over itself.
  std::function<void(int item)> OnClick;
  // A bar or the FM scale was pressed, dragged or released at this offset
  // into it (0 ... its width).
  std::function<void(int item, int x, int width)> OnBar;

 private:
  int HitTest(QPoint p) const;
  bool Enabled(int item) const;
  bool IsButton(int item) const { return item >= 0 && item < roles_.lookButtons; }
  void Changed(int item);
  void Bar(int item, QPoint p);

  const TUIInfo& items_;
  PanelRoles roles_;
  int hot_;
  bool pressed_ = false;
  QPoint pressPoint_;
};

}  // namespace orvel::viewer
