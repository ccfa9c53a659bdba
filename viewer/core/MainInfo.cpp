#include "viewer/core/MainInfo.h"

#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/RendererCapability.h"

#include <utility>

namespace orvel {

TMainInfo::TMainInfo(QString defaultFolder, TChannelInfo* channels)
    : defaultFolder_(std::move(defaultFolder)), channels_(channels) {
  CardVendors = {QStringLiteral("Philips"), QStringLiteral("Conexant"), QStringLiteral("Empia"),
                 QStringLiteral("Wis")};
  CardModels = {QStringLiteral("7130"), QStringLiteral("7131"), QStringLiteral("7133"),
                QStringLiteral("7134"), QStringLiteral("7135"), QStringLiteral("713x"),
                QStringLiteral("878"),  QStringLiteral("88X"),  QStringLiteral("2800"),
                QStringLiteral("2820"), QStringLiteral("2821"), QStringLiteral("2840")};
  Reset();
}

void TMainInfo::Reset() {
  ResumeFM = false;
  CardFamily = cfOther;
  NoOverlay = false;
  PictureInPicture = false;
  ReservedFlag = false;
  AlwaysOnTop = false;
  PlayGivenFile = false;
  SleepMinutes = 30;
  MPEG4Codec = 2;
  VideoFolder = defaultFolder_;
  AudioFolder = defaultFolder_;
  ReservedName = QStringLiteral("capture");
  GivenFile.clear();
  Brightness = Contrast = Hue = Saturation = Sharpness = -1;
}

namespace {

QString FirstContained(const QString& name, const QStringList& words) {
  for (const QString& w : words) {
    if (name.contains(w, Qt::CaseInsensitive)) return w;
  }
  return {};
}

bool ContainsAny(const QString& name, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    if (name.contains(QLatin1String(w), Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace

void TMainInfo::IdentifyCard(const QString& deviceName) {
  CardVendor = FirstContained(deviceName, CardVendors);
  CardModel = FirstContained(deviceName, CardModels);

  const char* vendorOfFamily = "";
  if (ContainsAny(deviceName, {"Philips", "713"})) {
    CardFamily = cfPhilips713x, vendorOfFamily = "Philips";
  } else if (ContainsAny(deviceName, {"Conexant", "88X", "878"})) {
    CardFamily = cfConexant, vendorOfFamily = "Conexant";
  } else if (ContainsAny(deviceName, {"2800"})) {
    CardFamily = cfEmpia2800, vendorOfFamily = "Empia";
  } else if (ContainsAny(deviceName, {"Wis"})) {
    CardFamily = cfWisEncoder, vendorOfFamily = "Wis";
  } else if (ContainsAny(deviceName, {"2821", "2820", "2840"})) {
    CardFamily = cfEmpia28xx, vendorOfFamily = "Empia";
  } else {
    CardFamily = cfOther;
  }
  if (CardVendor.isEmpty()) CardVendor = QString::fromLatin1(vendorOfFamily);

  if (OnVendorControl) {
    OnVendorControl(false);
    if (CardFamily == cfEmpia2800) OnVendorControl(true);
  }
  IsWisCard = CardFamily == cfWisEncoder;
  if (channels_) {
    channels_->CardFamily = CardFamily;
    channels_->VerifyCount = (CardFamily == cfConexant || CardFamily == cfEmpia28xx) ? 3
                             : CardFamily == cfEmpia2800                            ? 10
                                                                                    : 1;
  }
}

void TMainInfo::TestVMR9(const RendererCapability& renderer) {
  VMR9Available = renderer.MixingRendererAvailable();
}

}  // namespace orvel
