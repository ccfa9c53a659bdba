#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "viewer/engine/graph/ControlInterfaces.h"
#include "viewer/engine/graph/Filter.h"
#include "viewer/engine/graph/FilterCatalog.h"
#include "viewer/engine/graph/GstHandles.h"

namespace orvel {

// The media graph every engine part is written against, realised as one
// GStreamer pipeline. Filters are shared: the graph holds every filter it
// contains, and a builder may keep its own handle to one it made.
//
// All calls belong to the main thread. Errors posted by streaming threads are
// picked up from the bus (PollBus, also run by a timer while an event loop
// turns) and reach the owner through OnError; they never end the process.
class MediaGraph {
 public:
  explicit MediaGraph(std::shared_ptr<FilterCatalog> catalog);
  ~MediaGraph();
  MediaGraph(const MediaGraph&) = delete;
  MediaGraph& operator=(const MediaGraph&) = delete;

  QStringList ListDevices(DeviceCategory category) const;
  std::shared_ptr<Filter> BindDevice(DeviceCategory category, int index, const QString& name);
  // First device of the category whose friendly name contains rule
  // (case-insensitive), bound and added; null when none matches.
  std::shared_ptr<Filter> CreateFilterByName(DeviceCategory category, const QString& rule,
                                             const QString& name);
  bool AddFilter(const std::shared_ptr<Filter>& filter, const QString& name);
  void RemoveFilter(Filter* filter);

  Pin* FindPin(Filter* filter, PinDirection direction, PinCategory category, int index) const;
  Pin* FindPinByName(Filter* filter, const QString& name) const;

  // Joins an output to an input, through a converter when the stream formats
  // differ; analog pins join only when their media match.
  bool Connect(Pin* out, Pin* in);
  bool Disconnect(Pin* pin);
  // Completes the chain from an output: an unconnected input of a filter
  // already in the graph first, else the default renderer of its media.
  bool Render(Pin* out);
  bool RenderStream(PinCategory category, Filter* source, Filter* intermediate, Filter* sink);

  ControlInterface* FindInterface(Filter* filter, PinCategory category, InterfaceKind kind) const;
  template <class T>
  T* FindInterface(Filter* filter, PinCategory category, InterfaceKind kind) const {
    return dynamic_cast<T*>(FindInterface(filter, category, kind));
  }

  void RemoveDownstream(Pin* pin);
  static bool FilterIsUnconnected(const Filter* filter);
  std::vector<MediaType> MediaTypes(const Pin* pin) const;
  bool SetFormat(Pin* pin, const MediaType& type);

  bool Run();
  bool Pause();
  bool Stop();
  // false stops the graph and takes every filter out; true makes it ready.
  void SetActive(bool active);
  bool IsActive() const { return pipeline_ != nullptr; }
  bool IsRunning() const { return running_; }

  const std::vector<std::shared_ptr<Filter>>& Filters() const { return filters_; }
  Filter* FindFilter(const QString& name) const;
  bool Contains(const Filter* filter) const;
  GstElement* Pipeline() const { return pipeline_.get(); }
  FilterCatalog& Catalog() const { return *catalog_; }

  // Takes the pending bus messages; an error stops nothing by itself but is
  // remembered and reported.
  void PollBus();
  const QString& LastError() const { return lastError_; }
  // Whether the last error came while the graph ran (a streaming error:
  // the device stopped delivering, an element failed), not while it was
  // built, started or stopped.
  bool LastErrorWhileRunning() const { return lastErrorWhileRunning_; }
  std::function<void(const QString& message)> OnError;

  // How long Run and Pause wait for the pipeline to settle.
  void SetStateTimeoutMs(int ms) { stateTimeoutMs_ = ms; }

 private:
  bool ChangeState(GstState state);
  bool ConnectStream(Pin* out, Pin* in);
  bool RenderFrom(Pin* out, int depth);
  bool IsUpstream(const Filter* candidate, const Filter* of) const;
  void EnsurePipeline();

  std::shared_ptr<FilterCatalog> catalog_;
  ElementPtr pipeline_;
  std::vector<std::shared_ptr<Filter>> filters_;
  QString lastError_;
  bool lastErrorWhileRunning_ = false;
  bool running_ = false;
  int stateTimeoutMs_ = 5000;
  QTimer busTimer_;
};

}  // namespace orvel
