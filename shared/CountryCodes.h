#pragma once

#include <QStringView>

#include <optional>
#include <span>

namespace orvel {

// One territory of the locale (ISO 3166 two-letter code) and the country code
// the program uses for it: the international dialling code, as the old desktop
// country setting gave it (which differs from today's codes in a few places).
struct TerritoryCountryCode {
  const char* territory;
  int countryCode;
};

// Every territory the program knows, in alphabetical order of the code.
std::span<const TerritoryCountryCode> TerritoryCountryCodes();

// The country code of a territory such as "AT" (letter case ignored);
// nothing for a territory the table does not list.
std::optional<int> CountryCodeOfTerritory(QStringView territory);

}  // namespace orvel
