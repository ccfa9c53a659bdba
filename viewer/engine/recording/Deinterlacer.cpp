/*
 * Runs pictures through a libavfilter graph that leads from a "buffer" source through bwdif to a
 * "buffersink". Create builds and configures the graph, and the Deinterlacer then owns it raw and
 * frees it in its destructor; the two filter contexts belong to the graph. Push writes a picture
 * into the source and then drains the sink. Finish sends end of stream so the held-back picture
 * comes out. Drain hands every ready picture to the sink with its pts put back into the input's
 * time base.
 */
#include "viewer/engine/recording/Deinterlacer.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace orvel {
namespace {

// One picture per picture (not one per field); the field order of each
// picture from its flags; pictures flagged progressive left alone.
constexpr const char* kFilter = "bwdif=mode=send_frame:parity=auto:deint=interlaced";

struct InOutDeleter {
  void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutDeleter>;

struct GraphDeleter {
  void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};

}  // namespace

Deinterlacer::Deinterlacer(Parts parts)
    : input_(parts.input), graph_(parts.graph), source_(parts.source), output_(parts.output),
      picture_(av_frame_alloc()) {}

Deinterlacer::~Deinterlacer() { avfilter_graph_free(&graph_); }

std::unique_ptr<Deinterlacer> Deinterlacer::Create(const Input& input, std::string* error) {
  // The graph stays in a unique_ptr until setup succeeds, so every early return frees it and the
  // filters made in it; only the last line releases it into Parts.
  std::unique_ptr<AVFilterGraph, GraphDeleter> graph(avfilter_graph_alloc());
  const AVFilter* buffer = avfilter_get_by_name("buffer");
  const AVFilter* bufferSink = avfilter_get_by_name("buffersink");
  if (!graph || !buffer || !bufferSink || !avfilter_get_by_name("bwdif")) {
    *error = "No bwdif deinterlacer in this libavfilter";
    return nullptr;
  }
  // The pixel format is passed as its enum's integer value. The aspect is fixed at 1/1 because
  // bwdif does not use it.
  const std::string arguments = "video_size=" + std::to_string(input.width) + "x" + std::to_string(input.height) +
                                ":pix_fmt=" + std::to_string(static_cast<int>(input.format)) +
                                ":time_base=" + std::to_string(input.timeBase.num) + "/" +
                                std::to_string(input.timeBase.den) + ":pixel_aspect=1/1";
  AVFilterContext* source = nullptr;
  AVFilterContext* output = nullptr;
  if (avfilter_graph_create_filter(&source, buffer, "in", arguments.c_str(), nullptr, graph.get()) < 0 ||
      avfilter_graph_create_filter(&output, bufferSink, "out", nullptr, nullptr, graph.get()) < 0) {
    *error = "Cannot set up the deinterlacer for " + std::to_string(input.width) + "x" + std::to_string(input.height);
    return nullptr;
  }
  // The filter text is read from the source's output to the sink's input.
  InOutPtr outputs(avfilter_inout_alloc());
  InOutPtr inputs(avfilter_inout_alloc());
  if (!outputs || !inputs) {
    *error = "Out of memory";
    return nullptr;
  }
  outputs->name = av_strdup("in");
  outputs->filter_ctx = source;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = output;
  // avfilter_graph_parse_ptr may consume these lists and hand back others, so they leave their
  // unique_ptrs first; whatever is left afterwards is freed by the two calls that follow.
  AVFilterInOut* openInputs = inputs.release();
  AVFilterInOut* openOutputs = outputs.release();
  const int parsed = avfilter_graph_parse_ptr(graph.get(), kFilter, &openInputs, &openOutputs, nullptr);
  avfilter_inout_free(&openInputs);
  avfilter_inout_free(&openOutputs);
  if (parsed < 0 || avfilter_graph_config(graph.get(), nullptr) < 0) {
    *error = "Cannot set up the deinterlacer: " + ff::ErrorText(parsed);
    return nullptr;
  }
  return std::make_unique<Deinterlacer>(Parts{input, graph.release(), source, output});
}

bool Deinterlacer::Push(const AVFrame* picture, const PictureSink& sink, std::string* error) {
  // The filter keeps its own reference; the caller's picture stays its own.
  const int added = av_buffersrc_write_frame(source_, picture);
  if (added < 0) {
    *error = "Deinterlacing failed: " + ff::ErrorText(added);
    return false;
  }
  return Drain(sink, error);
}

bool Deinterlacer::Finish(const PictureSink& sink, std::string* error) {
  // A null frame marks end of stream, so bwdif gives out the picture it holds back. AVERROR_EOF
  // from a source that is already closed counts as success.
  const int closed = av_buffersrc_add_frame(source_, nullptr);
  if (closed < 0 && closed != AVERROR_EOF) {
    *error = "Deinterlacing failed: " + ff::ErrorText(closed);
    return false;
  }
  return Drain(sink, error);
}

bool Deinterlacer::Drain(const PictureSink& sink, std::string* error) {
  // The filter counts in half picture times (it can give one picture per
  // field); the pictures go out in the time base they came in.
  const AVRational outputBase = av_buffersink_get_time_base(output_);
  int result = 0;
  // picture_ is unreffed after each hand-over so it can be filled again. A sink that returns false
  // stops the loop and leaves `error` to the sink.
  while ((result = av_buffersink_get_frame(output_, picture_.get())) >= 0) {
    // For example, with pictures in at 1/25, the sink counts in 1/50, so a pts of 100 goes back
    // out as 50.
    if (picture_->pts != AV_NOPTS_VALUE) picture_->pts = av_rescale_q(picture_->pts, outputBase, input_.timeBase);
    const bool taken = sink(picture_.get());
    av_frame_unref(picture_.get());
    if (!taken) return false;
  }
  // EAGAIN means bwdif needs the next picture first, and EOF comes after Finish; both end a normal
  // drain.
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
    *error = "Deinterlacing failed: " + ff::ErrorText(result);
    return false;
  }
  return true;
}

}  // namespace orvel
