/*
 * Shows the play queue of a TQueueWindowModel in a small tool window, and the model's warnings go
 * to ShowWarning. Buttons, double clicks and the arrow keys call a model action through Act, which
 * then refreshes the list from the model's entries and selected index. Refresh blocks the list's
 * signals, so setting the row does not call the model's Select again. The bottom panel also works
 * as a drag handle, and closing the window only hides it.
 */
#include "viewer/ui/QueueWindow.h"

#include "shared/MultiLangInfo.h"
#include "shared/widgets/WarningForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvel::viewer {

namespace {

constexpr int kClientWidth = 172;
constexpr int kClientHeight = 333;
constexpr QSize kButtonSize(45, 33);

// The icon comes from the parent's style, so it follows the platform's look.
QToolButton* MakeButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const char* hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(parent->style()->standardIcon(icon));
  button->setFixedSize(kButtonSize);
  button->setToolTip(QString::fromLatin1(hint));
  return button;
}

}  // namespace

TFormPlayListMenu::TFormPlayListMenu(TPlaybackInfo& lists, const TMultiLangInfo* language, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(lists, [](WarningCode code) { ShowWarning(code); }),
      language_(language) {
  setObjectName(QStringLiteral("TFormPlayListMenu"));
  setWindowTitle(QStringLiteral("Play List"));
  setFixedSize(kClientWidth, kClientHeight);
  ListBoxPlaybak = new QListWidget(this);
  ListBoxPlaybak->setObjectName(QStringLiteral("ListBoxPlaybak"));
  ListBoxPlaybak->setFrameShape(QFrame::NoFrame);
  ListBoxPlaybak->setStyleSheet(QStringLiteral("QListWidget { background: black; color: lime; }"));
  // Filtered for the Up and Down key releases.
  ListBoxPlaybak->installEventFilter(this);
  auto* panel = new QWidget(this);
  // Filtered so a press and move on the panel drags the window.
  panel->installEventFilter(this);
  SpeedButtonPrevious = MakeButton(panel, "SpeedButtonPrevious", QStyle::SP_MediaSkipBackward, "Previous");
  SpeedButtonNext = MakeButton(panel, "SpeedButtonNext", QStyle::SP_MediaSkipForward, "Next");
  SpeedButtonDelete = MakeButton(panel, "SpeedButtonDelete", QStyle::SP_TrashIcon, "Delete");
  SpeedButtonExit = MakeButton(panel, "SpeedButtonExit", QStyle::SP_DialogCloseButton, "Exit");
  auto* buttons = new QHBoxLayout(panel);
  buttons->setContentsMargins(0, 2, 0, 2);
  buttons->setSpacing(0);
  for (QToolButton* b : {SpeedButtonPrevious, SpeedButtonNext, SpeedButtonDelete, SpeedButtonExit}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ListBoxPlaybak, 1);
  layout->addWidget(panel);
  ApplyCaptions();

  connect(SpeedButtonPrevious, &QToolButton::clicked, this, [this] { Act(&TQueueWindowModel::Previous); });
  connect(SpeedButtonNext, &QToolButton::clicked, this, [this] { Act(&TQueueWindowModel::Next); });
  connect(SpeedButtonDelete, &QToolButton::clicked, this, [this] { Act(&TQueueWindowModel::Delete); });
  connect(SpeedButtonExit, &QToolButton::clicked, this, &QWidget::hide);
  connect(ListBoxPlaybak, &QListWidget::currentRowChanged, this, [this](int row) {
    // A row equal to the model's selection is not selected again.
    if (row != model_.Selected()) model_.Select(row);
  });
  connect(ListBoxPlaybak, &QListWidget::itemDoubleClicked, this, [this] { Act(&TQueueWindowModel::DoubleClick); });
  model_.Fill();
  Refresh();
}

void TFormPlayListMenu::ApplyCaptions() {
  const TMultiLangInfo* language = language_;
  if (!language) return;
  if (const LanguageCaption c = language->LookupCaption(QStringLiteral("PlayList")); c.found()) setWindowTitle(c.caption);
  const std::pair<const char*, QToolButton*> hints[] = {{"PreTrack", SpeedButtonPrevious},
                                                        {"NextTrack", SpeedButtonNext},
                                                        {"Delete", SpeedButtonDelete},
                                                        {"Exit", SpeedButtonExit}};
  for (const auto& [key, button] : hints) {
    const LanguageCaption c = language->LookupCaption(QString::fromLatin1(key));
    // Only the tooltips are language dependent; the buttons show icons, not text.
    if (c.found()) button->setToolTip(c.hint);
  }
}

void TFormPlayListMenu::Act(void (TQueueWindowModel::*action)()) {
  (model_.*action)();
  Refresh();
}

void TFormPlayListMenu::Refresh() {
  const QSignalBlocker blocker(ListBoxPlaybak);
  // The list is rebuilt only when the count or any entry's text differs, so an unchanged queue
  // keeps its items.
  if (ListBoxPlaybak->count() != model_.Entries().size() || [&] {
        for (int i = 0; i < ListBoxPlaybak->count(); ++i)
          if (ListBoxPlaybak->item(i)->text() != model_.Entries()[i]) return true;
        return false;
      }()) {
    ListBoxPlaybak->clear();
    ListBoxPlaybak->addItems(model_.Entries());
  }
  ListBoxPlaybak->setCurrentRow(model_.Selected());
}

void TFormPlayListMenu::SelectQueueEntry(int index) {
  model_.Select(index);
  Refresh();
}

void TFormPlayListMenu::PostQueueNext() {
  // Queued, so the action runs from the event loop after the caller has returned.
  QMetaObject::invokeMethod(this, [this] { Act(&TQueueWindowModel::QueueNext); }, Qt::QueuedConnection);
}

// Up and Down released in the list move through the queue; the list's own
// key handling has already moved the selection, which the playing entry
// then sets again.
bool TFormPlayListMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBoxPlaybak && event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up) Act(&TQueueWindowModel::Previous);
    if (key == Qt::Key_Down) Act(&TQueueWindowModel::Next);
    // Returning false lets the list handle the release as usual.
    return false;
  }
  // Only the mouse cases below use the cast; other events pass through unchanged.
  if (watched != ListBoxPlaybak) {  // the bottom panel behind the buttons
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        dragging_ = mouse->button() == Qt::LeftButton;
        // The offset between the pointer and the window's top-left keeps the window in the same
        // place under the cursor while it moves.
        dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        // Only a left press starts a drag, and only then is the event consumed.
        return dragging_;
      case QEvent::MouseMove:
        if (dragging_) move(mouse->globalPosition().toPoint() - dragOffset_);
        return dragging_;
      case QEvent::MouseButtonRelease: dragging_ = false; return false;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormPlayListMenu::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) ApplyCaptions();
  QWidget::changeEvent(event);
}

void TFormPlayListMenu::closeEvent(QCloseEvent* event) {
  // Ignoring the close keeps the window and its model alive, so it can be shown again in the same
  // place.
  event->ignore();
  hide();
}

}  // namespace orvel::viewer
