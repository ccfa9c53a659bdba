#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "viewer/engine/graph/DisplayFrame.h"

namespace orvel::viewer {

// Paints DisplayFrames with OpenGL: each plane goes up to a texture as it is,
// a fragment shader turns YUV into RGB, and the quad scales the picture to
// the viewport, so the processor neither converts nor scales. Every call
// needs the context current that Initialize ran in; Release frees the GL
// objects (call it with that context current before the context goes).
class GLFrameRenderer : protected QOpenGLFunctions {
 public:
  GLFrameRenderer() = default;
  GLFrameRenderer(const GLFrameRenderer&) = delete;
  GLFrameRenderer& operator=(const GLFrameRenderer&) = delete;

  // false: the shaders do not build here; the caller paints another way.
  bool Initialize();
  // Fills a viewport of this many pixels with the frame.
  bool Draw(const DisplayFrame& frame, int viewportWidth, int viewportHeight);
  void Release();

 private:
  struct TextureShape {
    int width = 0;
    int height = 0;
    GLenum format = 0;
  };

  QOpenGLShaderProgram* ProgramFor(PixelLayout layout);
  bool Upload(const DisplayFrame& frame);
  void UploadPlane(int texture, const DisplayFrame::Plane& plane, int width, int height, GLenum format);

  bool initialized_ = false;
  bool rowLength_ = false;  // rows of any stride can be read directly
  std::map<PixelLayout, std::unique_ptr<QOpenGLShaderProgram>> programs_;
  std::array<GLuint, 3> textures_{};
  std::array<TextureShape, 3> shapes_{};
  std::vector<std::uint8_t> repacked_;  // rows of a plane without the stride's padding
};

}  // namespace orvel::viewer
