/*
 * Checks the folder dialog and BrowseFolder through an injected chooser function, so no real
 * window opens: the chooser gets the title and start folder and returns a path, with an empty
 * string meaning cancel.
 */
#include "shared/widgets/DirDialog.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Builds a chooser that ignores its arguments and always returns the captured path, so each
// BrowseFolder case fixes its own input.
TDirDialog::Chooser Choosing(const QString& answer) {
  return [answer](QWidget*, const QString&, const QString&) { return answer; };
}

TEST(DirDialogTest, ExecuteStoresTheChoice) {
  QString seenTitle;
  QString seenStart;
  TDirDialog dialog(nullptr, [&](QWidget*, const QString& title, const QString& start) {
    seenTitle = title;
    seenStart = start;
    return QStringLiteral("/srv/video");
  });
  dialog.SetTitle(QStringLiteral("Choose the recording folder"));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.DirName(), QStringLiteral("/srv/video"));
  EXPECT_EQ(seenTitle, QStringLiteral("Choose the recording folder"));
  EXPECT_TRUE(seenStart.isEmpty());
  // The second Execute must receive the first choice as its start folder, so the dialog keeps
  // DirName between calls.
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(seenStart, QStringLiteral("/srv/video"));  // opens at the last choice
}

TEST(DirDialogTest, CancelLeavesDirNameUnchanged) {
  bool cancel = false;
  TDirDialog dialog(nullptr, [&](QWidget*, const QString&, const QString&) {
    return cancel ? QString() : QStringLiteral("/media/disk");
  });
  ASSERT_TRUE(dialog.Execute());
  cancel = true;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.DirName(), QStringLiteral("/media/disk"));
}

// The slash is added only when missing: "/" and "/media/x/" come back unchanged.
TEST(BrowseFolderTest, AppendsASlashExceptToTheRoot) {
  EXPECT_EQ(BrowseFolder(nullptr, Choosing(QStringLiteral("/"))), QStringLiteral("/"));
  EXPECT_EQ(BrowseFolder(nullptr, Choosing(QStringLiteral("/home/u/Video"))), QStringLiteral("/home/u/Video/"));
  EXPECT_EQ(BrowseFolder(nullptr, Choosing(QStringLiteral("/v"))), QStringLiteral("/v/"));
  EXPECT_EQ(BrowseFolder(nullptr, Choosing(QStringLiteral("/media/x/"))), QStringLiteral("/media/x/"));
}

TEST(BrowseFolderTest, CancelGivesAnEmptyString) {
  EXPECT_EQ(BrowseFolder(nullptr, Choosing(QString())), QString());
}

}  // namespace
}  // namespace orvel
