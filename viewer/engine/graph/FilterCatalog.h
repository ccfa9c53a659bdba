#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "viewer/engine/graph/MediaType.h"
#include "viewer/engine/graph/SoundLevel.h"

namespace orvel {

class Filter;

// Device and filter categories of the system's lists.
enum class DeviceCategory {
  VideoCapture,
  AudioCapture,
  TVTuner,
  TVAudio,
  Crossbar,
  LegacyFilters,
  VideoCompressors,
  AudioCompressors,
};

// A source of devices or filters: lists friendly names per category in its
// own order and creates the filter of one entry.
class DeviceProvider {
 public:
  virtual ~DeviceProvider() = default;
  virtual QStringList List(DeviceCategory category) const = 0;
  virtual std::shared_ptr<Filter> Create(DeviceCategory category, int index) = 0;
};

// The system's device and filter lists: the providers in the order they were
// added, each category concatenated. Also makes the default renderers that
// Render falls back on.
class FilterCatalog {
 public:
  using RendererFactory = std::function<std::shared_ptr<Filter>(MediaMajor)>;

  FilterCatalog();
  // The default renderers refer to this catalog's sound level: not copied.
  FilterCatalog(const FilterCatalog&) = delete;
  FilterCatalog& operator=(const FilterCatalog&) = delete;

  void AddProvider(std::shared_ptr<DeviceProvider> provider);
  QStringList List(DeviceCategory category) const;
  std::shared_ptr<Filter> Create(DeviceCategory category, int index) const;

  // The renderer for a stream nothing in the graph takes; null when none.
  std::shared_ptr<Filter> CreateDefaultRenderer(MediaMajor major) const;
  void SetRendererFactory(RendererFactory factory) { rendererFactory_ = std::move(factory); }
  // The live sound level the default sound renderers follow (none: full level).
  void SetLiveSoundLevel(std::shared_ptr<SoundLevel> level) { liveLevel_ = std::move(level); }

 private:
  std::vector<std::shared_ptr<DeviceProvider>> providers_;
  RendererFactory rendererFactory_;
  std::shared_ptr<SoundLevel> liveLevel_;
};

}  // namespace orvel
