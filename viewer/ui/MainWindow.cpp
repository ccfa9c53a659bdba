/*
 * Shows the viewer as a frameless black widget with four skin border labels and a 28×14 two-button
 * menu image, and owns a MainMenuModel that the popup menu mirrors. Most view and window calls
 * first update menu_ and then call RefreshMenu, so the popup always shows the model's current
 * state. While an aspect mode is set, resizes are constrained to that aspect. Full screen saves
 * the bounds, the aspect and the always-on-top setting, then puts them back on exit. In FM mode
 * the window is hidden, and minimising is tracked through panelsMinimised_ instead of the window
 * state.
 */
#include "viewer/ui/MainWindow.h"

#include "shared/MultiLangInfo.h"
#include "shared/OEMInfo.h"
#include "shared/widgets/WarningForm.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/ui/VideoFit.h"
#include "viewer/ui/VideoWindow.h"
#include "viewer/ui/AspectRules.h"
#include "viewer/ui/KeyMapping.h"
#include "viewer/ui/OSDText.h"
#include "viewer/ui/SkinArt.h"
#include "viewer/ui/SmallDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QWindow>

namespace orvel::viewer {

TFormMainWindow::TFormMainWindow(TMainInfo& main, const TUIInfo& items, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), main_(main), items_(items), popup_(menu_) {
  setObjectName(QString::fromLatin1(kClassName));
  setWindowTitle(main.Title);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  resize(480, 360);
  if (QScreen* screen = QApplication::primaryScreen())
    move(screen->geometry().center() - QPoint(240, 180));
  setMinimumSize(MinimumWindowSize(0));

  // The borders let mouse events pass through, so presses and moves reach the window for dragging
  // and for the context menu.
  for (int i = 0; i < 4; ++i) {
    borders_[std::size_t(i)] = new QLabel(this);
    borders_[std::size_t(i)]->setScaledContents(true);
    borders_[std::size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // The indices run top, bottom, left, right, which is the order LayoutBorders places them in.
  borders_[0]->setObjectName(QStringLiteral("ImageBoarderTop"));
  borders_[1]->setObjectName(QStringLiteral("ImageBoarderBottom"));
  borders_[2]->setObjectName(QStringLiteral("ImageBoarderLeft"));
  borders_[3]->setObjectName(QStringLiteral("ImageBoarderRight"));
  // Each picture is 64 pixels long and is stretched to the border's length by setScaledContents.
  borders_[0]->setPixmap(BorderPicture(64, kTopBorder, true));
  borders_[1]->setPixmap(BorderPicture(64, kBottomBorder, true));
  borders_[2]->setPixmap(BorderPicture(kSideBorder, 64, false));
  borders_[3]->setPixmap(BorderPicture(kSideBorder, 64, false));

  // PaintMenuButton indexes menuLooks_ by the MenuLook value, so this order must match that enum.
  menuLooks_ = {MenuImage(MenuLook::Normal), MenuImage(MenuLook::Pressed), MenuImage(MenuLook::Hot)};
  menuCanvas_ = menuLooks_[0];
  menuImage_ = new QLabel(this);
  menuImage_->setObjectName(QStringLiteral("ImageMenu"));
  // 28 by 14 holds two 14-pixel buttons side by side; button n occupies x from n*14.
  menuImage_->setGeometry(11, 0, 28, 14);
  menuImage_->setPixmap(menuCanvas_);
  // Tracking lets moves with no button held reach the event filter, so the hot look can follow the
  // pointer.
  menuImage_->setMouseTracking(true);
  menuImage_->installEventFilter(this);
  // Window moves are needed too, because mouseMoveEvent is where leaving the image is detected.
  setMouseTracking(true);

  // A single-shot timer, so the sleep action fires once after each SetSleepTimer start.
  sleepTimer_.setSingleShot(true);
  connect(&sleepTimer_, &QTimer::timeout, [this] {
    if (OnSleepExpired) OnSleepExpired();
  });

  popup_.OnItem = [this](MenuItem item) { MenuItemTriggered(item); };
  pictures_.OnWindowCreated = [this](VideoWindow& window) { BindVideoWindow(window); };
  LayoutBorders();
}

TFormMainWindow::~TFormMainWindow() = default;

// ---------------------------------------------------------------- menu

void TFormMainWindow::RefreshMenu() { popup_.Refresh(); }

void TFormMainWindow::ApplyLanguage() { popup_.ApplyLanguage(language_); }

// Items handled here return before the table lookup; every other item runs its table command, and
// the menu is refreshed in both cases.
void TFormMainWindow::MenuItemTriggered(MenuItem item) {
  switch (item) {
    case MenuItem::AlwaysOnTop: SetAlwaysOnTop(!main_.AlwaysOnTop); return;
    case MenuItem::NoScale: SetAspectMode(0); return;
    case MenuItem::Aspect4_3: SetAspectMode(1); return;
    case MenuItem::Aspect16_9: SetAspectMode(2); return;
    case MenuItem::AuxMode:
      if (OnSelectCamera) OnSelectCamera();
      return;
    case MenuItem::RealScreen:
      // RealScreen both sends the time-shift picture command and flips the model's own check
      // state.
      if (OnCommand) OnCommand(CommandCode::TimeShiftPicture);
      menu_.ToggleRealScreen();
      RefreshMenu();
      return;
    default: break;
  }
  // Items whose table command is None send nothing, but the menu is still refreshed.
  const CommandCode command = InfoOf(item).command;
  if (command != CommandCode::None && OnCommand) OnCommand(command);
  RefreshMenu();
}

MenuContext TFormMainWindow::Context() const {
  // The caller's context comes first, then the window's own full-screen flag, tuner flag and
  // channel group override it.
  MenuContext c = OnQueryContext ? OnQueryContext() : MenuContext{};
  c.fullScreen = fullScreen_;
  c.hasTuner = hasTuner_;
  if (channels_) c.group = channels_->Group;
  return c;
}

// ---------------------------------------------------------------- layout and aspect

void TFormMainWindow::LayoutBorders() {
  // The side borders span the full height and overlap the corners; at 480×360 the bottom border
  // starts at y=350.
  const int w = width(), h = height();
  borders_[0]->setGeometry(0, 0, w, kTopBorder);
  borders_[1]->setGeometry(0, h - kBottomBorder, w, kBottomBorder);
  borders_[2]->setGeometry(0, 0, kSideBorder, h);
  borders_[3]->setGeometry(w - kSideBorder, 0, kSideBorder, h);
  // Raising the borders and then the menu image keeps the image on top of the borders, and both
  // above the video.
  for (QLabel* b : borders_) b->raise();
  menuImage_->raise();
}

void TFormMainWindow::SetBordersVisible(bool on) {
  for (QLabel* b : borders_) b->setVisible(on);
  menuImage_->setVisible(on);
}

void TFormMainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // adjusting_ stops the resize below from constraining again inside its own resizeEvent; in full
  // screen, or with aspect 0, no constraint applies.
  if (!fullScreen_ && aspect_ != 0 && !adjusting_) {
    const int wanted = ConstrainedHeight(width(), height(), aspect_);
    if (wanted != height()) {
      adjusting_ = true;
      // The minimum height for the aspect wins over a smaller constrained height.
      resize(width(), std::max(wanted, MinimumWindowSize(aspect_).height()));
      adjusting_ = false;
    }
  }
  PlaceVideo();
  LayoutBorders();
}

void TFormMainWindow::SetAspectMode(int32_t mode) {
  // Values outside 0 to 2 fall back to 0, so 5 becomes 0.
  aspect_ = (mode < 0 || mode > 2) ? 0 : mode;
  // In full screen only the video's placement follows the new mode; the window keeps the screen's
  // size.
  if (!fullScreen_) {
    setMinimumSize(MinimumWindowSize(aspect_));
    // Apply the constraint as a resize to the current width would.
    resize(width(), ConstrainedHeight(width(), height(), aspect_));
  }
  PlaceVideo();
  menu_.AspectChanged(aspect_);
  RefreshMenu();
}

void TFormMainWindow::SetFullScreen(bool on) {
  // Returning early keeps a second call from overwriting savedBounds_ with the full-screen
  // geometry.
  if (on == fullScreen_) return;
  if (on) {
    savedBounds_ = geometry();
    savedAspect_ = aspect_;
    // With aspect 0, and fullScreen_ set before setGeometry, resizeEvent leaves the screen-sized
    // geometry unconstrained.
    aspect_ = 0;
    savedAlwaysOnTop_ = main_.AlwaysOnTop;
    SetBordersVisible(false);
    setMinimumSize(0, 0);
    // 1024×768 is used when the window has no screen.
    QSize screen(1024, 768);
    if (QScreen* s = this->screen()) screen = s->size();
    fullScreen_ = true;
    setGeometry(FullScreenBounds(screen));
    main_.AlwaysOnTop = false;
  } else {
    aspect_ = savedAspect_;
    SetBordersVisible(true);
    // fullScreen_ is cleared before the geometry is restored, so resizeEvent constrains the saved
    // bounds to the restored aspect again.
    fullScreen_ = false;
    setMinimumSize(MinimumWindowSize(aspect_));
    setGeometry(savedBounds_);
    SetAlwaysOnTop(savedAlwaysOnTop_);
  }
  PlaceVideo();
  LayoutBorders();
  menu_.DisplayChanged(fullScreen_);
  RefreshMenu();
  if (OnFullScreenChanged) OnFullScreenChanged(fullScreen_);
}

void TFormMainWindow::SetAlwaysOnTop(bool on) {
  main_.AlwaysOnTop = on;
  const bool visible = isVisible();
  // The flag is only touched when it differs, because changing window flags hides a visible window
  // until show() is called again.
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != on) {
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) show();
  }
  menu_.AlwaysOnTopChanged(on);
  RefreshMenu();
}

void TFormMainWindow::ReapplyAlwaysOnTop() { SetAlwaysOnTop(main_.AlwaysOnTop); }

// ---------------------------------------------------------------- mouse

void TFormMainWindow::DragPress(QPoint globalPos) {
  // Dragging is off in full screen and in channel preview; dragStart_ is the cursor's offset from
  // the window's top-left corner.
  dragging_ = !fullScreen_ && main_.State != vsChannelPreview;
  dragStart_ = globalPos - pos();
}

void TFormMainWindow::DragMove(QPoint globalPos) {
  if (!dragging_ || fullScreen_ || main_.State == vsChannelPreview) return;
  move(globalPos - dragStart_);
}

void TFormMainWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DragPress(event->globalPosition().toPoint());
  if (event->button() == Qt::LeftButton && fullScreen_ && OnFullScreenClick) OnFullScreenClick();
  QWidget::mousePressEvent(event);
}

void TFormMainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::LeftButton) DragMove(event->globalPosition().toPoint());
  // The filter consumes the image's own moves, so any move seen here means the pointer is off the
  // image; the normal look and hot_ are reset once.
  if (overImage_) {
    // Leaving the image restores its normal look once.
    overImage_ = false;
    menuCanvas_ = menuLooks_[0];
    menuImage_->setPixmap(menuCanvas_);
    hot_ = TUIInfo::kNoWindowButton;
  }
  QWidget::mouseMoveEvent(event);
}

void TFormMainWindow::mouseDoubleClickEvent(QMouseEvent*) { DoubleClick(); }

void TFormMainWindow::contextMenuEvent(QContextMenuEvent* event) { popup_.popup(event->globalPos()); }

void TFormMainWindow::PaintMenuButton(int button, MenuLook look) {
  // Only buttons 0 and 1 are painted, so MenuImageMove can pass any other hit value without
  // effect.
  if (button < 0 || button > 1) return;
  const QRect r(button * 14, 0, 14, 14);
  QPainter p(&menuCanvas_);
  // Source mode replaces the square's pixels, alpha included, so no earlier look shows through.
  // For button 1 the square is (14, 0, 14, 14).
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawPixmap(r, menuLooks_[std::size_t(int(look))], r);
  p.end();
  menuImage_->setPixmap(menuCanvas_);
}

QImage TFormMainWindow::MenuImagePicture() const { return menuCanvas_.toImage(); }

void TFormMainWindow::MenuImagePress(QPoint p) {
  pressed_ = true;
  hot_ = items_.HitTestWindowButtons(p.x(), p.y());
  // hot_ is recorded even for a disabled button, but only an enabled one shows the pressed look.
  if (hot_ != TUIInfo::kNoWindowButton && items_.Items[std::size_t(TUIInfo::kWindowFirst + hot_)].Enabled) PaintMenuButton(hot_, MenuLook::Pressed);
}

void TFormMainWindow::MenuImageMove(QPoint p) {
  overImage_ = true;
  // While the button is held the hot look is frozen; the other squares are only repainted when the
  // hit changes.
  if (pressed_) return;
  const int hit = items_.HitTestWindowButtons(p.x(), p.y());
  if (hit == hot_) return;
  PaintMenuButton(hot_, MenuLook::Normal);
  PaintMenuButton(hit, MenuLook::Hot);
  hot_ = hit;
}

// A command runs only when the release lands on the pressed button and that button is enabled, so
// moving off first cancels it. The whole canvas then returns to the normal look.
void TFormMainWindow::MenuImageRelease(QPoint p) {
  if (pressed_ && hot_ != TUIInfo::kNoWindowButton && items_.Items[std::size_t(TUIInfo::kWindowFirst + hot_)].Enabled &&
      items_.HitTestWindowButtons(p.x(), p.y()) == hot_) {
    const CommandCode command = items_.Items[std::size_t(TUIInfo::kWindowFirst + hot_)].Command;
    if (OnCommand) OnCommand(command);
  }
  menuCanvas_ = menuLooks_[0];
  menuImage_->setPixmap(menuCanvas_);
  pressed_ = false;
}

bool TFormMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == menuImage_) {
    auto* m = dynamic_cast<QMouseEvent*>(event);
    if (m) {
      const QPoint p = m->position().toPoint();
      // Left presses, left releases and all moves on the menu image are consumed here; every other
      // event goes on to QWidget.
      if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
        MenuImagePress(p);
        return true;
      }
      if (event->type() == QEvent::MouseMove) {
        MenuImageMove(p);
        return true;
      }
      if (event->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
        MenuImageRelease(p);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- showing and closing

void TFormMainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Reapplies the flag and the mute, state and input displays, because the handlers below ignore
  // calls while the window is hidden.
  SetAlwaysOnTop(main_.AlwaysOnTop);
  if (volume_) menu_.MuteChanged(volume_->Available(), volume_->Muted());
  StateChanged(main_.State);
  if (channels_) InputChanged(channels_->InputSource);
  LayoutBorders();
}

void TFormMainWindow::closeEvent(QCloseEvent* event) {
  if (OnClosing) OnClosing();
  event->accept();
}

void TFormMainWindow::Activate() {
  if (OnPanelsMinimised) OnPanelsMinimised(false);
  // In FM mode the window stays hidden; only the panels are restored.
  if (fmWindows_) return;  // the FM panel is the window to bring forward
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TFormMainWindow::DeviceRemoved() {
  // A queued close runs after the current call returns, not inside it.
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- view handlers

QString TFormMainWindow::Caption(const char* key, const char* english) const {
  return LanguageText(language_, key, english);
}

void TFormMainWindow::StateChanged(uint8_t s) {
  switch (s) {
    case vsLive:
      pictures_.ResetSwap();
      PlaceVideo();
      ShowOSD(QStringLiteral("Live"));
      break;
    case vsChannelPreview: ShowOSD(ItemCaption(MenuItem::ChannelPreview)); break;
    case vsCapture: ShowOSD(ItemCaption(MenuItem::Capture)); break;
    case vsScheduledRecording:
      ShowOSD(ItemCaption(MenuItem::Schedule) + QLatin1Char(' ') + ItemCaption(MenuItem::Capture));
      break;
    case vsPlayback: ShowOSD(ItemCaption(MenuItem::Play)); break;
    case vsTimeShifting: ShowOSD(ItemCaption(MenuItem::TimeShifting)); break;
    case vsTimeShiftPlayback:
      ShowOSD(ItemCaption(MenuItem::TimeShifting) + QLatin1Char(' ') + ItemCaption(MenuItem::Play));
      break;
    default: return;  // FM radio and idle: nothing else
  }
  // The states that return early above leave the menu untouched.
  menu_.StateChanged(s, Context());
  RefreshMenu();
}

void TFormMainWindow::VolumeChanged(int, bool muted) {
  // Ignored while hidden; showEvent reads the mute state again from volume_. A null volume_ counts
  // as available.
  if (!isVisible()) return;
  menu_.MuteChanged(volume_ ? volume_->Available() : true, muted);
  RefreshMenu();
}

void TFormMainWindow::DigitsTyped(const QString& text) {
  if (isVisible()) ShowOSD(text);
}

void TFormMainWindow::EntryCommitted(const QString& text, int32_t) {
  if (isVisible()) ShowOSD(text);
}

void TFormMainWindow::GroupChanged(int group) {
  if (!isVisible()) return;
  // Groups 2 and 3 both show Memory; other groups show no text, but the model is still told.
  if (group == 0)
    ShowOSD(Caption("Antenna", "Antenna"));
  else if (group == 1)
    ShowOSD(Caption("Cable", "Cable"));
  else if (group == 2 || group == 3)
    ShowOSD(Caption("Memory", "Memory"));
  menu_.GroupChanged(group);
  RefreshMenu();
}

void TFormMainWindow::ChannelChanged(int32_t number, const QString& caption) {
  if (isVisible()) ShowOSD(QString::number(number) + QLatin1Char(' ') + caption);
}

void TFormMainWindow::InputChanged(int input) {
  if (!isVisible()) return;
  const int group = channels_ ? channels_->Group : 0;
  if (input == 0) {
    if (group == 0)
      ShowOSD(Caption("Antenna", "Antenna"));
    else if (group == 1)
      ShowOSD(Caption("Cable", "Cable"));
    else if (group == 2 || group == 3)
      ShowOSD(Caption("Memory", "Memory"));
  } else if (input == 1) {
    ShowOSD(ItemCaption(MenuItem::CompositeMode));
  } else if (input == 2) {
    ShowOSD(ItemCaption(MenuItem::SVideoMode));
  } else if (input == 3) {
    ShowOSD(ItemCaption(MenuItem::AuxMode));
  }
  menu_.InputChanged(input, group);
  // Without a tuner, the tuner-less capabilities are applied again after the input change, with
  // AuxMode's current visibility passed as the camera flag.
  if (!hasTuner_) menu_.Capabilities(false, menu_.Visible(MenuItem::AuxMode));
  RefreshMenu();
}

void TFormMainWindow::AudioModeChanged(int, const QString& name) {
  if (isVisible()) ShowOSD(name);
}

void TFormMainWindow::StandardChanged(const QString& name) {
  if (isVisible()) ShowOSD(name);
}

void TFormMainWindow::TimeShiftReady() {
  menu_.TimeShiftReady();
  RefreshMenu();
}

void TFormMainWindow::Capabilities(bool hasTuner, bool hasCamera) {
  hasTuner_ = hasTuner;
  menu_.Capabilities(hasTuner, hasCamera);
  RefreshMenu();
}

void TFormMainWindow::PlayNotified() {
  menu_.PlayNotified();
  RefreshMenu();
}

void TFormMainWindow::PauseNotified() {
  menu_.PauseNotified();
  RefreshMenu();
}

void TFormMainWindow::RecordingSaved(const QString& file) {
  const QString prefix = Caption("RecordingSaved", "Saved to") + QLatin1Char(' ');
  const QString path = QDir::toNativeSeparators(file);
  // The video window builds the line when it exists; otherwise the prefix and the path are joined
  // as they are.
  ShowOSD(Video() ? Video()->OSDLineWithPath(prefix, path) : prefix + path);
}

// ---------------------------------------------------------------- windows

// The panels go and come back with the window; in FM mode the FM panel is
// the only window.
void TFormMainWindow::Minimise() {
  // The flag is set before minimising, so the resulting changeEvent finds it equal and does not
  // call OnPanelsMinimised a second time.
  panelsMinimised_ = true;
  if (!fmWindows_) showMinimized();
  if (OnPanelsMinimised) OnPanelsMinimised(true);
}
// In FM mode the hidden window's own state means nothing, so the flag answers.
bool TFormMainWindow::IsMinimised() const { return fmWindows_ ? panelsMinimised_ : isMinimized(); }
void TFormMainWindow::Restore() {
  panelsMinimised_ = false;
  if (!fmWindows_) showNormal();
  if (OnPanelsMinimised) OnPanelsMinimised(false);
}

void TFormMainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // In FM mode this window is hidden and the FM panel is the window.
  if (event->type() != QEvent::WindowStateChange || fmWindows_) return;
  const bool minimised = isMinimized();
  // This assignment keeps the flag right when the window manager minimises or restores the window,
  // so Minimise and Restore stay in step.
  if (minimised == panelsMinimised_) return;  // the viewer's own minimise or restore
  panelsMinimised_ = minimised;
  if (OnPanelsMinimised) OnPanelsMinimised(minimised);
}

void TFormMainWindow::ShowOSD(const QString& text) {
  // Text is dropped while hidden or before SetOSD.
  if (isVisible() && osd_) osd_->Show(text);
}

void TFormMainWindow::SetOSDEnabled(bool on) {
  if (!osd_) return;
  if (on)
    osd_->EnableOSD();
  else
    osd_->DisableOSD();
}

void TFormMainWindow::ShowFMWindows() {
  // The FM panel replaces the TV windows; without it the main window stays
  // on screen so that FM radio can still be operated (F2 returns).
  fmWindows_ = true;
  if (OnShowFMPanel && OnShowFMPanel()) hide();
}

void TFormMainWindow::ShowTVWindows() {
  fmWindows_ = false;
  ShowMainWindow();
  if (OnShowTVPanel) OnShowTVPanel();
}

void TFormMainWindow::ShowMainWindow() {
  if (!isVisible()) show();
}

void TFormMainWindow::CloseMainWindow() {
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

bool TFormMainWindow::ShowSleepTimerDialog() {
  int minutes = main_.SleepMinutes;
  // The dialog edits a copy; the value is written back whatever ok is, and the caller decides by
  // the result.
  const bool ok = viewer::ShowSleepTimerDialog(minutes, language_, this);
  main_.SleepMinutes = minutes;
  return ok;
}

void TFormMainWindow::SetSleepTimer(int minutes) {
  if (minutes > 0)
    sleepTimer_.start(minutes * 60000);
  else
    sleepTimer_.stop();
}

void TFormMainWindow::ShowAbout() {
  TDialogAbout about(OEMInfo(), language_, this);
  about.exec();
}

void TFormMainWindow::ShowPopupMenu() {
  // Opens at a quarter of the window's size from its corner; at 480×360 that is (120, 90).
  popup_.popup(mapToGlobal(QPoint(width() / 4, height() / 4)));
}

void TFormMainWindow::ShowMessage(const QString& text) { QMessageBox::information(this, main_.Title, text); }

void TFormMainWindow::ShowWarning(WarningCode code) { orvel::ShowWarning(code); }

bool TFormMainWindow::OpenDocument(const QString& pathOrUrl) {
  // An existing path becomes a file URL; anything else is parsed as a URL.
  const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
  return QDesktopServices::openUrl(url);
}

}  // namespace orvel::viewer
