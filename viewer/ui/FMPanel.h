#pragma once

#include "viewer/core/ViewerFanOut.h"
#include "viewer/ui/FMPanelModel.h"
#include "viewer/ui/SkinnedPanel.h"

#include <QMenu>

#include <array>
#include <functional>

namespace orvel {
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::viewer {

// What the FM panel asks of the viewer when it redraws.
struct FMPanelFacts {
  uint8_t state = 5;
  bool mixer = true;
  bool recording = false;
  int32_t fmFrequency = 0;  // the tuned frequency
  int32_t fmChannel = 0;    // the current preset
  int32_t fmMinimum = 87500000, fmMaximum = 108000000;
};

// The FM panel: the remote control of FM radio, the only window in FM mode.
// Its scale tunes a frequency, its keys step, seek and choose presets, and
// it records what is heard.
class TFormFMMainPanel : public SkinnedPanel, public ViewerView {
  Q_OBJECT
 public:
  static constexpr const char* kSkinName = "fm-panel";

  TFormFMMainPanel(TUIInfo& items, PanelSkin skin, const TMultiLangInfo* language, QWidget* parent = nullptr);

  std::function<FMPanelFacts()> OnQueryFacts;
  // The scale was set to this frequency.
  std::function<void(int32_t frequency)> OnTuneFM;

  void ApplyLanguage(const TMultiLangInfo* language);
  FMPanelModel& Model() { return model_; }
  QMenu& PopupFMMainMenu() { return menu_; }
  QAction* ActionOf(FMMenuItem item) const { return actions_[std::size_t(item)]; }

  // ViewerView.
  void StateChanged(uint8_t state) override;
  void VolumeChanged(int level, bool muted) override;
  void ChannelChanged(int32_t number, const QString& caption) override;
  void Progress(const RecordingProgress& progress) override;
  void FMTuned(int frequency, bool found) override;
  void PlayNotified() override;
  void PauseNotified() override;
  void PlayerProgress(int position, int duration);

 protected:
  void PaintParts(QPainter& p) override;
  void Tick() override;
  void BarSet(int item, int x, int width) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  FMPanelFacts Facts() const;
  void BuildMenu();
  void RefreshMenu();
  void PaintScale(QPainter& p);

  FMPanelModel model_;
  const TMultiLangInfo* language_;
  QMenu menu_;
  std::array<QAction*, kFMMenuItemCount> actions_{};
};

}  // namespace orvel::viewer
