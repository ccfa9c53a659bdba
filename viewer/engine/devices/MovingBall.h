#pragma once

// The moving ball of a station's picture on the virtual card, drawn over a
// plain background. The test source draws its own ball pattern pixel by
// pixel for the whole picture at every field; a plain colour it draws once
// and copies. So the card asks it for the plain colour and draws only the
// ball's square here, in the pictures flowing out of the source's pad.

#include "viewer/engine/graph/GstHandles.h"

#include <atomic>
#include <memory>

namespace orvel {

class MovingBall {
 public:
  // Draws into the pictures leaving the element's "src" pad while shown.
  explicit MovingBall(const ElementPtr& source);
  ~MovingBall();
  MovingBall(const MovingBall&) = delete;
  MovingBall& operator=(const MovingBall&) = delete;

  void SetShown(bool shown) { shown_ = shown; }

  // The ball's middle in a picture of this size at this picture number: a
  // slow Lissajous path over the whole picture, a little further at every
  // field, so the two fields of a woven picture show it at two places.
  static void Position(std::int64_t picture, int width, int height, double& x, double& y);
  static constexpr int kRadius = 20;

 private:
  static GstPadProbeReturn Draw(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  PadPtr pad_;
  gulong probe_ = 0;
  std::atomic<bool> shown_{false};
};

}  // namespace orvel
