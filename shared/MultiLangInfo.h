#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// A caption looked up by key: the text before the first "@" is the caption,
// the text after it the hint.
struct LanguageCaption {
  QString caption;
  QString hint;
  bool found() const { return !caption.isEmpty(); }
};

// The languages loaded from the "Language" folder and the caption table of
// the current one.
class TMultiLangInfo {
 public:
  // Loads the languages listed in <programFolder>/Language/Lang.cfg.
  explicit TMultiLangInfo(const QString& programFolder);
  TMultiLangInfo() = default;  // no languages

  // Reads the listed language files (UTF-8), which lie in the folder of
  // Lang.cfg, and makes the first language current. A missing Lang.cfg leaves
  // no languages; a missing or unreadable language file is skipped.
  void LoadLanguages(const QString& langCfgPath);
  // Makes the language of that name current (letter case ignored). An unknown
  // name leaves no current name while the texts of the previous language stay.
  void SelectLanguage(const QString& name);
  // The first entry of the key (exact, case-sensitive) in the current language.
  LanguageCaption LookupCaption(const QString& key) const;
  QString LookupText(const QString& key) const { return LookupCaption(key).caption; }

  const QStringList& LanguageNames() const { return names_; }
  const QString& CurrentName() const { return currentName_; }
  int CurrentIndex() const { return currentIndex_; }
  int LanguageCharset() const { return charset_; }
  int LanguageFontSize() const { return fontSize_; }

 private:
  void BuildCurrentTable(int index);

  QStringList names_;
  QStringList entries_;
  QStringList currentTable_;
  QString currentName_;
  int currentIndex_ = -1;
  int charset_ = 1;
  int fontSize_ = 8;
};

// The user's country (as an international dialling code) and its language.
class TCountryInfo {
 public:
  // Reads the country from the locale environment: the territory of the first
  // non-empty of LC_ALL, LC_MESSAGES and LANG.
  TCountryInfo();
  explicit TCountryInfo(int countryCode);

  int CountryCode() const { return countryCode_; }
  const QString& CountryLanguage() const { return countryLanguage_; }

  // The country code of a locale name such as "de_AT.UTF-8" (43); 1 when the
  // territory is missing or unknown, and for "C" and "POSIX".
  static int CountryCodeFromLocale(const QString& localeName);
  // The language that goes with a country code; "English" for any code the
  // table does not list.
  static QString LanguageOfCountry(int countryCode);

 private:
  int countryCode_ = 1;
  QString countryLanguage_;
};

// Selects the language of the country when both objects exist.
void SelectCountryLanguage(TMultiLangInfo* languages, const TCountryInfo* country);

// The caption of the key in the current language, or `fallback` (the English
// text) when there is no language, no key, or no caption for it.
QString LanguageText(const TMultiLangInfo* language, const char* key, const QString& fallback);
QString LanguageText(const TMultiLangInfo* language, const char* key, const char* english);

}  // namespace orvel
