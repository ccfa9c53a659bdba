/*
 * Owns the two panel windows, creating each through its maker on first need and remembering a
 * failure so that its warning appears once. Every placement goes through KeepOnScreen with the
 * available area. Mode and full-screen changes hide one panel and show the other. The TV panel's
 * Shown flag is set together with each show and hide done here.
 */
#include "viewer/ui/PanelWindows.h"

#include "viewer/ui/FMPanel.h"
#include "viewer/ui/MainPanel.h"
#include "viewer/ui/PanelPlacement.h"

namespace orvel::viewer {

PanelWindows::PanelWindows(Makers makers) : makers_(std::move(makers)) {}

PanelWindows::~PanelWindows() = default;

void PanelWindows::Place(QWidget& panel, QPoint place) {
  panel.move(KeepOnScreen(place, panel.size(), makers_.available()));
}

bool PanelWindows::CreateFMPanel() {
  if (fm_) return true;
  // After one failure no further attempt is made.
  if (fmFailed_) return false;
  fm_ = makers_.fm();
  if (!fm_) {
    // Reported once; the viewer goes on without it.
    fmFailed_ = true;
    makers_.warn(QStringLiteral("Cannot create FM panel..."));
    return false;
  }
  return true;
}

void PanelWindows::ShowTVPanel() {
  if (!tv_ && !tvFailed_) {
    tv_ = makers_.tv();
    if (!tv_) {
      tvFailed_ = true;
      makers_.warn(QStringLiteral("Cannot create main panel..."));
      return;
    }
    // Only a newly created TV panel is placed; later showings keep wherever it was moved.
    Place(*tv_, TVPanelStartPlace(makers_.screen(), makers_.window(), tv_->size()));
  }
  if (!tv_) return;
  tv_->show();
  tv_->Shown = true;
}

void PanelWindows::HideTVPanel() {
  if (!tv_) return;
  tv_->hide();
  tv_->Shown = false;
}

bool PanelWindows::ShowFMPanel() {
  if (!CreateFMPanel()) return false;
  // Each showing moves the FM panel to the TV panel's current position when a TV panel exists.
  const std::optional<QPoint> tvPlace = tv_ ? std::optional<QPoint>(tv_->pos()) : std::nullopt;
  Place(*fm_, FMPanelPlace(tvPlace, makers_.screen(), fm_->size()));
  fm_->show();
  fm_->raise();
  fm_->activateWindow();
  return true;
}

void PanelWindows::HideFMPanel() {
  if (fm_) fm_->hide();
}

void PanelWindows::PlaceFMPanelAtStart() {
  if (fm_) Place(*fm_, FMPanelStartPlace(makers_.screen(), makers_.window(), fm_->size()));
}

void PanelWindows::SetPanelShown(bool on) {
  if (!tv_ || tv_->Shown == on) return;
  tv_->Shown = on;
  // In Qt, changing a window flag hides a visible window, so it is shown again below when on.
  tv_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (on) {
    tv_->show();
    tv_->raise();
    tv_->activateWindow();
  } else {
    tv_->hide();
  }
}

bool PanelWindows::FMPanelVisible() const { return fm_ && fm_->isVisible(); }

bool PanelWindows::EnterFM() {
  // The TV panel is hidden only when the FM panel could be shown, so a failed FM panel leaves the
  // TV panel in place.
  if (!ShowFMPanel()) return false;
  HideTVPanel();
  return true;
}

void PanelWindows::EnterTV() {
  HideFMPanel();
  ShowTVPanel();
}

void PanelWindows::FullScreenChanged(bool on) {
  if (on) {
    HideTVPanel();
    return;
  }
  // Does nothing while the FM panel is visible, with no TV panel, or when the TV panel is already
  // visible.
  if (FMPanelVisible() || !tv_ || tv_->isVisible()) return;
  // Drops the on-top flag a full-screen click may have set.
  tv_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
  tv_->show();
  tv_->Shown = true;
}

void PanelWindows::FullScreenClick() { SetPanelShown(!(tv_ && tv_->Shown)); }

void PanelWindows::SetMinimised(bool on) {
  // Only visible panels are minimised or restored; hidden ones stay hidden.
  for (QWidget* panel : {static_cast<QWidget*>(tv_.get()), static_cast<QWidget*>(fm_.get())}) {
    if (!panel || !panel->isVisible()) continue;
    if (on) {
      panel->showMinimized();
    } else {
      if (panel->isMinimized()) panel->showNormal();
      panel->raise();
      panel->activateWindow();
    }
  }
}

}  // namespace orvel::viewer
