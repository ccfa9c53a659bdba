/*
 * Tracks the hot item and the pressed flag for one panel and turns mouse events into look changes,
 * drags, bar offsets and clicks through its callbacks. All item numbers are relative, and
 * roles.count stands for no item. A press captures the item under the mouse, and moves act on it
 * until the release; a click fires only on release over that same enabled item.
 */
#include "viewer/ui/PanelPointer.h"

#include "viewer/core/UIInfo.h"
#include "viewer/ui/PanelArithmetic.h"

namespace orvel::viewer {

PanelPointer::PanelPointer(const TUIInfo& items, PanelRoles roles) : items_(items), roles_(roles), hot_(roles.count) {}

int PanelPointer::HitTest(QPoint p) const {
  // The FM panel is recognised by its first item, since its hit test differs from the TV panel's.
  return roles_.first == TUIInfo::kFMFirst ? items_.HitTestFM(p.x(), p.y()) : items_.HitTestTV(p.x(), p.y());
}

bool PanelPointer::Enabled(int item) const {
  // Numbers out of range, including the no-item value, count as disabled.
  return item >= 0 && item < roles_.count && items_.Items[std::size_t(roles_.first + item)].Enabled;
}

ItemLook PanelPointer::LookOf(int item) const {
  if (!Enabled(item)) return ItemLook::Disabled;
  if (item == hot_ && IsButton(item)) return pressed_ ? ItemLook::Pushed : ItemLook::Hovered;
  return ItemLook::Enabled;
}

QString PanelPointer::Hint() const {
  return IsButton(hot_) && Enabled(hot_) ? items_.Items[std::size_t(roles_.first + hot_)].Name : QString();
}

void PanelPointer::Changed(int item) {
  if (item >= 0 && item < roles_.count && OnLookChanged) OnLookChanged(item);
}

void PanelPointer::Bar(int item, QPoint p) {
  const TUIItemRecord& r = items_.Items[std::size_t(roles_.first + item)];
  // BarOffset limits the mouse's offset to 0 ... this width before OnBar sees it.
  const int width = r.Right - r.Left;
  if (OnBar) OnBar(item, BarOffset(p.x(), r.Left, width), width);
}

void PanelPointer::Press(QPoint p) {
  pressPoint_ = p;
  pressed_ = true;
  const int old = hot_;
  hot_ = HitTest(p);
  // The old item is repainted only when it changed; the hot item is always repainted because it
  // now looks pushed.
  if (old != hot_) Changed(old);
  Changed(hot_);
  // A press on an enabled bar sets its value at once, before any move.
  if (roles_.IsBar(hot_) && Enabled(hot_)) Bar(hot_, p);
}

void PanelPointer::Move(QPoint p) {
  if (pressed_) {
    // A held button stays put; a bar follows the mouse; anything else drags
    // the panel.
    if (IsButton(hot_) && Enabled(hot_)) return;
    if (roles_.IsBar(hot_) && Enabled(hot_)) {
      Bar(hot_, p);
      return;
    }
    if (OnDrag) OnDrag(p - pressPoint_);
    return;
  }
  const int hit = HitTest(p);
  if (hit == hot_) return;
  const int old = hot_;
  hot_ = hit;
  Changed(old);
  Changed(hot_);
}

void PanelPointer::Release(QPoint p) {
  if (!pressed_) return;
  pressed_ = false;
  const int item = hot_;
  // From now on the item under the mouse is the hovered one.
  hot_ = HitTest(p);
  Changed(item);
  if (hot_ != item) Changed(hot_);
  if (!Enabled(item)) return;
  // A release away from the pressed button cancels its click, while a bar takes its final value
  // wherever the mouse is released.
  if ((IsButton(item) || item == roles_.muteIndicator) && hot_ == item) {
    if (OnClick) OnClick(item);
  } else if (roles_.IsBar(item)) {
    Bar(item, p);
  }
}

void PanelPointer::Leave() {
  // While a button is held, the hot item is kept so a bar or drag goes on working outside the
  // panel.
  if (pressed_ || hot_ == roles_.count) return;
  const int old = hot_;
  hot_ = roles_.count;
  Changed(old);
}

}  // namespace orvel::viewer
