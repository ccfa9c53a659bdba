/*
 * Runs the playback-related windows. The Playback dialog is built on the stack for each call,
 * given warning and yes/no callbacks, and run modally. The queue window is rebuilt on each open
 * and placed beside the main window; the snapshot strip is made once and reused. Both long-lived
 * windows are held by QPointer, so one destroyed elsewhere reads as null. Each step writes a line
 * through OnTrace when it is set.
 */
#include "apps/viewer/PlaybackWindows.h"

#include "shared/widgets/WarningForm.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/playback/PlaybackInfo.h"
#include "viewer/ui/MainWindow.h"
#include "viewer/ui/PlaybackDialog.h"
#include "viewer/ui/QueueWindow.h"
#include "viewer/ui/SavePictureDialog.h"
#include "viewer/ui/SnapshotWindows.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

namespace orvel::viewer {

namespace {
constexpr int kQueueWindowGap = 8;
}  // namespace

PlaybackWindows::PlaybackWindows(Dependencies deps) : d_(deps) {}

// The windows go before the lists they show.
PlaybackWindows::~PlaybackWindows() {
  // data() is null for a window already destroyed, and deleting null does nothing.
  delete queue_.data();
  delete strip_.data();
}

void PlaybackWindows::Trace(const QString& line) const {
  if (OnTrace) OnTrace(line);
}

bool PlaybackWindows::ShowPlaybackDialog() {
  TFormPlayback::Options options;
  QWidget* owner = d_.window;
  options.ports.warningText = [](const QString& text) { ShowWarningText(text); };
  options.ports.warning = [](WarningCode code) { ShowWarning(code); };
  // The question defaults to No, so Escape or Enter without a choice answers false.
  options.ports.askYesNo = [owner](const QString& question) {
    return QMessageBox::question(owner, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
  options.language = d_.language;
  options.fmMode = d_.window->FMPanelVisible();
  TFormPlayback dialog(*d_.lists, options, owner);
  // The traced rows are the first column of each done row, written before the dialog runs.
  CentreOnScreen(dialog);
  QStringList rows;
  for (int r = 0; r < dialog.Model().DoneRowCount(); ++r) rows << dialog.Model().DoneRow(r).value(0);
  Trace(QStringLiteral("playback-dialog %1 %2").arg(rows.size()).arg(rows.join(QLatin1Char(' '))));
  const QStringList recent = d_.lists->RecentFiles();
  Trace(QStringLiteral("playback-dialog-recent %1 %2").arg(recent.size()).arg(recent.join(QLatin1Char(' '))));
  // exec blocks until the dialog closes; the saves after it run whether it was accepted or not.
  const bool ok = dialog.exec() == QDialog::Accepted;
  d_.lists->SaveItems();
  d_.lists->SaveRecent();
  Trace(QStringLiteral("playback-dialog-closed %1 %2").arg(ok ? 1 : 0).arg(d_.lists->Queue().size()));
  return ok;
}

void PlaybackWindows::OpenQueueWindow() {
  // Any earlier queue window is destroyed, not reused, so the new one shows the current lists.
  delete queue_.data();
  queue_ = new TFormPlayListMenu(*d_.lists, d_.language, d_.window);
  // Beside the main window's left edge, at its top (the TV panel sits at
  // its right); at the right when the screen has no room on the left.
  const QRect main = d_.window->frameGeometry();
  const int width = queue_->frameGeometry().width();
  // Example: main left edge 100, window width 300 and gap 8 give left −208. If the screen's
  // available area starts at 0, there is no room, and the window goes to the main window's right
  // edge plus 8.
  const int left = main.left() - kQueueWindowGap - width;
  const QScreen* screen = d_.window->screen();
  // With no screen known, the left side is taken to have room.
  const bool roomLeft = !screen || left >= screen->availableGeometry().left();
  queue_->move(roomLeft ? left : main.right() + kQueueWindowGap, main.top());
  queue_->show();
  Trace(QStringLiteral("queue-window %1").arg(queue_->Model().Entries().join(QLatin1Char(' '))));
}

bool PlaybackWindows::QueueWindowExists() const { return queue_ != nullptr; }

void PlaybackWindows::CloseQueueWindow() {
  // The window stays alive, so QueueWindowExists remains true and PostQueueNext still reaches it.
  if (queue_) queue_->hide();
}

void PlaybackWindows::SelectQueueEntry(int index) {
  // The trace line is written even with no queue window; an index outside the queue traces an
  // empty name.
  Trace(QStringLiteral("queue-entry %1 %2").arg(index).arg(d_.lists->Queue().value(index)));
  if (queue_) queue_->SelectQueueEntry(index);
}

bool PlaybackWindows::PostQueueNext() {
  if (!queue_) return false;
  queue_->PostQueueNext();
  return true;
}

void PlaybackWindows::ShowSnapshotList() {
  if (!strip_) {
    strip_ = new TFormSnapshotList(*d_.snapshots, d_.language, [](QWidget* owner) { return SavePictureDialog(owner); },
                                   d_.window);
  }
  // The strip goes beside the viewer's windows (video window, panels, queue
  // window), not over them.
  std::vector<QRect> occupied;
  // Every visible top-level window except the strip itself counts as occupied, including the
  // dialogs and panels of other parts.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != strip_ && window->isVisible()) occupied.push_back(window->frameGeometry());
  strip_->ShowList(occupied);
  // Index 0 is the newest picture; its size, the page label, filled count and stored bytes go to
  // the trace.
  const QSize newest = d_.snapshots->PictureSize(0);
  Trace(QStringLiteral("snapshot-list %1 %2 %3x%4 %5")
            .arg(strip_->Model().PageLabel())
            .arg(strip_->Model().FilledCount())
            .arg(newest.width())
            .arg(newest.height())
            .arg(d_.snapshots->StoredBytes()));
}

bool PlaybackWindows::SnapshotListVisible() const { return strip_ && strip_->isVisible(); }

}  // namespace orvel::viewer
