#pragma once

// A motion-adaptive deinterlacer (libavfilter's bwdif): one progressive
// picture out for each picture in, at the time of its first field. Still parts
// keep the lines of both fields; moving parts are rebuilt from the first field
// with the help of the fields before and after, so they show no combs. It
// looks one picture ahead, so each picture comes out when the next one goes in
// (the last one at Finish).

#include "viewer/engine/recording/FfmpegHandles.h"

#include <functional>
#include <memory>
#include <string>

struct AVFilterGraph;
struct AVFilterContext;

namespace orvel {

// Receives each picture the deinterlacer gives out; false stops (a failure).
using PictureSink = std::function<bool(AVFrame* picture)>;

class Deinterlacer {
 public:
  struct Input {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_YUV422P;  // a planar YUV layout
    AVRational timeBase{1, 25};                 // of the pictures' pts
  };
  static std::unique_ptr<Deinterlacer> Create(const Input& input, std::string* error);
  ~Deinterlacer();
  Deinterlacer(const Deinterlacer&) = delete;
  Deinterlacer& operator=(const Deinterlacer&) = delete;

  const Input& Format() const { return input_; }
  // Hands in a picture flagged with its fields (interlaced_frame,
  // top_field_first); a picture flagged progressive passes unchanged.
  bool Push(const AVFrame* picture, const PictureSink& sink, std::string* error);
  // Gives out the picture held back.
  bool Finish(const PictureSink& sink, std::string* error);

  struct Parts {
    Input input;
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* output = nullptr;
  };
  explicit Deinterlacer(Parts parts);  // use Create()

 private:
  bool Drain(const PictureSink& sink, std::string* error);

  Input input_;
  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;  // owned by the graph
  AVFilterContext* output_ = nullptr;  // owned by the graph
  ff::FramePtr picture_;
};

}  // namespace orvel
