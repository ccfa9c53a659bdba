#pragma once

namespace orvel::viewer {

// What the media layer can do for the video display: asked once at start-up
// (the renderer test), answered by the engine.
class RendererCapability {
 public:
  virtual ~RendererCapability() = default;
  // Whether the mixing renderer can be created and added to a graph.
  virtual bool MixingRendererAvailable() const = 0;
};

}  // namespace orvel::viewer
