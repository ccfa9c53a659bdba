#pragma once

#include <QByteArray>
#include <QOpenGLWidget>
#include <QString>

#include <functional>

#include "viewer/engine/graph/DisplayFrame.h"
#include "viewer/ui/GLFrameRenderer.h"

class QPainter;

namespace orvel::viewer {

// Whether the video window paints through OpenGL: not when the user asks
// for the software path (ORVEL_TERVO_VIDEO_OUTPUT=software), not on a
// platform without a screen, not where no OpenGL context can be made, and
// not on a renderer that rasterises on the processor (Mesa's llvmpipe,
// softpipe, swrast), where the shader costs several times the software
// path; ORVEL_TERVO_VIDEO_OUTPUT=opengl takes such a renderer all the same.
bool ChooseOpenGLVideo(const QString& platformName, const QByteArray& outputSetting, bool contextCanBeMade,
                       const QByteArray& rendererName);
// The choice for this process, made once.
bool OpenGLVideoAvailable();

// The GPU side of the video window: a child that fills its owner and shows
// frames through GLFrameRenderer, then lets the owner paint over them (the
// on-screen text). Mouse events pass through to the owner.
class GLVideoSurface : public QOpenGLWidget {
  Q_OBJECT
 public:
  explicit GLVideoSurface(QWidget* parent);
  ~GLVideoSurface() override;

  void ShowFrame(DisplayFramePtr frame);

  std::function<void(QPainter&)> PaintOver;
  // The shaders did not build: the owner paints in software instead. Called
  // from the paint, so the owner deletes this surface later, not at once.
  std::function<void()> OnFailed;

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  void ReleaseGL();

  GLFrameRenderer renderer_;
  DisplayFramePtr frame_;
  bool usable_ = false;
};

}  // namespace orvel::viewer
