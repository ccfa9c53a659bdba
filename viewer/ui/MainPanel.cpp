/*
 * The TV panel window: a skinned remote control whose labels, position bar and volume bar are
 * drawn from a TVPanelModel. Viewer notifications arrive through the ViewerView overrides, update
 * the model, and most of them repaint. Facts the panel does not keep itself are pulled through
 * OnQueryFacts on each tick, on show and on a state change. Its own input menu sends commands
 * through OnCommand; the main window's popup menu is only borrowed.
 */
#include "viewer/ui/MainPanel.h"

#include "shared/MultiLangInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"

#include <QContextMenuEvent>
#include <QTime>

namespace orvel::viewer {

namespace {

// The labels' places on the skin, in the order of TVLabel.
// clang-format off
constexpr PanelLabelDesign kTVLabels[kTVLabelCount] = {
  {25, 55, Qt::AlignLeft, 0xff38e8ff, true, 10},     // Time (aqua)
  {160, 73, Qt::AlignRight, kPanelLcdText, false, 10},    // Duration
  {160, 88, Qt::AlignRight, kPanelLcdText, false, 10},    // CurrentPos
  {26, 73, Qt::AlignLeft, 0xffff4a3d, true, 10},     // State (red)
  {22, 181, Qt::AlignLeft, kPanelLcdText, false, 9},      // VideoStandard
  {25, 88, Qt::AlignLeft, kPanelLcdText, false, 10},      // ChannelAudio
  {92, 128, Qt::AlignHCenter, 0xffffe14a, true, 14}, // Channel (yellow)
  {89, 56, Qt::AlignLeft, 0xff7dff5a, false, 9},     // Sleep (lime)
  // Right-aligned on the glass's edge: a longer word ("Stumm") grows to the left.
  {160, 56, Qt::AlignRight, 0xffff4a3d, true, 9},    // Mute (red)
};
// clang-format on

}  // namespace

// Indexes kTVLabels by the enum value, so the table's rows must follow TVLabel's order and count.
const PanelLabelDesign& TVLabelDesign(TVLabel label) { return kTVLabels[int(label)]; }

namespace {

struct InputItem {
  const char* name;
  const char* caption;
  const char* key;
  CommandCode command;
};
// Six fixed inputs; the sixth (kFMInputItem) is FM, and its visibility is the only one that
// changes.
constexpr InputItem kInputItems[6] = {
    {"itemAntenna", "Antenna", "Antenna", CommandCode::Antenna},
    {"itemCable", "Cable", "Cable", CommandCode::Cable},
    {"itemMemory", "Memory", "Memory", CommandCode::Memory},
    {"itemComposite", "Composite", "Composite", CommandCode::Composite},
    {"itemSVideo", "S-Video", "SVideo", CommandCode::SVideo},
    {"itemFM", "FM", "", CommandCode::FMTV},
};
constexpr int kFMInputItem = 5;

}  // namespace

TFormMainPanel::TFormMainPanel(TUIInfo& items, PanelSkin skin, const TMultiLangInfo* language, QWidget* parent)
    : SkinnedPanel(items, TVPanelRoles(), std::move(skin), parent), model_(items, language), language_(language) {
  setObjectName(QStringLiteral("FormMainPanel"));
  setWindowTitle(QStringLiteral("TV"));
  BuildInputMenu();
  Repaint();
}

void TFormMainPanel::BuildInputMenu() {
  inputMenu_.setObjectName(QStringLiteral("PopupMenuInputSource"));
  for (int i = 0; i < 6; ++i) {
    QAction* action = inputMenu_.addAction(QString::fromLatin1(kInputItems[i].caption));
    action->setObjectName(QString::fromLatin1(kInputItems[i].name));
    const CommandCode command = kInputItems[i].command;
    // The command is captured by value; while OnCommand is unset, choosing the item does nothing.
    connect(action, &QAction::triggered, this, [this, command] {
      if (OnCommand) OnCommand(command);
    });
    inputItems_[std::size_t(i)] = action;
  }
}

void TFormMainPanel::ApplyLanguage(const TMultiLangInfo* language) {
  language_ = language;
  model_.SetLanguage(language);
  for (int i = 0; i < 6; ++i)
    if (*kInputItems[i].key)
      inputItems_[std::size_t(i)]->setText(LanguageText(language, kInputItems[i].key, kInputItems[i].caption));
  if (language) items_.ApplyItemNames(*language);
  Repaint();
}

// Without OnQueryFacts, every fact takes its default: state 0, nothing recording, FM hidden.
TVPanelFacts TFormMainPanel::Facts() const { return OnQueryFacts ? OnQueryFacts() : TVPanelFacts{}; }

void TFormMainPanel::UpdateInputMenu() {
  // FM is offered only when the viewer's facts allow it and Capabilities reported a tuner.
  inputItems_[kFMInputItem]->setVisible(Facts().fmItemVisible && hasTuner_);
}

void TFormMainPanel::PaintParts(QPainter& p) {
  PaintPositionBar(p, model_.Position(), model_.Duration(), true);
  PaintVolumeBar(p, model_.Volume(), model_.Muted());
  for (int i = 0; i < kTVLabelCount; ++i) PaintLabel(p, model_.Label(TVLabel(i)), kTVLabels[i]);
}

void TFormMainPanel::Tick() {
  const TVPanelFacts f = Facts();
  // Each tick passes the clock as hh:mm:ss along with the recording and sleep flags, which make
  // the state and sleep labels blink.
  model_.Tick(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), f.recording, f.sleepRunning);
  Repaint();
}

void TFormMainPanel::Clicked(int item) {
  // Switch source opens the input menu at the button's bottom-right corner instead of running an
  // item-table command; FM's visibility is refreshed first.
  if (item == tvSwitchSource) {
    UpdateInputMenu();
    inputMenu_.popup(mapToGlobal(ItemRect(item).bottomRight()));
    return;
  }
  SkinnedPanel::Clicked(item);
}

void TFormMainPanel::showEvent(QShowEvent* event) {
  const TVPanelFacts f = Facts();
  // Refreshes the model from the current facts, so the panel is up to date when it appears even if
  // no StateChanged has reached it since.
  model_.StateChanged(f.state, f.context, f.input, f.group);
  UpdateInputMenu();
  SkinnedPanel::showEvent(event);
}

void TFormMainPanel::contextMenuEvent(QContextMenuEvent* event) {
  // Right clicks do nothing until SetPopupMenu supplies a menu.
  if (popup_) popup_->popup(event->globalPos());
}

void TFormMainPanel::StateChanged(uint8_t state) {
  const TVPanelFacts f = Facts();
  // The state comes from the notification itself; only the context, input and group are read from
  // the facts.
  model_.StateChanged(state, f.context, f.input, f.group);
  UpdateInputMenu();
  Repaint();
}

void TFormMainPanel::VolumeChanged(int level, bool muted) {
  model_.VolumeChanged(level, muted);
  Repaint();
}

void TFormMainPanel::DigitsTyped(const QString& text) {
  model_.EntryText(text);
  Repaint();
}

void TFormMainPanel::EntryCommitted(const QString& text, int32_t) {
  model_.EntryText(text);
  Repaint();
}

void TFormMainPanel::GroupChanged(int group) {
  model_.GroupChanged(group);
  Repaint();
}

void TFormMainPanel::ChannelChanged(int32_t number, const QString&) {
  model_.ChannelChanged(number);
  Repaint();
}

void TFormMainPanel::InputChanged(int input) {
  // The group is pulled from the facts, since the notification carries only the input.
  model_.InputChanged(input, Facts().group);
  Repaint();
}

void TFormMainPanel::AudioModeChanged(int, const QString& name) {
  model_.AudioModeChanged(name);
  Repaint();
}

// No repaint here: the new standard appears at the next repaint, at the latest on the next tick.
void TFormMainPanel::StandardChanged(const QString& name) { model_.StandardChanged(name); }

void TFormMainPanel::Progress(const RecordingProgress& progress) {
  const TVPanelFacts f = Facts();
  // Time-shift progress is told apart by the model's own state, so it relies on StateChanged
  // having arrived first.
  model_.Progress(progress, model_.State() == vsTimeShifting || model_.State() == vsTimeShiftPlayback, f.timeShiftPlayer);
  Repaint();
}

void TFormMainPanel::PlayerProgress(int position, int duration) {
  model_.PlayerProgress(position, duration, model_.State() == vsTimeShiftPlayback);
  Repaint();
}

void TFormMainPanel::TimeShiftReady() {
  model_.TimeShiftReady();
  Repaint();
}

// The camera flag is ignored; the tuner flag is kept only for the FM item, and nothing is
// repainted.
void TFormMainPanel::Capabilities(bool hasTuner, bool) {
  hasTuner_ = hasTuner;
  UpdateInputMenu();
}

void TFormMainPanel::PlayNotified() {
  model_.PlayNotified();
  Repaint();
}

void TFormMainPanel::PauseNotified() {
  model_.PauseNotified();
  Repaint();
}

}  // namespace orvel::viewer
