/*
 * Identifies a capture card from its friendly name by case-insensitive substring matching: the
 * first vendor and chip words found, a family picked by an ordered chain of tests, and the card
 * name with the role word cut off. Small helpers then map a family to its lock-read count and
 * preview behaviour, and map a stored integer back to a family.
 */
#include "viewer/engine/card/CardIdentity.h"

#include <initializer_list>

namespace orvel {

namespace {
QString FirstContained(const QString& name, const QStringList& words) {
  // Returns the list's own spelling of the first word found, so the list order decides which word
  // wins.
  for (const QString& w : words)
    if (name.contains(w, Qt::CaseInsensitive)) return w;
  return {};
}
bool ContainsAny(const QString& name, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (name.contains(QLatin1String(w), Qt::CaseInsensitive)) return true;
  return false;
}
}  // namespace

const QStringList& KnownCardVendors() {
  static const QStringList vendors = {QStringLiteral("Philips"), QStringLiteral("Conexant"), QStringLiteral("Empia"),
                                      QStringLiteral("Wis")};
  return vendors;
}

const QStringList& KnownChipModels() {
  static const QStringList models = {QStringLiteral("7130"), QStringLiteral("7131"), QStringLiteral("7133"),
                                     QStringLiteral("7134"), QStringLiteral("7135"), QStringLiteral("713x"),
                                     QStringLiteral("878"),  QStringLiteral("88X"),  QStringLiteral("2800"),
                                     QStringLiteral("2820"), QStringLiteral("2821"), QStringLiteral("2840")};
  return models;
}

CardIdentity IdentifyCard(const QString& name) {
  CardIdentity id;
  id.vendor = FirstContained(name, KnownCardVendors());
  // The family tests below are first-match: a name holding both "713" and "2820" becomes family 1,
  // and "em28xx" is reached only when no earlier word matched.
  id.chipModel = FirstContained(name, KnownChipModels());
  // Linux names the families by their drivers: saa7134 (713x), bttv and
  // cx88 (Conexant), em28xx (Empia 2820 and kin).
  if (ContainsAny(name, {"Philips", "713"})) id.family = CardFamilyCode::Philips713x;
  else if (ContainsAny(name, {"Conexant", "88X", "878", "bttv", "cx88"})) id.family = CardFamilyCode::Conexant;
  else if (ContainsAny(name, {"2800"})) id.family = CardFamilyCode::Empia2800;
  else if (ContainsAny(name, {"Wis"})) id.family = CardFamilyCode::WisEncoder;
  else if (ContainsAny(name, {"2821", "2820", "2840", "em28xx"})) id.family = CardFamilyCode::Empia28xx;
  static const QLatin1String kVideoRole(" Video Capture");
  // Without the suffix, cardName stays empty.
  if (name.endsWith(kVideoRole, Qt::CaseInsensitive)) id.cardName = name.chopped(kVideoRole.size());
  if (id.vendor.isEmpty()) {
    // Indexed by the family's value 0..5, so this array must follow the enum; family Other leaves
    // the vendor empty.
    static const char* const kVendorOfFamily[] = {"", "Philips", "Conexant", "Empia", "Empia", "Wis"};
    id.vendor = QString::fromLatin1(kVendorOfFamily[static_cast<int>(id.family)]);
  }
  return id;
}

int VerifyCountFor(CardFamilyCode family) {
  switch (family) {
    case CardFamilyCode::Conexant:
    case CardFamilyCode::Empia28xx: return 3;
    case CardFamilyCode::Empia2800: return 10;
    default: return 1;
  }
}

bool PreviewSizeFollowsStandard(CardFamilyCode family) {
  return family == CardFamilyCode::Conexant || family == CardFamilyCode::Empia2800 ||
         family == CardFamilyCode::Empia28xx;
}

CardFamilyCode CardFamilyFromCode(int code) {
  // Codes outside 0..5, such as -1 or 7, become Other, so the cast only sees defined values.
  if (code < 0 || code > static_cast<int>(CardFamilyCode::WisEncoder)) return CardFamilyCode::Other;
  return static_cast<CardFamilyCode>(code);
}

}  // namespace orvel
