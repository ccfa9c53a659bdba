#pragma once

#include "viewer/ui/MainMenuModel.h"

#include <QAction>
#include <QMenu>

#include <array>
#include <functional>

namespace orvel {
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::viewer {

// The main window's popup menu: one action per item of the menu table, with
// the two sub-menus (aspect and video source). Visibility, enabling and
// check marks are copied from the menu model whenever the menu opens or the
// window asks (Refresh); a chosen item is reported through OnItem.
class MainPopupMenu : public QMenu {
 public:
  explicit MainPopupMenu(const MainMenuModel& model, QWidget* parent = nullptr);

  std::function<void(MenuItem item)> OnItem;

  QAction* ActionOf(MenuItem item) const { return actions_[std::size_t(item)]; }
  void Refresh();
  // Captions from the language tables (English without them) and the
  // language's font size.
  void ApplyLanguage(const TMultiLangInfo* language);

 private:
  const MainMenuModel& model_;
  std::array<QAction*, kMenuItemCount> actions_{};
};

}  // namespace orvel::viewer
