/*
 * Tests how warning codes become texts and how WarningBox turns them into the content of a box.
 * BuiltInWarningText maps the three numbered ranges to fixed English texts, and WarningText
 * prefers a language file's entry when there is one. WarningBox asks a factory for a presenter and
 * passes it the content. The fake presenter logs each Show and Close, and runs a callback inside
 * Show to play the user while the box is open, which is how reentrant calls, closing and silent
 * mode are checked.
 */
#include "shared/MultiLangInfo.h"
#include "shared/WarningBox.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::TempProgramFolder;

// The texts are compared character for character, so any change to their spelling or punctuation
// fails the test.
TEST(WarningTextTest, BuiltInTextsExactlyAsTheProgramsShowThem) {
  EXPECT_EQ(BuiltInWarningText(WarningCode::CannotSetCaptureDevice), QStringLiteral("Cannot Set capture device..."));
  EXPECT_EQ(BuiltInWarningText(WarningCode::NoDeinterlacer), QStringLiteral("Cannot find de-interlace filter"));
  EXPECT_EQ(BuiltInWarningText(WarningCode::PlaybackRateFallback), QStringLiteral("Cannot set playback rate, use normal..."));
  EXPECT_EQ(BuiltInWarningText(WarningCode::DiskSpaceTooSmall),
            QStringLiteral("Disk free space is too small to capture, please re-assign another file folder..."));
  EXPECT_EQ(BuiltInWarningText(WarningCode::ChannelSettingsCorrupt),
            QStringLiteral("TV Cahnnel setting is corrupted, please re-set your TV channel..."));
  EXPECT_EQ(BuiltInWarningText(WarningCode::CannotDeletePlaybackItem), QStringLiteral("Cannot delete current playback item..."));
  EXPECT_EQ(BuiltInWarningText(WarningCode::InsertNotAllowed),
            QStringLiteral("Insert item is not allowed. It might be some conflicts occured, please assign new item."));
  EXPECT_EQ(BuiltInWarningText(WarningCode::StartTooEarly),
            QStringLiteral("Cannot accept this item, starting time is too early than now..."));
  EXPECT_EQ(BuiltInWarningText(WarningCode::ItemStartsSoon),
            QStringLiteral("You have at least one scheduled item will be started within 3 miniutes, it doesn't "
                           "suggest to turn power off now."));
  EXPECT_EQ(BuiltInWarningText(WarningCode::FrequencyTableChanged),
            QStringLiteral("Since your TV frequency table is modified by different TV system, you should execute "
                           "TV-Setup agagin to set new TV system."));
}

TEST(WarningTextTest, EveryNumberOfTheTableHasAText) {
  // Every number in 1000–1028, 1100–1106 and 2000–2010 must have a built-in text.
  for (int n = 1000; n <= 1028; ++n) EXPECT_FALSE(BuiltInWarningText(n).isEmpty()) << n;
  for (int n = 1100; n <= 1106; ++n) EXPECT_FALSE(BuiltInWarningText(n).isEmpty()) << n;
  for (int n = 2000; n <= 2010; ++n) EXPECT_FALSE(BuiltInWarningText(n).isEmpty()) << n;
}

TEST(WarningTextTest, OtherNumbersGiveAnEmptyText) {
  // Numbers just outside each range, and negative numbers, give an empty text both built in and
  // through WarningText with no language.
  for (int n : {-1, 0, 999, 1029, 1099, 1107, 1999, 2011, 3000}) {
    EXPECT_TRUE(BuiltInWarningText(n).isEmpty()) << n;
    EXPECT_TRUE(WarningText(n, nullptr).isEmpty()) << n;
  }
}

TEST(WarningTextTest, WithoutALanguageTheBuiltInTextIsUsed) {
  EXPECT_EQ(WarningText(WarningCode::StartTooEarly, nullptr), BuiltInWarningText(WarningCode::StartTooEarly));
  // A default TMultiLangInfo has no language loaded, so the lookup falls back to the built-in
  // text.
  const TMultiLangInfo none;
  EXPECT_EQ(WarningText(WarningCode::StartTooEarly, &none), BuiltInWarningText(WarningCode::StartTooEarly));
}

// A program folder with a language "Deutsch" (and "Chinese" behind it).
class LanguageFolder {
 public:
  // Lang.cfg names "Test", so Test.lng is read. Its first section, Deutsch, becomes the current
  // language, which the test at 259 relies on. Entries are written as code=text@hint, and "1000="
  // is an empty entry.
  LanguageFolder() {
    folder.write(QStringLiteral("Language/Lang.cfg"), "Test\r\n");
    folder.write(QStringLiteral("Language/Test.lng"),
                 "[language]=Deutsch\r\n"
                 "2004=Die Startzeit ist vorbei@Bitte eine spaetere Zeit waehlen\r\n"
                 "1000=\r\n"
                 "Warning=Achtung\r\n"
                 "OK=Gut@Schliesst die Meldung\r\n"
                 "[language]=Chinese\r\n"
                 "2004=Zh\r\n");
  }
  TempProgramFolder folder;
};

TEST(WarningTextTest, TheLanguageTextWinsWithoutItsHint) {
  LanguageFolder files;
  TMultiLangInfo language(files.folder.path());
  ASSERT_EQ(language.CurrentName(), QStringLiteral("Deutsch"));
  // Only the part before "@" becomes the message; the hint is dropped.
  EXPECT_EQ(WarningText(WarningCode::StartTooEarly, &language), QStringLiteral("Die Startzeit ist vorbei"));
  EXPECT_EQ(WarningText(WarningCode::CannotSetCaptureDevice, &language), BuiltInWarningText(WarningCode::CannotSetCaptureDevice));  // an empty entry
  EXPECT_EQ(WarningText(WarningCode::CannotInitMediaInterface, &language), BuiltInWarningText(WarningCode::CannotInitMediaInterface));  // no entry
}

// A presenter that plays the user: runs `during` while "modal".
class FakePresenter : public WarningPresenter {
 public:
  // The log is held by reference outside the presenter, so counts and the last content remain
  // after the box has finished with its presenter.
  struct Log {
    int shown = 0;
    int closed = 0;
    WarningBoxContent content;
  };
  FakePresenter(Log& log, std::function<void()> during) : log_(log), during_(std::move(during)) {}
  // During Show, during_ runs before it returns, standing in for the modal loop, so the box is
  // still open while during_ runs.
  void Show(const WarningBoxContent& content) override {
    ++log_.shown;
    log_.content = content;
    if (during_) during_();
  }
  void Close() override { ++log_.closed; }

 private:
  Log& log_;
  std::function<void()> during_;
};

TEST(WarningBoxTest, ShowsOneOrTwoLines) {
  FakePresenter::Log log;
  // A null callback makes each Show return at once, like a box that is closed immediately.
  WarningBox box([&] { return std::make_unique<FakePresenter>(log, nullptr); });
  EXPECT_TRUE(box.ShowWarning(WarningCode::CannotSetCaptureDevice, WarningCode::CannotInitMediaInterface));
  EXPECT_EQ(log.content.lines, QStringList({BuiltInWarningText(WarningCode::CannotSetCaptureDevice), BuiltInWarningText(WarningCode::CannotInitMediaInterface)}));
  EXPECT_TRUE(box.ShowWarning(WarningCode::NoDuration));
  EXPECT_EQ(log.content.lines, QStringList({QStringLiteral("No duration")}));
  EXPECT_TRUE(box.ShowWarningText(QStringLiteral("Something else")));
  EXPECT_EQ(log.content.lines, QStringList({QStringLiteral("Something else")}));
  EXPECT_EQ(log.shown, 3);
  // Without a language, the built-in captions are used and languageApplied stays false.
  EXPECT_EQ(log.content.caption, QStringLiteral("Warning"));
  EXPECT_EQ(log.content.okCaption, QStringLiteral("OK"));
  EXPECT_FALSE(log.content.languageApplied);
}

TEST(WarningBoxTest, ASecondBoxWhileOneIsOpenIsDropped) {
  FakePresenter::Log log;
  // The factory lambda is built before the box exists, so it reaches the box through this pointer,
  // which is set before the first ShowWarning.
  WarningBox* self = nullptr;
  bool secondShown = true;
  bool secondTextShown = true;
  bool openDuring = false;
  WarningBox box([&] {
    return std::make_unique<FakePresenter>(log, [&] {
      openDuring = self->IsOpen();
      secondShown = self->ShowWarning(WarningCode::CannotInitMediaInterface);  // e.g. from a timer during the modal loop
      secondTextShown = self->ShowWarningText(QStringLiteral("two"));
    });
  });
  self = &box;
  EXPECT_TRUE(box.ShowWarning(WarningCode::CannotSetCaptureDevice));
  EXPECT_TRUE(openDuring);
  EXPECT_FALSE(secondShown);
  EXPECT_FALSE(secondTextShown);
  // The second code and the text are not queued: only one box was shown, and its content is still
  // the first code's text.
  EXPECT_EQ(log.shown, 1);
  EXPECT_EQ(log.content.lines, QStringList({BuiltInWarningText(WarningCode::CannotSetCaptureDevice)}));
  EXPECT_FALSE(box.IsOpen());
}

TEST(WarningBoxTest, CloseWarningClosesTheOpenBoxOnly) {
  FakePresenter::Log log;
  WarningBox* self = nullptr;
  // The callback closes the box from inside Show, so Close reaches the presenter of the box that
  // is open.
  WarningBox box([&] { return std::make_unique<FakePresenter>(log, [&] { self->CloseWarning(); }); });
  self = &box;
  box.CloseWarning();  // nothing open: nothing happens
  EXPECT_EQ(log.closed, 0);
  EXPECT_TRUE(box.ShowWarning(WarningCode::CannotRunNow));
  // CloseWarning reaches the presenter only while a box is open, so the count is 1 after the one
  // box and 0 before it.
  EXPECT_EQ(log.closed, 1);
  EXPECT_FALSE(box.IsOpen());
  EXPECT_TRUE(box.ShowWarning(WarningCode::NoChannelToPreview));  // a new box can open afterwards
  EXPECT_EQ(log.shown, 2);
}

TEST(WarningBoxTest, SilentModeOpensNoBox) {
  FakePresenter::Log log;
  WarningBox box([&] { return std::make_unique<FakePresenter>(log, nullptr); });
  box.SetSilent(true);
  // In silent mode ShowWarning returns false, no presenter is shown, and the lines are kept for
  // LastSuppressed.
  EXPECT_FALSE(box.ShowWarning(WarningCode::CannotWriteFile, WarningCode::CannotSetOutputFile));
  EXPECT_EQ(log.shown, 0);
  EXPECT_EQ(box.LastSuppressed(), QStringList({BuiltInWarningText(WarningCode::CannotWriteFile), BuiltInWarningText(WarningCode::CannotSetOutputFile)}));
  box.SetSilent(false);
  // Once silent mode is turned off, boxes are shown again.
  EXPECT_TRUE(box.ShowWarning(WarningCode::CannotWriteFile));
  EXPECT_EQ(log.shown, 1);
}

// The listener hears of the boxes that open, not of those silent mode keeps.
TEST(WarningBoxTest, TheListenerHearsOfEachBoxThatOpens) {
  FakePresenter::Log log;
  WarningBox box([&] { return std::make_unique<FakePresenter>(log, nullptr); });
  QList<QStringList> heard;
  // OnOpened receives the lines of each box that opens, in order.
  box.OnOpened = [&](const QStringList& lines) { heard << lines; };
  box.SetSilent(true);
  box.ShowWarningText(QStringLiteral("kept silent"));
  box.SetSilent(false);
  EXPECT_TRUE(box.ShowWarning(WarningCode::CannotWriteFile, WarningCode::CannotSetOutputFile));
  EXPECT_TRUE(box.ShowWarningText(QStringLiteral("the second")));
  EXPECT_EQ(heard, (QList<QStringList>{{BuiltInWarningText(WarningCode::CannotWriteFile),
                                        BuiltInWarningText(WarningCode::CannotSetOutputFile)},
                                       {QStringLiteral("the second")}}));
  EXPECT_EQ(log.shown, 2);
}

TEST(WarningBoxTest, CaptionsComeFromTheLanguage) {
  LanguageFolder files;
  TMultiLangInfo language(files.folder.path());
  FakePresenter::Log log;
  // The language is passed to the box, so texts, captions and font sizes are looked up in it for
  // each box.
  WarningBox box([&] { return std::make_unique<FakePresenter>(log, nullptr); }, &language);
  EXPECT_TRUE(box.ShowWarning(WarningCode::StartTooEarly));
  EXPECT_EQ(log.content.lines, QStringList({QStringLiteral("Die Startzeit ist vorbei")}));
  // "Warning=Achtung" supplies both the window caption and the label.
  EXPECT_EQ(log.content.caption, QStringLiteral("Achtung"));
  EXPECT_EQ(log.content.label, QStringLiteral("Achtung"));
  EXPECT_EQ(log.content.okCaption, QStringLiteral("Gut"));
  // "OK=Gut@Schliesst die Meldung" is split at "@" into the button caption and its hint.
  EXPECT_EQ(log.content.okHint, QStringLiteral("Schliesst die Meldung"));
  EXPECT_TRUE(log.content.languageApplied);
  EXPECT_EQ(log.content.fontSize, language.LanguageFontSize());
  // The label is two sizes larger than the language's font size.
  EXPECT_EQ(log.content.labelFontSize, language.LanguageFontSize() + 2);

  // The switch to Chinese is seen by the next ShowWarning without rebuilding the box.
  language.SelectLanguage(QStringLiteral("Chinese"));
  EXPECT_TRUE(box.ShowWarning(WarningCode::StartTooEarly));
  EXPECT_EQ(log.content.lines, QStringList({QStringLiteral("Zh")}));
  // The Chinese section has only the 2004 entry, so the caption falls back to the built-in one
  // while the message comes from the language.
  EXPECT_EQ(log.content.caption, QStringLiteral("Warning"));  // no entry: the built-in caption
  EXPECT_EQ(log.content.charset, 136);
  EXPECT_EQ(log.content.fontSize, 9);
  // The label is again two sizes larger: 9 + 2 = 11.
  EXPECT_EQ(log.content.labelFontSize, 11);
}

}  // namespace
}  // namespace orvel
