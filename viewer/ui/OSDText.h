#pragma once

#include <QString>
#include <QTimer>

#include <functional>

namespace orvel::viewer {

// The on-screen display: a short text over the video for two seconds. A new
// text replaces the old one at once and restarts the two seconds.
class TOSDText {
 public:
  static constexpr int kShowMs = 2000;

  // draw puts the text over the video, erase removes it (the engine's
  // ShowOSDText / HideOSDText).
  TOSDText(std::function<void(const QString&)> draw, std::function<void()> erase);

  void Show(const QString& text);
  void Hide();
  void EnableOSD() { Enabled = true; }
  void DisableOSD() { Enabled = false; }

  bool Enabled = false;
  QString Text;  // not used for display
  QTimer HideTimer;

 private:
  std::function<void(const QString&)> draw_;
  std::function<void()> erase_;
};

}  // namespace orvel::viewer
