#pragma once

#include "viewer/channels/MosaicModel.h"
#include "viewer/core/ActivityPorts.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace orvel {
class TCaptureInfo;
class TChannelInfo;
class TPreviewInfo;
}  // namespace orvel

namespace orvel::viewer {

class TChannelMosaic;
class TFormMainWindow;

// The channel preview mosaic as the viewer's state machine runs it: entered
// over the whole screen in the main window, left when the state ends.
class MosaicActivity final : public MosaicPort {
 public:
  struct Dependencies {
    TPreviewInfo* preview = nullptr;
    TChannelInfo* channels = nullptr;
    TCaptureInfo* engine = nullptr;
    TFormMainWindow* window = nullptr;
    std::function<void(const QString&)> trace;
  };
  explicit MosaicActivity(Dependencies deps);
  ~MosaicActivity() override;

  bool StartChannelPreview() override;
  bool StopChannelPreview() override;
  void MosaicKey(CommandCode key) override;

  // A cell was opened: the viewer goes back to live TV (bound once the
  // state machine exists).
  std::function<void()> OnOpened;

 private:
  Dependencies d_;
  std::unique_ptr<MosaicModel> model_;
  QPointer<TChannelMosaic> mosaic_;
  QRect savedBounds_;
  QSize savedMinimum_;
  int savedAspect_ = 0;
};

}  // namespace orvel::viewer
