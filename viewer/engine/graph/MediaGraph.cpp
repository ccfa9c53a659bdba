/*
 * Builds and runs one GStreamer pipeline from filters and pins. AddFilter puts a filter's bin into
 * the pipeline and marks it owned through graph_. Connect links stream pads directly or through an
 * inserted converter bin, while analog pins only record their peer. Render searches the filters
 * already present, recursively, before falling back to a catalog renderer. ChangeState drains the
 * bus before and after each change so that only that change's errors land in lastError_; a 100 ms
 * timer drains it otherwise.
 */
#include "viewer/engine/graph/MediaGraph.h"

#include <QCoreApplication>

#include <algorithm>

namespace orvel {

namespace {

// Analog kinds pair only with the identical kind; for stream kinds Any on either side is a
// wildcard, so Video meets Any but AnalogVideo never does.
bool MajorsMatch(MediaMajor out, MediaMajor in) {
  if (IsAnalog(out) || IsAnalog(in)) return out == in;
  return out == in || in == MediaMajor::Any || out == MediaMajor::Any;
}

bool CategoryMatches(PinCategory wanted, PinCategory actual) {
  return wanted == PinCategory::Any || wanted == actual;
}

// The converter that intelligent connect puts between two stream pins whose
// formats do not meet: colour space and size for video, sample format and
// rate for audio.
ElementPtr MakeConverter(MediaMajor major) {
  // Only video and audio have a converter; every other major gives null, so ConnectStream fails
  // for them when caps do not meet.
  const char* description = nullptr;
  if (major == MediaMajor::Video) description = "videoconvert ! videoscale";
  if (major == MediaMajor::Audio) description = "audioconvert ! audioresample";
  if (!description) return nullptr;
  GError* rawError = nullptr;
  // TRUE ghosts the free pads of the first and last element as "sink" and "src", the names
  // ConnectStream and Disconnect look up; a null bin is the failure signal.
  GstElement* bin = gst_parse_bin_from_description(description, TRUE, &rawError);
  GErrorPtr error(rawError);
  if (!bin) return nullptr;
  return AdoptElement(bin);
}

}  // namespace

// A missing catalog is replaced by an empty one, so every catalog_ call can dereference it; the
// timer starts only once a pipeline exists.
MediaGraph::MediaGraph(std::shared_ptr<FilterCatalog> catalog) : catalog_(std::move(catalog)) {
  EnsureGstInit();
  if (!catalog_) catalog_ = std::make_shared<FilterCatalog>();
  busTimer_.setInterval(100);
  QObject::connect(&busTimer_, &QTimer::timeout, [this] { PollBus(); });
}

MediaGraph::~MediaGraph() { SetActive(false); }

void MediaGraph::EnsurePipeline() {
  if (pipeline_) return;
  pipeline_ = AdoptElement(gst_pipeline_new(nullptr));
  // Without a Qt application nothing fires the timer, so errors are then read only by explicit
  // PollBus, ChangeState and Stop calls.
  if (QCoreApplication::instance()) busTimer_.start();
}

void MediaGraph::SetActive(bool active) {
  if (active) {
    EnsurePipeline();
    return;
  }
  if (!pipeline_) return;
  // Order matters: stop streaming, remove filters from the back (each removal unlinks its pins),
  // then drain the last errors while the pipeline still exists.
  Stop();
  while (!filters_.empty()) RemoveFilter(filters_.back().get());
  busTimer_.stop();
  PollBus();
  pipeline_.reset();
}

QStringList MediaGraph::ListDevices(DeviceCategory category) const { return catalog_->List(category); }

std::shared_ptr<Filter> MediaGraph::BindDevice(DeviceCategory category, int index, const QString& name) {
  auto filter = catalog_->Create(category, index);
  if (!filter || !AddFilter(filter, name)) return nullptr;
  return filter;
}

std::shared_ptr<Filter> MediaGraph::CreateFilterByName(DeviceCategory category, const QString& rule,
                                                       const QString& name) {
  const QStringList names = catalog_->List(category);
  for (int i = 0; i < names.size(); ++i)
    if (names[i].contains(rule, Qt::CaseInsensitive)) return BindDevice(category, i, name);
  return nullptr;
}

bool MediaGraph::AddFilter(const std::shared_ptr<Filter>& filter, const QString& name) {
  // A set graph_ means the filter already belongs to a graph, so it is never added twice; a filter
  // whose Bin is null joins the list without touching the pipeline.
  if (!filter || filter->graph_) return false;
  EnsurePipeline();
  if (filter->Bin() && !gst_bin_add(GST_BIN(pipeline_.get()), filter->Bin())) return false;
  filter->name_ = name;
  filter->graph_ = this;
  filters_.push_back(filter);
  return true;
}

void MediaGraph::RemoveFilter(Filter* filter) {
  if (!filter || !Contains(filter)) return;
  // Pins are unlinked first so no peer keeps pointing into this filter; the bin goes to NULL
  // before leaving the pipeline so its threads stop.
  for (const auto& pin : filter->Pins()) Disconnect(pin.get());
  if (filter->Bin()) {
    gst_element_set_state(filter->Bin(), GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline_.get()), filter->Bin());
  }
  filter->graph_ = nullptr;
  // Erase last: this may drop the final reference to the filter.
  auto it = std::find_if(filters_.begin(), filters_.end(),
                         [filter](const auto& f) { return f.get() == filter; });
  std::shared_ptr<Filter> keep = *it;
  filters_.erase(it);
}

bool MediaGraph::Contains(const Filter* filter) const {
  return std::any_of(filters_.begin(), filters_.end(),
                     [filter](const auto& f) { return f.get() == filter; });
}

Filter* MediaGraph::FindFilter(const QString& name) const {
  for (const auto& f : filters_)
    if (f->Name() == name) return f.get();
  return nullptr;
}

Pin* MediaGraph::FindPin(Filter* filter, PinDirection direction, PinCategory category, int index) const {
  if (!filter) return nullptr;
  for (const auto& pin : filter->Pins()) {
    if (pin->Direction() != direction || !CategoryMatches(category, pin->Category())) continue;
    // index counts only pins matching direction and category: index 1 with Capture returns the
    // second capture pin. A negative index never matches.
    if (index-- == 0) return pin.get();
  }
  return nullptr;
}

Pin* MediaGraph::FindPinByName(Filter* filter, const QString& name) const {
  return filter ? filter->PinByName(name) : nullptr;
}

bool MediaGraph::Connect(Pin* out, Pin* in) {
  // Taken pins, wrong directions, a loop onto one filter and foreign filters are all refused
  // before any pad is touched.
  if (!out || !in || out->IsConnected() || in->IsConnected()) return false;
  if (out->Direction() != PinDirection::Output || in->Direction() != PinDirection::Input) return false;
  if (&out->Owner() == &in->Owner()) return false;
  if (!Contains(&out->Owner()) || !Contains(&in->Owner())) return false;
  if (!MajorsMatch(out->Major(), in->Major())) return false;
  if (out->IsAnalog()) {
    if (out->Medium() != in->Medium()) return false;
  } else if (!ConnectStream(out, in)) {
    return false;
  }
  // Peers are set only after the link worked, so a failed connect leaves both pins free;
  // InputConnected lets the downstream filter react to its source.
  out->peer_ = in;
  in->peer_ = out;
  in->Owner().InputConnected(*in, *out);
  return true;
}

bool MediaGraph::ConnectStream(Pin* out, Pin* in) {
  if (!out->Pad() || !in->Pad()) return false;
  CapsPtr offered(gst_pad_query_caps(out->Pad(), nullptr));
  CapsPtr accepted(gst_pad_query_caps(in->Pad(), nullptr));
  // A direct link needs the caps of both pads to share a format; a null query result takes the
  // converter path.
  if (offered && accepted && gst_caps_can_intersect(offered.get(), accepted.get()))
    return gst_pad_link(out->Pad(), in->Pad()) == GST_PAD_LINK_OK;

  // With an Any output the input's major picks the converter; both Any gives none and the connect
  // fails.
  MediaMajor major = out->Major() == MediaMajor::Any ? in->Major() : out->Major();
  ElementPtr converter = MakeConverter(major);
  if (!converter) return false;
  if (!gst_bin_add(GST_BIN(pipeline_.get()), converter.get())) return false;
  PadPtr sink(gst_element_get_static_pad(converter.get(), "sink"));
  PadPtr src(gst_element_get_static_pad(converter.get(), "src"));
  if (gst_pad_link(out->Pad(), sink.get()) == GST_PAD_LINK_OK &&
      gst_pad_link(src.get(), in->Pad()) == GST_PAD_LINK_OK) {
    // The output pin keeps the converter, and Disconnect finds it there to unlink and remove it.
    out->converter_ = std::move(converter);
    return true;
  }
  // On failure the first link is undone and the converter leaves the pipeline; the handle frees it
  // on return.
  gst_pad_unlink(out->Pad(), sink.get());
  gst_element_set_state(converter.get(), GST_STATE_NULL);
  gst_bin_remove(GST_BIN(pipeline_.get()), converter.get());
  return false;
}

bool MediaGraph::Disconnect(Pin* pin) {
  if (!pin || !pin->peer_) return false;
  // Either end may be passed; the output side is resolved because the converter hangs off the
  // output pin.
  Pin* out = pin->Direction() == PinDirection::Output ? pin : pin->peer_;
  Pin* in = out->peer_;
  if (out->Pad() && in->Pad()) {
    if (out->converter_) {
      GstElement* conv = out->converter_.get();
      PadPtr sink(gst_element_get_static_pad(conv, "sink"));
      PadPtr src(gst_element_get_static_pad(conv, "src"));
      gst_pad_unlink(out->Pad(), sink.get());
      gst_pad_unlink(src.get(), in->Pad());
      gst_element_set_state(conv, GST_STATE_NULL);
      gst_bin_remove(GST_BIN(pipeline_.get()), conv);
      out->converter_.reset();
    } else {
      gst_pad_unlink(out->Pad(), in->Pad());
    }
  }
  out->peer_ = nullptr;
  in->peer_ = nullptr;
  return true;
}

// Follows input peers backwards from of; a filter counts as upstream of itself.
bool MediaGraph::IsUpstream(const Filter* candidate, const Filter* of) const {
  if (candidate == of) return true;
  for (const auto& pin : of->Pins()) {
    if (pin->Direction() != PinDirection::Input || !pin->Peer()) continue;
    if (IsUpstream(candidate, &pin->Peer()->Owner())) return true;
  }
  return false;
}

bool MediaGraph::Render(Pin* out) {
  if (!out || out->Direction() != PinDirection::Output || out->IsConnected()) return false;
  if (!Contains(&out->Owner())) return false;
  return RenderFrom(out, 0);
}

bool MediaGraph::RenderFrom(Pin* out, int depth) {
  if (depth > 8) return false;  // no chain of ours is that long; guards loops
  // A snapshot: connecting may add filters to the list.
  const auto filters = filters_;
  // Free inputs of filters already in the graph come first, skipping the output's own filter and
  // everything upstream of it so no cycle forms.
  for (const auto& filter : filters) {
    if (IsUpstream(filter.get(), &out->Owner())) continue;
    for (const auto& in : filter->Pins()) {
      if (in->Direction() != PinDirection::Input || in->IsConnected()) continue;
      if (!MajorsMatch(out->Major(), in->Major())) continue;
      if (!Connect(out, in.get())) continue;
      if (out->IsAnalog()) {
        // Analog chains go on to the next device (crossbar to decoder) and end
        // where stream pins begin.
        for (const auto& next : filter->Pins())
          if (next->Direction() == PinDirection::Output && next->IsAnalog() && !next->IsConnected())
            RenderFrom(next.get(), depth + 1);
        return true;
      }
      // A stream chain continues from the first free output of the joined filter. A filter with no
      // outputs ends it successfully; otherwise failure downstream undoes this link and the search
      // moves on.
      Pin* next = nullptr;
      for (const auto& p : filter->Pins())
        if (p->Direction() == PinDirection::Output && !p->IsConnected()) {
          next = p.get();
          break;
        }
      const bool hasOutputs = std::any_of(filter->Pins().begin(), filter->Pins().end(), [](const auto& p) {
        return p->Direction() == PinDirection::Output;
      });
      if (!hasOutputs || (next && RenderFrom(next, depth + 1))) return true;
      Disconnect(out);
    }
  }
  // Analog outputs never get a renderer; only stream pins fall back to the catalog's default for
  // their major.
  if (out->IsAnalog()) return false;
  MediaMajor major = out->Major();
  auto renderer = catalog_->CreateDefaultRenderer(major);
  if (!renderer) return false;
  const QString name = major == MediaMajor::Audio ? QStringLiteral("Audio Renderer")
                                                  : QStringLiteral("Video Renderer");
  if (!AddFilter(renderer, name)) return false;
  Pin* in = FindPin(renderer.get(), PinDirection::Input, PinCategory::Any, 0);
  if (Connect(out, in)) return true;
  // A renderer that could not connect is removed, so a failed Render leaves no stray filter.
  RemoveFilter(renderer.get());
  return false;
}

bool MediaGraph::RenderStream(PinCategory category, Filter* source, Filter* intermediate, Filter* sink) {
  // The first free output of source in the category is used, passed through intermediate's first
  // input and output when given, then rendered or linked to the first input of sink that Connect
  // accepts.
  Pin* out = nullptr;
  if (!source) return false;
  for (const auto& pin : source->Pins())
    if (pin->Direction() == PinDirection::Output && !pin->IsConnected() &&
        CategoryMatches(category, pin->Category())) {
      out = pin.get();
      break;
    }
  if (!out) return false;
  if (intermediate) {
    Pin* in = FindPin(intermediate, PinDirection::Input, PinCategory::Any, 0);
    if (!Connect(out, in)) return false;
    out = FindPin(intermediate, PinDirection::Output, PinCategory::Any, 0);
    if (!out) return false;
  }
  if (!sink) return Render(out);
  for (const auto& in : sink->Pins())
    if (in->Direction() == PinDirection::Input && !in->IsConnected() && Connect(out, in.get())) return true;
  return false;
}

ControlInterface* MediaGraph::FindInterface(Filter* filter, PinCategory category, InterfaceKind kind) const {
  return filter ? filter->Interface(kind, category) : nullptr;
}

// Depth first: filters further downstream go before this one, so each RemoveFilter meets a filter
// whose outputs are already free.
void MediaGraph::RemoveDownstream(Pin* pin) {
  if (!pin || !pin->Peer() || pin->Direction() != PinDirection::Output) return;
  Filter* downstream = &pin->Peer()->Owner();
  for (const auto& p : downstream->Pins())
    if (p->Direction() == PinDirection::Output) RemoveDownstream(p.get());
  Disconnect(pin);
  RemoveFilter(downstream);
}

bool MediaGraph::FilterIsUnconnected(const Filter* filter) {
  if (!filter) return true;
  return std::none_of(filter->Pins().begin(), filter->Pins().end(),
                      [](const auto& p) { return p->IsConnected(); });
}

std::vector<MediaType> MediaGraph::MediaTypes(const Pin* pin) const {
  return pin ? pin->Owner().MediaTypesOf(*pin) : std::vector<MediaType>{};
}

bool MediaGraph::SetFormat(Pin* pin, const MediaType& type) {
  return pin && pin->Owner().SetFormat(*pin, type);
}

bool MediaGraph::ChangeState(GstState state) {
  if (!pipeline_) return false;
  // Draining first makes lastError_ hold only errors of this change. An ASYNC result is awaited
  // for stateTimeoutMs_ (5000 means 5 s); a timeout returns ASYNC, which passes unless an error
  // arrived.
  PollBus();
  lastError_.clear();
  lastErrorWhileRunning_ = false;
  GstStateChangeReturn result = gst_element_set_state(pipeline_.get(), state);
  if (result == GST_STATE_CHANGE_ASYNC)
    result = gst_element_get_state(pipeline_.get(), nullptr, nullptr,
                                   GstClockTime(stateTimeoutMs_) * GST_MSECOND);
  PollBus();
  if (result == GST_STATE_CHANGE_FAILURE || !lastError_.isEmpty()) {
    // A graph that failed to start must not keep streaming threads busy.
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    running_ = false;
    if (lastError_.isEmpty()) lastError_ = QStringLiteral("state change failed");
    return false;
  }
  return true;
}

bool MediaGraph::Run() {
  running_ = ChangeState(GST_STATE_PLAYING);
  return running_;
}

bool MediaGraph::Pause() {
  // running_ stays false even after a successful pause, so IsRunning means playing only.
  running_ = false;
  return ChangeState(GST_STATE_PAUSED);
}

bool MediaGraph::Stop() {
  running_ = false;
  if (!pipeline_) return true;
  // Errors posted by the shutdown are read with running_ already false, so LastErrorWhileRunning
  // stays false for them.
  gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
  PollBus();
  return true;
}

void MediaGraph::PollBus() {
  if (!pipeline_) return;
  BusPtr bus(gst_element_get_bus(pipeline_.get()));
  // Only errors matter to the engine; everything else is dropped so the bus
  // does not grow while the graph runs.
  while (MessagePtr message{gst_bus_pop(bus.get())}) {
    if (GST_MESSAGE_TYPE(message.get()) != GST_MESSAGE_ERROR) continue;
    GError* rawError = nullptr;
    gchar* rawDebug = nullptr;
    gst_message_parse_error(message.get(), &rawError, &rawDebug);
    GErrorPtr error(rawError);
    GCharPtr debug(rawDebug);
    lastError_ = QString::fromUtf8(error ? error->message : "unknown error");
    // The running flag when the error is read decides whether it counts as a streaming error; the
    // graph is then marked stopped and OnError is called once per error message.
    lastErrorWhileRunning_ = running_;
    running_ = false;
    if (OnError) OnError(lastError_);
  }
}

}  // namespace orvel
