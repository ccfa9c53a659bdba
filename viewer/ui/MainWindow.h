#pragma once

#include "viewer/core/SettingsParticipants.h"
#include "viewer/core/UIInfo.h"
#include "viewer/core/ViewerFanOut.h"
#include "viewer/core/ViewerPorts.h"
#include "viewer/ui/KeyChord.h"
#include "viewer/ui/MainMenuModel.h"
#include "viewer/ui/MainPopupMenu.h"
#include "viewer/ui/PlayerPictures.h"
#include "viewer/ui/SkinArt.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace orvel {
class TChannelInfo;
class TMultiLangInfo;
class FrameSlot;
}  // namespace orvel

namespace orvel::viewer {

class TMainInfo;
class TOSDText;
class VideoWindow;

// The viewer's main window: borderless and black, framed by four skin
// borders and the two-button menu image, with the popup menu. It owns the
// video window that shows the engine's frames and the text over them, turns
// mouse and keys into commands, keeps the aspect ratio and switches full
// screen. Its transport name is its class
// name "ORVEL_TERVO".
class TFormMainWindow : public QWidget, public ViewerView, public ViewerWindows, public AspectModeAccess {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "ORVEL_TERVO";
  static constexpr int kTopBorder = 17, kBottomBorder = 10, kSideBorder = 10;

  TFormMainWindow(TMainInfo& main, const TUIInfo& items, QWidget* parent = nullptr);
  ~TFormMainWindow() override;

  // Set once the objects exist (start-up order).
  void SetChannels(const TChannelInfo* channels) { channels_ = channels; }
  void SetOSD(TOSDText* osd) { osd_ = osd; }
  void SetLanguage(const TMultiLangInfo* language) { language_ = language; }
  void SetVolume(VolumeControl* volume) { volume_ = volume; }

  // Slots bound by the composition root.
  std::function<void(CommandCode command)> OnCommand;
  std::function<void()> OnSelectCamera;
  std::function<void(QChar c)> OnCharacter;
  std::function<void()> OnTogglePictureInPicture;
  std::function<MenuContext()> OnQueryContext;
  std::function<void()> OnSleepExpired;
  // The window is closing: the viewer shuts down.
  std::function<void()> OnClosing;
  // The panels beside the window: FM mode (true when the FM panel took the
  // screen over), TV mode, full screen on or off, a click in full screen.
  std::function<bool()> OnShowFMPanel;
  std::function<void()> OnShowTVPanel;
  std::function<void(bool on)> OnFullScreenChanged;
  std::function<void()> OnFullScreenClick;
  // The panels minimised with the window, or restored and brought forward.
  std::function<void(bool minimised)> OnPanelsMinimised;

  // The engine's live picture: the video window shows these frames from now
  // on; null hides it (the picture ended).
  void ShowVideoFrames(const std::shared_ptr<FrameSlot>& frames);
  // The text over the video (the on-screen display).
  void ShowVideoText(const QString& text);
  void HideVideoText();
  // The video window; null until the first picture.
  VideoWindow* Video() const;
  // A player's frames (null: the player went away); thirdSize keeps the
  // live picture in view beside it (picture-in-picture).
  void ShowPlayerFrames(const std::shared_ptr<FrameSlot>& frames, bool thirdSize);
  // The player's picture hidden (the live one in view) or shown again.
  void SetPlayerHidden(bool hide);
  // The small time-shift picture while time shifting records.
  void ToggleTimeShiftPicture();
  void HideTimeShiftPicture();
  const PlayerPictures& Pictures() const { return pictures_; }
  // A second start asks this instance to come to the front.
  void Activate();
  // The capture device went away: close normally.
  void DeviceRemoved();

  void SetAlwaysOnTop(bool on);
  void ApplyLanguage();
  MainMenuModel& Menu() { return menu_; }
  QMenu* PopupMainMenu() { return &popup_; }
  QAction* ActionOf(MenuItem item) const { return popup_.ActionOf(item); }
  QTimer& TimerSleeping() { return sleepTimer_; }
  bool MenuButtonPressed() const { return pressed_; }
  int MenuButtonHot() const { return hot_; }
  QImage MenuImagePicture() const;
  int DisplayMode() const { return fullScreen_ ? 1 : 0; }
  QRect SavedBounds() const { return savedBounds_; }

  // AspectModeAccess.
  int32_t AspectMode() const override { return aspect_; }
  void SetAspectMode(int32_t mode) override;

  // ViewerView.
  void StateChanged(uint8_t state) override;
  void VolumeChanged(int level, bool muted) override;
  void DigitsTyped(const QString& text) override;
  void EntryCommitted(const QString& text, int32_t number) override;
  void GroupChanged(int group) override;
  void ChannelChanged(int32_t number, const QString& caption) override;
  void InputChanged(int input) override;
  void AudioModeChanged(int mode, const QString& name) override;
  void StandardChanged(const QString& name) override;
  void TimeShiftReady() override;
  void Capabilities(bool hasTuner, bool hasCamera) override;
  void PlayNotified() override;
  void PauseNotified() override;
  // Says where the recording went: "Saved to" and the file's path.
  void RecordingSaved(const QString& file) override;

  // ViewerWindows.
  void Minimise() override;
  bool IsMinimised() const override;
  void Restore() override;
  bool IsFullScreen() const override { return fullScreen_; }
  void SetFullScreen(bool on) override;
  void ShowOSD(const QString& text) override;
  void SetOSDEnabled(bool on) override;
  bool FMPanelVisible() const override { return fmWindows_; }
  void ShowFMWindows() override;
  void ShowTVWindows() override;
  void ShowMainWindow() override;
  void CloseMainWindow() override;
  void ReapplyAlwaysOnTop() override;
  bool ShowSleepTimerDialog() override;
  void SetSleepTimer(int minutes) override;
  void ShowAbout() override;
  void ShowPopupMenu() override;
  void ShowMessage(const QString& text) override;
  void ShowWarning(WarningCode code) override;
  bool OpenDocument(const QString& pathOrUrl) override;

  // Menu-image mouse handling (positions in image pixels).
  void MenuImagePress(QPoint p);
  void MenuImageMove(QPoint p);
  void MenuImageRelease(QPoint p);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // Minimised or restored by the window manager (task bar, window icon):
  // the panels follow, as they do for the viewer's own minimise.
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RefreshMenu();
  void LayoutBorders();
  void SetBordersVisible(bool on);
  // The video window's place: the client area, or in full screen with a
  // scale mode the centred aspect, above the borders.
  void PlaceVideo();
  // The main window's mouse handlers and menu for a video window.
  void BindVideoWindow(VideoWindow& window);
  void PaintMenuButton(int button, MenuLook look);
  void DoubleClick();
  void DragPress(QPoint globalPos);
  void DragMove(QPoint globalPos);
  void MenuItemTriggered(MenuItem item);
  void RunKeyAction(const KeyAction& action);
  QString Caption(const char* key, const char* english) const;
  QString ItemCaption(MenuItem item) const { return MainMenuModel::Caption(item, language_); }
  MenuContext Context() const;

  TMainInfo& main_;
  const TUIInfo& items_;
  const TChannelInfo* channels_ = nullptr;
  TOSDText* osd_ = nullptr;
  const TMultiLangInfo* language_ = nullptr;
  VolumeControl* volume_ = nullptr;
  QPointer<VideoWindow> video_;
  PlayerPictures pictures_{*this};

  MainMenuModel menu_;
  MainPopupMenu popup_;
  std::array<QLabel*, 4> borders_{};
  QLabel* menuImage_ = nullptr;
  std::array<QPixmap, 3> menuLooks_;
  QPixmap menuCanvas_;
  bool pressed_ = false;
  int hot_ = TUIInfo::kNoWindowButton;
  bool overImage_ = false;
  QTimer sleepTimer_;

  int aspect_ = 0;
  int savedAspect_ = 0;
  bool fullScreen_ = false;
  QRect savedBounds_;
  bool savedAlwaysOnTop_ = false;
  bool fmWindows_ = false;
  bool panelsMinimised_ = false;
  KeyChord keys_;
  bool hasTuner_ = true;
  QPoint dragStart_;
  bool dragging_ = false;
  bool adjusting_ = false;
};

}  // namespace orvel::viewer
