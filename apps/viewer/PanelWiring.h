#pragma once

#include "viewer/core/CommandCode.h"
#include "viewer/core/ViewerFanOut.h"
#include "viewer/ui/PanelWindows.h"

#include <QString>

#include <functional>
#include <memory>

namespace orvel {
class TCaptureInfo;
class TChannelInfo;
class TMultiLangInfo;
class TAudioAdjustInfo;
}  // namespace orvel

namespace orvel::viewer {

class PlayerActivities;
class SkinnedPanel;
class TFormMainWindow;
class TMainInfo;
class TUIInfo;
class VolumeControl;

// The TV and FM panels in the running viewer: made from the shipped skins,
// told what the viewer does through the fan-out, their clicks turned into
// commands, volume, seeks and FM tuning; shown and hidden with the main
// window's modes. Also keeps the line input muted while a recording plays
// in place of live TV.
class ViewerPanels : public ViewerView {
 public:
  struct Dependencies {
    TUIInfo* items = nullptr;
    ViewerFanOut* fanOut = nullptr;
    TFormMainWindow* window = nullptr;
    TMainInfo* main = nullptr;
    TChannelInfo* channels = nullptr;
    TCaptureInfo* engine = nullptr;
    VolumeControl* volume = nullptr;
    TAudioAdjustInfo* audio = nullptr;
    PlayerActivities* players = nullptr;
    const TMultiLangInfo* language = nullptr;
    std::function<void(CommandCode command)> execute;
    std::function<void(const QString& text)> warn;
    // A line about what the panels do, for the trace.
    std::function<void(const QString& line)> trace;
  };
  explicit ViewerPanels(Dependencies deps);
  ~ViewerPanels() override;

  // The deferred start's steps: the FM panel made beforehand, placed when
  // the viewer starts in FM radio; the TV panel shown when it starts live.
  void CreateFMPanel();
  void PlaceFMPanelAtStart();
  void ShowTVPanel();
  void ApplyLanguage(const TMultiLangInfo* language);
  // A player's progress (position and duration in seconds).
  void PlayerProgress(int position, int duration);
  PanelWindows& Windows() { return windows_; }

  // ViewerView: the line input follows the state.
  void StateChanged(uint8_t state) override;

 private:
  PanelWindows::Makers Makers();
  std::unique_ptr<TFormMainPanel> MakeTVPanel();
  std::unique_ptr<TFormFMMainPanel> MakeFMPanel();
  void Bind(SkinnedPanel& panel);
  void TracePlaces();

  Dependencies d_;
  PanelWindows windows_;
};

}  // namespace orvel::viewer
