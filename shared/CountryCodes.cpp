#include "shared/CountryCodes.h"

#include <QString>

#include <array>

namespace orvel {

namespace {

// Territory → country code. The codes are international dialling codes with
// the values the old desktop country setting used where they differ: Canada 2
// (so the channel scan's country table, which lists Canada as 2, finds it), the
// Czech Republic and Slovakia 42 (the code of former Czechoslovakia), Russia and
// Kazakhstan 7. Territories that share the North American code give 1.
constexpr std::array kTable = {
    TerritoryCountryCode{"AD", 376},  // Andorra
    TerritoryCountryCode{"AE", 971},  // United Arab Emirates
    TerritoryCountryCode{"AF", 93},   // Afghanistan
    TerritoryCountryCode{"AG", 1},    // Antigua and Barbuda
    TerritoryCountryCode{"AL", 355},  // Albania
    TerritoryCountryCode{"AM", 374},  // Armenia
    TerritoryCountryCode{"AO", 244},  // Angola
    TerritoryCountryCode{"AR", 54},   // Argentina
    TerritoryCountryCode{"AT", 43},   // Austria
    TerritoryCountryCode{"AU", 61},   // Australia
    TerritoryCountryCode{"AW", 297},  // Aruba
    TerritoryCountryCode{"AX", 358},  // Aland Islands
    TerritoryCountryCode{"AZ", 994},  // Azerbaijan
    TerritoryCountryCode{"BA", 387},  // Bosnia and Herzegovina
    TerritoryCountryCode{"BB", 1},    // Barbados
    TerritoryCountryCode{"BD", 880},  // Bangladesh
    TerritoryCountryCode{"BE", 32},   // Belgium
    TerritoryCountryCode{"BF", 226},  // Burkina Faso
    TerritoryCountryCode{"BG", 359},  // Bulgaria
    TerritoryCountryCode{"BH", 973},  // Bahrain
    TerritoryCountryCode{"BJ", 229},  // Benin
    TerritoryCountryCode{"BN", 673},  // Brunei
    TerritoryCountryCode{"BO", 591},  // Bolivia
    TerritoryCountryCode{"BR", 55},   // Brazil
    TerritoryCountryCode{"BS", 1},    // Bahamas
    TerritoryCountryCode{"BT", 975},  // Bhutan
    TerritoryCountryCode{"BW", 267},  // Botswana
    TerritoryCountryCode{"BY", 375},  // Belarus
    TerritoryCountryCode{"BZ", 501},  // Belize
    TerritoryCountryCode{"CA", 2},    // Canada
    TerritoryCountryCode{"CD", 243},  // Congo (Kinshasa)
    TerritoryCountryCode{"CF", 236},  // Central African Republic
    TerritoryCountryCode{"CG", 242},  // Congo (Brazzaville)
    TerritoryCountryCode{"CH", 41},   // Switzerland
    TerritoryCountryCode{"CI", 225},  // Cote d'Ivoire
    TerritoryCountryCode{"CL", 56},   // Chile
    TerritoryCountryCode{"CM", 237},  // Cameroon
    TerritoryCountryCode{"CN", 86},   // China
    TerritoryCountryCode{"CO", 57},   // Colombia
    TerritoryCountryCode{"CR", 506},  // Costa Rica
    TerritoryCountryCode{"CU", 53},   // Cuba
    TerritoryCountryCode{"CY", 357},  // Cyprus
    TerritoryCountryCode{"CZ", 42},   // Czech Republic
    TerritoryCountryCode{"DE", 49},   // Germany
    TerritoryCountryCode{"DJ", 253},  // Djibouti
    TerritoryCountryCode{"DK", 45},   // Denmark
    TerritoryCountryCode{"DM", 1},    // Dominica
    TerritoryCountryCode{"DO", 1},    // Dominican Republic
    TerritoryCountryCode{"DZ", 213},  // Algeria
    TerritoryCountryCode{"EC", 593},  // Ecuador
    TerritoryCountryCode{"EE", 372},  // Estonia
    TerritoryCountryCode{"EG", 20},   // Egypt
    TerritoryCountryCode{"ER", 291},  // Eritrea
    TerritoryCountryCode{"ES", 34},   // Spain
    TerritoryCountryCode{"ET", 251},  // Ethiopia
    TerritoryCountryCode{"FI", 358},  // Finland
    TerritoryCountryCode{"FJ", 679},  // Fiji
    TerritoryCountryCode{"FO", 298},  // Faroe Islands
    TerritoryCountryCode{"FR", 33},   // France
    TerritoryCountryCode{"GA", 241},  // Gabon
    TerritoryCountryCode{"GB", 44},   // United Kingdom
    TerritoryCountryCode{"GD", 1},    // Grenada
    TerritoryCountryCode{"GE", 995},  // Georgia
    TerritoryCountryCode{"GH", 233},  // Ghana
    TerritoryCountryCode{"GI", 350},  // Gibraltar
    TerritoryCountryCode{"GL", 299},  // Greenland
    TerritoryCountryCode{"GM", 220},  // Gambia
    TerritoryCountryCode{"GN", 224},  // Guinea
    TerritoryCountryCode{"GR", 30},   // Greece
    TerritoryCountryCode{"GT", 502},  // Guatemala
    TerritoryCountryCode{"GU", 1},    // Guam
    TerritoryCountryCode{"GY", 592},  // Guyana
    TerritoryCountryCode{"HK", 852},  // Hong Kong
    TerritoryCountryCode{"HN", 504},  // Honduras
    TerritoryCountryCode{"HR", 385},  // Croatia
    TerritoryCountryCode{"HT", 509},  // Haiti
    TerritoryCountryCode{"HU", 36},   // Hungary
    TerritoryCountryCode{"ID", 62},   // Indonesia
    TerritoryCountryCode{"IE", 353},  // Ireland
    TerritoryCountryCode{"IL", 972},  // Israel
    TerritoryCountryCode{"IN", 91},   // India
    TerritoryCountryCode{"IQ", 964},  // Iraq
    TerritoryCountryCode{"IR", 98},   // Iran
    TerritoryCountryCode{"IS", 354},  // Iceland
    TerritoryCountryCode{"IT", 39},   // Italy
    TerritoryCountryCode{"JM", 1},    // Jamaica
    TerritoryCountryCode{"JO", 962},  // Jordan
    TerritoryCountryCode{"JP", 81},   // Japan
    TerritoryCountryCode{"KE", 254},  // Kenya
    TerritoryCountryCode{"KG", 996},  // Kyrgyzstan
    TerritoryCountryCode{"KH", 855},  // Cambodia
    TerritoryCountryCode{"KP", 850},  // Korea (North)
    TerritoryCountryCode{"KR", 82},   // Korea (South)
    TerritoryCountryCode{"KW", 965},  // Kuwait
    TerritoryCountryCode{"KZ", 7},    // Kazakhstan
    TerritoryCountryCode{"LA", 856},  // Laos
    TerritoryCountryCode{"LB", 961},  // Lebanon
    TerritoryCountryCode{"LC", 1},    // Saint Lucia
    TerritoryCountryCode{"LI", 41},   // Liechtenstein
    TerritoryCountryCode{"LK", 94},   // Sri Lanka
    TerritoryCountryCode{"LR", 231},  // Liberia
    TerritoryCountryCode{"LS", 266},  // Lesotho
    TerritoryCountryCode{"LT", 370},  // Lithuania
    TerritoryCountryCode{"LU", 352},  // Luxembourg
    TerritoryCountryCode{"LV", 371},  // Latvia
    TerritoryCountryCode{"LY", 218},  // Libya
    TerritoryCountryCode{"MA", 212},  // Morocco
    TerritoryCountryCode{"MC", 377},  // Monaco
    TerritoryCountryCode{"MD", 373},  // Moldova
    TerritoryCountryCode{"ME", 382},  // Montenegro
    TerritoryCountryCode{"MG", 261},  // Madagascar
    TerritoryCountryCode{"MK", 389},  // North Macedonia
    TerritoryCountryCode{"ML", 223},  // Mali
    TerritoryCountryCode{"MM", 95},   // Myanmar
    TerritoryCountryCode{"MN", 976},  // Mongolia
    TerritoryCountryCode{"MO", 853},  // Macau
    TerritoryCountryCode{"MT", 356},  // Malta
    TerritoryCountryCode{"MU", 230},  // Mauritius
    TerritoryCountryCode{"MV", 960},  // Maldives
    TerritoryCountryCode{"MW", 265},  // Malawi
    TerritoryCountryCode{"MX", 52},   // Mexico
    TerritoryCountryCode{"MY", 60},   // Malaysia
    TerritoryCountryCode{"MZ", 258},  // Mozambique
    TerritoryCountryCode{"NA", 264},  // Namibia
    TerritoryCountryCode{"NE", 227},  // Niger
    TerritoryCountryCode{"NG", 234},  // Nigeria
    TerritoryCountryCode{"NI", 505},  // Nicaragua
    TerritoryCountryCode{"NL", 31},   // Netherlands
    TerritoryCountryCode{"NO", 47},   // Norway
    TerritoryCountryCode{"NP", 977},  // Nepal
    TerritoryCountryCode{"NZ", 64},   // New Zealand
    TerritoryCountryCode{"OM", 968},  // Oman
    TerritoryCountryCode{"PA", 507},  // Panama
    TerritoryCountryCode{"PE", 51},   // Peru
    TerritoryCountryCode{"PG", 675},  // Papua New Guinea
    TerritoryCountryCode{"PH", 63},   // Philippines
    TerritoryCountryCode{"PK", 92},   // Pakistan
    TerritoryCountryCode{"PL", 48},   // Poland
    TerritoryCountryCode{"PR", 1},    // Puerto Rico
    TerritoryCountryCode{"PS", 970},  // Palestine
    TerritoryCountryCode{"PT", 351},  // Portugal
    TerritoryCountryCode{"PY", 595},  // Paraguay
    TerritoryCountryCode{"QA", 974},  // Qatar
    TerritoryCountryCode{"RO", 40},   // Romania
    TerritoryCountryCode{"RS", 381},  // Serbia
    TerritoryCountryCode{"RU", 7},    // Russia
    TerritoryCountryCode{"RW", 250},  // Rwanda
    TerritoryCountryCode{"SA", 966},  // Saudi Arabia
    TerritoryCountryCode{"SC", 248},  // Seychelles
    TerritoryCountryCode{"SD", 249},  // Sudan
    TerritoryCountryCode{"SE", 46},   // Sweden
    TerritoryCountryCode{"SG", 65},   // Singapore
    TerritoryCountryCode{"SI", 386},  // Slovenia
    TerritoryCountryCode{"SK", 42},   // Slovakia
    TerritoryCountryCode{"SL", 232},  // Sierra Leone
    TerritoryCountryCode{"SM", 378},  // San Marino
    TerritoryCountryCode{"SN", 221},  // Senegal
    TerritoryCountryCode{"SO", 252},  // Somalia
    TerritoryCountryCode{"SR", 597},  // Suriname
    TerritoryCountryCode{"SV", 503},  // El Salvador
    TerritoryCountryCode{"SY", 963},  // Syria
    TerritoryCountryCode{"SZ", 268},  // Eswatini
    TerritoryCountryCode{"TD", 235},  // Chad
    TerritoryCountryCode{"TG", 228},  // Togo
    TerritoryCountryCode{"TH", 66},   // Thailand
    TerritoryCountryCode{"TJ", 992},  // Tajikistan
    TerritoryCountryCode{"TM", 993},  // Turkmenistan
    TerritoryCountryCode{"TN", 216},  // Tunisia
    TerritoryCountryCode{"TO", 676},  // Tonga
    TerritoryCountryCode{"TR", 90},   // Turkey
    TerritoryCountryCode{"TT", 1},    // Trinidad and Tobago
    TerritoryCountryCode{"TW", 886},  // Taiwan
    TerritoryCountryCode{"TZ", 255},  // Tanzania
    TerritoryCountryCode{"UA", 380},  // Ukraine
    TerritoryCountryCode{"UG", 256},  // Uganda
    TerritoryCountryCode{"US", 1},    // United States
    TerritoryCountryCode{"UY", 598},  // Uruguay
    TerritoryCountryCode{"UZ", 998},  // Uzbekistan
    TerritoryCountryCode{"VA", 39},   // Vatican City
    TerritoryCountryCode{"VE", 58},   // Venezuela
    TerritoryCountryCode{"VI", 1},    // U.S. Virgin Islands
    TerritoryCountryCode{"VN", 84},   // Vietnam
    TerritoryCountryCode{"WS", 685},  // Samoa
    TerritoryCountryCode{"YE", 967},  // Yemen
    TerritoryCountryCode{"ZA", 27},   // South Africa
    TerritoryCountryCode{"ZM", 260},  // Zambia
    TerritoryCountryCode{"ZW", 263},  // Zimbabwe
};

}  // namespace

std::span<const TerritoryCountryCode> TerritoryCountryCodes() { return kTable; }

std::optional<int> CountryCodeOfTerritory(QStringView territory) {
  for (const TerritoryCountryCode& entry : kTable) {
    if (territory.compare(QLatin1StringView(entry.territory), Qt::CaseInsensitive) == 0) {
      return entry.countryCode;
    }
  }
  return std::nullopt;
}

}  // namespace orvel
