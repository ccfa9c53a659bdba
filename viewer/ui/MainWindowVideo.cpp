// The main window's pictures: the live video window, the player's beside or
// over it, the small time-shift picture, and the double-click between them.
#include "viewer/core/MainInfo.h"
#include "viewer/ui/MainWindow.h"
#include "viewer/ui/VideoFit.h"
#include "viewer/ui/VideoWindow.h"

#include <QMouseEvent>
#include <QScreen>

namespace orvel::viewer {

// A null slot hides the video window without destroying it. Otherwise the window is created and
// bound once, given the new slot, shown and placed before the borders are laid out.
void TFormMainWindow::ShowVideoFrames(const std::shared_ptr<FrameSlot>& frames) {
  if (!frames) {
    if (video_) {
      video_->SetSlot(nullptr);
      video_->hide();
    }
    return;
  }
  if (!video_) {
    video_ = new VideoWindow(this);  // owned by this window
    BindVideoWindow(*video_);
    // The new window starts below its siblings; only in full screen does PlaceVideo raise it above
    // them.
    video_->lower();
  }
  video_->SetSlot(frames);
  video_->show();
  PlaceVideo();
  LayoutBorders();
}

void TFormMainWindow::BindVideoWindow(VideoWindow& window) {
  window.SetPopupMenu(&popup_);
  window.OnMouseDown = [this](QMouseEvent* e) {
    // Only a left press starts a drag, and a move continues it only while the left button alone is
    // held.
    if (e->button() == Qt::LeftButton) DragPress(e->globalPosition().toPoint());
  };
  window.OnMouseMove = [this](QMouseEvent* e) {
    if (e->buttons() == Qt::LeftButton) DragMove(e->globalPosition().toPoint());
  };
  window.OnDoubleClick = [this] { DoubleClick(); };
  window.OnClick = [this] {
    // A single click reaches OnFullScreenClick only in full screen and only when that handler is
    // set.
    if (fullScreen_ && OnFullScreenClick) OnFullScreenClick();
  };
}

VideoWindow* TFormMainWindow::Video() const { return video_.data(); }

void TFormMainWindow::ShowPlayerFrames(const std::shared_ptr<FrameSlot>& frames, bool thirdSize) {
  pictures_.ShowPlayer(frames, thirdSize);
  PlaceVideo();
  LayoutBorders();
}

void TFormMainWindow::SetPlayerHidden(bool hide) {
  pictures_.SetPlayerHidden(hide);
  PlaceVideo();
}

void TFormMainWindow::ToggleTimeShiftPicture() {
  // The time-shift picture gets the live window's frame slot, or null while no video window exists
  // yet.
  pictures_.ToggleTimeShiftPicture(video_ ? video_->Slot() : nullptr);
  PlaceVideo();
}

void TFormMainWindow::HideTimeShiftPicture() { pictures_.HideTimeShiftPicture(); }

void TFormMainWindow::PlaceVideo() {
  QSize screen = size();
  // The fit uses the screen's size when the window is on a screen, else the window's own size.
  if (QScreen* s = this->screen()) screen = s->size();
  const QRect area = FitVideo(aspect_, fullScreen_, screen, rect());
  if (video_) {
    video_->setGeometry(area);
    if (fullScreen_) video_->raise();
  }
  const QRect inner = rect().adjusted(kSideBorder, kTopBorder, -kSideBorder, -kBottomBorder);
  // In full screen the other pictures are placed within the whole client area, otherwise inside
  // the borders.
  pictures_.Place(video_, area, fullScreen_ ? rect() : inner);
}

// The text goes over the picture in the main place.
void TFormMainWindow::ShowVideoText(const QString& text) {
  if (VideoWindow* main = pictures_.MainPicture(video_)) main->ShowOSDText(text);
}

void TFormMainWindow::HideVideoText() {
  // Both windows are cleared, since ShowVideoText may have drawn on either one depending on which
  // picture was main.
  if (video_) video_->HideOSDText();
  if (pictures_.Player()) pictures_.Player()->HideOSDText();
}

void TFormMainWindow::DoubleClick() {
  const uint8_t s = main_.State;
  if (s == vsChannelPreview) {
    if (OnCommand) OnCommand(CommandCode::ChannelPreview);
    return;
  }
  // The small time-shift picture takes no double-click.
  if (pictures_.TimeShiftPictureShown()) return;
  // Outside the time-shift states, picture in picture swaps the two pictures; in those states, as
  // in every other case left, the double-click toggles full screen.
  if (s != vsTimeShifting && s != vsTimeShiftPlayback && pictures_.PictureInPicture()) {
    pictures_.Swap();
    PlaceVideo();
    return;
  }
  SetFullScreen(!fullScreen_);
}

}  // namespace orvel::viewer
