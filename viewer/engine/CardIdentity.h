#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// What a video capture device's friendly name says about the card: vendor,
// chip model and family (0 other, 1 Philips 713x, 2 Conexant 878/88x,
// 3 Empia 2800, 4 Empia 2820/2821/2840, 5 card with a hardware MPEG encoder).
struct CardIdentity {
  QString vendor;
  QString chipModel;
  int family = 0;
};

CardIdentity IdentifyCard(const QString& friendlyName);

// The vendor and chip words looked for in a name, in the order they are tried.
const QStringList& KnownCardVendors();
const QStringList& KnownChipModels();

// How many times the tuner reads the lock state after a tune, by family.
int VerifyCountFor(int family);

}  // namespace orvel
