// The agent window's behaviour without a screen: the grid, the buttons, and
// Insert/Edit/Delete with their warnings, the user played through the
// entry dialog's model.
#include "agent/AgentWindowModel.h"
#include "agent/ScheduledInfo.h"
#include "shared/MultiLangInfo.h"
#include "shared/platform/Clock.h"
#include "tests/support/TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace orvel::agent {
namespace {

// A fixed Monday at 20:00 is the manual clock's time, and all entries in these tests are placed
// relative to it.
const QDateTime kMondayEvening(QDate(2026, 1, 5), QTime(20, 0, 0));  // a Monday

// By default the entry is once only (rule 0). Channel 4, format 7 and the file name are what the
// grid test expects to read back as "4", "DVD (PAL)" and "/video/film".
TScheduledItem EntryAt(const QDateTime& start, int seconds, int rule = 0) {
  TScheduledItem item;
  item.StartTime = ToTimeStamp(start);
  item.EndTime = ToTimeStamp(start.addSecs(seconds));
  item.Duration = seconds;
  item.RecordingRule = rule;
  item.Channel = 4;
  item.CaptureFormat = 7;
  item.FileName = QStringLiteral("/video/film");
  return item;
}

// Members are built in the order they are declared, so the folder, clock and language exist before
// `schedule` is built through Deps() and before `model` takes them. Each warning the model raises
// is stored as its number, in the order it was raised.
class AgentWindowModelTest : public ::testing::Test {
 protected:
  AgentWindowModelTest()
      : clock(kMondayEvening), schedule(Deps()), model(schedule, &language, clock, [this](WarningCode w) {
          warnings.push_back(WarningNumber(w));
        }) {
    // A UK English locale makes dates read as dd/MM/yyyy, as the grid test expects; the destructor
    // puts back the C locale for the next test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  }
  ~AgentWindowModelTest() override { QLocale::setDefault(QLocale::c()); }
  // Gives the schedule only the clock and the program folder: no viewer and no language.
  TScheduledInfo::Dependencies Deps() {
    TScheduledInfo::Dependencies deps;
    deps.clock = &clock;
    deps.programFolder = folder.path();
    return deps;
  }
  // The user sets the start and duration and presses OK (or Cancel).
  void UserSets(const QDateTime& start, int minutes, bool ok = true) {
    // Stands in for the real dialog. It counts each showing, sets the date, the time and a
    // duration in minutes only, and reports acceptance only when `ok` is set and Accept, checked
    // against the clock's time, returns Accepted. It captures by value so that `start` outlives
    // this call.
    model.SetEntryDialogRunner([=, this](TSetScheduledRecordModel& dialog) {
      ++dialogsShown;
      dialog.SetDate(start.date().year(), start.date().month(), start.date().day());
      dialog.SetSpin(EntrySpin::Hour, start.time().hour());
      dialog.SetSpin(EntrySpin::Minute, start.time().minute());
      dialog.SetSpin(EntrySpin::Second, start.time().second());
      dialog.SetSpin(EntrySpin::DurationMinute, minutes);
      return ok && dialog.Accept(clock.now()) == TSetScheduledRecordModel::OkResult::Accepted;
    });
  }
  // If the read fails, the test fails through the EXPECT, and the start of a default item is
  // returned.
  QDateTime StartOf(int index) const {
    TScheduledItem item;
    EXPECT_TRUE(schedule.GetItem(index, &item));
    return FromTimeStamp(item.StartTime);
  }

  test::TempProgramFolder folder;
  ManualClock clock;
  TMultiLangInfo language;
  TScheduledInfo schedule;
  TAgentWindowModel model;
  std::vector<int> warnings;
  int dialogsShown = 0;
};

// With no language loaded, the seven header labels are empty. The expected second row shows source
// 3 read as Composite, audio option 1 read as MP3 and rule 10 read as Monday and Wednesday.
TEST_F(AgentWindowModelTest, TheGridShowsOneRowPerEntryAndNoneWithoutEntries) {
  EXPECT_EQ(model.HeaderLabels(), QStringList(7, QString()));
  EXPECT_TRUE(model.Rows().isEmpty());  // no blank row a user could select

  TScheduledItem audio = EntryAt(kMondayEvening.addSecs(3600), 5400, 10);
  audio.AudioOption = 1;
  audio.CaptureFormat = 1;
  audio.CaptureSource = 3;
  ASSERT_TRUE(schedule.AddItem(EntryAt(kMondayEvening.addSecs(600), 1800)));
  ASSERT_TRUE(schedule.AddItem(audio));
  const QList<QStringList> rows = model.Rows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], (QStringList{QStringLiteral("05/01/2026 20:10:00"), QStringLiteral("0:30:00"),
                                  QStringLiteral("TV Tuner (Antenna)"), QStringLiteral("4"), QStringLiteral("DVD (PAL)"),
                                  QStringLiteral("Once only"), QStringLiteral("/video/film")}));
  EXPECT_EQ(rows[1][2], QStringLiteral("Composite"));
  EXPECT_EQ(rows[1][4], QStringLiteral("MP3"));
  EXPECT_EQ(rows[1][5], QStringLiteral("Customized (Every Monday Every Wednesday )"));
}

// Shutdown needs both an entry and power-off support; the other three buttons need only an entry.
TEST_F(AgentWindowModelTest, ButtonsFollowTheListAndThePowerSupport) {
  AgentButtonStates empty = model.Buttons();
  EXPECT_FALSE(empty.edit || empty.remove || empty.removeAll || empty.shutdown || empty.powerOffVisible);
  ASSERT_TRUE(schedule.AddItem(EntryAt(kMondayEvening.addSecs(600), 60)));
  EXPECT_TRUE(model.Buttons().edit && model.Buttons().remove && model.Buttons().removeAll);
  EXPECT_FALSE(model.Buttons().shutdown);
  schedule.SetSupportPowerOffSchedule(true);
  EXPECT_TRUE(model.Buttons().shutdown && model.Buttons().powerOffVisible);
}

// The first entry covers 20:10 to 20:40, so an entry at 20:15 overlaps it and raises warning 2000
// with no change to the list. A cancelled dialog returns false and leaves the dialog marked
// closed.
TEST_F(AgentWindowModelTest, InsertAddsTheAcceptedEntryAndAnOverlapWarns2000) {
  UserSets(kMondayEvening.addSecs(600), 30);
  EXPECT_TRUE(model.Insert());
  ASSERT_EQ(schedule.ItemCount(), 1);
  EXPECT_EQ(StartOf(0), kMondayEvening.addSecs(600));
  UserSets(kMondayEvening.addSecs(900), 30);  // inside the first
  EXPECT_FALSE(model.Insert());
  EXPECT_EQ(warnings, std::vector<int>{2000});
  EXPECT_EQ(schedule.ItemCount(), 1);
  UserSets(kMondayEvening.addSecs(7200), 30, /*ok=*/false);
  EXPECT_FALSE(model.Insert());
  EXPECT_EQ(schedule.ItemCount(), 1);
  EXPECT_FALSE(model.EntryDialogOpen());
}

// On an empty list, Edit warns 2001 before any dialog is shown. With one entry, -1 fails without a
// warning and 5 warns 2002.
TEST_F(AgentWindowModelTest, EditOnAnEmptyListWarns2001AndOpensNoDialog) {
  UserSets(kMondayEvening.addSecs(600), 30);
  EXPECT_FALSE(model.Edit(0));
  EXPECT_EQ(warnings, std::vector<int>{2001});
  EXPECT_EQ(dialogsShown, 0);
  ASSERT_TRUE(schedule.AddItem(EntryAt(kMondayEvening.addSecs(600), 60)));
  EXPECT_FALSE(model.Edit(-1));  // the header row: nothing
  EXPECT_FALSE(model.Edit(5));   // no such entry
  EXPECT_EQ(warnings, (std::vector<int>{2001, 2002}));
  EXPECT_EQ(dialogsShown, 0);
}

// The entries run 20:10 to 20:20 and 21:00 to 21:10. Moving the second to 20:11:40 overlaps the
// first: Edit still returns true but warns 2003 and keeps the old entry. The move to 22:00 then
// succeeds, and 10 minutes gives the same 600 seconds as before.
TEST_F(AgentWindowModelTest, EditingIntoAnOverlapWarns2003AndKeepsTheUneditedEntry) {
  const TScheduledItem first = EntryAt(kMondayEvening.addSecs(600), 600);
  const TScheduledItem second = EntryAt(kMondayEvening.addSecs(3600), 600);
  ASSERT_TRUE(schedule.AddItem(first));
  ASSERT_TRUE(schedule.AddItem(second));
  UserSets(kMondayEvening.addSecs(700), 10);  // onto the first
  EXPECT_TRUE(model.Edit(1));
  EXPECT_EQ(warnings, std::vector<int>{2003});
  ASSERT_EQ(schedule.ItemCount(), 2);
  TScheduledItem kept;
  ASSERT_TRUE(schedule.GetItem(1, &kept));
  EXPECT_EQ(kept, second);

  UserSets(kMondayEvening.addSecs(7200), 10);
  EXPECT_TRUE(model.Edit(1));
  EXPECT_EQ(StartOf(1), kMondayEvening.addSecs(7200));
  ASSERT_TRUE(schedule.GetItem(1, &kept));
  EXPECT_EQ(kept.Duration, 600);
  EXPECT_EQ(kept.CaptureFormat, 7);  // what the dialog did not touch stays
}

// The runner removes entry 0 during the edit, so the entry that was at index 1 is now at index 0.
// That is the entry that must change to hour 23, and no entry may be lost.
TEST_F(AgentWindowModelTest, AnEntryPurgedWhileItsEditIsOpenDoesNotTakeItsNeighbourWithIt) {
  ASSERT_TRUE(schedule.AddItem(EntryAt(kMondayEvening.addSecs(30), 60)));
  const TScheduledItem second = EntryAt(kMondayEvening.addSecs(3600), 600);
  ASSERT_TRUE(schedule.AddItem(second));
  // While the user edits the second entry, the first starts and leaves the list.
  model.SetEntryDialogRunner([&](TSetScheduledRecordModel& dialog) {
    schedule.DeleteItem(0);
    dialog.SetSpin(EntrySpin::Hour, 23);
    return dialog.Accept(clock.now()) == TSetScheduledRecordModel::OkResult::Accepted;
  });
  EXPECT_TRUE(model.Edit(1));
  ASSERT_EQ(schedule.ItemCount(), 1);
  EXPECT_EQ(StartOf(0).time().hour(), 23);
  EXPECT_TRUE(warnings.empty());
}

// -1 is refused. Deleting index 0 moves the 20:20 entry up to index 0.
TEST_F(AgentWindowModelTest, DeleteAndDeleteAllAskNothing) {
  ASSERT_TRUE(schedule.AddItem(EntryAt(kMondayEvening.addSecs(600), 60)));
  ASSERT_TRUE(schedule.AddItem(EntryAt(kMondayEvening.addSecs(1200), 60)));
  EXPECT_FALSE(model.Delete(-1));
  EXPECT_TRUE(model.Delete(0));
  EXPECT_EQ(StartOf(0), kMondayEvening.addSecs(1200));
  EXPECT_TRUE(model.DeleteAll());
  EXPECT_EQ(schedule.ItemCount(), 0);
}

// A folder under /proc cannot be created, so the old folder stays; a folder inside the temporary
// program folder is taken.
TEST_F(AgentWindowModelTest, AFolderThatCannotBeMadeIsNotTaken) {
  const QString before = schedule.OutputFolder();
  EXPECT_FALSE(model.TakeFolder(QStringLiteral("/proc/no-such/folder/")));
  EXPECT_EQ(schedule.OutputFolder(), before);
  EXPECT_TRUE(model.TakeFolder(folder.file(QStringLiteral("recordings/"))));
  EXPECT_EQ(schedule.OutputFolder(), folder.file(QStringLiteral("recordings/")));
}

// Picking the current language returns false. The header labels come from the Deutsch file's keys,
// and column 1 stays empty because that file has no key for it.
TEST_F(AgentWindowModelTest, ALanguageChoiceReCaptionsTheGridHeader) {
  folder.write(QStringLiteral("Language/Lang.cfg"), "English\nDeutsch\n");
  folder.write(QStringLiteral("Language/English.lng"), "[language]=English\nOK=OK\n");
  folder.write(QStringLiteral("Language/Deutsch.lng"),
               "[language]=Deutsch\nStartingTime=Beginn\nFilename=Datei\nInsert=Neu\n");
  language.LoadLanguages(folder.file(QStringLiteral("Language/Lang.cfg")));
  EXPECT_FALSE(model.ChooseLanguage(QStringLiteral("English")));  // already current
  EXPECT_TRUE(model.ChooseLanguage(QStringLiteral("Deutsch")));
  EXPECT_EQ(model.HeaderLabels().first(), QStringLiteral("Beginn"));
  EXPECT_EQ(model.HeaderLabels().last(), QStringLiteral("Datei"));
  EXPECT_EQ(model.HeaderLabels()[1], QString());
  TSetScheduledRecordModel dialog(TSetScheduledRecordModel::Mode::Insert, &language, model.EntryTemplate(),
                                  QString());
  EXPECT_EQ(dialog.Title(), QStringLiteral("Scheduled Agent - Neu"));
}

// At 7 pixels per character, "abcdefgh" is 56 pixels wide, and half again gives 84; an empty list
// gives 0.
TEST_F(AgentWindowModelTest, TheTodayListScrollsByHalfAgainItsLongestLine) {
  const auto width = [](const QString& s) { return int(s.size()) * 7; };
  EXPECT_EQ(TAgentWindowModel::TodayListExtent({}, width), 0);
  EXPECT_EQ(TAgentWindowModel::TodayListExtent({QStringLiteral("abc"), QStringLiteral("abcdefgh")}, width), 84);
}

}  // namespace
}  // namespace orvel::agent
