/*
 * Builds the desktop sound output as a bin of queue, volume, audioconvert, audioresample and a
 * sink. The sink is chosen once per process by probing which one opens its device. The volume
 * element follows an optional SoundLevel through a subscription that the constructor takes and the
 * destructor drops.
 */
#include "viewer/engine/graph/AudioRendererFilter.h"

#include <QByteArray>

namespace orvel {

namespace {
// A sink works when it reaches READY, which is where it opens its device.
bool SinkWorks(const char* factory) {
  ElementPtr sink = MakeElement(factory);
  if (!sink) return false;
  // Only an immediate success counts: an asynchronous or failed change to READY marks the sink as
  // not working.
  const bool works = gst_element_set_state(sink.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
  gst_element_set_state(sink.get(), GST_STATE_NULL);
  return works;
}
}  // namespace

const char* AudioRendererFilter::SinkFactory() {
  // The static lambda runs once, so the probing happens once per process and every filter gets the
  // same answer.
  static const char* factory = [] {
    if (qgetenv("ORVEL_TERVO_AUDIO") == "fake") return "fakesink";
    for (const char* candidate : {"pulsesink", "alsasink"})
      if (SinkWorks(candidate)) return candidate;
    return "fakesink";
  }();
  return factory;
}

AudioRendererFilter::AudioRendererFilter(std::shared_ptr<SoundLevel> level)
    : Filter(QStringLiteral("Default Audio Renderer")), level_(std::move(level)) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  const char* factory = SinkFactory();
  fake_ = QByteArray(factory) == "fakesink";
  ElementPtr queue = MakeElement("queue");
  ElementPtr convert = MakeElement("audioconvert");
  ElementPtr resample = MakeElement("audioresample");
  ElementPtr sink = MakeElement(factory);
  volume_ = MakeElement("volume");
  // If any element is missing, the bin stays empty and no pin is added.
  if (!queue || !convert || !resample || !sink || !volume_) return;
  // A fake sink that syncs to the clock keeps playback at real speed.
  if (fake_) g_object_set(sink.get(), "sync", TRUE, nullptr);
  AddToBin(queue);
  AddToBin(volume_);
  AddToBin(convert);
  AddToBin(resample);
  AddToBin(sink);
  gst_element_link_many(queue.get(), volume_.get(), convert.get(), resample.get(), sink.get(), nullptr);
  if (level_) {
    g_object_set(volume_.get(), "volume", level_->Gain(), nullptr);
    // The volume property may be set while the stream runs.
    subscription_ = level_->Subscribe([this](double gain) { g_object_set(volume_.get(), "volume", gain, nullptr); });
  }
  PadPtr input(gst_element_get_static_pad(queue.get(), "sink"));
  AddStreamPin(QStringLiteral("Audio Input pin (rendered)"), PinDirection::Input, PinCategory::None,
               MediaMajor::Audio, input.get());
}

AudioRendererFilter::~AudioRendererFilter() {
  // Dropping the subscription keeps the callback, which captures this, from running after
  // destruction.
  if (level_) level_->Unsubscribe(subscription_);
}

}  // namespace orvel
