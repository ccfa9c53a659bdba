/*
 * Connects the TV and FM panels to the rest of the viewer. The constructor gives PanelWindows
 * maker callbacks, routes the main window's panel events to it, and registers this object with the
 * fan-out. Each panel that gets made is bound to the command, volume and seek callbacks. It is
 * then added to the fan-out and seeded with the current state, and it reads the viewer's facts
 * through an OnQueryFacts callback. The destructor removes every view and clears the callbacks it
 * set on the items and the main window.
 */
#include "apps/viewer/PanelWiring.h"

#include "apps/viewer/PlayerActivities.h"
#include "shared/OEMInfo.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"
#include "viewer/core/ViewerPorts.h"
#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/ui/FMPanel.h"
#include "viewer/ui/MainPanel.h"
#include "viewer/ui/MainWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvel::viewer {

namespace {

// True for the manual capture and scheduled recording states; both panels' facts use it.
bool Recording(uint8_t s) { return s == vsCapture || s == vsScheduledRecording; }

// Skins load at the primary screen's device pixel ratio, or at 1.0 when there is no screen.
qreal Scale() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

// d_ is declared before windows_, so it is already filled when Makers() builds lambdas that
// capture this and read d_ later.
ViewerPanels::ViewerPanels(Dependencies deps) : d_(std::move(deps)), windows_(Makers()) {
  d_.items->OnCommand = [this](CommandCode code) { d_.execute(code); };
  TFormMainWindow& w = *d_.window;
  w.OnShowFMPanel = [this] {
    // EnterFM's result goes back to the main window after the new panel places are traced.
    const bool shown = windows_.EnterFM();
    TracePlaces();
    return shown;
  };
  w.OnShowTVPanel = [this] {
    windows_.EnterTV();
    TracePlaces();
  };
  w.OnFullScreenChanged = [this](bool on) { windows_.FullScreenChanged(on); };
  w.OnFullScreenClick = [this] { windows_.FullScreenClick(); };
  w.OnPanelsMinimised = [this](bool on) { windows_.SetMinimised(on); };
  // Registered so that StateChanged reaches this object; it is removed first in the destructor.
  d_.fanOut->AddView(this);
}

ViewerPanels::~ViewerPanels() {
  d_.fanOut->RemoveView(this);
  // The panels leave the fan-out here, before windows_ destroys them along with this object.
  if (windows_.TVPanel()) d_.fanOut->RemoveView(windows_.TVPanel());
  if (windows_.FMPanel()) d_.fanOut->RemoveView(windows_.FMPanel());
  d_.items->OnCommand = nullptr;
  TFormMainWindow& w = *d_.window;
  w.OnShowFMPanel = nullptr;
  w.OnShowTVPanel = nullptr;
  w.OnFullScreenChanged = nullptr;
  w.OnFullScreenClick = nullptr;
  w.OnPanelsMinimised = nullptr;
}

void ViewerPanels::Bind(SkinnedPanel& panel) {
  panel.OnCommand = [this](CommandCode code) { d_.execute(code); };
  panel.OnVolume = [this](int level) {
    d_.volume->SetVolume(level);
    // The volume and mute state read back from the control are broadcast to every view, so both
    // panels show the same level.
    d_.fanOut->VolumeChanged(d_.volume->Volume(), d_.volume->Muted());
  };
  panel.OnSeek = [this](int value) { d_.players->SeekBar(value); };
  panel.SetKeyTarget(d_.window);
  // A panel restored by the window manager brings the video window (and the
  // other panel) back, as the viewer's own restore does.
  panel.OnRestored = [this] {
    // Only a minimised main window is restored; otherwise a restored panel does nothing more.
    if (d_.window->IsMinimised()) d_.window->Restore();
  };
}

std::unique_ptr<TFormMainPanel> ViewerPanels::MakeTVPanel() {
  std::optional<PanelSkin> skin = PanelSkin::Load(QString::fromLatin1(TFormMainPanel::kSkinName), Scale());
  // A skin that fails to load yields a null panel for PanelWindows.
  if (!skin) return nullptr;
  auto panel = std::make_unique<TFormMainPanel>(*d_.items, *skin, d_.language);
  Bind(*panel);
  panel->SetPopupMenu(d_.window->PopupMainMenu());
  // The facts are gathered afresh at each query from main, channels, volume and players, not
  // cached.
  panel->OnQueryFacts = [this] {
    TVPanelFacts f;
    const uint8_t s = d_.main->State;
    f.state = s;
    f.context.tunerInput = d_.channels->InputSource == kInputTuner;
    f.context.pipPlayer = d_.main->PictureInPicture && d_.players->FilePlayerExists();
    f.context.mixer = d_.volume->Available();
    f.context.timeShiftReady = d_.players->TimeShiftReady();
    // Time shifting is offered only when the card family has no hardware encoder.
    f.context.timeShiftAllowed = !HasHardwareEncoder(d_.main->CardFamily);
    f.input = d_.channels->InputSource;
    f.group = d_.channels->Group;
    f.recording = Recording(s);
    f.sleepRunning = d_.window->TimerSleeping().isActive();
    f.timeShiftPlayer = s == vsTimeShiftPlayback;
    // The FM item needs an FM-capable OEM build, FM allowed, and the live state.
    f.fmItemVisible = OEMInfo().HasFM && d_.main->FMAllowed && s == vsLive;
    return f;
  };
  // A new panel has missed earlier broadcasts. So it joins the fan-out and is then given the
  // current volume, channel and tuner and aux capabilities directly.
  d_.fanOut->AddView(panel.get());
  panel->VolumeChanged(d_.volume->Volume(), d_.volume->Muted());
  panel->ChannelChanged(d_.channels->CurrentChannel(), QString());
  panel->Capabilities(d_.engine->Found().HasTuner, d_.engine->Found().HasAuxInput);
  if (d_.trace) d_.trace(QStringLiteral("tv-panel created"));
  return panel;
}

std::unique_ptr<TFormFMMainPanel> ViewerPanels::MakeFMPanel() {
  std::optional<PanelSkin> skin = PanelSkin::Load(QString::fromLatin1(TFormFMMainPanel::kSkinName), Scale());
  if (!skin) return nullptr;
  auto panel = std::make_unique<TFormFMMainPanel>(*d_.items, *skin, d_.language);
  Bind(*panel);
  panel->OnQueryFacts = [this] {
    FMPanelFacts f;
    f.state = d_.main->State;
    f.mixer = d_.volume->Available();
    f.recording = Recording(f.state);
    f.fmFrequency = d_.engine->FMFrequency;
    f.fmChannel = d_.channels->FMChannel;
    f.fmMinimum = int32_t(d_.engine->Found().FMMinFrequency);
    f.fmMaximum = int32_t(d_.engine->Found().FMMaxFrequency);
    return f;
  };
  panel->OnTuneFM = [this](int32_t frequency) {
    // Tuning requests are dropped unless the engine is in FM mode.
    if (d_.engine->FMMode) d_.engine->TuneFMFrequency(frequency);
  };
  d_.fanOut->AddView(panel.get());
  panel->VolumeChanged(d_.volume->Volume(), d_.volume->Muted());
  if (d_.trace) d_.trace(QStringLiteral("fm-panel created"));
  return panel;
}

PanelWindows::Makers ViewerPanels::Makers() {
  PanelWindows::Makers m;
  m.tv = [this] { return MakeTVPanel(); };
  m.fm = [this] { return MakeFMPanel(); };
  m.warn = [this](const QString& text) { d_.warn(text); };
  // With no primary screen, the screen falls back to 1024×768 and the available area to that size
  // at the origin.
  m.screen = [] {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
  };
  m.available = [] {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  };
  // The main window's size is read each time the maker is called, not when it is made.
  m.window = [this] { return d_.window->size(); };
  return m;
}

void ViewerPanels::CreateFMPanel() { windows_.CreateFMPanel(); }

void ViewerPanels::PlaceFMPanelAtStart() {
  windows_.PlaceFMPanelAtStart();
  TracePlaces();
}

void ViewerPanels::ShowTVPanel() {
  windows_.ShowTVPanel();
  TracePlaces();
}

// "panels <tv x y w h|-> <fm x y w h|-> <main window shown>": what is on
// the screen, for tests that click on it.
void ViewerPanels::TracePlaces() {
  if (!d_.trace) return;
  auto place = [](const QWidget* w) {
    // An absent or hidden window reads "-". Example: a visible TV panel at 10,20 sized 300×500, a
    // hidden FM panel and a shown main window give "panels 10,20,300,500 - 1".
    if (!w || !w->isVisible()) return QStringLiteral("-");
    return QStringLiteral("%1,%2,%3,%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
  };
  d_.trace(QStringLiteral("panels %1 %2 %3").arg(place(windows_.TVPanel()), place(windows_.FMPanel()),
                                                 d_.window->isVisible() ? QStringLiteral("1") : QStringLiteral("0")));
}

void ViewerPanels::ApplyLanguage(const TMultiLangInfo* language) {
  // Stored in d_ as well, so a panel made later by MakeTVPanel or MakeFMPanel gets this language.
  d_.language = language;
  if (windows_.TVPanel()) windows_.TVPanel()->ApplyLanguage(language);
  if (windows_.FMPanel()) windows_.FMPanel()->ApplyLanguage(language);
}

void ViewerPanels::PlayerProgress(int position, int duration) {
  if (windows_.TVPanel()) windows_.TVPanel()->PlayerProgress(position, duration);
  if (windows_.FMPanel()) windows_.FMPanel()->PlayerProgress(position, duration);
}

void ViewerPanels::StateChanged(uint8_t s) {
  // Live TV and FM radio are heard through the line input; a player in
  // place of the live picture is heard alone.
  if (s == vsLive || s == vsFMRadio)
    d_.audio->SetLineMute(false);
  else if (s == vsPlayback || s == vsTimeShiftPlayback)
    d_.audio->SetLineMute(!d_.main->PictureInPicture);
}

}  // namespace orvel::viewer
