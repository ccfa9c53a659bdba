/*
 * Checks the country list, the TV-system list and the video-standard and audio-mode mappings
 * against fixed expectations. Country names are kept in 26 per-letter lists, so an entry is
 * addressed by a letter index and a position within that letter's list. ChooseByName turns a
 * display name into that address and then into a choice, and NameAt goes the other way, from an
 * address to its name. The tests compare whole choices, name lookups by stored code, and bit and
 * name mappings with table-driven cases.
 */
#include "viewer/channels/CountryTable.h"
#include "viewer/channels/VideoStandards.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Searches the letter lists in order and returns the choice for the first list that holds the
// exact text. It returns nullopt when no list does, so a misspelled case fails the ASSERT_TRUE
// rather than comparing garbage.
std::optional<TVSystemChoice> ChooseByName(const QString& text) {
  for (int letter = 0; letter < 26; ++letter) {
    const int position = CountryNames(letter).indexOf(text);
    if (position >= 0) return LookupCountry(letter, position);
  }
  return std::nullopt;
}

// QStringList::value gives an empty string for a position out of range, so an unknown address
// compares unequal to every expected name instead of crashing.
QString NameAt(CountryPosition p) { return CountryNames(p.letter).value(p.position); }

TEST(CountryTable, HasEveryEntryInLetterOrder) {
  int total = 0;
  for (int letter = 0; letter < 26; ++letter) total += CountryNames(letter).size();
  EXPECT_EQ(total, kCountryCount);
  // No entry starts with X, and index 26 is past the last letter, so both give empty lists.
  EXPECT_TRUE(CountryNames('X' - 'A').isEmpty());
  EXPECT_TRUE(CountryNames(26).isEmpty());
  EXPECT_EQ(CountryNames(0).first(), QStringLiteral("Afghanistan(PAL-B/G)"));
  EXPECT_EQ(CountryNames('Z' - 'A').last(), QStringLiteral("Zimbabwe(PAL-B/G)"));
  // A position past the end of the letter list and a negative position both give no choice.
  EXPECT_FALSE(LookupCountry(0, 11));
  EXPECT_FALSE(LookupCountry(0, -1));
}

TEST(CountryTable, ChoicesGiveCodeTableAndStandard) {
  struct Case {
    const char* text;
    TVSystemChoice choice;
  };
  // Each expected choice is a triple in the order the test name gives: code, table, standard. For
  // example, "Poland 2" shares code 86 and standard 3 with "Poland" but uses table 19. "Bhutan",
  // with no system in its name, gets zeros for the last two.
  const Case cases[] = {
      {"Poland 2(PAL-D/K)", {86, 19, 3}},
      {"Poland(PAL-D/K)", {86, 4, 3}},
      {"Germany(PAL-B/G)", {49, 3, 2}},
      {"Egypt(SECAM-B/G)", {20, 3, 7}},
      {"Brazil(PAL-M)", {55, 0, 5}},
      {"Argentina(PAL-N)", {54, 0, 6}},
      {"Japan(NTSC-J)", {81, 7, 1}},
      {"France(SECAM-L)", {33, 6, 9}},
      {"United Kingdom(PAL-I)", {44, 5, 4}},
      {"Bhutan", {975, 0, 0}},
      {"Korea(North)(SECAM-D/K)", {850, 4, 8}},
      {"U.S.A.(IRC)(NTSC-M)", {1, 2, 0}},
      {"Ukraine(SECAM-D/K)", {380, 21, 8}},
      {"Russia Moscow(SECAM-D/K)", {7, 24, 8}},
      {"Australia(PAL-B/G)", {61, 22, 2}},
  };
  for (const Case& c : cases) {
    const auto choice = ChooseByName(QString::fromLatin1(c.text));
    ASSERT_TRUE(choice) << c.text;
    EXPECT_EQ(*choice, c.choice) << c.text;
  }
}

TEST(CountryTable, StoredCodesPreselectTheirEntry) {
  struct Case {
    int32_t code;
    const char* text;
  };
  // Several entries can share a code, and FindCountry settles on one of them. Code 86 selects
  // China, although Poland's choice above also carries 86. Codes with no entry (9999) and code 0
  // both land on the first entry.
  const Case cases[] = {
      {266, "Lesotho(PAL-I)"},     {351, "Portugal(PAL-B/G)"},       {377, "Monaco(SECAM-B/G)"},
      {974, "Qatar(PAL-B/G)"},     {968, "Oman(PAL-B/G)"},           {0, "Afghanistan(PAL-B/G)"},
      {1, "U.S.A.(NTSC-M)"},       {36, "Hungary2(PAL-D/K)"},        {86, "China(PAL-D/K)"},
      {48, "Poland(PAL-D/K)"},     {873, "INMARSAT"},                {972, "Israel [Gvanim](PAL-B/G)"},
      {9999, "Afghanistan(PAL-B/G)"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameAt(FindCountry(c.code)), QString::fromLatin1(c.text)) << c.code;
}

TEST(TVSystemTable, ChoicesAndNoSelection) {
  EXPECT_EQ(TVSystemNames().size(), kTVSystemCount);
  // Indexes -1 and 11 both fall back to the same default choice {1, 0, 0}.
  EXPECT_EQ(LookupTVSystem(10), (TVSystemChoice{36, 21, 8}));
  EXPECT_EQ(LookupTVSystem(8), (TVSystemChoice{242, 4, 8}));
  EXPECT_EQ(LookupTVSystem(-1), (TVSystemChoice{1, 0, 0}));
  EXPECT_EQ(LookupTVSystem(11), (TVSystemChoice{1, 0, 0}));
}

TEST(VideoStandards, MapIndexesToBitsAndBack) {
  // These are the expected bits in index order. StandardIndexOfBit must invert StandardBit for
  // each of them.
  const uint32_t bits[] = {0x1, 0x2, 0x10, 0x20, 0x100, 0x200, 0x400, 0x1000, 0x2000, 0x40000};
  for (int i = 0; i < kStandardCount; ++i) {
    EXPECT_EQ(StandardBit(i), bits[i]);
    EXPECT_EQ(StandardIndexOfBit(bits[i]), i);
    EXPECT_EQ(StandardBit(i + 128), bits[i]);  // only the low 7 bits count
  }
  EXPECT_EQ(StandardBit(kNoStandard), 0u);
  // Some extra bits also map to an index (0x4000 to 7, 0x10000 to 8), so StandardIndexOfBit is not
  // only the inverse of StandardBit. An unmapped bit such as 0x40 gives kNoStandard.
  EXPECT_EQ(StandardIndexOfBit(0x4000), 7);
  EXPECT_EQ(StandardIndexOfBit(0x10000), 8);
  EXPECT_EQ(StandardIndexOfBit(0x40), kNoStandard);
  EXPECT_EQ(StandardListName(4), QStringLiteral("PAL- I"));
}

TEST(VideoStandards, AudioModeNamesDependOnTheStandard) {
  // Columns are standards 0, 1, 11 and 2, with 2 standing for any other standard. Standard 11 has
  // names only for modes 0 and 1. Mode 5 has no name under any standard.
  const char* expected[6][4] = {
      // standard 0, 1, 11, other (2)
      {"Mono", "Main", "Mono", "Mono"},
      {"Stereo", "Stereo", "Stereo", "Stereo"},
      {"SAP", "SUB", "", "Dual-A"},
      {"SAP", "SUB", "", "Dual-B"},
      {"SAP 2", "Both", "", "Dual-C"},
      {"", "", "", ""},
  };
  const int standards[4] = {0, 1, 11, 2};
  for (int mode = 0; mode < 6; ++mode) {
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(AudioModeName(mode, standards[s]), QString::fromLatin1(expected[mode][s]))
          << "mode " << mode << " standard " << standards[s];
    }
  }
  // Mode 129 reads as mode 1, so the mode is masked like the standard index.
  EXPECT_EQ(AudioModeName(128 + 1, 2), QStringLiteral("Stereo"));
}

}  // namespace
}  // namespace orvel
