// The growing-file source on a real pipeline: it reads what is written,
// waits at the written end (telling so by buffering messages) instead of
// ending, reads on when the writer adds more, and ends like a plain file
// source once the file no longer grows. A wait never holds up a state change.
#include <gtest/gtest.h>

#include <gst/app/gstappsink.h>

#include <QFile>
#include <QTemporaryDir>

#include "viewer/engine/graph/GrowingFileSource.h"
#include "viewer/engine/graph/GstHandles.h"

namespace orvel {
namespace {

constexpr GstClockTime kShortWait = 300 * GST_MSECOND;
constexpr GstClockTime kLongWait = 5 * GST_SECOND;

QByteArray Pattern(int from, int count) {
  QByteArray bytes(count, '\0');
  for (int i = 0; i < count; ++i) bytes[i] = char((from + i) * 7 % 251);
  return bytes;
}

class GrowingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterGrowingFileSource());
    path_ = dir_.filePath(QStringLiteral("ts0.mpv"));
    Append(10000);
    pipeline_ = AdoptElement(gst_pipeline_new(nullptr));
    source_ = gst_element_factory_make(kGrowingFileSourceFactory, nullptr);
    ASSERT_NE(source_, nullptr);
    sink_ = gst_element_factory_make("appsink", nullptr);
    g_object_set(source_, "location", path_.toUtf8().constData(), "blocksize", 4096u, nullptr);
    g_object_set(sink_, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline_.get()), source_, sink_, nullptr);
    ASSERT_TRUE(gst_element_link(source_, sink_));
  }
  void TearDown() override {
    if (pipeline_) gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
  }

  void Append(int count) {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(Pattern(written_, count));
    written_ += count;
  }
  // Pulls buffers until `until` bytes came or none comes within `wait`.
  void ReadUntil(int until, GstClockTime wait) {
    while (read_.size() < until) {
      SamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), wait));
      if (!sample) return;
      GstMapInfo map;
      GstBuffer* buffer = gst_sample_get_buffer(sample.get());
      ASSERT_TRUE(gst_buffer_map(buffer, &map, GST_MAP_READ));
      read_.append(reinterpret_cast<const char*>(map.data), qsizetype(map.size));
      gst_buffer_unmap(buffer, &map);
    }
  }
  // The buffering percentages and whether the stream ended, from the bus.
  std::vector<int> Buffering(bool* ended = nullptr) {
    std::vector<int> percents;
    BusPtr bus(gst_element_get_bus(pipeline_.get()));
    while (MessagePtr message{gst_bus_pop(bus.get())}) {
      if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_BUFFERING) {
        int percent = -1;
        gst_message_parse_buffering(message.get(), &percent);
        percents.push_back(percent);
      }
      if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS && ended) *ended = true;
    }
    return percents;
  }

  QTemporaryDir dir_;
  QString path_;
  int written_ = 0;
  QByteArray read_;
  ElementPtr pipeline_;
  GstElement* source_ = nullptr;
  GstElement* sink_ = nullptr;
};

TEST_F(GrowingFile, WaitsAtTheWrittenEndAndReadsOnAsTheFileGrows) {
  ASSERT_NE(gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  ReadUntil(10000, kLongWait);
  ASSERT_EQ(read_.size(), 10000);
  // Nothing more, and no end: the reader waits and says so.
  ReadUntil(10001, kShortWait);
  EXPECT_EQ(read_.size(), 10000);
  bool ended = false;
  EXPECT_EQ(Buffering(&ended), std::vector<int>{0});
  EXPECT_FALSE(ended);

  Append(20000);
  ReadUntil(30000, kLongWait);
  EXPECT_EQ(read_, Pattern(0, 30000));
  // Data again (and, soon after, the wait at the new end).
  const std::vector<int> after = Buffering();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), 100);

  // No longer growing: the stream ends at the end of the file.
  Append(1000);
  g_object_set(source_, "growing", FALSE, nullptr);
  ReadUntil(31001, kLongWait);
  EXPECT_EQ(read_, Pattern(0, 31000));
  EXPECT_TRUE(gst_app_sink_is_eos(GST_APP_SINK(sink_)));
}

TEST_F(GrowingFile, AWaitingReaderLetsTheStateChangeAndSeeksThrough) {
  ASSERT_NE(gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  ReadUntil(10000, kLongWait);
  ReadUntil(10001, kShortWait);
  ASSERT_EQ(Buffering(), std::vector<int>{0});
  // A flushing seek back to the start while the reader waits reads the
  // file again from there.
  read_.clear();
  ASSERT_TRUE(gst_element_seek_simple(pipeline_.get(), GST_FORMAT_BYTES, GST_SEEK_FLAG_FLUSH, 4096));
  ReadUntil(10000 - 4096, kLongWait);
  EXPECT_EQ(read_, Pattern(4096, 10000 - 4096));
  // Down to NULL while waiting again: returns (a hang fails the test run).
  ReadUntil(10000, kShortWait);
  EXPECT_EQ(gst_element_set_state(pipeline_.get(), GST_STATE_NULL), GST_STATE_CHANGE_SUCCESS);
}

TEST_F(GrowingFile, AFileThatNoLongerGrowsReadsLikeAPlainFile) {
  g_object_set(source_, "growing", FALSE, nullptr);
  ASSERT_NE(gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  ReadUntil(10001, kLongWait);
  EXPECT_EQ(read_, Pattern(0, 10000));
  EXPECT_TRUE(gst_app_sink_is_eos(GST_APP_SINK(sink_)));
  EXPECT_TRUE(Buffering().empty());
}

}  // namespace
}  // namespace orvel
