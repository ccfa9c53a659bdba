/*
 * Reads a capture device's friendly name with case-insensitive substring tests to find the card's
 * vendor, chip model and family, and maps a family to the number of lock reads a tune makes.
 * IdentifyCard takes the first vendor word and the first chip word found, in list order, then the
 * family from the first word group that matches. The group order matters: for "Empia 2821", "2800"
 * is tried before "2821" but is absent, so the family is 4.
 */
#include "viewer/engine/CardIdentity.h"

#include <initializer_list>

namespace orvel {

namespace {
QString FirstContained(const QString& name, const QStringList& words) {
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
  id.chipModel = FirstContained(name, KnownChipModels());
  if (ContainsAny(name, {"Philips", "713"})) id.family = 1;
  else if (ContainsAny(name, {"Conexant", "88X", "878"})) id.family = 2;
  else if (ContainsAny(name, {"2800"})) id.family = 3;
  else if (ContainsAny(name, {"Wis"})) id.family = 5;
  else if (ContainsAny(name, {"2821", "2820", "2840"})) id.family = 4;
  // With no vendor word in the name, the vendor comes from the family; family 0 gives an empty
  // vendor, and the table's six entries cover families 0 to 5.
  if (id.vendor.isEmpty()) {
    static const char* const kVendorOfFamily[] = {"", "Philips", "Conexant", "Empia", "Empia", "Wis"};
    id.vendor = QString::fromLatin1(kVendorOfFamily[id.family]);
  }
  return id;
}

// Families 2 and 4 read the lock 3 times, family 3 10 times, and every other family once.
int VerifyCountFor(int family) {
  if (family == 2 || family == 4) return 3;
  if (family == 3) return 10;
  return 1;
}

}  // namespace orvel
