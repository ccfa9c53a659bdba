/*
 * Binds filter roles to friendly-name patterns held in one static table and picks the matching
 * entry from a category's name list.
 */
#include "viewer/engine/graph/FilterNameRules.h"

#include <algorithm>
#include <vector>

namespace orvel {

namespace {
const std::vector<FilterNameRule>& Table() {
  static const std::vector<FilterNameRule> table = {
      {FilterRole::VideoSplit, DeviceCategory::LegacyFilters, {QStringLiteral("Smart Tee")}, false},
      {FilterRole::AudioSplit, DeviceCategory::LegacyFilters, {QStringLiteral("Infinite Pin Tee Filter")}, false},
      {FilterRole::Deinterlacer,
       DeviceCategory::LegacyFilters,
       {QStringLiteral("Halvard Deinterlacer"), QStringLiteral("NORVIKDeinterlace Filter")},
       false},
  };
  return table;
}
}  // namespace

const FilterNameRule& RuleFor(FilterRole role) {
  for (const auto& rule : Table())
    if (rule.role == role) return rule;
  // A role with no row falls back to the first row.
  return Table().front();
}

int MatchRule(const FilterNameRule& rule, const QStringList& names) {
  int found = -1;
  for (int i = 0; i < names.size(); ++i) {
    const bool matches = std::any_of(rule.rules.begin(), rule.rules.end(), [&](const QString& r) {
      return names[i].contains(r, Qt::CaseInsensitive);
    });
    if (!matches) continue;
    found = i;
    // With names "a", "x tee", "y tee" and the pattern "tee", a first-match row stops at 1; a
    // lastMatch row scans on and returns 2.
    if (!rule.lastMatch) break;
  }
  return found;
}

}  // namespace orvel
