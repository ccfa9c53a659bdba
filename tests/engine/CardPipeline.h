#pragma once

// One capture pin of a virtual card's filter playing into an appsink, for
// tests that look at what the card delivers.

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QString>

#include "viewer/engine/graph/Filter.h"

namespace orvel::test {

// A pipeline of one capture pin of the card into an appsink.
class CardPipeline {
 public:
  CardPipeline(Filter& filter, const QString& pinName) : pipeline_(gst_pipeline_new(nullptr)) {
    sink_ = gst_element_factory_make("appsink", nullptr);
    g_object_set(sink_, "sync", FALSE, "max-buffers", 64u, nullptr);
    gst_bin_add_many(GST_BIN(pipeline_), filter.Bin(), sink_, nullptr);
    gst_object_ref(filter.Bin());  // the filter keeps its own reference
    for (const auto& pin : filter.Pins())
      if (pin->Name() == pinName) {
        GstPad* sinkPad = gst_element_get_static_pad(sink_, "sink");
        linked_ = gst_pad_link(pin->Pad(), sinkPad) == GST_PAD_LINK_OK;
        gst_object_unref(sinkPad);
      }
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  }
  ~CardPipeline() {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
  }
  bool Linked() const { return linked_; }
  GstElement* Sink() const { return sink_; }
  // Whether the pipeline reported an error.
  bool Error() const {
    GstBus* bus = gst_element_get_bus(pipeline_);
    GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (error) gst_message_unref(error);
    return error != nullptr;
  }
  GstSample* Pull() { return gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 10 * GST_SECOND); }

 private:
  GstElement* pipeline_;
  GstElement* sink_;
  bool linked_ = false;
};

}  // namespace orvel::test
