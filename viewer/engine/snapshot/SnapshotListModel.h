#pragma once

#include <QSize>
#include <QString>

#include <functional>

#include "shared/WarningCode.h"
#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

class TSnapshotInfo;

// What the snapshot strip window does, without a screen: the list shown five
// pictures a page, the selected picture (the one the yellow frame marks),
// which buttons are enabled, paging, deleting and saving. The window shows
// the thumbnails of the current page and calls these on clicks and keys.
class TSnapshotListModel {
 public:
  static constexpr int kPageSize = 5;

  // What the window's actions ask of the user.
  struct Ports {
    // The save-picture dialog: the chosen file name, empty when cancelled.
    std::function<QString()> askFileName;
    std::function<void(WarningCode)> warning;
  };

  // Enabled state of the tool bar buttons (the popup menu follows them).
  struct Buttons {
    bool previous = false, next = false, view = false, save = false, saveAll = false, remove = false,
         removeAll = false;
    bool operator==(const Buttons&) const = default;
  };

  TSnapshotListModel(TSnapshotInfo& list, Ports ports);

  // Opening: the newest picture selected on the first page.
  void Open();
  // Showing an open window again: its page (refilled) stays, with its first
  // picture selected.
  void ShowAgain();
  // An index beyond the end goes to the last picture; the page count
  // follows the list.
  void Normalize();

  int Index() const { return index_; }
  int PageCount() const { return pageCount_; }
  int PageStart() const { return pageStart_; }
  // How many thumbnails the current page fills (0..5).
  int FilledCount() const;
  // The position (0..4) on the page of the framed thumbnail; -1 when no
  // frame is drawn.
  int FramePosition() const;
  // "page/pages", "0/0" for an empty list.
  QString PageLabel() const;
  Buttons Status() const;

  // The picture of a thumbnail of the current page (empty when unfilled).
  TBitmap Thumbnail(int position) const;

  // A click on a thumbnail: selects it when it holds a picture.
  void SelectThumbnail(int position);
  void PreviousPage();
  void NextPage();
  // Left and right arrow keys: within the page, wrapping around.
  void Step(bool right);
  // View: the selected picture, for the full-size window (empty without one).
  TBitmap SelectedPicture() const;
  void Delete();
  void DeleteAll();
  void Save();
  void SaveAll();

 private:
  void FillPage();
  bool Empty() const;

  TSnapshotInfo& list_;
  Ports ports_;
  int index_ = 0;
  int pageCount_ = 0;
  int pageStart_ = 0;
  bool frameDrawn_ = false;
};

// The full-size window's caption: "width X height".
QString ShowImageCaption(QSize size);

}  // namespace orvel
