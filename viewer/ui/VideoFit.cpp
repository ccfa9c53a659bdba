/*
 * Places the video: in full screen, a centred 4:3 or 16:9 rectangle fitted to the screen.
 */
#include "viewer/ui/VideoFit.h"

namespace orvel::viewer {

QRect FitVideo(int scaleMode, bool fullScreen, QSize screen, QRect parentClient) {
  if (!fullScreen || (scaleMode != 1 && scaleMode != 2)) return parentClient;
  const int num = scaleMode == 1 ? 3 : 9;
  const int den = scaleMode == 1 ? 4 : 16;
  int width = screen.width();
  int height = width * num / den;
  // Mode 1 on 1920x1080 gives height 1440, which overflows, so the rectangle becomes 1440 wide by
  // 1080 high.
  if (height >= screen.height()) {
    height = screen.height();
    width = height * den / num;
  }
  return QRect((screen.width() - width) / 2, (screen.height() - height) / 2, width, height);
}

}  // namespace orvel::viewer
