#pragma once

#include "viewer/core/ViewerFanOut.h"
#include "viewer/ui/SkinnedPanel.h"
#include "viewer/ui/TVPanelModel.h"

#include <QMenu>

#include <array>
#include <functional>

namespace orvel {
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::viewer {

// What the TV panel asks of the viewer when it redraws.
struct TVPanelFacts {
  uint8_t state = 0;  // the viewer's state
  PanelContext context;
  int input = 0;
  int group = 0;
  bool recording = false;      // a recording runs (the state label blinks)
  bool sleepRunning = false;   // the sleep timer runs (the sleep label blinks)
  bool timeShiftPlayer = false;
  bool fmItemVisible = false;  // the input menu offers FM
};

// Where each label of the TV panel stands on its skin.
const PanelLabelDesign& TVLabelDesign(TVLabel label);

// The TV panel: the remote control beside the main window. Its buttons run
// commands through the item table; "Switch video source" opens the input
// menu; the volume and position bars set the volume and seek the player.
class TFormMainPanel : public SkinnedPanel, public ViewerView {
  Q_OBJECT
 public:
  static constexpr const char* kSkinName = "tv-panel";

  TFormMainPanel(TUIInfo& items, PanelSkin skin, const TMultiLangInfo* language, QWidget* parent = nullptr);

  std::function<TVPanelFacts()> OnQueryFacts;
  // The main window's popup menu, shown on a right click.
  void SetPopupMenu(QMenu* menu) { popup_ = menu; }

  void ApplyLanguage(const TMultiLangInfo* language);
  TVPanelModel& Model() { return model_; }
  QMenu& PopupMenuInputSource() { return inputMenu_; }
  // A full-screen click hides or shows the panel; Shown says which.
  bool Shown = false;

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
  void Progress(const RecordingProgress& progress) override;
  void TimeShiftReady() override;
  void Capabilities(bool hasTuner, bool hasCamera) override;
  void PlayNotified() override;
  void PauseNotified() override;
  // A player's position and duration in seconds.
  void PlayerProgress(int position, int duration);

 protected:
  void PaintParts(QPainter& p) override;
  void Tick() override;
  void Clicked(int item) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TVPanelFacts Facts() const;
  void BuildInputMenu();
  void UpdateInputMenu();

  TVPanelModel model_;
  const TMultiLangInfo* language_;
  QMenu inputMenu_;
  std::array<QAction*, 6> inputItems_{};
  QMenu* popup_ = nullptr;
  bool hasTuner_ = true;
};

}  // namespace orvel::viewer
