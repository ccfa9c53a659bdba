/*
 * Tests the language table built from Lang.cfg and the .lng files it names, and the country lookup
 * that picks a starting language. Most cases write files into a temporary program folder, load a
 * TMultiLangInfo from it, and check the names, current index and name, charset, font size and
 * caption lookups. Lang.cfg lists file bases in order. Each "[language]=" line starts a new
 * language, and the entries after it belong to that language even across file boundaries. The last
 * tests read the shipped language files from the source tree.
 */
#include "shared/CountryCodes.h"
#include "shared/MultiLangInfo.h"
#include "shared/WarningBox.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <random>

namespace orvel {
namespace {

using test::TempProgramFolder;

// A program folder with a Language folder made of the given files.
class LanguageFolder {
 public:
  // Paths are relative to the Language subfolder, so a name with "../" or "sub/" can put a file
  // outside or below it.
  void Write(const QString& name, const QByteArray& bytes) { folder_.write(QStringLiteral("Language/") + name, bytes); }
  // Constructing with the program folder loads Language/Lang.cfg, so each call gives a fresh table
  // built from the files written so far.
  TMultiLangInfo Load() const { return TMultiLangInfo(folder_.path()); }

 private:
  TempProgramFolder folder_;
};

// Lang.cfg listing English and Chinese, each with a caption for OK.
class EnglishAndChinese : public LanguageFolder {
 public:
  EnglishAndChinese() {
    // These files use CRLF line ends, so the loader is also exercised with them.
    Write("Lang.cfg", "English\r\nChinese\r\n");
    Write("English.lng", "[language]=English\r\nOK=OK\r\n");
    Write("Chinese.lng", "[language]=Chinese\r\nOK=\xE7\xA2\xBA\xE5\xAE\x9A\r\n");
  }
};

TEST(MultiLangInfo, StartsInTheLanguageOfTheCountry) {
  struct Case {
    int countryCode;
    const char* language;
    int charset;
    int fontSize;
    const char* ok;
  };
  const Case cases[] = {
      {886, "Chinese", 136, 9, "\xE7\xA2\xBA\xE5\xAE\x9A"},
      {1, "English", 1, 8, "OK"},
      {49, "", 1, 8, "OK"},  // German is not installed: the first language's texts stay
  };
  const EnglishAndChinese folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countryCode);
    // Loads afresh for each case, so the previous case's selection does not carry over.
    TMultiLangInfo languages = folder.Load();
    const TCountryInfo country(c.countryCode);
    SelectCountryLanguage(&languages, &country);
    EXPECT_EQ(languages.CurrentName(), QString::fromUtf8(c.language));
    EXPECT_EQ(languages.LanguageCharset(), c.charset);
    EXPECT_EQ(languages.LanguageFontSize(), c.fontSize);
    EXPECT_EQ(languages.LookupText("OK"), QString::fromUtf8(c.ok));
  }
}

// Chinese is listed first and so becomes current on load. Its charset and size still stay at 1 and
// 8, unlike the values a Chinese selection gives in FontComesFromTheLanguageName, because only
// selecting sets the font.
TEST(MultiLangInfo, LoadingMakesTheFirstLanguageCurrentWithTheDefaultFont) {
  LanguageFolder folder;
  folder.Write("Lang.cfg", "Chinese\nEnglish\n");
  folder.Write("Chinese.lng", "[language]=Chinese\nOK=A\n");
  folder.Write("English.lng", "[language]=English\nOK=B\n");
  const TMultiLangInfo languages = folder.Load();
  EXPECT_EQ(languages.LanguageNames(), QStringList({"Chinese", "English"}));
  EXPECT_EQ(languages.CurrentIndex(), 0);
  EXPECT_EQ(languages.CurrentName(), "Chinese");
  EXPECT_EQ(languages.LookupText("OK"), "A");
  EXPECT_EQ(languages.LanguageCharset(), 1);
  EXPECT_EQ(languages.LanguageFontSize(), 8);
}

TEST(MultiLangInfo, FontComesFromTheLanguageName) {
  struct Case {
    const char* name;
    int charset;
    int fontSize;
  };
  // The lowercase "chinese" case expects the same values as "Chinese", so the font choice ignores
  // letter case.
  const Case cases[] = {
      {"Chinese", 136, 9}, {"Chinese(simplified)", 134, 9}, {"Japanese", 128, 8},
      {"Korean", 129, 8},  {"German", 1, 8},                {"chinese", 136, 9},
  };
  LanguageFolder folder;
  folder.Write("Lang.cfg", "All\n");
  // One file holds every language, each with no entries, because only the names matter here.
  folder.Write("All.lng",
               "[language]=English\n[language]=Chinese\n[language]=Chinese(simplified)\n"
               "[language]=Japanese\n[language]=Korean\n[language]=German\n");
  TMultiLangInfo languages = folder.Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Selecting English first resets charset and size, so each case shows what its own name sets,
    // not a value left over from the case before.
    languages.SelectLanguage("English");
    languages.SelectLanguage(c.name);
    EXPECT_EQ(languages.LanguageCharset(), c.charset);
    EXPECT_EQ(languages.LanguageFontSize(), c.fontSize);
  }
}

TEST(MultiLangInfo, SelectingIgnoresLetterCaseAndKeepsTheNameAsPassed) {
  const EnglishAndChinese folder;
  TMultiLangInfo languages = folder.Load();
  languages.SelectLanguage("cHINESE");
  EXPECT_EQ(languages.CurrentIndex(), 1);
  // Matching ignores case, but CurrentName returns the text as passed, not the spelling from the
  // file.
  EXPECT_EQ(languages.CurrentName(), "cHINESE");
  EXPECT_EQ(languages.LookupText("OK"), QString::fromUtf8("\xE7\xA2\xBA\xE5\xAE\x9A"));
}

TEST(MultiLangInfo, UnknownNameClearsTheNameButKeepsTheTextsAndFont) {
  const EnglishAndChinese folder;
  TMultiLangInfo languages = folder.Load();
  languages.SelectLanguage("Chinese");
  languages.SelectLanguage("Klingon");
  EXPECT_EQ(languages.CurrentIndex(), -1);
  EXPECT_TRUE(languages.CurrentName().isEmpty());
  EXPECT_EQ(languages.LookupText("OK"), QString::fromUtf8("\xE7\xA2\xBA\xE5\xAE\x9A"));
  EXPECT_EQ(languages.LanguageCharset(), 136);
  EXPECT_EQ(languages.LanguageFontSize(), 9);
}

TEST(MultiLangInfo, LookupSplitsCaptionAndHintAtTheFirstAtSign) {
  struct Case {
    const char* key;
    const char* caption;
    const char* hint;
  };
  const Case cases[] = {
      {"OK", "Okay", "Press to accept"},
      {"Cancel", "Cancel", ""},
      {"Many", "a", "b@c"},
      {"HintOnly", "", "only a hint"},
      {"Empty", "", ""},
      {"ok", "", ""},       // keys are case-sensitive
      {"Missing", "", ""},  // no entry
      {"Twice", "first", ""},
      {"Equals", "a=b", ""},
  };
  LanguageFolder folder;
  folder.Write("Lang.cfg", "English\n");
  // "OKAY" comes before "OK" to show keys match whole, not by prefix. "Twice" appears twice and
  // the first entry wins. "Equals" shows that only the first '=' splits key from value.
  folder.Write("English.lng",
               "[language]=English\n"
               "OKAY=not the key OK\n"
               "OK=Okay@Press to accept\n"
               "Cancel=Cancel\n"
               "Many=a@b@c\n"
               "HintOnly=@only a hint\n"
               "Empty=\n"
               "Twice=first\n"
               "Twice=second\n"
               "Equals=a=b\n");
  const TMultiLangInfo languages = folder.Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const LanguageCaption found = languages.LookupCaption(c.key);
    EXPECT_EQ(found.caption, c.caption);
    EXPECT_EQ(found.hint, c.hint);
    // found() depends on the caption alone: "HintOnly" has a hint but no caption and still counts
    // as not found.
    EXPECT_EQ(found.found(), *c.caption != '\0');
    EXPECT_EQ(languages.LookupText(c.key), c.caption);
  }
}

TEST(MultiLangInfo, LinesAreTrimmedAndCommentsSkipped) {
  LanguageFolder folder;
  // Starts with a UTF-8 byte order mark and has blanks around the name; the expected "English"
  // shows both are removed.
  folder.Write("Lang.cfg", "\xEF\xBB\xBF  English \t\r\n\r\n");
  // A leading control byte and tab before the key and a DEL byte after the value are expected to
  // vanish, so trimming covers these control bytes as well as blanks.
  folder.Write("English.lng",
               "\xEF\xBB\xBF[language]=English\r\n"
               "  \t# OK=comment\r\n"
               "\x01\tOK=Okay \x7F\r\n"
               "Umlaut=\xC3\x9C" "bernehmen\r\n");
  const TMultiLangInfo languages = folder.Load();
  EXPECT_EQ(languages.LanguageNames(), QStringList{"English"});
  EXPECT_EQ(languages.LookupText("OK"), "Okay");
  EXPECT_EQ(languages.LookupText("Umlaut"), QString::fromUtf8("\xC3\x9C" "bernehmen"));
}

TEST(MultiLangInfo, LanguageNumbersRunOnAcrossFiles) {
  LanguageFolder folder;
  folder.Write("Lang.cfg", "First\nSecond\n");
  // "Orphan" comes before any "[language]=" line, so no language owns it and it is dropped.
  folder.Write("First.lng",
               "Orphan=dropped, no language yet\n"
               "[language]=English\nOK=OK\n"
               "[language]=German\nOK=Gut\n");
  // Second.lng begins without a section line, so its first entry joins German, the last language
  // opened in First.lng.
  folder.Write("Second.lng",
               "Cancel=Abbrechen\n"  // still belongs to German
               "[language]=French\nOK=D'accord\n");
  TMultiLangInfo languages = folder.Load();
  EXPECT_EQ(languages.LanguageNames(), QStringList({"English", "German", "French"}));
  EXPECT_TRUE(languages.LookupText("Orphan").isEmpty());

  languages.SelectLanguage("German");
  EXPECT_EQ(languages.LookupText("OK"), "Gut");
  EXPECT_EQ(languages.LookupText("Cancel"), "Abbrechen");
  languages.SelectLanguage("French");
  EXPECT_EQ(languages.LookupText("OK"), "D'accord");
  // French has no Cancel entry, and German's entry is not used in its place.
  EXPECT_TRUE(languages.LookupText("Cancel").isEmpty());
}

TEST(MultiLangInfo, LanguageOneDoesNotTakeTheEntriesOfLanguageEleven) {
  QByteArray text;
  // Builds twelve sections, L0 to L11, each with Name set to its own index, so languages whose
  // numbers share leading digits (1 and 11) must still stay apart.
  for (int i = 0; i < 12; ++i) text += "[language]=L" + QByteArray::number(i) + "\nName=" + QByteArray::number(i) + "\n";
  LanguageFolder folder;
  folder.Write("Lang.cfg", "Many\n");
  folder.Write("Many.lng", text);
  TMultiLangInfo languages = folder.Load();
  languages.SelectLanguage("L1");
  EXPECT_EQ(languages.LookupText("Name"), "1");
  languages.SelectLanguage("L11");
  EXPECT_EQ(languages.LookupText("Name"), "11");
}

TEST(MultiLangInfo, MissingFilesGiveNoLanguages) {
  LanguageFolder noConfig;
  noConfig.Write("English.lng", "[language]=English\nOK=OK\n");
  LanguageFolder noLanguageFile;
  noLanguageFile.Write("Lang.cfg", "English\n");
  // One folder lacks Lang.cfg and the other lacks the file it names. Both load with no languages,
  // and selecting any name leaves the index at -1.
  for (const LanguageFolder* folder : {&noConfig, &noLanguageFile}) {
    TMultiLangInfo languages = folder->Load();
    EXPECT_TRUE(languages.LanguageNames().isEmpty());
    EXPECT_EQ(languages.CurrentIndex(), -1);
    languages.SelectLanguage("English");
    EXPECT_EQ(languages.CurrentIndex(), -1);
    EXPECT_TRUE(languages.CurrentName().isEmpty());
    EXPECT_FALSE(languages.LookupCaption("OK").found());
  }
  // A default-constructed table has no languages, and every lookup reports not found.
  const TMultiLangInfo none;
  EXPECT_FALSE(none.LookupCaption("OK").found());
}

TEST(MultiLangInfo, MissingLanguageFileIsSkipped) {
  LanguageFolder folder;
  // "Gone" has no file and leaves no entry, so English becomes the first and current language.
  folder.Write("Lang.cfg", "Gone\nEnglish\n");
  folder.Write("English.lng", "[language]=English\nOK=OK\n");
  const TMultiLangInfo languages = folder.Load();
  EXPECT_EQ(languages.LanguageNames(), QStringList{"English"});
  EXPECT_EQ(languages.LookupText("OK"), "OK");
}

TEST(MultiLangInfo, NamesInLangCfgCannotLeaveTheLanguageFolder) {
  LanguageFolder folder;
  folder.Write("Lang.cfg", "../Outside\nsub/Inner\n");
  folder.Write("../Outside.lng", "[language]=Outside\n");
  folder.Write("sub/Inner.lng", "[language]=Inner\n");
  // Neither a name with "../" nor one with a subfolder yields a language, even though both files
  // exist.
  EXPECT_TRUE(folder.Load().LanguageNames().isEmpty());
}

TEST(MultiLangInfo, LoadingAgainStartsAfresh) {
  TempProgramFolder folder;
  folder.write("Language/Lang.cfg", "Chinese\n");
  folder.write("Language/Chinese.lng", "[language]=Chinese\nOK=A\n");
  TMultiLangInfo languages(folder.path());
  languages.SelectLanguage("Chinese");
  // Reloading replaces the table and makes the first language current again, which resets charset
  // to the default 1 after the earlier selection.
  languages.LoadLanguages(folder.file("Language/Lang.cfg"));
  EXPECT_EQ(languages.LanguageNames(), QStringList{"Chinese"});
  EXPECT_EQ(languages.CurrentIndex(), 0);
  EXPECT_EQ(languages.LanguageCharset(), 1);
  EXPECT_EQ(languages.LookupText("OK"), "A");
}

TEST(MultiLangInfo, GarbageNeverCrashes) {
  std::mt19937 random(2024);
  QByteArray junk;
  // 64 KiB of bytes from a seeded generator, so any failure repeats on every run.
  for (int i = 0; i < 64 * 1024; ++i) junk.append(static_cast<char>(random() & 0xFF));
  QByteArray missingSections = "OK=no section\nCancel=none either\n";
  QByteArray longLine = "[language]=Long\nK=" + QByteArray(200000, 'x') + "\n";
  // The text holds NUL bytes, so the array is built with an explicit length (sizeof minus the
  // terminator) instead of stopping at the first zero.
  const char broken[] = "[language]=\xC3\n\xFF\xFE=\x80\x80\n\0\0\0=\n[language]=\nOK=\xE7\xA2\n";
  QByteArray brokenUtf8(broken, sizeof(broken) - 1);

  LanguageFolder folder;
  // A 300-byte slice of the junk is also fed to Lang.cfg as names, between valid ones; the After
  // lookup below shows that names listed later still load.
  folder.Write("Lang.cfg", "Junk\nMissing\nLong\nBroken\n" + junk.left(300) + "\nAfter\n");
  folder.Write("Junk.lng", junk);
  folder.Write("Missing.lng", missingSections);
  folder.Write("Long.lng", longLine);
  folder.Write("Broken.lng", brokenUtf8);
  folder.Write("After.lng", "[language]=After\nOK=Fine\n");
  TMultiLangInfo languages = folder.Load();

  EXPECT_TRUE(languages.LanguageNames().contains("Long"));
  languages.SelectLanguage("After");
  EXPECT_EQ(languages.LookupText("OK"), "Fine");
  languages.SelectLanguage("Long");
  EXPECT_EQ(languages.LookupText("K").size(), 200000);
  // Selects every loaded language and looks up a key only to show that none of them crashes; the
  // results are not checked.
  for (const QString& name : languages.LanguageNames()) {
    languages.SelectLanguage(name);
    languages.LookupCaption("OK");
  }
}

// Locale names map to numeric country codes by the part after the underscore, ignoring the
// encoding and any modifier, and "de_at" shows that case is ignored. Names with no such part,
// unknown or numeric regions, or an extra part fall back to 1.
TEST(CountryInfo, CountryCodeFromLocaleName) {
  struct Case {
    const char* locale;
    int code;
  };
  const Case cases[] = {
      {"de_AT.UTF-8", 43}, {"cs_CZ.UTF-8", 42},  {"sk_SK", 42},        {"ru_RU.KOI8-R", 7},
      {"kk_KZ.UTF-8", 7},  {"zh_TW.UTF-8", 886}, {"en_CA.UTF-8", 2},   {"en_GB.UTF-8", 44},
      {"sr_RS@latin", 381}, {"de_at", 43},       {"en_US.UTF-8", 1},   {"C", 1},
      {"POSIX", 1},        {"C.UTF-8", 1},       {"", 1},              {"en", 1},
      {"es_419", 1},       {"xx_ZZ", 1},         {"_", 1},             {"de_AT_AT", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(TCountryInfo::CountryCodeFromLocale(c.locale), c.code);
  }
}

// Sets locale variables for one test and restores them afterwards.
class LocaleEnvironment {
 public:
  // Saves each variable's current value. A null QByteArray marks one that was unset, so the
  // destructor unsets it instead of setting it to empty.
  LocaleEnvironment() {
    for (const char* name : kNames) saved_.append(qgetenv(name));
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      if (saved_[i].isNull()) qunsetenv(kNames[i]); else qputenv(kNames[i], saved_[i]);
    }
  }
  // A null pointer unsets the variable; an empty string sets it to empty, which the second case
  // expects the lookup to skip.
  void Set(const char* all, const char* messages, const char* lang) {
    const char* values[] = {all, messages, lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i] == nullptr) qunsetenv(kNames[i]); else qputenv(kNames[i], values[i]);
    }
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  QList<QByteArray> saved_;
};

// LC_ALL is read first, then LC_MESSAGES, then LANG. An empty value is passed over, but "C" counts
// as set and ends the search, giving code 1 even though LC_MESSAGES names another locale.
TEST(CountryInfo, ReadsTheFirstNonEmptyLocaleVariable) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    int code;
    const char* language;
  };
  const Case cases[] = {
      {"de_AT.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", 43, "German"},
      {"", "fr_FR.UTF-8", "ja_JP.UTF-8", 33, "French"},
      {nullptr, nullptr, "zh_TW.UTF-8", 886, "Chinese"},
      {nullptr, nullptr, nullptr, 1, "English"},
      {"C", "de_DE.UTF-8", nullptr, 1, "English"},
  };
  LocaleEnvironment environment;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    environment.Set(c.all, c.messages, c.lang);
    // A default-constructed TCountryInfo reads the environment, so it is created after Set in each
    // case.
    const TCountryInfo country;
    EXPECT_EQ(country.CountryCode(), c.code);
    EXPECT_EQ(country.CountryLanguage(), c.language);
  }
}

// Codes with no listed language, including 0, negatives and very large values, give English, both
// through the static lookup and through a constructed object.
TEST(CountryInfo, LanguageOfCountry) {
  struct Case {
    int code;
    const char* language;
  };
  const Case cases[] = {
      {886, "Chinese"},  {86, "Chinese(simplified)"}, {42, "Czech"},    {7, "Russian"},
      {255, "Portuguese"}, {598, "Spanish"},          {91, "Kashmiri"}, {299, "Danish"},
      {1, "English"},    {2, "English"},              {44, "English"},  {0, "English"},
      {-886, "English"}, {100000, "English"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(TCountryInfo::LanguageOfCountry(c.code), c.language);
    EXPECT_EQ(TCountryInfo(c.code).CountryLanguage(), c.language);
  }
}

// Territory names must be unique, each code from 1 to 999 whose language is not English must
// appear in the table, and each of the eight listed territories must resolve to some code.
TEST(CountryCodes, EveryCountryWithItsOwnLanguageHasATerritory) {
  QSet<int> known;
  QSet<QString> territories;
  for (const TerritoryCountryCode& entry : TerritoryCountryCodes()) {
    known.insert(entry.countryCode);
    EXPECT_FALSE(territories.contains(entry.territory)) << entry.territory << " listed twice";
    territories.insert(entry.territory);
  }
  for (int code = 1; code < 1000; ++code) {
    if (TCountryInfo::LanguageOfCountry(code) != "English") {
      EXPECT_TRUE(known.contains(code)) << code;
    }
  }
  for (const char* territory : {"US", "CA", "GB", "IE", "AU", "NZ", "ZA", "IN"}) {
    EXPECT_TRUE(CountryCodeOfTerritory(QString::fromLatin1(territory)).has_value()) << territory;
  }
}

// The language files we ship, read from the source tree so that the check
// also runs in builds without the data folder.
QString ShippedLanguageFolder() { return qEnvironmentVariable("ORVEL_TEST_SOURCE_DIR") + "/data/Language"; }

TEST(ShippedLanguage, EnglishLoadsWithTheBuiltInWarningTexts) {
  TMultiLangInfo languages;
  languages.LoadLanguages(ShippedLanguageFolder() + "/Lang.cfg");
  // English comes first: it is the language of a machine without a match.
  ASSERT_EQ(languages.LanguageNames().value(0), QStringLiteral("English"));
  // Covers warning numbers 1000–1028, 1100–1106 and 2000–2010. For each, the built-in text must
  // exist, the shipped English caption must equal it, and no hint may be attached.
  QList<int> numbers;
  for (int n = 1000; n <= 1028; ++n) numbers.append(n);
  for (int n = 1100; n <= 1106; ++n) numbers.append(n);
  for (int n = 2000; n <= 2010; ++n) numbers.append(n);
  for (int n : numbers) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(BuiltInWarningText(n).isEmpty());
    EXPECT_EQ(languages.LookupText(QString::number(n)), BuiltInWarningText(n));
    EXPECT_TRUE(languages.LookupCaption(QString::number(n)).hint.isEmpty());
  }
  for (const char* key : {"OK", "Cancel", "Warning", "OnceOnly", "EveryMon", "CaptureFormat", "Setup",
                          "WizardForm", "AgentAP", "Snapshot", "DeletePrompt", "CaptureQulaity"}) {
    EXPECT_TRUE(languages.LookupCaption(key).found()) << key;
  }
}

// Every entry of the template is a key without blanks, a caption that is not
// empty, and a key that appears once (a second one would never be read).
TEST(ShippedLanguage, EveryEntryIsAUniqueKeyWithACaption) {
  QFile file(ShippedLanguageFolder() + "/English.lng");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A key is letters and digits only. At least one character other than '@' must follow the '=',
  // and an optional hint after '@' must not be empty.
  const QRegularExpression entry(QStringLiteral("^([A-Za-z0-9]+)=([^@]+)(@.+)?$"));
  QSet<QString> keys;
  int sections = 0;
  for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith("[language]=")) {
      ++sections;
      continue;
    }
    const QRegularExpressionMatch match = entry.match(line);
    EXPECT_TRUE(match.hasMatch()) << line.toStdString();
    EXPECT_FALSE(keys.contains(match.captured(1))) << "twice: " << line.toStdString();
    keys.insert(match.captured(1));
    bool isNumber = false;
    const int number = match.captured(1).toInt(&isNumber);
    // Numeric keys are warning numbers, so each must also have a built-in text.
    if (isNumber) {
      EXPECT_FALSE(BuiltInWarningText(number).isEmpty()) << number;
    }
  }
  // The template must hold exactly one language section and more than 200 distinct keys.
  EXPECT_EQ(sections, 1);
  EXPECT_GT(keys.size(), 200);
}

}  // namespace
}  // namespace orvel
