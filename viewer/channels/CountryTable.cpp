/*
 * Maps the country list and the TV-system list to a TVSystemChoice of country code, frequency
 * table number and video standard index. Countries are grouped by first letter and addressed as a
 * letter number 0..25 plus a position within that letter's entries. CountryNames, LookupCountry
 * and FindCountry all derive that position from EntriesOf, so a position shown in a list is the
 * one the lookups use. The standard comes from the last parenthesised name in an entry's text, and
 * the table from a per-entry override or else from the standard. All tables are constant, so the
 * functions keep no state and can be called in any order.
 */
#include "viewer/channels/CountryTable.h"

#include <array>
#include <cstring>
#include <vector>

namespace orvel {

namespace {

// letter is the group the entry is listed under; code is the stored country code, and several
// entries may share one.
struct CountryEntry {
  char letter;
  const char* text;
  int32_t code;
};

// In list order; the standard is the one named in the text's last
// parentheses (NTSC-M when none is named).
constexpr std::array<CountryEntry, kCountryCount> kCountries{{
    {'A', "Afghanistan(PAL-B/G)", 93}, {'A', "Albania(PAL-B/G)", 355},
    {'A', "Algeria(PAL-B/G)", 213}, {'A', "Andorra", 376},
    {'A', "Argentina(PAL-N)", 54}, {'A', "Armenia(SECAM-D/K)", 374},
    {'A', "Aruba(NTSC-M)", 297}, {'A', "Ascension Island", 247},
    {'A', "Australia(PAL-B/G)", 61}, {'A', "Austria(PAL-B/G)", 43},
    {'A', "Azerbaijan(SECAM-D/K)", 994},
    {'B', "Bahrain(PAL-B/G)", 973}, {'B', "Bangladesh(PAL-B/G)", 880},
    {'B', "Belarus(SECAM-D/K)", 375}, {'B', "Belgium(PAL-B/G)", 32},
    {'B', "Belize(NTSC-M)", 501}, {'B', "Bhutan", 975},
    {'B', "Bolivia(PAL-N)", 591}, {'B', "Botswana(SECAM-D/K)", 267},
    {'B', "Brazil(PAL-M)", 55}, {'B', "Brunei(PAL-B/G)", 673},
    {'B', "Bulgaria(SECAM-D/K)", 359}, {'B', "Burkina Faso(SECAM-D/K)", 226},
    {'C', "Cambodia(PAL-B/G)", 855}, {'C', "Cameroon(PAL-B/G)", 237},
    {'C', "Canada(NTSC-M)", 2}, {'C', "Central African Republic(PAL-B/G)", 236},
    {'C', "Chad(PAL-B/G)", 235}, {'C', "Chile(NTSC-M)", 56},
    {'C', "China(PAL-D/K)", 86}, {'C', "Christmas Island", 672},
    {'C', "Colombia(NTSC-M)", 57}, {'C', "Cook Islands(PAL-B/G)", 682},
    {'C', "Costa Rica(NTSC-M)", 506}, {'C', "Croatia(PAL-B/G)", 385},
    {'C', "Cuba(NTSC-M)", 53}, {'C', "Cyprus(PAL-B/G)", 357},
    {'C', "Czech Republic(PAL-D/K)", 42}, {'C', "Czech Republic(SECAM-D/K)", 42},
    {'D', "Denmark(PAL-B/G)", 45}, {'D', "Diego Carcia(NTSC-M)", 246},
    {'E', "Ecuador(NTSC-M)", 593}, {'E', "Egypt(PAL-B/G)", 20},
    {'E', "Egypt(SECAM-B/G)", 20}, {'E', "El Salvador(NTSC-M)", 503},
    {'E', "Eritrea", 291}, {'E', "Estonia(PAL-B/G)", 372},
    {'E', "Ethiopia(PAL-B/G)", 251},
    {'F', "Falkland Islands(PAL-I)", 500}, {'F', "Faroe Islands(PAL-B/G)", 298},
    {'F', "Fiji Islands(NTSC-M)", 679}, {'F', "Finland(PAL-B/G)", 358},
    {'F', "France(SECAM-L)", 33},
    {'G', "Georgia(SECAM-D/K)", 995}, {'G', "Germany(PAL-B/G)", 49},
    {'G', "Ghana(PAL-B/G)", 233}, {'G', "Gibraltar(PAL-B/G)", 350},
    {'G', "Greece(PAL-B/G)", 30}, {'G', "Greenland(NTSC-M)", 299},
    {'G', "Guam(NTSC-M)", 671}, {'G', "Guatemala(NTSC-M)", 502},
    {'G', "Guinea(SECAM-D/K)", 224},
    {'H', "Haiti(NTSC-M)", 509}, {'H', "Honduras(NTSC-M)", 504},
    {'H', "Hong Kong(PAL-I)", 852}, {'H', "Hungary(PAL-D/K)", 36},
    {'H', "Hungary2(PAL-D/K)", 36}, {'H', "Hungary(SECAM-D/K)", 36},
    {'I', "Iceland(PAL-B/G)", 354}, {'I', "India(PAL-B/G)", 91},
    {'I', "Indonesia(PAL-B/G)", 62}, {'I', "INMARSAT", 871},
    {'I', "Iran(SECAM-B/G)", 98}, {'I', "Iraq(SECAM-B/G)", 964},
    {'I', "Ireland(PAL-I)", 353}, {'I', "Israel [Gvanim](PAL-B/G)", 972},
    {'I', "Israel [Idan](PAL-B/G)", 972}, {'I', "Israel [Matav](PAL-B/G)", 972},
    {'I', "Israel [Zahav](PAL-B/G)", 972}, {'I', "Italy(PAL-B/G)", 39},
    {'J', "Japan(NTSC-J)", 81}, {'J', "Jordan(PAL-B/G)", 962},
    {'K', "Kenya(PAL-B/G)", 254}, {'K', "Kiribati Republic(PAL-B/G)", 686},
    {'K', "Korea(North)(SECAM-D/K)", 850}, {'K', "Korea(South)(NTSC-M)", 82},
    {'K', "Kuwait(PAL-B/G)", 965},
    {'L', "Laos(PAL-B/G)", 856}, {'L', "Latvia(PAL-D/K)", 371},
    {'L', "Latvia(SECAM-D/K)", 371}, {'L', "Lebanon(PAL-B/G)", 961},
    {'L', "Lebanon(SECAM-B/G)", 961}, {'L', "Lesotho(PAL-I)", 266},
    {'L', "Liberia(PAL-B/G)", 231}, {'L', "Libya(SECAM-B/G)", 218},
    {'L', "Lithuania(PAL-B/G)", 370}, {'L', "Luxembourg(PAL-B/G)", 352},
    {'M', "Macau(PAL-I)", 853}, {'M', "Malawi", 265},
    {'M', "Malaysia(PAL-B/G)", 60}, {'M', "Maldives(PAL-B/G)", 960},
    {'M', "Mali(SECAM-D/K)", 223}, {'M', "Malta(PAL-B/G)", 356},
    {'M', "Marshall Islands(NTSC-M)", 692}, {'M', "Mauritius(SECAM-B/G)", 230},
    {'M', "Mayotte Island(SECAM-D/K)", 269}, {'M', "Mexico(NTSC-M)", 52},
    {'M', "Moldova(SECAM-D/K)", 373}, {'M', "Monaco(SECAM-B/G)", 377},
    {'M', "Mongolia(SECAM-D/K)", 976}, {'M', "Myanmar(NTSC-M)", 95},
    {'N', "Namibia(PAL-I)", 264}, {'N', "Nauru", 674},
    {'N', "Nepal(PAL-B/G)", 977}, {'N', "Netherlands 1(PAL-B/G)", 31},
    {'N', "Netherlands 2(PAL-B/G)", 31}, {'N', "New Zealand(PAL-B/G)", 64},
    {'N', "Nicaragua(NTSC-M)", 505}, {'N', "Nigeria(PAL-B/G)", 234},
    {'N', "Niue", 683}, {'N', "Norway(PAL-B/G)", 47},
    {'O', "Oman(PAL-B/G)", 974},
    {'P', "Pakistan(PAL-B/G)", 92}, {'P', "Palau(NTSC-M)", 680},
    {'P', "Panama(NTSC-M)", 507}, {'P', "Papua New Guinea(PAL-B/G)", 675},
    {'P', "Paraguay(PAL-N)", 595}, {'P', "Peru(NTSC-M)", 51},
    {'P', "Philippines(NTSC-M)", 63}, {'P', "Poland(PAL-D/K)", 86},
    {'P', "Poland 1(PAL-D/K)", 86}, {'P', "Poland 2(PAL-D/K)", 86},
    {'P', "Poland 3(PAL-D/K)", 86}, {'P', "Portugal(PAL-B/G)", 351},
    {'Q', "Qatar(PAL-B/G)", 974},
    {'R', "Romania(PAL-B/G)", 40}, {'R', "Romania(PAL-D/K)", 40},
    {'R', "Russia(SECAM-D/K)", 7}, {'R', "Russia Moscow(SECAM-D/K)", 7},
    {'R', "Rwanda(PAL-B/G)", 250},
    {'S', "Saipan Island", 670}, {'S', "San Marino(PAL-B/G)", 378},
    {'S', "Sao Tome & Principe(PAL-B/G)", 239}, {'S', "Saudi Arabia(PAL-B/G)", 966},
    {'S', "Seychelle Islands(PAL-B/G)", 248}, {'S', "Sierra Leone(PAL-B/G)", 232},
    {'S', "Singapore(PAL-B/G)", 65}, {'S', "Slovenia(PAL-B/G)", 386},
    {'S', "Solomon Islands", 677}, {'S', "Somalia(PAL-B/G)", 252},
    {'S', "South Africa(PAL-I)", 27}, {'S', "Spain(PAL-B/G)", 34},
    {'S', "Sri Lanka(PAL-B/G)", 94}, {'S', "St. Helena", 290},
    {'S', "Sudan(PAL-B/G)", 249}, {'S', "Suriname(NTSC-M)", 597},
    {'S', "Swaziland(PAL-B/G)", 268}, {'S', "Sweden(PAL-B/G)", 46},
    {'S', "Switzerland(PAL-B/G)", 41}, {'S', "Syria(SECAM-B/G)", 963},
    {'T', "Taiwan(NTSC-M)", 886}, {'T', "Tanzania(PAL-B/G)", 255},
    {'T', "Thailand(PAL-B/G)", 66}, {'T', "Tokelau", 690},
    {'T', "Tonga(NTSC-M)", 676}, {'T', "Tunisia(SECAM-B/G)", 216},
    {'T', "Turkey(PAL-B/G)", 90}, {'T', "Tuvalu", 688},
    {'U', "U.S.A.(NTSC-M)", 1}, {'U', "U.S.A.(HRC)(NTSC-M)", 1},
    {'U', "U.S.A.(IRC)(NTSC-M)", 1}, {'U', "Uganda(PAL-B/G)", 256},
    {'U', "Ukraine(SECAM-D/K)", 380}, {'U', "United Arab Emirates(PAL-B/G)", 971},
    {'U', "United Kingdom(PAL-I)", 44}, {'U', "Uruguay(PAL-N)", 598},
    {'V', "Vanuatu", 678}, {'V', "Venezuela(NTSC-M)", 58},
    {'V', "Vietnam(NTSC-M)", 84},
    {'W', "Wallis & Futuna Islands(SECAM-D/K)", 681}, {'W', "Western Samoa(PAL-B/G)", 685},
    {'Y', "Yemen(PAL-B/G)", 967}, {'Y', "Yugoslavia(PAL-B/G)", 381},
    {'Z', "Zambia(PAL-B/G)", 260}, {'Z', "Zimbabwe(PAL-B/G)", 263},
}};

// Pairs an entry text or a standard name with a number whose meaning depends on the table it sits
// in.
struct NamedIndex {
  const char* name;
  int value;
};

// Standard named in an entry's parentheses → standard index.
constexpr std::array<NamedIndex, 10> kStandardsInText{{
    {"(NTSC-M)", 0}, {"(NTSC-J)", 1}, {"(PAL-B/G)", 2}, {"(PAL-D/K)", 3}, {"(PAL-I)", 4},
    {"(PAL-M)", 5}, {"(PAL-N)", 6}, {"(SECAM-B/G)", 7}, {"(SECAM-D/K)", 8}, {"(SECAM-L)", 9},
}};

// Entries with a table of their own.
constexpr std::array<NamedIndex, 20> kOwnTables{{
    {"U.S.A.(HRC)(NTSC-M)", 1}, {"U.S.A.(IRC)(NTSC-M)", 2}, {"China(PAL-D/K)", 8},
    {"Israel [Zahav](PAL-B/G)", 9}, {"Israel [Matav](PAL-B/G)", 10},
    {"Israel [Idan](PAL-B/G)", 11}, {"Israel [Gvanim](PAL-B/G)", 12},
    {"Netherlands 1(PAL-B/G)", 13}, {"Netherlands 2(PAL-B/G)", 14},
    {"Czech Republic(PAL-D/K)", 15}, {"Hungary(PAL-D/K)", 16}, {"Latvia(PAL-D/K)", 17},
    {"Poland 1(PAL-D/K)", 18}, {"Poland 2(PAL-D/K)", 19}, {"Poland 3(PAL-D/K)", 20},
    {"Russia(SECAM-D/K)", 21}, {"Ukraine(SECAM-D/K)", 21}, {"Australia(PAL-B/G)", 22},
    {"Hungary2(PAL-D/K)", 23}, {"Russia Moscow(SECAM-D/K)", 24},
}};

// Codes carried by several entries (or by none) → the entry to preselect.
constexpr std::array<NamedIndex, 17> kPreferredByCode{{
    {"U.S.A.(NTSC-M)", 1}, {"Russia(SECAM-D/K)", 7}, {"Egypt(PAL-B/G)", 20},
    {"Netherlands 1(PAL-B/G)", 31}, {"Hungary2(PAL-D/K)", 36}, {"Romania(PAL-B/G)", 40},
    {"Czech Republic(PAL-D/K)", 42}, {"China(PAL-D/K)", 86}, {"Latvia(PAL-D/K)", 371},
    {"Lebanon(PAL-B/G)", 961}, {"Israel [Gvanim](PAL-B/G)", 972}, {"Qatar(PAL-B/G)", 974},
    {"Poland(PAL-D/K)", 48}, {"Oman(PAL-B/G)", 968}, {"INMARSAT", 872},
    {"INMARSAT", 873}, {"INMARSAT", 874},
}};

// One line of the TV-system list; choice holds the same three values that LookupCountry builds for
// a country.
struct TVSystemEntry {
  const char* text;
  TVSystemChoice choice;
};

// Several choices equal what LookupCountry gives for a country: PAL_BG {49, 3, 2} is Germany, with
// code 49, standard 2 and table 3 from the standard fallback, and PAL_I {44, 5, 4} is the United
// Kingdom.
constexpr std::array<TVSystemEntry, kTVSystemCount> kTVSystems{{
    {"NTSC", {1, 0, 0}},      {"NTSC_J", {81, 7, 1}},     {"PAL_BG", {49, 3, 2}},
    {"PAL_DK", {86, 4, 3}},   {"PAL_I", {44, 5, 4}},      {"PAL_M", {55, 0, 5}},
    {"PAL_N", {591, 0, 6}},   {"SECAM_BG", {20, 3, 7}},   {"SECAM_DK", {242, 4, 8}},
    {"SECAM_L", {33, 6, 9}},  {"PAL/SECAM", {36, 21, 8}},
}};

// The length test comes first so that text + a - b never points before the start of text.
bool EndsWith(const char* text, const char* tail) {
  const size_t a = std::strlen(text);
  const size_t b = std::strlen(tail);
  return a >= b && std::strcmp(text + a - b, tail) == 0;
}

// Only a trailing name counts, so "Korea(North)(SECAM-D/K)" gives 8 and ignores "(North)"; text
// ending in no standard name, such as "Andorra", gives 0.
int StandardOf(const char* text) {
  for (const auto& s : kStandardsInText) {
    if (EndsWith(text, s.name)) return s.value;
  }
  return 0;
}

// A full-text match in kOwnTables wins; otherwise the standard picks a shared table. For example,
// "Russia(SECAM-D/K)" gives 21, while "Bulgaria(SECAM-D/K)" has standard 8 and so gets table 4.
int TableOf(const char* text, int standard) {
  for (const auto& t : kOwnTables) {
    if (std::strcmp(text, t.name) == 0) return t.value;
  }
  switch (standard) {
    // Standards with the same sound system share a table: B/G for PAL and SECAM, and D/K for PAL
    // and SECAM.
    case 2: case 7: return 3;
    case 3: case 8: return 4;
    case 4: return 5;
    case 9: return 6;
    case 1: return 7;
    default: return 0;  // NTSC-M, PAL-M, PAL-N
  }
}

// Indices into kCountries in list order. The result is empty for a letter outside 0..25 and for a
// letter with no entries, such as 23 ('X').
std::vector<int> EntriesOf(int letter) {
  std::vector<int> result;
  if (letter < 0 || letter > 25) return result;
  for (int i = 0; i < kCountryCount; ++i) {
    if (kCountries[i].letter == 'A' + letter) result.push_back(i);
  }
  return result;
}

// Inverse of EntriesOf: the entry's letter number and its rank among that letter's entries.
CountryPosition PositionOf(int entry) {
  const int letter = kCountries[entry].letter - 'A';
  const std::vector<int> entries = EntriesOf(letter);
  for (size_t p = 0; p < entries.size(); ++p) {
    if (entries[p] == entry) return {letter, static_cast<int>(p)};
  }
  return {};
}

// Needs an exact, case-sensitive match; unknown text falls back to entry 0.
int EntryByText(const char* text) {
  for (int i = 0; i < kCountryCount; ++i) {
    if (std::strcmp(kCountries[i].text, text) == 0) return i;
  }
  return 0;
}

}  // namespace

// The index of each name in this list is the position LookupCountry takes.
QStringList CountryNames(int letter) {
  QStringList names;
  for (int i : EntriesOf(letter)) names << QString::fromLatin1(kCountries[i].text);
  return names;
}

// Example: letter 2 ('C'), position 6 is "China(PAL-D/K)". Its standard is 3, its own table is 8
// and its code is 86, so the result is {86, 8, 3}. A position past the letter's entries gives no
// value.
std::optional<TVSystemChoice> LookupCountry(int letter, int position) {
  const std::vector<int> entries = EntriesOf(letter);
  if (position < 0 || position >= static_cast<int>(entries.size())) return std::nullopt;
  const CountryEntry& e = kCountries[entries[position]];
  const int standard = StandardOf(e.text);
  return TVSystemChoice{e.code, TableOf(e.text, standard), standard};
}

// Example: 86 is found in kPreferredByCode, so China is preselected at letter 2, position 6. Code
// 45 is in no preference and has a single entry, giving Denmark at letter 3, position 0. A code
// that no entry carries gives CountryPosition{}.
CountryPosition FindCountry(int32_t countryCode) {
  // The preference table is searched first, so it decides between entries that share a code. It
  // can also name an entry whose own code differs from the one searched.
  for (const auto& p : kPreferredByCode) {
    if (p.value == countryCode) return PositionOf(EntryByText(p.name));
  }
  // found holds the only matching entry seen so far; a second match ends the search.
  int found = -1;
  for (int i = 0; i < kCountryCount; ++i) {
    if (kCountries[i].code != countryCode) continue;
    if (found >= 0) return {};  // shared code without a preference: first entry
    found = i;
  }
  return found >= 0 ? PositionOf(found) : CountryPosition{};
}

// List order matches the indices LookupTVSystem takes.
QStringList TVSystemNames() {
  QStringList names;
  for (const auto& s : kTVSystems) names << QString::fromLatin1(s.text);
  return names;
}

// An index outside the list is treated as 0, the NTSC choice {1, 0, 0}.
TVSystemChoice LookupTVSystem(int index) {
  if (index < 0 || index >= kTVSystemCount) index = 0;
  return kTVSystems[index].choice;
}

}  // namespace orvel
