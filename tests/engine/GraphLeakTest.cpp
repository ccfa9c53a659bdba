// Hundreds of stop / rebuild / run cycles of the live graph leave no
// GStreamer object behind, counted by GStreamer's leak tracer.
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace orvel {
namespace {

GstTracer* LeaksTracer() {
  GList* tracers = gst_tracing_get_active_tracers();
  GstTracer* found = nullptr;
  for (GList* l = tracers; l; l = l->next)
    if (!found && g_strcmp0(G_OBJECT_TYPE_NAME(l->data), "GstLeaksTracer") == 0)
      found = GST_TRACER(gst_object_ref(l->data));
  g_list_free_full(tracers, gst_object_unref);
  return found;
}

// GStreamer objects (objects and mini objects) made since the last
// checkpoint and still alive, by the leak tracer's bookkeeping (which holds
// type names and addresses only, never the objects themselves).
int ObjectsLeftSinceCheckpoint(GstTracer* tracer) {
  GstStructure* info = nullptr;
  g_signal_emit_by_name(tracer, "activity-get-checkpoint", &info);
  if (!info) return -1;
  const GValue* created = gst_structure_get_value(info, "objects-created-list");
  const GValue* removed = gst_structure_get_value(info, "objects-removed-list");
  const int left = int(created ? gst_value_list_get_size(created) : 0) -
                   int(removed ? gst_value_list_get_size(removed) : 0);
  gst_structure_free(info);
  return left;
}

TEST(GraphLeakTest, StopRebuildRunCyclesLeakNoGstreamerObjects) {
  test::EngineUnderTest t;
  GstObjectPtr<GstTracer> tracer(LeaksTracer());
  ASSERT_TRUE(tracer) << "leak tracer not active";
  ASSERT_TRUE(t.engine->SelectDevices());
  ASSERT_TRUE(t.engine->StartPreview());
  auto cycle = [&] {
    ASSERT_TRUE(t.engine->RestartDevices());
    ASSERT_TRUE(test::WaitForFrames(t.Slot(), 1));
    ASSERT_TRUE(t.engine->StopGraph());
    ASSERT_TRUE(t.engine->SetHighQualityPreview(false));  // rebuild the branches and run
  };
  // Warm up: plugin features, caps caches and font maps are made once.
  for (int i = 0; i < 5; ++i) cycle();
  t.engine->StopGraph();
  g_signal_emit_by_name(tracer.get(), "activity-start-tracking");
  const int cycles = 200;
  for (int i = 0; i < cycles; ++i) cycle();
  t.engine->StopGraph();
  const int left = ObjectsLeftSinceCheckpoint(tracer.get());
  // An element kept alive on purpose proves that the count sees objects.
  ElementPtr canary = MakeElement("identity");
  EXPECT_GT(ObjectsLeftSinceCheckpoint(tracer.get()), 0);
  g_signal_emit_by_name(tracer.get(), "activity-stop-tracking");
  std::printf("GStreamer objects left after %d stop/rebuild/run cycles: %d\n", cycles, left);
  // A leak in the cycle leaves at least one object per cycle; a single object
  // may still be in flight (a message or query being released) at the count.
  EXPECT_LE(left, 2);
  canary.reset();
}

}  // namespace
}  // namespace orvel
