#pragma once

// What the viewer's end-to-end tests share: the viewer process on one set-up
// of channels made once per test program, the file a trace line names, and
// readers of the files the viewer writes (media files by ffprobe and ffmpeg,
// the recorded list field by field).
#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerProcess.h"
#include "viewer/core/CommandCode.h"

#include <QDataStream>
#include <QtEndian>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvel::test {

using namespace orvel::viewer;

inline const QString kViewer = QString::fromLatin1(kViewerWindowClass);
// A cold start of the viewer's media graph on a loaded machine.
inline constexpr int kStartUpMs = 4 * kGenerousMs;

inline int ChannelOf(const QString& line) { return line.section(QLatin1Char(' '), 2, 2).toInt(); }

// The file named at the end of a trace line ("... recorded <file>").
inline QString FileOf(const QString& line) { return line.section(QLatin1Char(' '), 2); }

// What ffprobe reads from a media file: the container and its streams.
struct Probe {
  bool decoded = false;
  QString format;
  double duration = 0;
  QStringList streams;  // "video mpeg1video 352x288", "audio mp2"
};

inline Probe ProbeFile(const QString& file) {
  QProcess ffprobe;
  ffprobe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type,codec_name,width,height:format=format_name,duration"),
                 QStringLiteral("-of"), QStringLiteral("json"), file});
  Probe p;
  if (!ffprobe.waitForFinished(kGenerousMs) || ffprobe.exitCode() != 0) return p;
  const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
  p.format = root[QStringLiteral("format")][QStringLiteral("format_name")].toString();
  p.duration = root[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
  for (const QJsonValue& v : root[QStringLiteral("streams")].toArray()) {
    const QJsonObject st = v.toObject();
    QString text = st[QStringLiteral("codec_type")].toString() + QLatin1Char(' ') + st[QStringLiteral("codec_name")].toString();
    if (st.contains(QStringLiteral("width")))
      text += QStringLiteral(" %1x%2").arg(st[QStringLiteral("width")].toInt()).arg(st[QStringLiteral("height")].toInt());
    p.streams << text;
  }
  p.decoded = !p.streams.isEmpty();
  return p;
}

// Whether ffmpeg decodes every frame of the file without an error.
inline bool DecodesCleanly(const QString& file) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                          QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return false;
  return ffmpeg.readAllStandardError().trimmed().isEmpty();
}

struct AgentPeer {
  AgentPeer() : transport(QString::fromLatin1(kAgentWindowClass)) {
    transport.setHandler(SRM_RESULT, [this](const Message& m) {
      results.push_back(m.wParam);
      return int64_t{0};
    });
    EXPECT_TRUE(transport.listen());
  }
  MessageTransport transport;
  std::vector<int64_t> results;
};

// Starts a viewer on a fresh folder and waits until the first run has set
// the channels up; returns the first channel found (0 on failure).
inline int StartFirstRun(ViewerProcess& viewer) {
  if (viewer.WaitFor(QStringLiteral(" ready$"), kStartUpMs).isEmpty()) return 0;
  const QString firstRun = viewer.Lines().filter(QStringLiteral("first-run")).value(0);
  return firstRun.section(QLatin1Char(' '), -1).toInt();
}

// The channel set-up of one first run, made once for the whole program: the
// tests that are not about the first run start from it like a configured
// viewer, instead of each scanning both tables again.
struct ConfiguredChannels {
  QByteArray mainSettings;
  QByteArray channelSettings;
  int firstChannel = 0;
  QString seedFolder;  // the first run's folder, which its settings record into
};

inline const ConfiguredChannels& Configured() {
  static const ConfiguredChannels configured = [] {
    ConfiguredChannels result;
    TempProgramFolder folder;
    result.seedFolder = folder.path();
    ViewerProcess viewer(folder);
    result.firstChannel = StartFirstRun(viewer);
    MessageTransport link(QStringLiteral("E2E_SEED"));
    link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
    if (viewer.Finished()) {
      result.mainSettings = folder.read(QStringLiteral("QelMIRA.cfg"));
      result.channelSettings = folder.read(QStringLiteral("QelMIRA2.cfg"));
    }
    return result;
  }();
  return configured;
}

// The main settings with the recording folders of the first run (gone with
// it) replaced: a string field is its length (32 bits, little-endian) and
// its UTF-8 bytes.
inline QByteArray WithRecordingFolder(QByteArray settings, const QString& from, const QString& to) {
  auto field = [](const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QByteArray length(4, '\0');
    qToLittleEndian<qint32>(qint32(bytes.size()), length.data());
    return length + bytes;
  };
  for (const QString& end : {QStringLiteral("/"), QString()}) settings.replace(field(from + end), field(to + end));
  return settings;
}

// Puts the configured settings into a test's folder, recording into the
// given folder (by default the test's own); false when the one first run
// failed.
inline bool Configure(const TempProgramFolder& folder, const QString& recordingFolder = {}) {
  const ConfiguredChannels& configured = Configured();
  if (configured.firstChannel <= 0 || configured.channelSettings.isEmpty()) return false;
  folder.write(QStringLiteral("QelMIRA.cfg"),
               WithRecordingFolder(configured.mainSettings, configured.seedFolder,
                                   recordingFolder.isEmpty() ? folder.path() : recordingFolder));
  folder.write(QStringLiteral("QelMIRA2.cfg"), configured.channelSettings);
  return true;
}

// One item of "PLAYITEMS.LST" as the test reads it back.
struct ListedItem {
  int channel = 0;
  bool scheduled = false;
  QString file;
  QString title;
};

// Reads "PLAYITEMS.LST" field by field (magic, count, items, trailer);
// nothing when the file is missing or its frame is wrong.
inline std::optional<std::vector<ListedItem>> ReadPlayItems(const QByteArray& bytes) {
  QDataStream in(bytes);
  in.setByteOrder(QDataStream::LittleEndian);
  in.setFloatingPointPrecision(QDataStream::DoublePrecision);
  auto string = [&in] {
    qint32 length = 0;
    in >> length;
    if (length < 0 || length > 512) return QString();
    QByteArray text(length, '\0');
    in.readRawData(text.data(), length);
    return QString::fromUtf8(text);
  };
  qint32 magic = 0, count = 0;
  in >> magic >> count;
  if (magic != 8888 || count < 0) return std::nullopt;
  std::vector<ListedItem> items;
  for (qint32 i = 0; i < count; ++i) {
    double start = 0, end = 0;
    qint32 channel = 0, scheduled = 0, audioOnly = 0;
    in >> start >> end >> channel >> scheduled >> audioOnly;
    ListedItem item{channel, scheduled != 0, string(), QString()};
    item.title = string();
    items.push_back(item);
  }
  qint32 trailer = 0;
  in >> trailer;
  if (trailer != 8888 || in.status() != QDataStream::Ok) return std::nullopt;
  return items;
}

}  // namespace orvel::test
