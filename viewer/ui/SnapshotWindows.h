#pragma once

#include "viewer/engine/snapshot/SnapshotListModel.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <vector>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace orvel {
class TMultiLangInfo;
class TSnapshotInfo;
}  // namespace orvel

namespace orvel::viewer {

// The full-size window: one picture filling the window, with Save and Copy.
class TFormShowImage : public QDialog {
 public:
  TFormShowImage(const TBitmap& picture, const TMultiLangInfo* language,
                 std::function<QString(QWidget*)> askFileName, QWidget* parent = nullptr);

  QLabel* Image = nullptr;
  QAction* ActionSave = nullptr;
  QAction* ActionCopy = nullptr;

 private:
  void Save();

  TBitmap picture_;
  std::function<QString(QWidget*)> askFileName_;
};

// The snapshot strip: five thumbnails a page (each picture in its own shape,
// black bars filling the square) with a yellow frame round the selected one, the page label, and the tool bar and popup menu. Every
// action is the model's. At most one exists; Exit hides it.
class TFormSnapshotList : public QWidget {
 public:
  static constexpr int kThumbnailSide = 100;

  // askFileName: the save-picture dialog (empty when cancelled).
  TFormSnapshotList(TSnapshotInfo& list, const TMultiLangInfo* language,
                    std::function<QString(QWidget*)> askFileName, QWidget* parent = nullptr);

  TSnapshotListModel& Model() { return model_; }
  // Shows the window: its page refilled, the first picture on it selected
  // (a new window starts on the first page), placed where it covers none of
  // the occupied rectangles (the viewer's windows) when the screen allows.
  void ShowList(const std::vector<QRect>& occupied = {});
  // Shows the model's page, frame, label and buttons again.
  void Refresh();
  // View: the full-size window of the selected picture, modal.
  void View();

  std::array<QLabel*, TSnapshotListModel::kPageSize> Images{};
  QLabel* LabelPageIndicator = nullptr;
  QToolBar* ToolBar = nullptr;
  QAction* ActionPrevious = nullptr;
  QAction* ActionNext = nullptr;
  QAction* ActionView = nullptr;
  QAction* ActionSave = nullptr;
  QAction* ActionSaveAll = nullptr;
  QAction* ActionDelete = nullptr;
  QAction* ActionDeleteAll = nullptr;
  QAction* ActionExit = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A language change re-captions the open strip at once.
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildActions();
  void ApplyCaptions();
  void Act(void (TSnapshotListModel::*action)());
  void PlaceAtTheBottom(const std::vector<QRect>& occupied);

  TSnapshotListModel model_;
  const TMultiLangInfo* language_;
  std::function<QString(QWidget*)> askFileName_;
};

}  // namespace orvel::viewer
