/*
 * Builds a Qt popup menu from the menu item table and keeps it in step with a MainMenuModel. The
 * constructor walks the items in index order and creates one action per item; ViewingOption and
 * SwitchSource open sub-menus that later items name as their parent. Actions are stored by item
 * index, so Refresh can copy visibility, enabling and check marks from the model. Refresh runs on
 * every aboutToShow, and ApplyLanguage rewrites the captions and the font.
 */
#include "viewer/ui/MainPopupMenu.h"

#include "shared/MultiLangInfo.h"
#include "viewer/ui/KeyMapping.h"

#include <algorithm>

namespace orvel::viewer {

MainPopupMenu::MainPopupMenu(const MainMenuModel& model, QWidget* parent) : QMenu(parent), model_(model) {
  QMenu* aspectMenu = nullptr;
  QMenu* sourceMenu = nullptr;
  for (int i = 0; i < kMenuItemCount; ++i) {
    const auto item = MenuItem(i);
    const MenuItemInfo& info = InfoOf(item);
    QMenu* into = this;
    // A child item must come after its sub-menu in the table, because aspectMenu and sourceMenu
    // stay null until that sub-menu item has been created.
    if (info.parent == MenuItem::ViewingOption) into = aspectMenu;
    if (info.parent == MenuItem::SwitchSource) into = sourceMenu;
    QAction* action = nullptr;
    // A sub-menu item stores the sub-menu's own action, so it gets no trigger connection and no
    // shortcut.
    if (item == MenuItem::ViewingOption) {
      aspectMenu = addMenu(QString::fromLatin1(info.caption));
      action = aspectMenu->menuAction();
    } else if (item == MenuItem::SwitchSource) {
      sourceMenu = addMenu(QString::fromLatin1(info.caption));
      action = sourceMenu->menuAction();
    } else {
      action = into->addAction(QString::fromLatin1(info.caption));
      // OnItem is tested each time the action fires, so it can be assigned after construction, as
      // the main window does.
      connect(action, &QAction::triggered, [this, item] {
        if (OnItem) OnItem(item);
      });
      // Shown beside the item so that the keys can be learnt; the key table
      // runs them (a popup menu's shortcuts are never active themselves).
      action->setShortcut(ShortcutOf(info.command));
    }
    action->setObjectName(QString::fromLatin1(info.name));
    // Stored at the item's own index, which is what ActionOf and Refresh read back.
    actions_[std::size_t(i)] = action;
    // The separator goes into the same menu the item was added to.
    if (info.separatorAfter) into->addSeparator();
  }
  // These thirteen actions can show a check mark; Refresh only copies the checked state to
  // checkable actions.
  for (MenuItem i : {MenuItem::AlwaysOnTop, MenuItem::NoScale, MenuItem::Aspect4_3, MenuItem::Aspect16_9,
                     MenuItem::FullScreen, MenuItem::TunerAntennaMode, MenuItem::TunerCableMode,
                     MenuItem::TunerMemoryMode, MenuItem::CompositeMode, MenuItem::SVideoMode, MenuItem::AuxMode,
                     MenuItem::RealScreen, MenuItem::Mute})
    ActionOf(i)->setCheckable(true);
  connect(this, &QMenu::aboutToShow, [this] { Refresh(); });
  // Makes the actions match the model before the first aboutToShow.
  Refresh();
}

void MainPopupMenu::Refresh() {
  for (int i = 0; i < kMenuItemCount; ++i) {
    const MenuItemState& s = model_.State(MenuItem(i));
    QAction* a = actions_[std::size_t(i)];
    a->setVisible(s.visible);
    a->setEnabled(s.enabled);
    if (a->isCheckable()) a->setChecked(s.checked);
  }
}

void MainPopupMenu::ApplyLanguage(const TMultiLangInfo* language) {
  for (int i = 0; i < kMenuItemCount; ++i)
    actions_[std::size_t(i)]->setText(MainMenuModel::Caption(MenuItem(i), language));
  // With a null language only the captions change and the font keeps its size.
  if (language) {
    QFont f = font();
    // Sizes below 6 points are raised, so a table size of 0 gives 6.
    f.setPointSize(std::max(language->LanguageFontSize(), 6));
    setFont(f);
  }
}

}  // namespace orvel::viewer
