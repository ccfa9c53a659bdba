// The translations we ship beside English: each language that Lang.cfg
// lists has every caption key and numbered warning of English.lng, with a
// hint wherever English has one, and is really translated.
#include "shared/MultiLangInfo.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace orvel {
namespace {

QString LanguageFolder() { return qEnvironmentVariable("ORVEL_TEST_SOURCE_DIR") + "/data/Language"; }

// Key → (caption, hint) of the first language of a file.
std::map<QString, LanguageCaption> EntriesOf(const QString& fileName) {
  std::map<QString, LanguageCaption> entries;
  QFile file(LanguageFolder() + QLatin1Char('/') + fileName);
  if (!file.open(QIODevice::ReadOnly)) return entries;
  for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QStringLiteral("[language]="))) continue;
    const QString key = line.section(QLatin1Char('='), 0, 0);
    const QString value = line.section(QLatin1Char('='), 1);
    entries.emplace(key, LanguageCaption{value.section(QLatin1Char('@'), 0, 0), value.section(QLatin1Char('@'), 1)});
  }
  return entries;
}

struct ShippedTranslation {
  const char* fileBase;
  const char* name;
  int charset;
  int fontSize;
};

const ShippedTranslation kTranslations[] = {
    {"German", "German", 1, 8},
    {"French", "French", 1, 8},
    {"ChineseSimplified", "Chinese(simplified)", 134, 9},
};

TEST(LanguageFiles, LangCfgListsEnglishFirstAndEveryTranslation) {
  TMultiLangInfo languages;
  languages.LoadLanguages(LanguageFolder() + "/Lang.cfg");
  QStringList expected{QStringLiteral("English")};
  for (const ShippedTranslation& t : kTranslations) expected << QString::fromUtf8(t.name);
  EXPECT_EQ(languages.LanguageNames(), expected);
}

TEST(LanguageFiles, EveryTranslationHasEveryEnglishKeyWithItsHint) {
  const auto english = EntriesOf(QStringLiteral("English.lng"));
  ASSERT_GT(english.size(), 200u);
  TMultiLangInfo languages;
  languages.LoadLanguages(LanguageFolder() + "/Lang.cfg");
  for (const ShippedTranslation& t : kTranslations) {
    SCOPED_TRACE(t.name);
    languages.SelectLanguage(QString::fromUtf8(t.name));
    EXPECT_EQ(languages.LanguageCharset(), t.charset);
    EXPECT_EQ(languages.LanguageFontSize(), t.fontSize);
    int sameAsEnglish = 0;
    for (const auto& [key, text] : english) {
      const LanguageCaption c = languages.LookupCaption(key);
      EXPECT_FALSE(c.caption.isEmpty()) << "missing: " << key.toStdString();
      EXPECT_EQ(c.hint.isEmpty(), text.hint.isEmpty()) << "hint of " << key.toStdString();
      if (c.caption == text.caption) ++sameAsEnglish;
    }
    // A few words are the same in both ("OK", "Video", "Format"); a file
    // of English copies is not a translation.
    EXPECT_LT(sameAsEnglish * 10, int(english.size())) << sameAsEnglish << " captions as in English";
    // Nothing beyond English's keys: a key only a translation has is a typo.
    const QString file = QString::fromUtf8(t.fileBase) + QStringLiteral(".lng");
    for (const auto& [key, text] : EntriesOf(file)) EXPECT_TRUE(english.count(key)) << "unknown key " << key.toStdString();
  }
}

}  // namespace
}  // namespace orvel
