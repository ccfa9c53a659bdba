/*
 * Keeps the player's video window and the time-shift thumbnail as children of the main window,
 * each made the first time it is needed, and records in flags what is shown. ShowPlayer,
 * SetPlayerHidden, Swap and the time-shift toggle change only state and visibility; Place applies
 * that state as geometry and stacking order. QPointer members become null if a window is destroyed
 * elsewhere, so each use checks them first.
 */
#include "viewer/ui/PlayerPictures.h"

#include "viewer/engine/graph/FrameSlot.h"
#include "viewer/ui/VideoWindow.h"

namespace orvel::viewer {

namespace {
// The small time-shift picture of the window's design, at its design place
// (368, 248) of the 480 x 360 window: bottom right inside the borders.
constexpr QSize kTimeShiftPictureSize{73, 57};
// Keeps the thumbnail one pixel inside the bottom-right corner of the inner area.
constexpr int kTimeShiftPictureMargin = 1;
}  // namespace

VideoWindow* PlayerPictures::MakeWindow() {
  auto* window = new VideoWindow(&window_);  // owned by the main window
  if (OnWindowCreated) OnWindowCreated(*window);
  return window;
}

void PlayerPictures::ShowPlayer(const std::shared_ptr<FrameSlot>& frames, bool thirdSize) {
  // With null frames the window is kept for reuse, only detached and hidden; swapped_ is left as
  // it is.
  if (!frames) {
    if (player_) {
      player_->SetSlot(nullptr);
      player_->hide();
    }
    slotShown_ = false;
    hidden_ = false;
    return;
  }
  if (!player_) player_ = MakeWindow();
  player_->SetSlot(frames);
  slotShown_ = true;
  thirdSize_ = thirdSize;
  hidden_ = false;
  player_->show();
}

void PlayerPictures::SetPlayerHidden(bool hide) {
  hidden_ = hide;
  // Visibility changes only while a player slot is shown; hidden_ is recorded in any case.
  if (player_ && slotShown_) player_->setVisible(!hide);
}

void PlayerPictures::Swap() {
  // Outside picture-in-picture a swap is ignored.
  if (PictureInPicture()) swapped_ = !swapped_;
}

void PlayerPictures::ToggleTimeShiftPicture(const std::shared_ptr<FrameSlot>& live) {
  if (TimeShiftPictureShown()) {
    HideTimeShiftPicture();
    return;
  }
  if (!timeShiftPicture_) timeShiftPicture_ = MakeWindow();
  timeShiftPicture_->SetSlot(live);
  timeShiftPicture_->show();
  timeShiftPicture_->raise();
}

void PlayerPictures::HideTimeShiftPicture() {
  if (!timeShiftPicture_) return;
  timeShiftPicture_->SetSlot(nullptr);
  timeShiftPicture_->hide();
}

bool PlayerPictures::TimeShiftPictureShown() const { return timeShiftPicture_ && timeShiftPicture_->isVisible(); }

QRect PlayerPictures::ThirdSizePlace(QRect inner) {
  // For example, an inner area of 480 x 360 at (0, 0) gives 160 x 120 at (0, 0).
  return QRect(inner.topLeft(), QSize(inner.width() / 3, inner.height() / 3));
}

QRect PlayerPictures::TimeShiftPicturePlace(QRect inner) {
  // For an inner area of 480 x 360 at (0, 0): bottomRight is (479, 359), the corner is (478, 358),
  // and the 73 x 57 rectangle starts at (406, 302).
  const QPoint corner = inner.bottomRight() - QPoint(kTimeShiftPictureMargin, kTimeShiftPictureMargin);
  return QRect(corner - QPoint(kTimeShiftPictureSize.width() - 1, kTimeShiftPictureSize.height() - 1),
               kTimeShiftPictureSize);
}

VideoWindow* PlayerPictures::MainPicture(VideoWindow* live) const {
  if (!HasPlayer() || hidden_ || Swapped()) return live;
  return player_.data();
}

void PlayerPictures::Place(VideoWindow* live, QRect area, QRect inner) {
  if (timeShiftPicture_) {
    timeShiftPicture_->setGeometry(TimeShiftPicturePlace(inner));
    timeShiftPicture_->raise();
  }
  if (!HasPlayer()) {
    if (live) live->show();
    return;
  }
  if (!PictureInPicture()) {
    // The player covers the live picture; hidden, the live one is in view.
    player_->setGeometry(area);
    player_->raise();
    return;
  }
  // The large picture is lowered and the small one raised, so the third-size picture stays on top.
  VideoWindow* large = swapped_ ? live : player_.data();
  VideoWindow* small = swapped_ ? player_.data() : live;
  if (large) {
    large->setGeometry(area);
    large->lower();
  }
  if (small) {
    small->setGeometry(ThirdSizePlace(inner));
    small->raise();
  }
  if (live) live->show();
}

}  // namespace orvel::viewer
