#include "viewer/engine/CardIdentity.h"

#include <initializer_list>

namespace orvel {

namespace {
QString FirstContained(const QString& name, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (name.contains(QLatin1String(w), Qt::CaseInsensitive)) return QString::fromLatin1(w);
  return {};
}
bool ContainsAny(const QString& name, std::initializer_list<const char*> words) {
  return !FirstContained(name, words).isEmpty();
}
}  // namespace

CardIdentity IdentifyCard(const QString& name) {
  CardIdentity id;
  id.vendor = FirstContained(name, {"Philips", "Conexant", "Empia", "Wis"});
  id.chipModel = FirstContained(
      name, {"7130", "7131", "7133", "7134", "7135", "713x", "878", "88X", "2800", "2820", "2821", "2840"});
  if (ContainsAny(name, {"Philips", "713"})) id.family = 1;
  else if (ContainsAny(name, {"Conexant", "88X", "878"})) id.family = 2;
  else if (ContainsAny(name, {"2800"})) id.family = 3;
  else if (ContainsAny(name, {"Wis"})) id.family = 5;
  else if (ContainsAny(name, {"2821", "2820", "2840"})) id.family = 4;
  if (id.vendor.isEmpty()) {
    static const char* const kVendorOfFamily[] = {"", "Philips", "Conexant", "Empia", "Empia", "Wis"};
    id.vendor = QString::fromLatin1(kVendorOfFamily[id.family]);
  }
  return id;
}

int VerifyCountFor(int family) {
  if (family == 2 || family == 4) return 3;
  if (family == 3) return 10;
  return 1;
}

}  // namespace orvel
