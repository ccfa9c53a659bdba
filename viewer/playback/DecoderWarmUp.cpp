/*
 * Warms up GStreamer parsers and decoders on a background thread. For each caps string it picks
 * the highest-ranked parser and decoder that accept the stream, loads that factory's plugin, and
 * records the loaded factory names under a mutex. The constructor starts the thread, while Wait
 * and the destructor join it. Finished turns true only after every name has been recorded.
 */
#include "viewer/playback/DecoderWarmUp.h"

#include "viewer/engine/graph/GstHandles.h"

namespace orvel::viewer {

namespace {

// The parser or decoder of this kind a decoding bin would take first for the
// stream: the highest ranked one that accepts it.
GstElementFactory* BestFactoryFor(GstElementFactoryListType kind, const CapsPtr& caps) {
  // Elements ranked below marginal are left out, just as an automatic decoding bin would leave
  // them out.
  GList* all = gst_element_factory_list_get_elements(kind, GST_RANK_MARGINAL);
  // FALSE accepts factories whose sink caps merely intersect the stream's caps, not only exact
  // subsets.
  GList* fitting = gst_element_factory_list_filter(all, caps.get(), GST_PAD_SINK, FALSE);
  fitting = g_list_sort(fitting, gst_plugin_feature_rank_compare_func);
  // The chosen factory gets its own reference because both lists, and the references they hold,
  // are freed next.
  GstElementFactory* best = fitting ? GST_ELEMENT_FACTORY(gst_object_ref(fitting->data)) : nullptr;
  gst_plugin_feature_list_free(fitting);
  gst_plugin_feature_list_free(all);
  return best;
}

}  // namespace

DecoderWarmUp::DecoderWarmUp(std::vector<std::string> streamCaps) {
  EnsureGstInit();
  // The lambda uses this, which stays valid because the destructor joins the thread before any
  // member goes.
  thread_ = std::thread([this, caps = std::move(streamCaps)] {
    Load(caps);
    // This is set after Load returns, so Loaded is complete once Finished reads true.
    finished_ = true;
  });
}

DecoderWarmUp::~DecoderWarmUp() { Wait(); }

void DecoderWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> DecoderWarmUp::Loaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

void DecoderWarmUp::Load(const std::vector<std::string>& streamCaps) {
  for (const std::string& text : streamCaps) {
    CapsPtr caps(gst_caps_from_string(text.c_str()));
    // A caps string GStreamer cannot parse is skipped without stopping the others.
    if (!caps) continue;
    for (GstElementFactoryListType kind : {GST_ELEMENT_FACTORY_TYPE_PARSER, GST_ELEMENT_FACTORY_TYPE_DECODER}) {
      GstElementFactory* factory = BestFactoryFor(kind, caps);
      if (!factory) continue;
      // Loading the feature loads (and initialises) its whole plugin.
      if (GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory))) {
        std::lock_guard lock(mutex_);
        // The lock is needed because Loaded may be read from another thread while this one
        // appends.
        loaded_.push_back(GST_OBJECT_NAME(loaded));
        gst_object_unref(loaded);
      }
      gst_object_unref(factory);
    }
  }
}

std::vector<std::string> TimeShiftStreamCaps() {
  return {"video/mpeg, mpegversion=(int)1, systemstream=(boolean)false",
          "audio/mpeg, mpegversion=(int)1, layer=(int)2"};
}

}  // namespace orvel::viewer
