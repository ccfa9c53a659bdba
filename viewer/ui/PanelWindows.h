#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <QString>

#include <functional>
#include <memory>

namespace orvel::viewer {

class TFormFMMainPanel;
class TFormMainPanel;

// The two panel windows: created on first need (a panel that cannot be
// created is reported once and left out), placed, shown and hidden as the
// viewer moves between TV and FM mode and in and out of full screen.
class PanelWindows {
 public:
  struct Makers {
    // Each returns nothing when the panel cannot be created.
    std::function<std::unique_ptr<TFormMainPanel>()> tv;
    std::function<std::unique_ptr<TFormFMMainPanel>()> fm;
    std::function<void(const QString& text)> warn;
    // The screen's size and its area free of desktop bars.
    std::function<QSize()> screen;
    std::function<QRect()> available;
    // The main window's size, for the start-up places.
    std::function<QSize()> window;
  };
  explicit PanelWindows(Makers makers);
  ~PanelWindows();

  TFormMainPanel* TVPanel() const { return tv_.get(); }
  TFormFMMainPanel* FMPanel() const { return fm_.get(); }

  // Creates the FM panel if it does not exist; false when it cannot be.
  bool CreateFMPanel();
  // Creates the TV panel on first use (placed beside the main window) and
  // shows it.
  void ShowTVPanel();
  void HideTVPanel();
  // Shows the FM panel where the TV panel stands (or where FM panels go);
  // false when there is none.
  bool ShowFMPanel();
  void HideFMPanel();
  // The start-up place of the FM panel in FM mode, beside where the main
  // window would be.
  void PlaceFMPanelAtStart();
  // The full-screen click: shown → on top, in front, focused; hidden → not
  // on top, hidden. Nothing when it is so already.
  void SetPanelShown(bool on);
  bool FMPanelVisible() const;

  // FM mode: the FM panel replaces the TV panel (true when it did).
  bool EnterFM();
  // TV mode: the TV panel comes back.
  void EnterTV();
  // Full screen hides the TV panel; leaving it shows the panel again unless
  // FM mode holds the screen.
  void FullScreenChanged(bool on);
  // A click on the window in full screen.
  void FullScreenClick();
  // The shown panels minimised, or restored and brought forward.
  void SetMinimised(bool on);

 private:
  void Place(QWidget& panel, QPoint place);

  Makers makers_;
  std::unique_ptr<TFormMainPanel> tv_;
  std::unique_ptr<TFormFMMainPanel> fm_;
  bool tvFailed_ = false;
  bool fmFailed_ = false;
};

}  // namespace orvel::viewer
