#include "viewer/engine/graph/AudioRendererFilter.h"

#include <QByteArray>

namespace orvel {

namespace {
// A sink works when it reaches READY, which is where it opens its device.
bool SinkWorks(const char* factory) {
  ElementPtr sink = MakeElement(factory);
  if (!sink) return false;
  const bool works = gst_element_set_state(sink.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
  gst_element_set_state(sink.get(), GST_STATE_NULL);
  return works;
}
}  // namespace

const char* AudioRendererFilter::SinkFactory() {
  static const char* factory = [] {
    if (qgetenv("ORVEL_TERVO_AUDIO") == "fake") return "fakesink";
    for (const char* candidate : {"pulsesink", "alsasink"})
      if (SinkWorks(candidate)) return candidate;
    return "fakesink";
  }();
  return factory;
}

AudioRendererFilter::AudioRendererFilter() : Filter(QStringLiteral("Default Audio Renderer")) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  const char* factory = SinkFactory();
  fake_ = QByteArray(factory) == "fakesink";
  ElementPtr queue = MakeElement("queue");
  ElementPtr convert = MakeElement("audioconvert");
  ElementPtr resample = MakeElement("audioresample");
  ElementPtr sink = MakeElement(factory);
  if (!queue || !convert || !resample || !sink) return;
  if (fake_) g_object_set(sink.get(), "sync", TRUE, nullptr);
  AddToBin(queue);
  AddToBin(convert);
  AddToBin(resample);
  AddToBin(sink);
  gst_element_link_many(queue.get(), convert.get(), resample.get(), sink.get(), nullptr);
  PadPtr input(gst_element_get_static_pad(queue.get(), "sink"));
  AddStreamPin(QStringLiteral("Audio Input pin (rendered)"), PinDirection::Input, PinCategory::None,
               MediaMajor::Audio, input.get());
}

}  // namespace orvel
