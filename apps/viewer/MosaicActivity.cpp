#include "apps/viewer/MosaicActivity.h"

#include "apps/viewer/StationFrameProbe.h"
#include "shared/WarningBox.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/ui/ChannelMosaic.h"
#include "viewer/ui/MainWindow.h"
#include "viewer/ui/VideoWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvel::viewer {

namespace {

// The aspect mode that lets the picture fill any rectangle.
constexpr int32_t kFreeAspect = 0;
// The mosaic's window is never smaller than this.
constexpr QSize kMosaicMinimum(600, 400);

}  // namespace

MosaicActivity::MosaicActivity(Dependencies deps) : d_(std::move(deps)) {}

MosaicActivity::~MosaicActivity() { delete mosaic_.data(); }

bool MosaicActivity::StartChannelPreview() {
  auto model = std::make_unique<MosaicModel>(*d_.preview, *d_.channels, d_.engine->Found().HasTuner);
  if (!model->Enter()) {
    d_.window->ShowWarning(WarningCode::NoChannelToPreview);
    return false;
  }
  model_ = std::move(model);
  TFormMainWindow& w = *d_.window;
  w.SetOSDEnabled(false);
  w.SetFullScreen(false);
  savedAspect_ = w.AspectMode();
  w.SetAspectMode(kFreeAspect);
  savedBounds_ = w.geometry();
  savedMinimum_ = w.minimumSize();
  w.setMinimumSize(kMosaicMinimum);
  if (const QScreen* screen = w.screen()) w.setGeometry(screen->geometry());
  const std::shared_ptr<FrameSlot> live = w.Video() ? w.Video()->Slot() : nullptr;
  TCaptureInfo* engine = d_.engine;
  auto grab = [engine]() { return engine->GrabFrame() ? engine->FrozenFrame.ToImage() : QImage(); };
  // The main window's own borders are covered; the cells keep their margins.
  mosaic_ = new TChannelMosaic(*model_, live, grab, MosaicFrame{}, &w);
  mosaic_->setGeometry(w.rect());
  mosaic_->OnOpened = [this] {
    if (OnOpened) OnOpened();
  };
  mosaic_->OnCellPicture = [this](int row, int column, const QImage& picture) {
    if (!d_.trace || picture.isNull()) return;
    d_.trace(QStringLiteral("mosaic-cell %1 %2 %3 %4")
                 .arg(row)
                 .arg(column)
                 .arg(model_->Number(row, column))
                 .arg(StationFrameProbe::MeanColour(picture).name()));
  };
  mosaic_->show();
  mosaic_->raise();
  w.raise();
  if (d_.trace) d_.trace(QStringLiteral("mosaic-start %1 %2").arg(model_->Dimension()).arg(model_->CellCount()));
  mosaic_->Start();
  return true;
}

bool MosaicActivity::StopChannelPreview() {
  if (!mosaic_) return true;
  TFormMainWindow& w = *d_.window;
  // Freed from the event loop: a cell's double click may be what ends the mosaic.
  mosaic_->hide();
  mosaic_->deleteLater();
  mosaic_ = nullptr;
  w.SetAspectMode(savedAspect_);
  w.setMinimumSize(savedMinimum_);
  w.setGeometry(savedBounds_);
  w.SetOSDEnabled(true);
  if (d_.trace) d_.trace(QStringLiteral("mosaic-stop"));
  return true;
}

void MosaicActivity::MosaicKey(CommandCode key) {
  if (!mosaic_ || !model_) return;
  switch (key) {
    case CommandCode::Left: model_->Move(MosaicModel::Arrow::Left); break;
    case CommandCode::Right: model_->Move(MosaicModel::Arrow::Right); break;
    case CommandCode::MosaicEnter:
      if (model_->SelectedRow() > 0) mosaic_->Open();
      return;
    // The mosaic command again opens the selected cell, or the live one.
    case CommandCode::ChannelPreview: mosaic_->Open(); return;
    default: return;
  }
  mosaic_->update();
}

}  // namespace orvel::viewer
