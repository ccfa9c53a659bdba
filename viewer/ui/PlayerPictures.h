#pragma once

#include "viewer/ui/VideoWindow.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

namespace orvel::viewer {

// The pictures of the main window besides the live one: the player's video
// window, shown over the live picture, or with picture-in-picture sharing
// the window with it (one of the two in a third-size place at the top left,
// the other filling the video place; a swap exchanges them); and the small
// time-shift picture, a corner thumbnail of the live picture while time
// shifting records. The windows are children of the main window.
class PlayerPictures {
 public:
  explicit PlayerPictures(QWidget& window) : window_(window) {}
  PlayerPictures(const PlayerPictures&) = delete;
  PlayerPictures& operator=(const PlayerPictures&) = delete;

  // A player's frames from now on; null removes the player's window. A swap
  // stays for the next player (the next entry of a play queue) until
  // ResetSwap. thirdSize: picture-in-picture, the live picture stays in
  // view beside the player.
  void ShowPlayer(const std::shared_ptr<FrameSlot>& frames, bool thirdSize);
  bool HasPlayer() const { return player_ && slotShown_; }
  VideoWindow* Player() const { return player_.data(); }
  bool PictureInPicture() const { return HasPlayer() && thirdSize_; }

  // The player's hidden state: hidden, the live picture is in view.
  void SetPlayerHidden(bool hide);
  bool PlayerHidden() const { return hidden_; }

  // Picture-in-picture: exchanges the places of the two pictures.
  void Swap();
  bool Swapped() const { return swapped_ && PictureInPicture(); }
  // Live TV again: the live picture back in its own place.
  void ResetSwap() { swapped_ = false; }

  // The small time-shift picture of the live frames, shown or hidden.
  void ToggleTimeShiftPicture(const std::shared_ptr<FrameSlot>& live);
  void HideTimeShiftPicture();
  bool TimeShiftPictureShown() const;

  // Lays the windows out: `area` is the video place of the main window,
  // `inner` its client area inside the skin borders.
  void Place(VideoWindow* live, QRect area, QRect inner);
  // The window in the main place (for the text over the video).
  VideoWindow* MainPicture(VideoWindow* live) const;

  // Gives a new video window the main window's mouse handlers and menu.
  std::function<void(VideoWindow& window)> OnWindowCreated;

  // The third-size place inside the borders: top left, a third of each side.
  static QRect ThirdSizePlace(QRect inner);
  // The small time-shift picture's place: bottom right inside the borders.
  static QRect TimeShiftPicturePlace(QRect inner);

 private:
  VideoWindow* MakeWindow();

  QWidget& window_;
  QPointer<VideoWindow> player_;
  QPointer<VideoWindow> timeShiftPicture_;
  bool slotShown_ = false;
  bool thirdSize_ = false;
  bool hidden_ = false;
  bool swapped_ = false;
};

}  // namespace orvel::viewer
