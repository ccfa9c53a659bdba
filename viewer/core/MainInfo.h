#pragma once

#include <QString>
#include <QStringList>

#include "shared/recording/RecordingRequest.h"
#include "viewer/engine/card/CardIdentity.h"

#include <cstdint>
#include <functional>

namespace orvel {
class TChannelInfo;
}  // namespace orvel

namespace orvel::viewer {

class RendererCapability;

// The viewer's activity states.
enum ViewerState : uint8_t {
  vsLive = 0,
  vsChannelPreview = 1,
  vsCapture = 2,
  vsScheduledRecording = 3,
  vsPlayback = 4,
  vsFMRadio = 5,
  vsTimeShifting = 6,
  vsTimeShiftPlayback = 7,
  vsIdle = 8,
};

// Viewer-wide settings and activity state.
class TMainInfo {
 public:
  // defaultFolder: where recordings go until the user picks a folder (the
  // user's documents folder). channels may be null; the card identification
  // then sets no verify count.
  explicit TMainInfo(QString defaultFolder, TChannelInfo* channels = nullptr);

  void Reset();
  // Finds vendor, chip model and card family in the capture device's name.
  void IdentifyCard(const QString& deviceName);
  // The start-up renderer test.
  void TestVMR9(const RendererCapability& renderer);
  // The live preview must be rebuilt after a video-standard change.
  bool RestartAfterStandardChange() const {
    return PreviewSizeFollowsStandard(CardFamily);
  }
  const QString& DefaultFolder() const { return defaultFolder_; }

  QString Title = QStringLiteral("TERVO");
  QStringList CardVendors;
  QStringList CardModels;
  QString CardVendor;
  QString CardModel;
  uint8_t State = vsIdle;
  bool VMR9Available = false;
  bool IsWisCard = false;
  CardFamilyCode CardFamily = CardFamilyCode::Other;
  bool FMAllowed = true;
  bool ResumeFM = false;
  bool NoOverlay = false;
  bool TimeShiftEnabled = true;
  bool PictureInPicture = false;
  bool ReservedFlag = false;
  int32_t SleepMinutes = 30;
  bool AlwaysOnTop = false;
  int32_t MPEG4Codec = 2;
  QString VideoFolder;
  QString AudioFolder;
  QString ReservedName = QStringLiteral("capture");
  bool PlayGivenFile = false;
  QString GivenFile;
  int32_t Brightness = -1;
  int32_t Contrast = -1;
  int32_t Hue = -1;
  int32_t Saturation = -1;
  int32_t Sharpness = -1;

  // Called after each successful state switch.
  std::function<void(TMainInfo&, uint8_t newState)> OnStateChanged;
  // The vendor control object of the Empia 2800 family: called with false to
  // release any existing one, then with true when the new card needs one.
  std::function<void(bool create)> OnVendorControl;

 private:
  QString defaultFolder_;
  TChannelInfo* channels_;
};

// The user's recording settings as a recording takes them: into the sound
// folder while the viewer is in FM radio, else the video folder, with the
// MPEG-4 codec choice of the main settings.
RecordingRequest RecordingRequestFor(const TMainInfo& main, RecordingRequest settings, bool fmMode);

}  // namespace orvel::viewer
