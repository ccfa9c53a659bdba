/*
 * Shows a text through the draw callback and erases it when the single-shot timer fires kShowMs
 * after the last Show. A disabled display draws nothing, erases nothing and only stops the timer.
 */
#include "viewer/ui/OSDText.h"

namespace orvel::viewer {

TOSDText::TOSDText(std::function<void(const QString&)> draw, std::function<void()> erase)
    : draw_(std::move(draw)), erase_(std::move(erase)) {
  HideTimer.setInterval(kShowMs);
  HideTimer.setSingleShot(true);
  QObject::connect(&HideTimer, &QTimer::timeout, [this] { Hide(); });
}

void TOSDText::Show(const QString& text) {
  HideTimer.stop();
  if (!Enabled) return;
  if (draw_) draw_(text);
  HideTimer.start();
}

void TOSDText::Hide() {
  if (Enabled && erase_) erase_();
  HideTimer.stop();
}

}  // namespace orvel::viewer
