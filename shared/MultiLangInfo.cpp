#include "shared/MultiLangInfo.h"

#include "shared/CountryCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <initializer_list>

namespace orvel {

namespace {

const QString kSectionStart = QStringLiteral("[language]=");

// A language file is a few dozen kilobytes. Anything far larger is not one,
// and reading it whole would only waste memory.
constexpr qint64 kMaxLanguageFileBytes = 8 * 1024 * 1024;

// Blanks and control characters are trimmed from both ends of every line; so
// is a byte-order mark, which editors put before the first line.
bool IsTrimmed(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F || c.unicode() == 0xFEFF; }

QString TrimLine(const QString& line) {
  qsizetype begin = 0;
  qsizetype end = line.size();
  while (begin < end && IsTrimmed(line[begin])) ++begin;
  while (end > begin && IsTrimmed(line[end - 1])) --end;
  return line.mid(begin, end - begin);
}

// The trimmed lines of a text file read as UTF-8 (bytes that are not UTF-8
// become replacement characters); nothing when the file cannot be read.
QStringList ReadTrimmedLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLanguageFileBytes) return {};
  const QString text = QString::fromUtf8(file.readAll());
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.append(TrimLine(line));
  return lines;
}

// Lang.cfg names files inside the language folder only: a name that is a path
// would make the program read files elsewhere.
bool IsPlainFileName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

struct FontOfLanguage {
  const char* name;
  int charset;
  int fontSize;
};

// Languages whose texts need another font character set or size; every other
// language keeps the default set 1 and 8 points.
constexpr std::array kFonts = {
    FontOfLanguage{"Chinese", 136, 9},              // Big5
    FontOfLanguage{"Chinese(simplified)", 134, 9},  // GB2312
    FontOfLanguage{"Japanese", 128, 8},             // Shift-JIS
    FontOfLanguage{"Korean", 129, 8},               // Hangeul
};

struct LanguageOfCountries {
  const char* language;
  std::initializer_list<int> countryCodes;
};

// The language that goes with a country code; a code not listed gives English.
const std::array<LanguageOfCountries, 35> kCountryLanguages = {{
    {"Albanian", {355}},
    {"Arabic", {20, 213, 216, 218, 961, 962, 963, 964, 965, 966, 967, 968, 971, 974}},
    {"Azeri", {994}},
    {"Belarussian", {375}},
    {"Burmese", {95}},
    {"Chinese", {65, 852, 853, 886}},
    {"Chinese(simplified)", {86}},
    {"Czech", {42}},
    {"Danish", {45, 299}},
    {"Dutch", {31, 32}},
    {"Finnish", {358}},
    {"French", {33, 41, 352, 377}},
    {"German", {43, 49}},
    {"Greek", {30}},
    {"Hungarian", {36}},
    {"Icelandic", {354}},
    {"Indonesian", {62}},
    {"Italian", {39}},
    {"Japanese", {81}},
    {"Kashmiri", {91}},
    {"Korean", {82}},
    {"Lithuanian", {370}},
    {"Malay", {60, 673}},
    {"Norwegian", {47}},
    {"Polski", {48}},
    {"Portuguese", {255, 351}},
    {"Romanian", {40}},
    {"Russian", {7}},
    {"Spanish", {34, 51, 52, 54, 56, 57, 58, 502, 503, 504, 505, 506, 507, 591, 593, 595, 598}},
    {"Swahili", {254}},
    {"Swedish", {46}},
    {"Thai", {66}},
    {"Turkish", {90}},
    {"Ukrainian", {380}},
    {"Urdu", {92}},
}};

}  // namespace

TMultiLangInfo::TMultiLangInfo(const QString& programFolder) {
  LoadLanguages(programFolder + QStringLiteral("/Language/Lang.cfg"));
}

void TMultiLangInfo::LoadLanguages(const QString& langCfgPath) {
  // A second load starts afresh, so names and entries keep the same numbering.
  names_.clear();
  entries_.clear();
  currentTable_.clear();
  currentName_.clear();
  currentIndex_ = -1;
  charset_ = 1;
  fontSize_ = 8;
  if (!QFileInfo::exists(langCfgPath)) return;

  const QDir folder = QFileInfo(langCfgPath).dir();
  // One running number for all files: entry lines before the first section of
  // a file belong to the last language of the file before.
  int language = -1;
  for (const QString& name : ReadTrimmedLines(langCfgPath)) {
    if (!IsPlainFileName(name)) continue;
    for (const QString& line : ReadTrimmedLines(folder.filePath(name + QStringLiteral(".lng")))) {
      if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
      if (line.startsWith(kSectionStart)) {
        names_.append(line.mid(kSectionStart.size()));
        ++language;
      } else if (language >= 0) {
        entries_.append(QString::number(language) + QLatin1Char('^') + line);
      }
    }
  }
  if (names_.isEmpty()) return;
  currentIndex_ = 0;
  currentName_ = names_.first();
  BuildCurrentTable(0);
}

void TMultiLangInfo::SelectLanguage(const QString& name) {
  if (names_.isEmpty()) return;
  int index = -1;
  for (qsizetype i = 0; i < names_.size() && index < 0; ++i) {
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) index = static_cast<int>(i);
  }
  currentIndex_ = index;
  if (index < 0) {
    currentName_.clear();
    return;
  }
  currentName_ = name;
  // The font comes from the language's own name in the list, so a name passed
  // in other letter case ("chinese") still gets the Chinese character set.
  charset_ = 1;
  fontSize_ = 8;
  for (const FontOfLanguage& font : kFonts) {
    if (names_[index] == QLatin1String(font.name)) {
      charset_ = font.charset;
      fontSize_ = font.fontSize;
    }
  }
  BuildCurrentTable(index);
}

void TMultiLangInfo::BuildCurrentTable(int index) {
  currentTable_.clear();
  const QString prefix = QString::number(index) + QLatin1Char('^');
  for (const QString& entry : entries_) {
    if (entry.startsWith(prefix)) currentTable_.append(entry.mid(prefix.size()));
  }
}

LanguageCaption TMultiLangInfo::LookupCaption(const QString& key) const {
  const QString prefix = key + QLatin1Char('=');
  for (const QString& line : currentTable_) {
    if (!line.startsWith(prefix)) continue;
    const QString value = line.mid(prefix.size());
    const qsizetype at = value.indexOf(QLatin1Char('@'));
    if (at < 0) return {value, {}};
    return {value.left(at), value.mid(at + 1)};
  }
  return {};
}

TCountryInfo::TCountryInfo() {
  QString locale;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = qEnvironmentVariable(variable);
    if (!locale.isEmpty()) break;
  }
  countryCode_ = CountryCodeFromLocale(locale);
  countryLanguage_ = LanguageOfCountry(countryCode_);
}

TCountryInfo::TCountryInfo(int countryCode)
    : countryCode_(countryCode), countryLanguage_(LanguageOfCountry(countryCode)) {}

int TCountryInfo::CountryCodeFromLocale(const QString& localeName) {
  // language[_territory][.codeset][@modifier]; "C" and "POSIX" have no territory.
  QStringView name(localeName);
  for (QChar stop : {QLatin1Char('.'), QLatin1Char('@')}) {
    const qsizetype end = name.indexOf(stop);
    if (end >= 0) name = name.left(end);
  }
  const qsizetype underscore = name.indexOf(QLatin1Char('_'));
  if (underscore < 0) return 1;
  return CountryCodeOfTerritory(name.mid(underscore + 1)).value_or(1);
}

QString TCountryInfo::LanguageOfCountry(int countryCode) {
  for (const LanguageOfCountries& row : kCountryLanguages) {
    for (int code : row.countryCodes) {
      if (code == countryCode) return QString::fromLatin1(row.language);
    }
  }
  return QStringLiteral("English");
}

void SelectCountryLanguage(TMultiLangInfo* languages, const TCountryInfo* country) {
  if (languages != nullptr && country != nullptr) languages->SelectLanguage(country->CountryLanguage());
}

QString LanguageText(const TMultiLangInfo* language, const char* key, const QString& fallback) {
  if (!language || key == nullptr || key[0] == '\0') return fallback;
  const QString text = language->LookupText(QString::fromLatin1(key));
  return text.isEmpty() ? fallback : text;
}

QString LanguageText(const TMultiLangInfo* language, const char* key, const char* english) {
  return LanguageText(language, key, QString::fromLatin1(english));
}

}  // namespace orvel
