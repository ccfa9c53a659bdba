#pragma once

#include "viewer/playback/QueueWindowModel.h"

#include <QPoint>
#include <QWidget>

class QListWidget;
class QToolButton;

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::viewer {

// The queue window: a small window beside the picture listing the play
// queue (lime on black) with Previous, Next, Delete and Exit below. Its
// actions are the model's. Closing it only hides it; it can be dragged by
// any part that is not a control.
class TFormPlayListMenu : public QWidget {
 public:
  TFormPlayListMenu(TPlaybackInfo& lists, const TMultiLangInfo* language, QWidget* parent = nullptr);

  TQueueWindowModel& Model() { return model_; }
  // Selects a queue entry in the list.
  void SelectQueueEntry(int index);
  // Posts the queue-next message to itself: the next entry plays once the
  // caller (the ended player) has returned.
  void PostQueueNext();
  void Refresh();

  QListWidget* ListBoxPlaybak = nullptr;
  QToolButton* SpeedButtonPrevious = nullptr;
  QToolButton* SpeedButtonNext = nullptr;
  QToolButton* SpeedButtonDelete = nullptr;
  QToolButton* SpeedButtonExit = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A language chosen in the setup dialog captions the window again.
  void changeEvent(QEvent* event) override;

 private:
  void Act(void (TQueueWindowModel::*action)());
  void ApplyCaptions();

  TQueueWindowModel model_;
  const TMultiLangInfo* language_;
  QPoint dragOffset_;
  bool dragging_ = false;
};

}  // namespace orvel::viewer
