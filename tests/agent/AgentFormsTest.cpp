// The agent's widgets, offscreen: each draws its model and hands the user's
// changes to it, and the window's buttons reach the model's handlers.
#include "agent/AgentWindow.h"
#include "agent/ScheduledInfo.h"
#include "agent/SetScheduledRecordForm.h"
#include "shared/MultiLangInfo.h"
#include "shared/platform/Clock.h"
#include "shared/widgets/WarningForm.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel::agent {
namespace {

// A fixed time for the clock and for opening the dialog, so "before now" means before 20:00 on
// this date.
const QDateTime kNow(QDate(2026, 1, 5), QTime(20, 0, 0));

// Remembers what a warning box would show, and closes at once.
class RecordingPresenter : public WarningPresenter {
 public:
  // Keeps a reference to the fixture's list, which must outlive every presenter the WarningBox
  // creates.
  explicit RecordingPresenter(QStringList& shown) : shown_(shown) {}
  // Joins the warning's lines with spaces, so a one-line warning is stored exactly as its text, as
  // the check on shown expects.
  void Show(const WarningBoxContent& content) override { shown_ << content.lines.join(QLatin1Char(' ')); }
  // No box is ever open, so there is nothing to close.
  void Close() override {}

 private:
  QStringList& shown_;
};

class AgentFormsTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so folder and clock exist before Deps()
  // reads them for schedule. The warning factory creates a RecordingPresenter each time a warning
  // is shown.
  AgentFormsTest()
      : clock(kNow),
        warnings([this] { return std::make_unique<RecordingPresenter>(shown); }),
        schedule(Deps()) {}
  TScheduledInfo::Dependencies Deps() {
    TScheduledInfo::Dependencies deps;
    deps.clock = &clock;
    deps.programFolder = folder.path();
    return deps;
  }
  // Finds a child widget by object name. If it is missing, the test is marked failed, but the null
  // pointer is still returned.
  template <typename T>
  T* Child(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  test::TempProgramFolder folder;
  ManualClock clock;
  QStringList shown;
  WarningBox warnings;
  TScheduledInfo schedule;
  // Shared by the dialog models in these tests. Its firstInsert flag shows whether an insert has
  // been accepted yet.
  TEntryTemplate entryTemplate;
};

TEST_F(AgentFormsTest, TheEntryDialogDrawsThePresetsOfTheChosenFormat) {
  // An insert-mode model with no language and an empty string, opened at kNow with no preset
  // entry.
  TSetScheduledRecordModel model(TSetScheduledRecordModel::Mode::Insert, nullptr, entryTemplate, QString());
  model.Open({}, kNow);
  TFormSetScheduledRecord form(model, nullptr, warnings, clock);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Scheduled Agent - Insert"));
  QComboBox* format = Child<QComboBox>(form, "ComboBoxCaptureFormat");
  // Emitting activated acts like a user's choice and does not change the index in code. For this
  // format, the model fixes the size to 720x576 and turns the size box off, but leaves the bit
  // rate editable with 3950 as its preset.
  emit format->activated(7);  // DVD (PAL), as the user's choice
  QComboBox* size = Child<QComboBox>(form, "ComboBoxCaptureSize");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->currentText(), QStringLiteral("720x576"));
  EXPECT_FALSE(size->isEnabled());
  EXPECT_EQ(Child<QSpinBox>(form, "SpinEditBitRate")->value(), 3950);
  EXPECT_TRUE(Child<QSpinBox>(form, "SpinEditBitRate")->isEnabled());

  // Choosing audio option 1 hides the video format box and shows the audio format box.
  emit Child<QComboBox>(form, "ComboBoxCaptureAudioOption")->activated(1);
  EXPECT_TRUE(format->isHidden());
  EXPECT_FALSE(Child<QComboBox>(form, "ComboBoxCaptureAudioFormat")->isHidden());
}

TEST_F(AgentFormsTest, TypedNumbersAreClampedAndOkWarnsForAPastStart) {
  TSetScheduledRecordModel model(TSetScheduledRecordModel::Mode::Insert, nullptr, entryTemplate, QString());
  model.Open({}, kNow);
  TFormSetScheduledRecord form(model, nullptr, warnings, clock);
  form.show();
  QApplication::setActiveWindow(&form);
  // The spin box only takes key input when the form is shown and active with focus, which is why
  // show, setActiveWindow and setFocus come first.
  QSpinBox* hour = Child<QSpinBox>(form, "SpinEditHour");
  hour->setFocus();
  hour->selectAll();
  QTest::keyClicks(hour, QStringLiteral("99"));
  // Typing 99 is held to the box's maximum of 23 while still being edited.
  EXPECT_EQ(hour->text(), QStringLiteral("23"));
  QTest::keyClick(hour, Qt::Key_Tab);  // leaving the box takes the value
  EXPECT_EQ(hour->value(), 23);
  EXPECT_EQ(model.Controls().hour.value, 23);

  // 19:00 is before the clock's 20:00. With a once-only entry, OK must refuse it.
  model.SetSpin(EntrySpin::Hour, 19);  // before now, once only
  form.Sync();
  // OK shows the warning and leaves the dialog open with a Rejected result. firstInsert stays true
  // because nothing was inserted.
  form.OkClicked();
  EXPECT_EQ(shown, QStringList{QStringLiteral("Cannot accept this item, starting time is too early than now...")});
  EXPECT_EQ(form.result(), QDialog::Rejected);  // still open, nothing accepted
  EXPECT_TRUE(entryTemplate.firstInsert);
}

TEST_F(AgentFormsTest, TheWindowShowsTheListAndEditOnAnEmptyListOnlyWarns) {
  TFormMainWindow window(schedule, nullptr, warnings, clock);
  QTableWidget* grid = window.StringGridScheduledList();
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_FALSE(Child<QPushButton>(window, "BitBtnEdit")->isEnabled());
  // Double-clicking with no rows only warns once, and no entry dialog is opened.
  emit grid->cellDoubleClicked(0, 0);
  EXPECT_EQ(shown.size(), 1);
  EXPECT_EQ(window.OpenEntryDialog(), nullptr);

  TScheduledItem item;
  // An entry 10 to 20 minutes after kNow, so the schedule accepts it.
  item.StartTime = ToTimeStamp(kNow.addSecs(600));
  item.EndTime = ToTimeStamp(kNow.addSecs(1200));
  item.Duration = 600;
  item.Channel = 9;
  ASSERT_TRUE(schedule.AddItem(item));
  window.Refresh();
  EXPECT_TRUE(Child<QPushButton>(window, "BitBtnEdit")->isEnabled());
  // Column 3 of the grid shows the channel.
  EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("9"));
  grid->setCurrentCell(0, 0);
  // Delete removes the selected row's entry from the schedule, and the grid then shows the shorter
  // list.
  Child<QPushButton>(window, "BitBtnDelete")->click();
  EXPECT_EQ(schedule.ItemCount(), 0);
  EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(AgentFormsTest, ALanguageChangeReCaptionsTheOpenEntryDialog) {
  folder.write(QStringLiteral("Language/Lang.cfg"), "English\nDeutsch\n");
  folder.write(QStringLiteral("Language/English.lng"), "[language]=English\nOK=OK\n");
  // Text after @ is the button's tooltip: "Gut@Annehmen" becomes the text Gut with the tooltip
  // Annehmen.
  folder.write(QStringLiteral("Language/Deutsch.lng"), "[language]=Deutsch\nInsert=Neu\nOK=Gut@Annehmen\n");
  TMultiLangInfo language;
  language.LoadLanguages(folder.file(QStringLiteral("Language/Lang.cfg")));
  TFormMainWindow window(schedule, &language, warnings, clock);
  QString title;
  QString ok;
  // Model().Insert() runs the dialog in a modal loop, so the singleShot(0) runs inside that loop
  // while the dialog is open. There it changes the language, reads the new captions and rejects
  // the dialog, which ends Insert().
  QTimer::singleShot(0, [&] {
    language.SelectLanguage(QStringLiteral("Deutsch"));
    window.ApplyCaptions();  // what the viewer's language message does
    title = window.OpenEntryDialog()->windowTitle();
    ok = window.OpenEntryDialog()->BitBtnOK()->text() + QLatin1Char('/') +
         window.OpenEntryDialog()->BitBtnOK()->toolTip();
    window.OpenEntryDialog()->reject();
  });
  // The rejected dialog makes Insert() return false, and no entry is added.
  EXPECT_FALSE(window.Model().Insert());
  EXPECT_EQ(title, QStringLiteral("Scheduled Agent - Neu"));
  EXPECT_EQ(ok, QStringLiteral("Gut/Annehmen"));
  EXPECT_EQ(schedule.ItemCount(), 0);
}

// The button that starts the viewer says so, built in and in the shipped
// English texts alike.
struct StartButtonCase {
  const char* name;
  bool shippedLanguage;
};

class AgentStartButtonTest : public AgentFormsTest, public ::testing::WithParamInterface<StartButtonCase> {};

TEST_P(AgentStartButtonTest, TheViewerButtonSaysItStartsTheViewer) {
  // Loads the English texts shipped with the program. The BuiltIn case still passes null so the
  // window uses its built-in captions.
  TMultiLangInfo shipped;
  shipped.LoadLanguages(QStringLiteral(ORVEL_TEST_LANGUAGE_FOLDER "/Lang.cfg"));
  shipped.SelectLanguage(QStringLiteral("English"));
  ASSERT_EQ(shipped.CurrentName(), QStringLiteral("English"));
  TFormMainWindow window(schedule, GetParam().shippedLanguage ? &shipped : nullptr, warnings, clock);
  EXPECT_EQ(Child<QPushButton>(window, "BitBtnExecuteMIRA")->text(), QStringLiteral("Start the viewer"));
}

INSTANTIATE_TEST_SUITE_P(Texts, AgentStartButtonTest,
                         ::testing::Values(StartButtonCase{"BuiltIn", false}, StartButtonCase{"ShippedEnglish", true}),
                         [](const ::testing::TestParamInfo<StartButtonCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvel::agent

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
