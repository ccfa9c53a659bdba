#include "viewer/engine/snapshot/SnapshotListModel.h"

#include "viewer/engine/snapshot/SnapshotInfo.h"

#include <algorithm>

namespace orvel {

TSnapshotListModel::TSnapshotListModel(TSnapshotInfo& list, Ports ports) : list_(list), ports_(std::move(ports)) {}

bool TSnapshotListModel::Empty() const { return list_.Count() == 0; }

void TSnapshotListModel::Open() {
  index_ = 0;
  Normalize();
  FillPage();
  SelectThumbnail(0);
}

void TSnapshotListModel::ShowAgain() {
  Normalize();
  FillPage();
  SelectThumbnail(0);
}

void TSnapshotListModel::Normalize() {
  if (Empty()) {
    index_ = 0;
    frameDrawn_ = false;
  } else if (index_ >= list_.Count()) {
    index_ = list_.Count() - 1;
  }
  pageCount_ = (list_.Count() + kPageSize - 1) / kPageSize;
}

void TSnapshotListModel::FillPage() { pageStart_ = index_ - index_ % kPageSize; }

int TSnapshotListModel::FilledCount() const {
  return std::clamp(list_.Count() - pageStart_, 0, kPageSize);
}

// The frame always marks the selected picture, so it moves with the index
// when a deletion or a page change moves the selection.
int TSnapshotListModel::FramePosition() const {
  if (!frameDrawn_ || Empty()) return -1;
  const int position = index_ - pageStart_;
  return position >= 0 && position < FilledCount() ? position : -1;
}

// An empty list has no page to count, so it reads "0/0" rather than "1/0".
QString TSnapshotListModel::PageLabel() const {
  if (index_ < 0 || Empty()) return QStringLiteral("0/0");
  return QStringLiteral("%1/%2").arg((index_ + 1 + kPageSize - 1) / kPageSize).arg(pageCount_);
}

TSnapshotListModel::Buttons TSnapshotListModel::Status() const {
  Buttons b;
  const bool any = !Empty();
  const bool selected = any && index_ >= 0;
  b.view = b.remove = b.removeAll = b.save = selected;
  b.previous = any && index_ > kPageSize - 1;
  b.next = any && index_ < pageCount_ * kPageSize - kPageSize;
  b.saveAll = any;
  return b;
}

TBitmap TSnapshotListModel::Thumbnail(int position) const {
  if (position < 0 || position >= FilledCount()) return {};
  return list_.Picture(pageStart_ + position);
}

void TSnapshotListModel::SelectThumbnail(int position) {
  frameDrawn_ = false;
  if (position < 0 || position >= FilledCount()) return;
  frameDrawn_ = true;
  index_ = pageStart_ + position;
}

void TSnapshotListModel::PreviousPage() {
  Normalize();
  index_ = std::max(index_ - kPageSize, 0);
  FillPage();
}

void TSnapshotListModel::NextPage() {
  Normalize();
  index_ = std::min(index_ + kPageSize, list_.Count() - 1);
  if (index_ < 0) index_ = 0;
  FillPage();
  SelectThumbnail(0);
}

void TSnapshotListModel::Step(bool right) {
  const int filled = FilledCount();
  if (filled == 0) return;
  const int position = std::clamp(index_ - pageStart_, 0, filled - 1);
  SelectThumbnail(right ? (position + 1) % filled : (position + filled - 1) % filled);
}

TBitmap TSnapshotListModel::SelectedPicture() const { return Empty() ? TBitmap() : list_.Picture(index_); }

// After a deletion the selection stays at its place on the page, or moves
// to the page's last picture when it was the last one.
void TSnapshotListModel::Delete() {
  if (Empty()) return;
  list_.Delete(index_);
  Normalize();
  FillPage();
  if (!Empty()) SelectThumbnail(std::min(index_ - pageStart_, FilledCount() - 1));
}

void TSnapshotListModel::DeleteAll() {
  list_.Clear();
  Normalize();
  FillPage();
}

// A cancelled dialog is the "cannot set output file name" warning, as in
// recording; a file that could not be written is said too, not passed over.
void TSnapshotListModel::Save() {
  if (Empty()) return;
  const QString name = ports_.askFileName ? ports_.askFileName() : QString();
  if (name.isEmpty()) {
    if (ports_.warning) ports_.warning(WarningCode::CannotSetOutputFile);
    return;
  }
  if (!list_.Save(index_, name) && ports_.warning) ports_.warning(WarningCode::CannotWriteFile);
}

void TSnapshotListModel::SaveAll() {
  if (Empty()) return;
  const QString name = ports_.askFileName ? ports_.askFileName() : QString();
  if (name.isEmpty()) {
    if (ports_.warning) ports_.warning(WarningCode::CannotSetOutputFile);
    return;
  }
  if (!list_.SaveAll(name) && ports_.warning) ports_.warning(WarningCode::CannotWriteFile);
}

QString ShowImageCaption(QSize size) { return QStringLiteral("%1 X %2").arg(size.width()).arg(size.height()); }

}  // namespace orvel
