#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace orvel {

// The card families the identification tells apart. The values are those
// the settings files carry.
enum class CardFamilyCode : std::uint8_t {
  Other = 0,
  Philips713x = 1,
  Conexant = 2,      // 878/88x
  Empia2800 = 3,     // with a vendor control object
  Empia28xx = 4,     // 2820/2821/2840
  WisEncoder = 5,    // a card with a hardware MPEG encoder
};

// What a video capture device's friendly name says about the card: vendor,
// chip model and family. The card's own name is what its video capture
// device is called without the role word ("<card> Video Capture"); its other
// devices carry the same name.
struct CardIdentity {
  QString vendor;
  QString chipModel;
  CardFamilyCode family = CardFamilyCode::Other;
  QString cardName;  // empty when the name does not end in the role word
};

CardIdentity IdentifyCard(const QString& friendlyName);

// The vendor and chip words looked for in a name, in the order they are tried.
const QStringList& KnownCardVendors();
const QStringList& KnownChipModels();

// How many times the tuner reads the lock state after a tune, by family.
int VerifyCountFor(CardFamilyCode family);

// Cards whose live preview is rebuilt after a change between 525- and
// 625-line standards, because the picture size follows the standard.
bool PreviewSizeFollowsStandard(CardFamilyCode family);

// Cards that pick their input through the vendor control object.
inline bool HasVendorControl(CardFamilyCode family) { return family == CardFamilyCode::Empia2800; }

// Cards whose capture pin delivers MPEG from a hardware encoder.
inline bool HasHardwareEncoder(CardFamilyCode family) { return family == CardFamilyCode::WisEncoder; }

// The family of a stored code; unknown codes are "other".
CardFamilyCode CardFamilyFromCode(int code);

}  // namespace orvel
