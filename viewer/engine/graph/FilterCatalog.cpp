/*
 * Merges the lists of several providers into one numbered list per category and maps a global
 * index back to the provider that owns it; default renderers come from a replaceable factory.
 */
#include "viewer/engine/graph/FilterCatalog.h"

#include "viewer/engine/graph/AudioRendererFilter.h"
#include "viewer/engine/graph/VideoSinkFilter.h"

namespace orvel {

FilterCatalog::FilterCatalog() {
  // The lambda reads liveLevel_ when called, so a level set later still reaches renderers made
  // after it.
  rendererFactory_ = [this](MediaMajor major) -> std::shared_ptr<Filter> {
    if (major == MediaMajor::Video) return std::make_shared<VideoSinkFilter>(QStringLiteral("Video Renderer"));
    if (major == MediaMajor::Audio) return std::make_shared<AudioRendererFilter>(liveLevel_);
    return nullptr;
  };
}

void FilterCatalog::AddProvider(std::shared_ptr<DeviceProvider> provider) {
  if (provider) providers_.push_back(std::move(provider));
}

QStringList FilterCatalog::List(DeviceCategory category) const {
  QStringList names;
  for (const auto& provider : providers_) names += provider->List(category);
  return names;
}

std::shared_ptr<Filter> FilterCatalog::Create(DeviceCategory category, int index) const {
  if (index < 0) return nullptr;
  // Subtracts each provider's count in turn: with two entries in the first and three in the
  // second, index 3 becomes index 1 of the second.
  for (const auto& provider : providers_) {
    const int count = static_cast<int>(provider->List(category).size());
    if (index < count) return provider->Create(category, index);
    index -= count;
  }
  return nullptr;
}

std::shared_ptr<Filter> FilterCatalog::CreateDefaultRenderer(MediaMajor major) const {
  return rendererFactory_ ? rendererFactory_(major) : nullptr;
}

}  // namespace orvel
