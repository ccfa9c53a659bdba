/*
 * Loads the four look pictures of a skin and accepts them only as a complete set of equal size.
 * Load finds the folder through the enabled picture. LoadFrom prefers the double-size file for
 * each look when the scale calls for it and falls back to the plain file. FromPictures checks the
 * set.
 */
#include "viewer/ui/PanelSkin.h"

#include "shared/platform/ProgramFolder.h"

#include <QFileInfo>

namespace orvel::viewer {

namespace {

constexpr const char* kLookNames[kItemLookCount] = {"disabled", "enabled", "pushed", "hovered"};
// From this scale on the double-size pictures are sharper than scaled ones.
constexpr qreal kDoubleSizeFrom = 1.5;

}  // namespace

std::optional<PanelSkin> PanelSkin::Load(const QString& name, qreal devicePixelRatio) {
  const QString enabled = FindResource(QStringLiteral("skins/%1-enabled.png").arg(name));
  // Only the enabled picture is searched for; the other three must lie in the same folder.
  if (enabled.isEmpty()) return std::nullopt;
  return LoadFrom(QFileInfo(enabled).absolutePath(), name, devicePixelRatio);
}

std::optional<PanelSkin> PanelSkin::LoadFrom(const QString& folder, const QString& name, qreal devicePixelRatio) {
  const bool twice = devicePixelRatio >= kDoubleSizeFrom;
  std::array<QPixmap, kItemLookCount> looks;
  for (int i = 0; i < kItemLookCount; ++i) {
    const QString base = QStringLiteral("%1/%2-%3").arg(folder, name, QLatin1String(kLookNames[i]));
    QPixmap& look = looks[std::size_t(i)];
    // The @2x picture is marked with ratio 2 so its window size matches the plain ones: a 600×400
    // file counts as 300×200.
    if (twice && look.load(base + QStringLiteral("@2x.png"))) {
      look.setDevicePixelRatio(2.0);
      continue;
    }
    if (!look.load(base + QStringLiteral(".png"))) return std::nullopt;
  }
  return FromPictures(std::move(looks));
}

std::optional<PanelSkin> PanelSkin::FromPictures(std::array<QPixmap, kItemLookCount> looks) {
  for (const QPixmap& look : looks)
    if (look.isNull() || look.deviceIndependentSize() != looks[0].deviceIndependentSize()) return std::nullopt;
  PanelSkin skin;
  skin.looks_ = std::move(looks);
  return skin;
}

}  // namespace orvel::viewer
