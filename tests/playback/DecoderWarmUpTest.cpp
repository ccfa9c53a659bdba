// Warming up the time-shift player's decoders: each stream type gets the
// parser and the decoder a decoding bin takes first for it, loaded on a
// thread of their own; a stream nothing decodes loads nothing.
#include <gtest/gtest.h>

#include <gst/gst.h>

#include <cstdio>

#include "viewer/engine/graph/GstHandles.h"
#include "viewer/playback/DecoderWarmUp.h"

namespace orvel::viewer {
namespace {

// Wait blocks until the loading thread is done, so Finished must already be true. Loaded gives the
// factory names that were loaded.
std::vector<std::string> LoadedFor(std::vector<std::string> caps) {
  DecoderWarmUp warmUp(std::move(caps));
  warmUp.Wait();
  EXPECT_TRUE(warmUp.Finished());
  return warmUp.Loaded();
}

// Reports whether the factory's sink pads take any of the caps. An unknown factory name gives
// false. The found factory is unreferenced before returning.
bool Accepts(const std::string& factoryName, const std::string& caps) {
  GstElementFactory* factory = gst_element_factory_find(factoryName.c_str());
  if (!factory) return false;
  CapsPtr parsed(gst_caps_from_string(caps.c_str()));
  const bool accepts = gst_element_factory_can_sink_any_caps(factory, parsed.get());
  gst_object_unref(factory);
  return accepts;
}

TEST(DecoderWarmUp, LoadsAParserAndADecoderForEachTimeShiftStream) {
  const std::vector<std::string> streams = TimeShiftStreamCaps();
  const std::vector<std::string> loaded = LoadedFor(streams);
  for (const std::string& name : loaded) std::printf("[ loaded   ] %s\n", name.c_str());
  // Loaded holds a parser then a decoder for each stream, in stream order. Index 2*i is the parser
  // and 2*i+1 the decoder, which is what kinds[k] checks.
  ASSERT_EQ(loaded.size(), 2 * streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE(streams[i]);
    const GstElementFactoryListType kinds[] = {GST_ELEMENT_FACTORY_TYPE_PARSER, GST_ELEMENT_FACTORY_TYPE_DECODER};
    for (std::size_t k = 0; k < 2; ++k) {
      const std::string& name = loaded[2 * i + k];
      EXPECT_TRUE(Accepts(name, streams[i])) << name;
      GstElementFactory* factory = gst_element_factory_find(name.c_str());
      ASSERT_TRUE(factory) << name;
      EXPECT_TRUE(gst_element_factory_list_is_type(factory, kinds[k])) << name;
      // The plugin reference may be null, and it is released only when present.
      GstPlugin* plugin = gst_plugin_feature_get_plugin(GST_PLUGIN_FEATURE(factory));
      EXPECT_TRUE(plugin && gst_plugin_is_loaded(plugin)) << name;
      if (plugin) gst_object_unref(plugin);
      gst_object_unref(factory);
    }
  }
}

TEST(DecoderWarmUp, AStreamNothingDecodesLoadsNothing) {
  // No factory accepts these caps, so nothing is loaded.
  EXPECT_TRUE(LoadedFor({"video/x-orvel-nothing"}).empty());
}

}  // namespace
}  // namespace orvel::viewer
