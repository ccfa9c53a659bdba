#include "viewer/engine/devices/LiveSourcePattern.h"

namespace orvel {

namespace {

struct PatternSourceStates {
  GstState current, pending, target;
};

// An element's states, read under its lock: a bin changes its children's
// states from a thread of its own while the main thread asks.
PatternSourceStates StatesOfPatternSource(GstElement* element) {
  GST_OBJECT_LOCK(element);
  const PatternSourceStates states{GST_STATE(element), GST_STATE_PENDING(element), GST_STATE_TARGET(element)};
  GST_OBJECT_UNLOCK(element);
  return states;
}

}  // namespace

LiveSourcePattern::LiveSourcePattern(const ElementPtr& source)
    : source_(Ref(source.get())), pad_(source ? gst_element_get_static_pad(source.get(), "src") : nullptr) {
  if (pad_)
    probe_ = gst_pad_add_probe(pad_.get(), GST_PAD_PROBE_TYPE_BUFFER, &LiveSourcePattern::ApplyPending, this, nullptr);
}

LiveSourcePattern::~LiveSourcePattern() {
  if (probe_) gst_pad_remove_probe(pad_.get(), probe_);
}

// Playing, or about to: the graph around it is on its way there (a bin may
// bring its elements to playing from a thread of its own).
bool LiveSourcePattern::Playing() const {
  const PatternSourceStates own = StatesOfPatternSource(source_.get());
  if (own.current == GST_STATE_PLAYING || own.pending == GST_STATE_PLAYING) return true;
  GstObjectPtr<GstObject> top(GST_OBJECT(gst_object_ref(source_.get())));
  while (GstObject* parent = gst_object_get_parent(top.get())) top.reset(parent);
  return StatesOfPatternSource(GST_ELEMENT(top.get())).target == GST_STATE_PLAYING;
}

void LiveSourcePattern::Set(const QString& pattern, guint background, guint foreground) {
  if (!source_) return;
  Look look{pattern.toUtf8(), background, foreground};
  std::lock_guard lock(mutex_);
  if (pad_ && Playing()) {
    pending_ = std::move(look);
    return;
  }
  pending_.reset();
  Apply(look);
}

void LiveSourcePattern::Apply(const Look& look) {
  gst_util_set_object_arg(G_OBJECT(source_.get()), "pattern", look.pattern.constData());
  g_object_set(source_.get(), "background-color", look.background, "foreground-color", look.foreground, nullptr);
}

// On the source's streaming thread, between two pictures.
GstPadProbeReturn LiveSourcePattern::ApplyPending(GstPad*, GstPadProbeInfo*, gpointer self) {
  auto* pattern = static_cast<LiveSourcePattern*>(self);
  std::lock_guard lock(pattern->mutex_);
  if (pattern->pending_) {
    pattern->Apply(*pattern->pending_);
    pattern->pending_.reset();
  }
  return GST_PAD_PROBE_OK;
}

}  // namespace orvel
