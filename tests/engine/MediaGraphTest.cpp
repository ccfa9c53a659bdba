// MediaGraph operations on real pipelines with the virtual card's devices.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "viewer/engine/devices/VirtualCardFilters.h"
#include "viewer/engine/graph/FrameGrabberFilter.h"
#include "viewer/engine/graph/MediaGraph.h"
#include "viewer/engine/graph/VideoSinkFilter.h"

#include <gst/app/gstappsrc.h>
#include <gst/check/gsttestclock.h>

#include <QTest>

namespace orvel {
namespace {

using test::MakeCatalog;

// A stream source whose streaming thread fails: it reads a file that does not exist.
class BrokenSource : public Filter {
 public:
  // filesrc opens its file only when the pipeline starts, so adding and rendering this source
  // succeed and the failure shows at Run. Its pad becomes a video output pin with no category.
  BrokenSource() : Filter(QStringLiteral("Broken Source")) {
    SetBin(AdoptElement(gst_bin_new(nullptr)));
    ElementPtr src = MakeElement("filesrc");
    g_object_set(src.get(), "location", "/nonexistent/orvel/none.raw", nullptr);
    AddToBin(src);
    PadPtr pad(gst_element_get_static_pad(src.get(), "src"));
    AddStreamPin(QStringLiteral("Output"), PinDirection::Output, PinCategory::None, MediaMajor::Video, pad.get());
  }
};

struct GraphFixture : ::testing::Test {
  // MakeCatalog({}) gives the default virtual card's devices.
  GraphFixture() : graph(MakeCatalog({})) {}
  // Binds the category's first device (index 0) under the given graph name.
  std::shared_ptr<Filter> Bind(DeviceCategory category, const char* name) {
    return graph.BindDevice(category, 0, QString::fromLatin1(name));
  }
  MediaGraph graph;
};

TEST_F(GraphFixture, ListsAndBindsDevicesByNameRule) {
  EXPECT_EQ(graph.ListDevices(DeviceCategory::Crossbar), QStringList{"Philips 7134 Virtual Crossbar"});
  // An unknown filter name gives null. A known one is added under the given graph name and found
  // again by it, with its Preview and Capture pins.
  EXPECT_FALSE(graph.CreateFilterByName(DeviceCategory::LegacyFilters, "No Such Filter", "X"));
  auto split = graph.CreateFilterByName(DeviceCategory::LegacyFilters, "smart tee", "SmartTee");
  ASSERT_TRUE(split);
  EXPECT_EQ(graph.FindFilter("SmartTee"), split.get());
  EXPECT_TRUE(graph.FindPinByName(split.get(), "Preview"));
  EXPECT_TRUE(graph.FindPinByName(split.get(), "Capture"));
  // After removal the graph name finds nothing.
  graph.RemoveFilter(split.get());
  EXPECT_FALSE(graph.FindFilter("SmartTee"));
}

TEST_F(GraphFixture, AnalogPinsJoinOnlyMatchingMediaAndRenderRunsToTheDecoder) {
  auto vcap = Bind(DeviceCategory::VideoCapture, "VCapture");
  auto crossbar = Bind(DeviceCategory::Crossbar, "Crossbar");
  auto tuner = Bind(DeviceCategory::TVTuner, "TVTuner");
  // Output pin 0 of the tuner is its video; pin 1 is its sound.
  Pin* tunerVideo = graph.FindPin(tuner.get(), PinDirection::Output, PinCategory::Any, 0);
  Pin* audioTunerIn = graph.FindPinByName(crossbar.get(), "Audio Tuner In");
  // Video to an audio input is refused. Render then finds the crossbar's matching input and goes
  // on to the capture device's analog video input.
  EXPECT_FALSE(graph.Connect(tunerVideo, audioTunerIn));
  ASSERT_TRUE(graph.Render(tunerVideo));
  EXPECT_EQ(&tunerVideo->Peer()->Owner(), crossbar.get());
  Pin* analogIn = graph.FindPin(vcap.get(), PinDirection::Input, PinCategory::AnalogVideoIn, 0);
  ASSERT_TRUE(analogIn->IsConnected());
  EXPECT_EQ(&analogIn->Peer()->Owner(), crossbar.get());
  // Without a TV audio device the tuner's sound has nowhere to go.
  EXPECT_FALSE(graph.Render(graph.FindPin(tuner.get(), PinDirection::Output, PinCategory::Any, 1)));
}

TEST_F(GraphFixture, ConnectInsertsAConverterAndTheChainDeliversFrames) {
  auto vcap = Bind(DeviceCategory::VideoCapture, "VCapture");
  Pin* capture = graph.FindPin(vcap.get(), PinDirection::Output, PinCategory::Capture, 0);
  // Three formats are offered: UYVY first, and the second is the one named yuy2 here.
  const auto types = graph.MediaTypes(capture);
  ASSERT_EQ(types.size(), 3u);
  EXPECT_TRUE(types[0].Name().contains("UYVY"));
  MediaType yuy2 = types[1];
  yuy2.width = 320;
  yuy2.height = 240;
  // 320 x 240 is accepted, while a width of 1920 is refused.
  ASSERT_TRUE(graph.SetFormat(capture, yuy2));
  MediaType tooBig = yuy2;
  tooBig.width = 1920;
  EXPECT_FALSE(graph.SetFormat(capture, tooBig));

  auto grabber = std::make_shared<FrameGrabberFilter>(FrameGrabberFilter::Kind::RGB24);
  ASSERT_TRUE(graph.AddFilter(grabber, "Snapshot"));
  // The capture pin gives YUY2 and the grabber takes RGB24, so Connect has to put a converter
  // between them. Render then adds the filter named "Video Renderer".
  ASSERT_TRUE(graph.Connect(capture, graph.FindPin(grabber.get(), PinDirection::Input, PinCategory::Any, 0)));
  ASSERT_TRUE(graph.Render(graph.FindPin(grabber.get(), PinDirection::Output, PinCategory::Any, 0)));
  auto* renderer = dynamic_cast<VideoSinkFilter*>(graph.FindFilter("Video Renderer"));
  ASSERT_TRUE(renderer);
  // The graph's last error is printed if Run fails.
  ASSERT_TRUE(graph.Run()) << graph.LastError().toStdString();
  ASSERT_TRUE(test::WaitForFrames(*renderer->Slot(), 3));
  const GrabbedFrame frame = grabber->LastFrame();
  EXPECT_EQ(frame.subtype, "RGB24");
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 240);
  // 320 pixels x 3 bytes x 240 rows is 230400 bytes; rows may be padded, so the frame may be
  // larger.
  EXPECT_GE(frame.bytes.size(), qsizetype(320 * 3 * 240));
  EXPECT_EQ(renderer->Slot()->Stats().inputSubtype, "RGB24");
  graph.Stop();

  // Removes everything downstream of the capture pin, which takes out the grabber, the converter
  // and the renderer and leaves the pin unconnected.
  graph.RemoveDownstream(capture);
  EXPECT_FALSE(graph.Contains(grabber.get()));
  EXPECT_FALSE(graph.FindFilter("Video Renderer"));
  EXPECT_TRUE(MediaGraph::FilterIsUnconnected(grabber.get()));
  // A null filter also counts as unconnected.
  EXPECT_TRUE(MediaGraph::FilterIsUnconnected(nullptr));
  EXPECT_FALSE(capture->IsConnected());
}

TEST_F(GraphFixture, AStreamingErrorFailsRunWithoutCrashing) {
  auto source = std::make_shared<BrokenSource>();
  ASSERT_TRUE(graph.AddFilter(source, "Broken"));
  ASSERT_TRUE(graph.Render(graph.FindPin(source.get(), PinDirection::Output, PinCategory::Any, 0)));
  QString reported;
  // The error handler must receive the same message that LastError keeps.
  graph.OnError = [&](const QString& message) { reported = message; };
  EXPECT_FALSE(graph.Run());
  EXPECT_FALSE(graph.LastError().isEmpty());
  EXPECT_EQ(reported, graph.LastError());
  EXPECT_FALSE(graph.IsRunning());
  // Deactivating the graph removes every filter it held.
  graph.SetActive(false);
  EXPECT_TRUE(graph.Filters().empty());
}

TEST(GraphPrivateFormatTest, AStreamNoFilterUnderstandsDoesNotRender) {
  VirtualCardConfig config;
  config.privateFormat = true;
  MediaGraph graph(MakeCatalog(config));
  auto vcap = graph.BindDevice(DeviceCategory::VideoCapture, 0, "VCapture");
  Pin* preview = graph.FindPin(vcap.get(), PinDirection::Output, PinCategory::Preview, 0);
  // The renderer added while trying is removed when rendering fails, leaving only the capture
  // device.
  EXPECT_FALSE(graph.Render(preview));
  EXPECT_EQ(graph.Filters().size(), 1u);  // the failed renderer was taken out again
}

// A deinterlacer hands the window both fields of a picture at once, each to
// be shown at its own time. While the window's sink waits for a field's
// time, the next picture's fields arrive: none may be pushed out.
TEST(VideoWindowSinkTest, FieldsWaitingForTheirTimeAreNotPushedOutByTheNextPicture) {
  // 20 ms a field matches the caps' 50 fields a second.
  constexpr GstClockTime kField = 20 * GST_MSECOND;
  constexpr int kFields = 4;  // two pictures
  VideoSinkFilter sink(QStringLiteral("Video Window"));
  GstElement* pipeline = gst_pipeline_new(nullptr);
  // Buffers wait on this clock until the test cranks it, so the sink keeps the first field while
  // the rest pile up behind it.
  GstClock* clock = gst_test_clock_new();  // stands at 0 until moved
  gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
  GstElement* source = gst_element_factory_make("appsrc", nullptr);
  CapsPtr caps = MakeCaps("video/x-raw,format=YUY2,width=16,height=16,framerate=50/1");
  g_object_set(source, "caps", caps.get(), "format", GST_FORMAT_TIME, "is-live", TRUE, nullptr);
  gst_bin_add_many(GST_BIN(pipeline), source, sink.Bin(), nullptr);
  PadPtr out(gst_element_get_static_pad(source, "src"));
  // The source's pad is linked straight to the pad of the sink's first pin.
  ASSERT_EQ(gst_pad_link(out.get(), sink.Pins().front()->Pad()), GST_PAD_LINK_OK);
  ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);

  // The first field is due at 40 ms, so the sink holds it while the rest wait in its queue.
  for (int i = 0; i < kFields; ++i) {
    // 16 x 16 pixels at 2 bytes each (YUY2) is 512 bytes, all set to 0x80.
    GstBuffer* field = gst_buffer_new_allocate(nullptr, 16 * 16 * 2, nullptr);
    gst_buffer_memset(field, 0, 0x80, 16 * 16 * 2);
    // Timestamps 40, 60, 80 and 100 ms, each field lasting 20 ms.
    GST_BUFFER_PTS(field) = (2 + i) * kField;
    GST_BUFFER_DURATION(field) = kField;
    ASSERT_EQ(gst_app_src_push_buffer(GST_APP_SRC(source), field), GST_FLOW_OK);
  }
  // The first queue inside the sink's bin; its level shows how many fields are waiting.
  GstIterator* queues = gst_bin_iterate_all_by_element_factory_name(GST_BIN(sink.Bin()), "queue");
  GValue item = G_VALUE_INIT;
  ASSERT_EQ(gst_iterator_next(queues, &item), GST_ITERATOR_OK);
  // g_value_get_object adds no reference, so after the GValue is unset the pointer stays valid
  // only because the bin holds the queue.
  GstElement* queue = GST_ELEMENT(g_value_get_object(&item));  // the sink's bin keeps it
  g_value_unset(&item);
  gst_iterator_free(queues);
  const auto queued = [queue] {
    guint buffers = 0;
    g_object_get(queue, "current-level-buffers", &buffers, nullptr);
    return buffers;
  };
  // One field is held by the waiting sink, so the other three must all be in the queue, none
  // dropped; the level is printed on failure.
  EXPECT_TRUE(QTest::qWaitFor([&] { return queued() == kFields - 1; }, test::kEventWaitMs)) << queued();

  // Each field's time comes in turn.
  for (int i = 0; i < kFields; ++i) {
    // Waits for a clock wait to be pending, then cranks the clock to its time so that field is
    // released.
    if (!gst_test_clock_timed_wait_for_multiple_pending_ids(GST_TEST_CLOCK(clock), 1, test::kEventWaitMs, nullptr))
      break;  // no field waits any more
    gst_test_clock_crank(GST_TEST_CLOCK(clock));
  }
  // All four fields must reach the slot, with none dropped.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sink.Slot()->Stats().frames == kFields; }, test::kEventWaitMs));
  EXPECT_EQ(sink.Slot()->Stats().frames, std::uint64_t(kFields));
  EXPECT_EQ(sink.Slot()->Stats().dropped, 0u);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  // The sink's bin is taken out of the pipeline before the pipeline is released, since `sink`
  // still exists until the end of the test.
  gst_bin_remove(GST_BIN(pipeline), sink.Bin());
  gst_object_unref(pipeline);
  gst_object_unref(clock);
}

}  // namespace
}  // namespace orvel
