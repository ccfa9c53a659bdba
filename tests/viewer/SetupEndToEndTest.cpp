// The viewer's settings as a user meets them: the picture values stored in
// "QelMIRA.cfg" shape the live picture of the next start; the setup dialog
// (its steps played by the viewer's setup script) changes the capture
// profile of the next recording and the language of every window, and
// tells the agent.
#include "tests/viewer/ViewerEndToEnd.h"

#include <QColor>
#include <QDataStream>
#include <QRegularExpression>
#include <QTest>

#include <memory>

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

// Starts a configured viewer whose stored picture values are given.
std::unique_ptr<ViewerProcess> StartWithPicture(TempProgramFolder& folder, std::array<qint32, 4> percent,
                                                const QStringList& env = {}) {
  if (!Configure(folder)) return nullptr;
  const QByteArray settings = WithPicture(folder.read(QStringLiteral("QelMIRA.cfg")), percent);
  if (settings.isEmpty()) return nullptr;
  folder.write(QStringLiteral("QelMIRA.cfg"), settings);
  auto viewer = std::make_unique<ViewerProcess>(folder, env);
  if (viewer->WaitFor(QStringLiteral(" ready$"), kStartUpMs).isEmpty()) return nullptr;
  QTest::qWait(500);
  return viewer;
}

// The agent's side of the language message.
struct LanguageListener {
  LanguageListener() : transport(QString::fromLatin1(kAgentWindowClass)) {
    transport.setHandler(SRM_LANGUAGE_CHANGED, [this](const Message&) {
      ++messages;
      return int64_t{0};
    });
    EXPECT_TRUE(transport.listen());
  }
  MessageTransport transport;
  int messages = 0;
};

// One viewer with bright stored picture values goes through the setup
// dialog: "VCD (NTSC)" (the virtual card's standard) and German, then OK; a
// second one with dark values only shows its picture.
TEST(SetupEndToEnd, SetupChangesProfileAndLanguageAndStoredPictureShapesTheLivePicture) {
  TempProgramFolder folder;  // first: it chooses the runtime folder
  LanguageListener agent;
  const QString script = QStringLiteral("ORVEL_TERVO_SETUP_SCRIPT=page=2;profile=4;speed;page=5;language=German;ok");
  auto viewer = StartWithPicture(folder, {85, 50, 50, 50}, {script});
  ASSERT_TRUE(viewer);
  const auto bright = LivePictureLuma(*viewer);

  MessageTransport link(QStringLiteral("E2E_SETUP"));
  link.post(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Setup), 0});
  ASSERT_FALSE(viewer->WaitFor(QStringLiteral(" setup-open$")).isEmpty()) << viewer->Trace().toStdString();
  // The capture page measured the VCD setting with the recorder's encoder.
  const QString speed = viewer->WaitFor(QStringLiteral(" setup-speed "));
  const QRegularExpression number(QStringLiteral(" setup-speed ([0-9.]+) "));
  const double factor = number.match(speed).captured(1).toDouble();
  EXPECT_GT(factor, 0) << speed.toStdString();
  EXPECT_TRUE(speed.contains(QStringLiteral("x real time"))) << speed.toStdString();
  // The main window's menu is re-captioned while the dialog is still open.
  const QString language = viewer->WaitFor(QStringLiteral(" language "));
  EXPECT_TRUE(language.endsWith(QStringLiteral(" language German Einstellungen"))) << language.toStdString();
  ASSERT_FALSE(viewer->WaitFor(QStringLiteral(" setup-ok$")).isEmpty()) << viewer->Trace().toStdString();
  EXPECT_EQ(agent.messages, 1);

  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Capture), 0});
  ASSERT_FALSE(viewer->WaitFor(QStringLiteral(" recording ")).isEmpty()) << viewer->Trace().toStdString();
  ASSERT_FALSE(viewer->WaitFor(QStringLiteral(" progress 3 ")).isEmpty());
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Stop), 0});
  const QString recorded = viewer->WaitFor(QStringLiteral(" recorded "));
  ASSERT_FALSE(recorded.isEmpty());
  const Probe probe = ProbeFile(FileOf(recorded));
  EXPECT_TRUE(probe.format.contains(QStringLiteral("mpeg"))) << probe.format.toStdString();
  EXPECT_TRUE(probe.streams.contains(QStringLiteral("video mpeg1video 352x240"))) << probe.streams.join(',').toStdString();
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer->Finished());

  TempProgramFolder darkFolder;
  auto dark = StartWithPicture(darkFolder, {15, 50, 50, 50});
  ASSERT_TRUE(dark);
  const auto darkLuma = LivePictureLuma(*dark);
  ASSERT_TRUE(bright && darkLuma);
  EXPECT_GT(*bright, *darkLuma + 40) << "dark " << *darkLuma << " bright " << *bright;
}

}  // namespace
}  // namespace orvel::test
