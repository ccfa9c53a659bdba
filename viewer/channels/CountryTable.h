#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace orvel {

// What a country or TV-system choice fixes: the code handed to the tuner,
// the table of "TVTable.tbl" and the video standard index.
struct TVSystemChoice {
  int32_t countryCode = 0;
  int tableIndex = 0;
  int standard = 0;

  bool operator==(const TVSystemChoice&) const = default;
};

// A place in the country list: letter 0..25 (A..Z) and position in it.
struct CountryPosition {
  int letter = 0;
  int position = 0;

  bool operator==(const CountryPosition&) const = default;
};

inline constexpr int kCountryCount = 185;
inline constexpr int kTVSystemCount = 11;

// Display texts of one letter's entries, in list order (empty for X or a
// letter outside 0..25).
QStringList CountryNames(int letter);
// The choice of one entry; nothing for a position outside the letter's list.
std::optional<TVSystemChoice> LookupCountry(int letter, int position);
// The entry to preselect for a stored country code.
CountryPosition FindCountry(int32_t countryCode);

// Display texts of the TV-system list.
QStringList TVSystemNames();
// The choice of a TV system; no selection (any index outside 0..10) counts
// as index 0.
TVSystemChoice LookupTVSystem(int index);

}  // namespace orvel
