#include "viewer/engine/graph/BuiltinFilterProvider.h"

#include "viewer/engine/graph/DeinterlaceFilter.h"
#include "viewer/engine/graph/TeeFilter.h"

namespace orvel {

namespace {
struct Entry {
  const char* name;
  std::shared_ptr<Filter> (*make)();
};
const Entry kLegacy[] = {
    {"Smart Tee", [] { return std::shared_ptr<Filter>(TeeFilter::VideoSplit()); }},
    {"Infinite Pin Tee Filter", [] { return std::shared_ptr<Filter>(TeeFilter::AudioSplit()); }},
    {"NORVIKDeinterlace Filter", [] { return std::shared_ptr<Filter>(std::make_shared<DeinterlaceFilter>()); }},
};
}  // namespace

QStringList BuiltinFilterProvider::List(DeviceCategory category) const {
  QStringList names;
  if (category == DeviceCategory::LegacyFilters)
    for (const auto& e : kLegacy) names << QString::fromLatin1(e.name);
  return names;
}

std::shared_ptr<Filter> BuiltinFilterProvider::Create(DeviceCategory category, int index) {
  if (category != DeviceCategory::LegacyFilters || index < 0 || index >= int(std::size(kLegacy))) return nullptr;
  return kLegacy[index].make();
}

}  // namespace orvel
