// The viewer's settings as a user meets them: the picture values stored in
// "QelMIRA.cfg" shape the live picture of the next start.
#include "tests/viewer/ViewerEndToEnd.h"

#include <QColor>
#include <QDataStream>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

// Offset of the stored brightness in "QelMIRA.cfg": the signature, five
// flags, the codec choice and three strings stand before it.
std::optional<qsizetype> BrightnessOffset(const QByteArray& bytes) {
  qsizetype at = 4 + 5 * 4 + 4;
  for (int s = 0; s < 3; ++s) {
    if (at + 4 > bytes.size()) return std::nullopt;
    QDataStream in(bytes.mid(at, 4));
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 length = 0;
    in >> length;
    at += 4 + length;
  }
  if (at + 4 > bytes.size()) return std::nullopt;
  return at;
}

// The main settings with brightness, contrast, hue and saturation stored
// as given (sharpness left at the device's default).
QByteArray WithPicture(QByteArray bytes, std::array<qint32, 4> percent) {
  const auto at = BrightnessOffset(bytes);
  if (!at) return {};
  QByteArray values;
  QDataStream out(&values, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  for (qint32 p : percent) out << p;
  bytes.replace(*at, values.size(), values);
  return bytes;
}

// Luma of the live picture's mean colour: a command that changes nothing
// makes the viewer trace the colour its picture settles on.
std::optional<double> LivePictureLuma(ViewerProcess& viewer) {
  MessageTransport link(QStringLiteral("E2E_PICTURE"));
  link.send(kViewer, Message{SRM_COMMAND, 0, 0});
  const QString line = viewer.WaitFor(QStringLiteral(" station-frame"));
  const QColor colour(line.section(QLatin1Char(' '), -1));
  if (!colour.isValid()) return std::nullopt;
  return 0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue();
}

std::optional<double> LumaWithStoredPicture(std::array<qint32, 4> percent) {
  TempProgramFolder folder;
  if (!Configure(folder)) return std::nullopt;
  const QByteArray settings = WithPicture(folder.read(QStringLiteral("QelMIRA.cfg")), percent);
  if (settings.isEmpty()) return std::nullopt;
  folder.write(QStringLiteral("QelMIRA.cfg"), settings);
  ViewerProcess viewer(folder);
  if (viewer.WaitFor(QStringLiteral(" ready$"), kStartUpMs).isEmpty()) return std::nullopt;
  QTest::qWait(500);
  return LivePictureLuma(viewer);
}

TEST(SetupEndToEnd, StoredPictureValuesShapeTheLivePictureAtStart) {
  // Brightness, contrast, hue, saturation in percent.
  const auto dark = LumaWithStoredPicture({15, 50, 50, 50});
  const auto bright = LumaWithStoredPicture({85, 50, 50, 50});
  ASSERT_TRUE(dark && bright);
  EXPECT_GT(*bright, *dark + 40) << "dark " << *dark << " bright " << *bright;
}

}  // namespace
}  // namespace orvel::test
