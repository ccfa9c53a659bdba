#pragma once

#include <QString>
#include <QStringList>

#include "viewer/engine/graph/FilterCatalog.h"

namespace orvel {

// Roles of the filters the engine binds by friendly name.
enum class FilterRole { VideoSplit, AudioSplit, Deinterlacer };

// The name rules, in one table: a case-insensitive substring test against the
// friendly names of a category; the first matching entry wins unless the row
// says the last one does.
struct FilterNameRule {
  FilterRole role;
  DeviceCategory category;
  QStringList rules;
  bool lastMatch = false;
};

const FilterNameRule& RuleFor(FilterRole role);

// Index of the entry of names that the rule picks, -1 none.
int MatchRule(const FilterNameRule& rule, const QStringList& names);

}  // namespace orvel
