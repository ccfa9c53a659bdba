/*
 * The snapshot windows: a modal dialog showing one picture at full size, and a tool window
 * presenting a TSnapshotListModel one page of thumbnails at a time. The strip holds no snapshot
 * state of its own. Each tool-bar action, key and thumbnail click calls the model and then
 * Refresh, which reads the thumbnails, the page label and the enabled flags back from the model.
 * The selected thumbnail gets a yellow frame painted from the model's frame position. ShowList
 * reopens the model's page and places the strip low on the screen, clear of the rectangles it is
 * given.
 */
#include "viewer/ui/SnapshotWindows.h"

#include "shared/MultiLangInfo.h"
#include "shared/widgets/WarningForm.h"
#include "viewer/engine/snapshot/PictureFile.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/ui/ClearPlace.h"
#include "viewer/ui/Letterbox.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvel::viewer {

namespace {

// Width of the yellow selection frame's pen; paintEvent offsets the frame by half of it.
constexpr int kFramePen = 4;
// Also the outer margin of the thumbnail row and the space between thumbnails.
constexpr int kBottomGap = 25;  // between the strip and the screen's bottom
constexpr int kGap = 12;

// Without a language, or without the key in it, the action keeps its English text; the tooltip
// falls back to the caption when the hint is empty.
void ApplyCaption(const TMultiLangInfo* language, const char* key, QAction* action) {
  if (!language) return;
  const LanguageCaption c = language->LookupCaption(QString::fromLatin1(key));
  if (!c.found()) return;
  action->setText(c.caption);
  action->setToolTip(c.hint.isEmpty() ? c.caption : c.hint);
}

}  // namespace

// ---------------------------------------------------------------- full size

TFormShowImage::TFormShowImage(const TBitmap& picture, const TMultiLangInfo* language,
                               std::function<QString(QWidget*)> askFileName, QWidget* parent)
    : QDialog(parent), picture_(picture), askFileName_(std::move(askFileName)) {
  setObjectName(QStringLiteral("TFormShowImage"));
  setWindowTitle(ShowImageCaption(QSize(picture.Width(), picture.Height())));
  auto* bar = new QToolBar(this);
  ActionSave = bar->addAction(QStringLiteral("Save"), this, [this] { Save(); });
  ActionCopy = bar->addAction(QStringLiteral("Copy"), this, [this] {
    // Copies the whole picture at full resolution, not the scaled label.
    QGuiApplication::clipboard()->setImage(picture_.ToImage());
  });
  ApplyCaption(language, "SavePic", ActionSave);
  ApplyCaption(language, "Copy", ActionCopy);
  Image = new QLabel(this);
  Image->setObjectName(QStringLiteral("Image"));
  // The picture stretches with the window when it is resized.
  Image->setScaledContents(true);
  Image->setPixmap(QPixmap::fromImage(picture.ToImage()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(Image, 1);
  // Sized to the picture, plus the tool bar.
  resize(picture.Width(), picture.Height() + bar->sizeHint().height());
}

void TFormShowImage::Save() {
  // With no callback, or a cancelled file dialog, the name is empty and nothing is saved.
  const QString name = askFileName_ ? askFileName_(this) : QString();
  if (name.isEmpty()) return;
  // The format follows the file name: JPEG for a JPEG name, otherwise the other format SavePicture
  // writes.
  if (!SavePicture(picture_, name, TSnapshotInfo::IsJpegName(name))) ShowWarning(WarningCode::CannotWriteFile);
}

// ---------------------------------------------------------------- the strip

TFormSnapshotList::TFormSnapshotList(TSnapshotInfo& list, const TMultiLangInfo* language,
                                     std::function<QString(QWidget*)> askFileName, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      model_(list, {[this] { return askFileName_ ? askFileName_(this) : QString(); },
                    [](WarningCode code) { ShowWarning(code); }}),
      language_(language),
      askFileName_(std::move(askFileName)) {
  setObjectName(QStringLiteral("TFormSnapshotList"));
  setWindowTitle(QStringLiteral("Snapshot List"));
  setFocusPolicy(Qt::StrongFocus);
  BuildActions();
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(kGap, kGap, kGap, kGap);
  strip->setSpacing(kGap);
  // One fixed square label per page slot; their index in Images matches the model's thumbnail
  // index.
  for (std::size_t i = 0; i < Images.size(); ++i) {
    QLabel* image = new QLabel(this);
    // Object names count from 1: Image1 for slot 0.
    image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
    image->setFixedSize(kThumbnailSide, kThumbnailSide);
    image->setScaledContents(true);
    image->setStyleSheet(QStringLiteral("background: #202020;"));
    // Routes each thumbnail's mouse presses to eventFilter, which selects it.
    image->installEventFilter(this);
    strip->addWidget(image);
    Images[i] = image;
  }
  LabelPageIndicator = new QLabel(QStringLiteral("0/0"), this);
  LabelPageIndicator->setObjectName(QStringLiteral("LabelPageIndicator"));
  LabelPageIndicator->setAlignment(Qt::AlignRight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, kGap, 4);
  layout->addWidget(ToolBar);
  layout->addLayout(strip);
  layout->addWidget(LabelPageIndicator);
  ApplyCaptions();
  // Fixed to the layout's hint after the captions are applied; a later language change does not
  // resize the strip.
  setFixedSize(sizeHint());
  model_.Open();
  Refresh();
}

void TFormSnapshotList::BuildActions() {
  ToolBar = new QToolBar(this);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Each action built here runs a model member through Act, so the strip refreshes after it. View
  // and Exit do not go through Act.
  auto add = [this](const char* text, void (TSnapshotListModel::*action)()) {
    return ToolBar->addAction(QString::fromLatin1(text), this, [this, action] { Act(action); });
  };
  ActionPrevious = add("Previous", &TSnapshotListModel::PreviousPage);
  ActionNext = add("Next", &TSnapshotListModel::NextPage);
  ActionView = ToolBar->addAction(QStringLiteral("View"), this, [this] { View(); });
  ActionSave = add("Save", &TSnapshotListModel::Save);
  ActionSaveAll = add("Save All", &TSnapshotListModel::SaveAll);
  ActionDelete = add("Delete", &TSnapshotListModel::Delete);
  ActionDeleteAll = add("Delete All", &TSnapshotListModel::DeleteAll);
  // Exit only hides the strip; the model and its list stay as they are.
  ActionExit = ToolBar->addAction(QStringLiteral("Exit"), this, &QWidget::hide);
}

void TFormSnapshotList::ApplyCaptions() {
  if (language_) {
    if (const LanguageCaption c = language_->LookupCaption(QStringLiteral("Snapshot")); c.found())
      setWindowTitle(c.caption);
  }
  // Language keys paired with the actions they caption; keys that are missing leave the English
  // text.
  const std::pair<const char*, QAction*> actions[] = {
      {"PrePage", ActionPrevious}, {"NextPage", ActionNext},   {"ViewPic", ActionView},
      {"SavePic", ActionSave},     {"SaveAllPic", ActionSaveAll}, {"Delete", ActionDelete},
      {"DeleteAll", ActionDeleteAll}, {"Exit", ActionExit}};
  for (const auto& [key, action] : actions) ApplyCaption(language_, key, action);
}

void TFormSnapshotList::changeEvent(QEvent* event) {
  // Re-captions the open strip at once; the base handler still runs for every event.
  if (event->type() == QEvent::LanguageChange) ApplyCaptions();
  QWidget::changeEvent(event);
}

void TFormSnapshotList::Act(void (TSnapshotListModel::*action)()) {
  (model_.*action)();
  Refresh();
}

// Clears empty slots and letterboxes the others into the square, so a short last page shows blank
// labels.
void TFormSnapshotList::Refresh() {
  for (int i = 0; i < TSnapshotListModel::kPageSize; ++i) {
    const TBitmap picture = model_.Thumbnail(i);
    if (picture.IsEmpty())
      Images[std::size_t(i)]->clear();
    else
      Images[std::size_t(i)]->setPixmap(
          QPixmap::fromImage(LetterboxedImage(picture.ToImage(), QSize(kThumbnailSide, kThumbnailSide))));
  }
  LabelPageIndicator->setText(model_.PageLabel());
  const TSnapshotListModel::Buttons b = model_.Status();
  ActionPrevious->setEnabled(b.previous);
  ActionNext->setEnabled(b.next);
  ActionView->setEnabled(b.view);
  ActionSave->setEnabled(b.save);
  ActionSaveAll->setEnabled(b.saveAll);
  ActionDelete->setEnabled(b.remove);
  ActionDeleteAll->setEnabled(b.removeAll);
  // Schedules a repaint, because the yellow frame depends on the model's position and is drawn
  // only in paintEvent.
  update();
}

void TFormSnapshotList::ShowList(const std::vector<QRect>& occupied) {
  // The model is reset before the refresh, and both happen before the strip is placed and shown,
  // so its first painted page is already current.
  model_.ShowAgain();
  Refresh();
  PlaceAtTheBottom(occupied);
  show();
  raise();
}

// Centred across the screen, its bottom a little above the screen's bottom;
// moved off the viewer's windows when it would cover them.
void TFormSnapshotList::PlaceAtTheBottom(const std::vector<QRect>& occupied) {
  // Uses the parent's screen, otherwise the primary one; with no screen the strip stays where it
  // is.
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // frameGeometry includes the title bar and borders only once the window manager has framed the
  // window.
  QSize outer = frameGeometry().size().expandedTo(size());
  // Before its first showing the window manager has not framed the strip
  // yet: its title bar is reckoned in, so that the frame does not reach
  // over the window above.
  if (outer == size()) outer.rheight() += style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // Example: a 1920x1040 area at the origin with a 600x200 outer size gives x = (1920 - 600) / 2 =
  // 660 and y = 1039 - 25 - 200 = 814.
  const QPoint preferred(area.left() + (area.width() - outer.width()) / 2, area.bottom() - kBottomGap - outer.height());
  // PlaceClearOf is given the outer size, so the frame as well as the client area stays clear of
  // the occupied rectangles.
  move(PlaceClearOf(outer, area, occupied, preferred));
}

void TFormSnapshotList::View() {
  // With no frame shown (a negative position) the first slot is selected before viewing.
  const int position = model_.FramePosition();
  model_.SelectThumbnail(position < 0 ? 0 : position);
  Refresh();
  const TBitmap picture = model_.SelectedPicture();
  // An empty slot opens no window.
  if (picture.IsEmpty()) return;
  // Modal and on the stack; control returns to the strip only after the full-size window closes.
  TFormShowImage full(picture, language_, askFileName_, this);
  full.exec();
}

// Only presses and double clicks on thumbnail labels are consumed; everything else reaches the
// base filter.
bool TFormSnapshotList::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < TSnapshotListModel::kPageSize; ++i) {
    if (watched != Images[std::size_t(i)]) continue;
    if (event->type() == QEvent::MouseButtonPress) {
      model_.SelectThumbnail(i);
      Refresh();
      return true;
    }
    // The press before a double click has already selected the slot; selecting again keeps the
    // double click self-contained.
    if (event->type() == QEvent::MouseButtonDblClick) {
      model_.SelectThumbnail(i);
      View();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Only the three handled keys refresh; other keys go to the base handler without a refresh.
void TFormSnapshotList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: model_.Step(false); break;
    case Qt::Key_Right: model_.Step(true); break;
    case Qt::Key_Delete: model_.Delete(); break;
    default: QWidget::keyPressEvent(event); return;
  }
  Refresh();
}

// The yellow frame one pixel outside the selected thumbnail.
void TFormSnapshotList::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  const int position = model_.FramePosition();
  if (position < 0) return;
  const QRect image = Images[std::size_t(position)]->geometry();
  QPainter painter(this);
  painter.setPen(QPen(Qt::yellow, kFramePen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  // With a 4-pixel pen, out is 3: the pen reaches 2 pixels to each side of the drawn line, so its
  // inner edge stays 1 pixel off the thumbnail.
  const int out = 1 + kFramePen / 2;
  painter.drawRect(image.adjusted(-out, -out, out - 1, out - 1));
}

void TFormSnapshotList::contextMenuEvent(QContextMenuEvent* event) {
  Refresh();  // the status check
  QMenu menu(this);
  // The menu reuses the tool bar's actions, so both share the captions and the enabled states
  // Refresh has just set.
  for (QAction* action : {ActionView, ActionPrevious, ActionNext, ActionSave, ActionSaveAll, ActionDelete,
                          ActionDeleteAll, ActionExit})
    menu.addAction(action);
  menu.exec(event->globalPos());
}

}  // namespace orvel::viewer
