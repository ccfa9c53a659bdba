/*
 * Draws video frames with OpenGL. A plan for each layout says which planes go to which of three
 * textures and how the fragment shader reads Y, U and V from them. A matrix built from the frame's
 * colour coefficients turns those values into RGB, and a quad covering the viewport scales the
 * picture. Programs are built on first use and cached per layout. Textures are reallocated only
 * when a plane's size or format changes, and padded rows go up either through GL's row length or
 * as a packed copy.
 */
#include "viewer/ui/GLFrameRenderer.h"

#include <QGenericMatrix>
#include <QOpenGLContext>

#include <cstring>

namespace orvel::viewer {

namespace {

// One texture of a layout: the plane it shows, the GL format its bytes are
// read as, and its size in texels as a divisor of the picture's size.
struct TextureOfPlane {
  // Index into the frame's planes; both textures of a packed layout read plane 0.
  int plane = 0;
  GLenum format = GL_LUMINANCE;
  // Sizes round up: a width of 721 with a divisor of 2 gives 361 texels.
  int widthDivisor = 1;
  int heightDivisor = 1;
};

// Textures are uploaded to units 0, 1 and 2 in the order listed, matching tex0, tex1 and tex2. The
// fetch text is pasted into the shader's vec3, and rgb skips the YUV matrix.
struct LayoutPlan {
  std::vector<TextureOfPlane> textures;
  const char* fetch;  // the shader's Y, U, V (or R, G, B) of texture coordinate tc
  bool rgb;
};

// The 4:2:2 layouts are uploaded twice from the same bytes: as two-byte
// texels for luma at full width, and as four-byte texels (two pixels with
// their shared colour) for the colour at half width.
const LayoutPlan& PlanOf(PixelLayout layout) {
  // The VU variants swap U and V, the planar one by reordering planes and the semi-planar one by
  // swapping .r and .a. For YUYV bytes Y0 U Y1 V, tex0's texels are (Y0, U) and (Y1, V), so .r is
  // luma; tex1's single texel is (Y0, U, Y1, V), so .g is U and .a is V. UYVY shifts all of this
  // by one byte. Rgb32's .bgr reads the bytes as B, G, R.
  static const std::map<PixelLayout, LayoutPlan> plans = {
      {PixelLayout::Planar420,
       {{{0, GL_LUMINANCE, 1, 1}, {1, GL_LUMINANCE, 2, 2}, {2, GL_LUMINANCE, 2, 2}},
        "texture2D(tex0, tc).r, texture2D(tex1, tc).r, texture2D(tex2, tc).r", false}},
      {PixelLayout::Planar420VU,
       {{{0, GL_LUMINANCE, 1, 1}, {2, GL_LUMINANCE, 2, 2}, {1, GL_LUMINANCE, 2, 2}},
        "texture2D(tex0, tc).r, texture2D(tex1, tc).r, texture2D(tex2, tc).r", false}},
      {PixelLayout::SemiPlanar420,
       {{{0, GL_LUMINANCE, 1, 1}, {1, GL_LUMINANCE_ALPHA, 2, 2}},
        "texture2D(tex0, tc).r, texture2D(tex1, tc).r, texture2D(tex1, tc).a", false}},
      {PixelLayout::SemiPlanar420VU,
       {{{0, GL_LUMINANCE, 1, 1}, {1, GL_LUMINANCE_ALPHA, 2, 2}},
        "texture2D(tex0, tc).r, texture2D(tex1, tc).a, texture2D(tex1, tc).r", false}},
      {PixelLayout::PackedYUYV,
       {{{0, GL_LUMINANCE_ALPHA, 1, 1}, {0, GL_RGBA, 2, 1}},
        "texture2D(tex0, tc).r, texture2D(tex1, tc).g, texture2D(tex1, tc).a", false}},
      {PixelLayout::PackedUYVY,
       {{{0, GL_LUMINANCE_ALPHA, 1, 1}, {0, GL_RGBA, 2, 1}},
        "texture2D(tex0, tc).a, texture2D(tex1, tc).r, texture2D(tex1, tc).b", false}},
      {PixelLayout::Rgb32, {{{0, GL_RGBA, 1, 1}}, "texture2D(tex0, tc).bgr", true}},
  };
  return plans.at(layout);
}

int BytesPerTexel(GLenum format) {
  switch (format) {
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return 4;
  }
}

// Positions and texture coordinates pass through unchanged; ProgramFor binds them to attribute
// locations 0 and 1.
const char* const kVertexShader = R"(
attribute vec2 position;
attribute vec2 texCoord;
varying vec2 tc;
void main() {
  tc = texCoord;
  gl_Position = vec4(position, 0.0, 1.0);
}
)";

QByteArray FragmentShader(const LayoutPlan& plan) {
  // All three samplers are declared for every layout, even when the fetch uses fewer. The result
  // is clamped to the range 0 to 1, so out-of-range colours saturate.
  return QByteArray(R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 tc;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform mat3 toRgb;
uniform vec3 offset;
void main() {
  vec3 value = vec3()") + plan.fetch + R"();
  gl_FragColor = vec4(clamp(toRgb * value + offset, 0.0, 1.0), 1.0);
}
)";
}

// RGB = C * ((sampled * 255 - black) / span) for Y, U and V, folded into one
// matrix and one offset for the shader.
void ColourTransform(const YuvColourMatrix& m, QMatrix3x3& toRgb, QVector3D& offset) {
  // c maps luma and the two centred chroma values to RGB from kr and kb, with green's weight kg
  // taken as the remainder.
  const double kg = 1.0 - m.kr - m.kb;
  const double c[3][3] = {{1, 0, 2 * (1 - m.kr)},
                          {1, -2 * m.kb * (1 - m.kb) / kg, -2 * m.kr * (1 - m.kr) / kg},
                          {1, 2 * (1 - m.kb), 0}};
  // Worked for limited range: luma byte 16 is sampled as 16/255, scaled by 255/219 to 16/219, and
  // shifted by 16/219 to 0. Chroma byte 128 becomes 128/224 minus 128/224, also 0, so that pixel
  // comes out black. Full range keeps the scale and only centres chroma at 128/255.
  const double lumaScale = m.fullRange ? 1.0 : 255.0 / 219.0;
  const double lumaBlack = m.fullRange ? 0.0 : 16.0 / 219.0;
  const double chromaScale = m.fullRange ? 1.0 : 255.0 / 224.0;
  const double chromaMiddle = m.fullRange ? 128.0 / 255.0 : 128.0 / 224.0;
  const double scale[3] = {lumaScale, chromaScale, chromaScale};
  const double shift[3] = {lumaBlack, chromaMiddle, chromaMiddle};
  float out[3] = {};
  for (int row = 0; row < 3; ++row) {
    double sum = 0;
    for (int col = 0; col < 3; ++col) {
      // Scaling column col of c by scale[col], and summing -c times shift along each row, folds
      // the normalisation into toRgb and offset. The shader then needs only one multiply and one
      // add.
      toRgb(row, col) = static_cast<float>(c[row][col] * scale[col]);
      sum -= c[row][col] * shift[col];
    }
    out[row] = static_cast<float>(sum);
  }
  offset = QVector3D(out[0], out[1], out[2]);
}

}  // namespace

bool GLFrameRenderer::Initialize() {
  if (initialized_) return true;
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) return false;
  initializeOpenGLFunctions();
  // Row length for unpacking exists on desktop GL and on OpenGL ES 3 or later, but not on ES 2;
  // without it, UploadPlane copies the rows.
  rowLength_ = !context->isOpenGLES() || context->format().majorVersion() >= 3;
  glGenTextures(3, textures_.data());
  // initialized_ is set before the probe so that Release can undo the textures if the probe fails;
  // the probe's program stays cached.
  initialized_ = true;
  // A renderer whose shaders do not build is of no use: find out now.
  if (!ProgramFor(PixelLayout::PackedYUYV)) {
    Release();
    return false;
  }
  return true;
}

void GLFrameRenderer::Release() {
  if (!initialized_) return;
  // Needs the original context current, since destroying the programs and deleting the textures
  // are GL calls. Clearing shapes_ makes the next upload allocate storage again.
  programs_.clear();
  glDeleteTextures(3, textures_.data());
  textures_ = {};
  shapes_ = {};
  initialized_ = false;
}

QOpenGLShaderProgram* GLFrameRenderer::ProgramFor(PixelLayout layout) {
  auto found = programs_.find(layout);
  if (found != programs_.end()) return found->second.get();
  auto program = std::make_unique<QOpenGLShaderProgram>();
  // Locations are bound before link, so that 0 and 1 in Draw name position and texCoord.
  const bool built = program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) &&
                     program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader(PlanOf(layout))) &&
                     (program->bindAttributeLocation("position", 0), program->bindAttributeLocation("texCoord", 1),
                      program->link());
  // A program that fails to build is not cached, so each Draw with that layout tries to build it
  // again and gets nullptr.
  if (!built) return nullptr;
  program->bind();
  program->setUniformValue("tex0", 0);
  program->setUniformValue("tex1", 1);
  program->setUniformValue("tex2", 2);
  program->release();
  return programs_.emplace(layout, std::move(program)).first->second.get();
}

void GLFrameRenderer::UploadPlane(int texture, const DisplayFrame::Plane& plane, int width, int height, GLenum format) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(texture));
  glBindTexture(GL_TEXTURE_2D, textures_[static_cast<std::size_t>(texture)]);
  TextureShape& shape = shapes_[static_cast<std::size_t>(texture)];
  // Storage is reallocated only when the size or format changes; otherwise the texels are replaced
  // in place, and the filters set here are kept.
  if (shape.width != width || shape.height != height || shape.format != format) {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    shape = {width, height, format};
  }
  const int texel = BytesPerTexel(format);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::uint8_t* pixels = plane.data;
  if (plane.stride != width * texel) {
    if (rowLength_ && plane.stride % texel == 0) {
      // For example, a luminance-alpha plane 360 texels wide (720 bytes) with a stride of 768 is
      // read with a row length of 384 texels.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, plane.stride / texel);
    } else {
      // Without a row length the rows are read packed: copy them so.
      const std::size_t row = static_cast<std::size_t>(width * texel);
      repacked_.resize(row * static_cast<std::size_t>(height));
      for (int y = 0; y < height; ++y)
        std::memcpy(repacked_.data() + row * static_cast<std::size_t>(y),
                    plane.data + static_cast<std::ptrdiff_t>(y) * plane.stride, row);
      pixels = repacked_.data();
    }
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
  if (rowLength_) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool GLFrameRenderer::Upload(const DisplayFrame& frame) {
  const LayoutPlan& plan = PlanOf(frame.Layout());
  int index = 0;
  for (const TextureOfPlane& t : plan.textures) {
    if (t.plane >= frame.PlaneCount()) return false;
    const int width = (frame.Width() + t.widthDivisor - 1) / t.widthDivisor;
    const int height = (frame.Height() + t.heightDivisor - 1) / t.heightDivisor;
    UploadPlane(index++, frame.PlaneAt(t.plane), width, height, t.format);
  }
  glActiveTexture(GL_TEXTURE0);
  return true;
}

bool GLFrameRenderer::Draw(const DisplayFrame& frame, int viewportWidth, int viewportHeight) {
  if (!initialized_ || frame.Width() <= 0 || frame.Height() <= 0) return false;
  QOpenGLShaderProgram* program = ProgramFor(frame.Layout());
  if (!program || !Upload(frame)) return false;
  QMatrix3x3 toRgb;
  QVector3D offset;
  if (PlanOf(frame.Layout()).rgb) {
    toRgb.setToIdentity();
  } else {
    ColourTransform(frame.Matrix(), toRgb, offset);
  }
  // Top left of the picture at the top left of the viewport.
  static const GLfloat kPositions[] = {-1, 1, -1, -1, 1, 1, 1, -1};
  static const GLfloat kTexCoords[] = {0, 0, 0, 1, 1, 0, 1, 1};
  glViewport(0, 0, viewportWidth, viewportHeight);
  // Blending, depth and scissor testing are turned off so that state left by other drawing neither
  // clips the frame nor mixes into it.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glBindBuffer(GL_ARRAY_BUFFER, 0);  // the arrays below are client memory
  program->bind();
  program->setUniformValue("toRgb", toRgb);
  program->setUniformValue("offset", offset);
  program->enableAttributeArray(0);
  program->enableAttributeArray(1);
  program->setAttributeArray(0, GL_FLOAT, kPositions, 2);
  program->setAttributeArray(1, GL_FLOAT, kTexCoords, 2);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program->disableAttributeArray(0);
  program->disableAttributeArray(1);
  program->release();
  return true;
}

}  // namespace orvel::viewer
