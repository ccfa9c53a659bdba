/*
 * Builds the FM panel window on SkinnedPanel. Viewer notifications go into an FMPanelModel, and
 * after each one the panel copies the model's menu flags onto its popup's actions and repaints
 * from the model. Facts the panel cannot keep itself (state, mixer, recording, range, tuned
 * frequency, preset) it pulls through OnQueryFacts. The user's choices leave through OnCommand and
 * OnTuneFM and do not change the model directly.
 */
#include "viewer/ui/FMPanel.h"

#include "shared/MultiLangInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"
#include "viewer/ui/KeyMapping.h"
#include "viewer/ui/PanelArithmetic.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QTime>

namespace orvel::viewer {

namespace {

// The labels' places on the skin, in the order of FMLabel.
// clang-format off
constexpr PanelLabelDesign kFMLabels[kFMLabelCount] = {
  {79, 53, Qt::AlignLeft, 0xffff4a3d, true, 10},     // State (red)
  {24, 53, Qt::AlignLeft, 0xff7dff5a, true, 10},     // Time (lime)
  {158, 53, Qt::AlignRight, kPanelLcdText, true, 10},     // CurrentPos
  {91, 268, Qt::AlignHCenter, 0xffff4a3d, true, 10}, // Mute (red)
  {91, 69, Qt::AlignHCenter, 0xff38e8ff, true, 12},  // Channel (aqua)
};
// clang-format on

// The words of the FM model's labels, in the panel's language.
PanelLabel InLanguage(const TMultiLangInfo* language, FMLabel which, PanelLabel label) {
  // Only the Mute and State labels are translated, and State only for the English words "REC" and
  // "Play" that the model sets; "FM" and the other labels are drawn as the model holds them. The
  // lookup runs on each paint, so the model keeps only English texts.
  if (which == FMLabel::Mute) label.text = LanguageText(language, "Mute", "Mute");
  if (which == FMLabel::State && label.text == QLatin1String("REC"))
    label.text = LanguageText(language, "PanelRec", "REC");
  if (which == FMLabel::State && label.text == QLatin1String("Play"))
    label.text = LanguageText(language, "PanelPlay", "Play");
  return label;
}

// The scale is restored with the marker's height and this much to each
// side, so that no marker is left behind at either end.
constexpr int kScaleMargin = 6;

}  // namespace

// The range given to the model matches FMPanelFacts' defaults until showEvent replaces it with the
// viewer's range. The menu is built before the first Repaint so that RefreshMenu can already read
// the model's menu state.
TFormFMMainPanel::TFormFMMainPanel(TUIInfo& items, PanelSkin skin, const TMultiLangInfo* language, QWidget* parent)
    : SkinnedPanel(items, FMPanelRoles(), std::move(skin), parent), model_(items, 87500000, 108000000),
      language_(language) {
  setObjectName(QStringLiteral("FormFMMainPanel"));
  setWindowTitle(QStringLiteral("FM"));
  BuildMenu();
  Repaint();
}

void TFormFMMainPanel::BuildMenu() {
  menu_.setObjectName(QStringLiteral("PopupFMMainMenu"));
  for (int i = 0; i < kFMMenuItemCount; ++i) {
    const FMMenuItemInfo& info = InfoOf(FMMenuItem(i));
    // An empty caption marks a separator; separators also carry CommandCode::None, so they get no
    // connection below.
    QAction* action = *info.caption ? menu_.addAction(QString::fromLatin1(info.caption)) : menu_.addSeparator();
    action->setObjectName(QString::fromLatin1(info.name));
    if (FMMenuItem(i) == FMMenuItem::Mute) action->setCheckable(true);
    const CommandCode command = info.command;
    // The key beside the item; the key table runs it.
    if (*info.caption) action->setShortcut(ShortcutOf(command));
    if (command != CommandCode::None)
      connect(action, &QAction::triggered, this, [this, command] {
        if (OnCommand) OnCommand(command);
      });
    actions_[std::size_t(i)] = action;
  }
  // Applies the model's starting state at once, which hides the two seek items until a state shows
  // them.
  RefreshMenu();
}

void TFormFMMainPanel::RefreshMenu() {
  for (int i = 0; i < kFMMenuItemCount; ++i) {
    const FMMenuItemState& s = model_.Menu(FMMenuItem(i));
    QAction* a = actions_[std::size_t(i)];
    a->setVisible(s.visible);
    a->setEnabled(s.enabled);
    if (a->isCheckable()) a->setChecked(s.checked);
  }
}

void TFormFMMainPanel::ApplyLanguage(const TMultiLangInfo* language) {
  language_ = language;
  for (int i = 0; i < kFMMenuItemCount; ++i) {
    const FMMenuItemInfo& info = InfoOf(FMMenuItem(i));
    // Items with an empty key (the seek items and the separators) keep their English captions.
    if (*info.key) actions_[std::size_t(i)]->setText(LanguageText(language, info.key, info.caption));
  }
  if (language) items_.ApplyItemNames(*language);
  // The repaint retranslates the labels, since InLanguage reads language_ at paint time.
  Repaint();
}

// Without a callback the defaults of FMPanelFacts are used, so for example the panel counts as not
// recording.
FMPanelFacts TFormFMMainPanel::Facts() const { return OnQueryFacts ? OnQueryFacts() : FMPanelFacts{}; }

void TFormFMMainPanel::PaintScale(QPainter& p) {
  const QRect scale = ItemRect(fmScale);
  const QRect marker = ItemRect(fmScaleMarker);
  const QRect band(scale.left() - kScaleMargin, marker.top(), scale.width() + 2 * kScaleMargin, marker.height());
  // Restoring the disabled look over the scale, plus kScaleMargin on each side, wipes the marker
  // from its previous place before it is drawn at the new one.
  CopyLook(p, band, ItemLook::Disabled);
  // The marker shows the tuned frequency also while a recording holds the
  // scale: the station is still the one heard.
  const int x = FMMarkerX(model_.Frequency(), scale.width(), model_.Minimum(), model_.Maximum());
  // Centres the marker on x, which is its offset from the scale's left edge.
  const QRect target(scale.left() + x - marker.width() / 2, marker.top(), marker.width(), marker.height());
  const QPixmap& enabled = Skin().Look(ItemLook::Enabled);
  // The marker's picture is cut from its own place on the enabled skin, measured in the pixmap's
  // device pixels. With a ratio of 2, a marker at (10, 20) sized 8 by 12 is read from (20, 40)
  // sized 16 by 24.
  const qreal k = enabled.devicePixelRatio();
  p.drawPixmap(QRectF(target), enabled, QRectF(marker.x() * k, marker.y() * k, marker.width() * k, marker.height() * k));
}

void TFormFMMainPanel::PaintParts(QPainter& p) {
  PaintScale(p);
  PaintPositionBar(p, model_.Position(), model_.Duration(), false);
  PaintVolumeBar(p, model_.Volume(), model_.Muted());
  for (int i = 0; i < kFMLabelCount; ++i)
    PaintLabel(p, InLanguage(language_, FMLabel(i), model_.Label(FMLabel(i))), kFMLabels[i]);
}

void TFormFMMainPanel::Tick() {
  // While the recording fact is true, the model blinks the State label on each tick; the clock
  // shows the local time of day.
  model_.Tick(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), Facts().recording);
  Repaint();
}

void TFormFMMainPanel::BarSet(int item, int x, int width) {
  if (item != fmScale) {
    SkinnedPanel::BarSet(item, x, width);
    return;
  }
  // Only the viewer is told of the new frequency; the marker moves when the viewer's FMTuned
  // notification comes back.
  const int32_t frequency = FMScaleFrequency(x, width, model_.Minimum(), model_.Maximum());
  if (OnTuneFM) OnTuneFM(frequency);
}

void TFormFMMainPanel::showEvent(QShowEvent* event) {
  const FMPanelFacts f = Facts();
  // The range is set first so that the marker uses the current range. ChannelChanged then rewrites
  // CurrentPos from the same tuned frequency, and RefreshMenu picks up the menu changes that
  // StateChanged made.
  model_.SetRange(f.fmMinimum, f.fmMaximum);
  model_.StateChanged(f.state, f.mixer);
  model_.FMTuned(f.fmFrequency);
  model_.ChannelChanged(f.fmChannel, f.fmFrequency);
  RefreshMenu();
  SkinnedPanel::showEvent(event);
}

void TFormFMMainPanel::contextMenuEvent(QContextMenuEvent* event) { menu_.popup(event->globalPos()); }

void TFormFMMainPanel::StateChanged(uint8_t state) {
  model_.StateChanged(state, Facts().mixer);
  RefreshMenu();
  Repaint();
}

void TFormFMMainPanel::VolumeChanged(int level, bool muted) {
  model_.VolumeChanged(level, muted);
  RefreshMenu();
  Repaint();
}

void TFormFMMainPanel::ChannelChanged(int32_t number, const QString&) {
  const FMPanelFacts f = Facts();
  if (f.state != vsFMRadio) return;  // TV channels are the TV panel's
  model_.ChannelChanged(number, f.fmFrequency);
  Repaint();
}

void TFormFMMainPanel::Progress(const RecordingProgress& progress) {
  // A hidden panel skips recording progress; showEvent rewrites CurrentPos from the frequency when
  // the panel shows again.
  if (!isVisible()) return;
  model_.Progress(progress);
  Repaint();
}

void TFormFMMainPanel::FMTuned(int frequency, bool) {
  // The found flag is not used; the frequency moves the marker and sets the CurrentPos text.
  model_.FMTuned(frequency);
  Repaint();
}

void TFormFMMainPanel::PlayerProgress(int position, int duration) {
  model_.PlayerProgress(position, duration);
  Repaint();
}

void TFormFMMainPanel::PlayNotified() {
  // Playing and pausing swap which of the Play and Pause items is enabled, so the menu is
  // refreshed as well as the panel.
  model_.PlayNotified();
  RefreshMenu();
  Repaint();
}

void TFormFMMainPanel::PauseNotified() {
  model_.PauseNotified();
  RefreshMenu();
  Repaint();
}

}  // namespace orvel::viewer
