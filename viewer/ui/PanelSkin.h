#pragma once

#include "viewer/ui/PanelPointer.h"

#include <QPixmap>
#include <QString>

#include <array>
#include <optional>

namespace orvel::viewer {

// The four complete pictures of one panel's skin, one per look, from the
// shipped skins folder ("skins/<name>-<look>.png", with "@2x" pictures for
// screens scaled beyond 150 %).
class PanelSkin {
 public:
  // Nothing when a picture is missing or the four differ in size.
  static std::optional<PanelSkin> Load(const QString& name, qreal devicePixelRatio);
  // The same from a given skins folder.
  static std::optional<PanelSkin> LoadFrom(const QString& folder, const QString& name, qreal devicePixelRatio);
  // From pictures at hand (tests, other skins); same rule.
  static std::optional<PanelSkin> FromPictures(std::array<QPixmap, kItemLookCount> looks);

  const QPixmap& Look(ItemLook look) const { return looks_[std::size_t(look)]; }
  // The size in window pixels.
  QSize Size() const { return looks_[0].deviceIndependentSize().toSize(); }

 private:
  std::array<QPixmap, kItemLookCount> looks_;
};

}  // namespace orvel::viewer
