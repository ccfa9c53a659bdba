/*
 * Discover runs GStreamer's discoverer synchronously on the file's URI. It copies the total
 * duration, the container caps, and the caps, size, frame rate, sample rate and channels of the
 * first video and audio stream. Probe starts the ffprobe program, parses its JSON report and keeps
 * the format name, the duration and the first stream of each type. PacksAreOfSize looks only at
 * raw bytes. The functions share no state and report an unreadable file as nullopt or false, so a
 * test can assert on the result directly.
 */
#pragma once

// Reads recorded files back the way players do: GStreamer's discoverer
// decodes them, and ffprobe, an independent reader, reports container and
// streams.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <gst/pbutils/pbutils.h>

#include <memory>
#include <optional>
#include <string>

#include "viewer/engine/graph/GstHandles.h"

namespace orvel::test {

// Video fields are filled only for a video stream and sample rate and channels only for audio; the
// others keep their defaults, and a denominator of 1 keeps fpsNum / fpsDen defined when neither is
// set.
struct DiscoveredStream {
  std::string caps;  // the stream's caps as text
  int width = 0;
  int height = 0;
  int fpsNum = 0;
  int fpsDen = 1;
  int sampleRate = 0;
  int channels = 0;
};

struct Discovered {
  // Discover sets this only when the top-level stream info is a container, so a file of a single
  // bare stream leaves it empty.
  std::string container;  // caps of the top-level container, empty for a bare stream
  std::optional<DiscoveredStream> video;
  std::optional<DiscoveredStream> audio;
  double durationSeconds = 0;
};

// Deleter for std::unique_ptr over GObject-based discoverer types. It skips null, so a failed
// constructor call needs no special case.
struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

inline std::string CapsText(GstDiscovererStreamInfo* info) {
  CapsPtr caps(gst_discoverer_stream_info_get_caps(info));
  if (!caps) return {};
  GCharPtr text(gst_caps_to_string(caps.get()));
  return text ? std::string(text.get()) : std::string();
}

// Waits up to 20 seconds for the URI. It returns nullopt when no discoverer can be made, discovery
// fails, or the result is anything but GST_DISCOVERER_OK. Any GError is handed to GErrorPtr so it
// is freed.
inline std::optional<Discovered> Discover(const QString& path) {
  EnsureGstInit();
  GError* rawError = nullptr;
  std::unique_ptr<GstDiscoverer, GObjectUnref> discoverer(gst_discoverer_new(20 * GST_SECOND, &rawError));
  GErrorPtr error(rawError);
  if (!discoverer) return std::nullopt;
  // The discoverer takes URIs, not paths; QUrl turns the local path into an encoded file URI.
  const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
  // The first error, if any, is already owned by `error`, and GLib expects a GError out-parameter
  // to be null on entry.
  rawError = nullptr;
  std::unique_ptr<GstDiscovererInfo, GObjectUnref> info(
      gst_discoverer_discover_uri(discoverer.get(), uri.constData(), &rawError));
  error.reset(rawError);
  if (!info || gst_discoverer_info_get_result(info.get()) != GST_DISCOVERER_OK) return std::nullopt;
  Discovered result;
  // The duration is in nanoseconds; for example, 2,500,000,000 divided by GST_SECOND gives 2.5
  // seconds.
  result.durationSeconds = double(gst_discoverer_info_get_duration(info.get())) / GST_SECOND;
  std::unique_ptr<GstDiscovererStreamInfo, GObjectUnref> top(gst_discoverer_info_get_stream_info(info.get()));
  if (top && GST_IS_DISCOVERER_CONTAINER_INFO(top.get())) result.container = CapsText(top.get());
  GList* videos = gst_discoverer_info_get_video_streams(info.get());
  // Only the first video stream is read; any further ones are ignored.
  if (videos) {
    auto* v = GST_DISCOVERER_VIDEO_INFO(videos->data);
    DiscoveredStream s;
    s.caps = CapsText(GST_DISCOVERER_STREAM_INFO(v));
    s.width = int(gst_discoverer_video_info_get_width(v));
    s.height = int(gst_discoverer_video_info_get_height(v));
    s.fpsNum = int(gst_discoverer_video_info_get_framerate_num(v));
    s.fpsDen = int(gst_discoverer_video_info_get_framerate_denom(v));
    result.video = s;
  }
  // The caps text was already copied into a std::string, so freeing the list leaves `result`
  // intact.
  gst_discoverer_stream_info_list_free(videos);
  GList* audios = gst_discoverer_info_get_audio_streams(info.get());
  if (audios) {
    auto* a = GST_DISCOVERER_AUDIO_INFO(audios->data);
    DiscoveredStream s;
    s.caps = CapsText(GST_DISCOVERER_STREAM_INFO(a));
    s.sampleRate = int(gst_discoverer_audio_info_get_sample_rate(a));
    s.channels = int(gst_discoverer_audio_info_get_channels(a));
    result.audio = s;
  }
  gst_discoverer_stream_info_list_free(audios);
  return result;
}

// Filled from one entry of ffprobe's "streams" array. A field ffprobe leaves out reads as 0 or an
// empty string.
struct ProbedStream {
  QString codec;
  QString tag;
  int width = 0;
  int height = 0;
  QString frameRate;  // "25/1"
  int sampleRate = 0;
  // This stays -1 unless ffprobe was run with -count_frames, which is what adds nb_read_frames.
  qint64 framesRead = -1;  // with counting only
};

struct Probed {
  QString format;
  double durationSeconds = 0;
  std::optional<ProbedStream> video;
  std::optional<ProbedStream> audio;
};

// ffprobe's view of a file; countFrames decodes the whole video stream.
inline std::optional<Probed> Probe(const QString& path, bool countFrames = false) {
  QProcess ffprobe;
  QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"), QStringLiteral("json"),
                   QStringLiteral("-show_format"), QStringLiteral("-show_streams")};
  if (countFrames) args << QStringLiteral("-count_frames");
  args << path;
  ffprobe.start(QStringLiteral("ffprobe"), args);
  // ffprobe is found on PATH. A run that takes longer than 60 seconds, or that ends with a
  // non-zero code, gives nullopt.
  if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0) return std::nullopt;
  // Output that is not valid JSON yields an empty object, so the fields below stay empty or 0
  // instead of failing.
  const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
  Probed result;
  result.format = root[QStringLiteral("format")][QStringLiteral("format_name")].toString();
  result.durationSeconds = root[QStringLiteral("format")][QStringLiteral("duration")].toString().toDouble();
  for (const auto& value : root[QStringLiteral("streams")].toArray()) {
    const QJsonObject s = value.toObject();
    ProbedStream stream;
    stream.codec = s[QStringLiteral("codec_name")].toString();
    stream.tag = s[QStringLiteral("codec_tag_string")].toString();
    stream.width = s[QStringLiteral("width")].toInt();
    stream.height = s[QStringLiteral("height")].toInt();
    stream.frameRate = s[QStringLiteral("r_frame_rate")].toString();
    stream.sampleRate = s[QStringLiteral("sample_rate")].toString().toInt();
    if (s.contains(QStringLiteral("nb_read_frames")))
      stream.framesRead = s[QStringLiteral("nb_read_frames")].toString().toLongLong();
    const QString type = s[QStringLiteral("codec_type")].toString();
    // Only the first stream of each codec_type is kept. Streams of other types, such as subtitles
    // or data, are parsed and dropped.
    if (type == QLatin1String("video") && !result.video) result.video = stream;
    if (type == QLatin1String("audio") && !result.audio) result.audio = stream;
  }
  return result;
}

// Whether every pack of an MPEG program stream starts on a multiple of the
// pack size (the pack start code 00 00 01 BA at each boundary), for the
// first `packs` packs; false when the file is shorter.
inline bool PacksAreOfSize(const QString& path, int packSize, int packs) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The product is taken in qint64 so large counts cannot overflow int. For example, 2048-byte
  // packs times 10 needs 20480 bytes.
  const QByteArray bytes = file.read(qint64(packSize) * packs);
  if (bytes.size() < qint64(packSize) * packs) return false;
  for (int i = 0; i < packs; ++i) {
    // Pack i should start at byte i * packSize; with 2048-byte packs, the third pack (i = 2)
    // starts at byte 4096.
    const QByteArray start = bytes.mid(qsizetype(i) * packSize, 4);
    if (start != QByteArray::fromHex("000001ba")) return false;
  }
  return true;
}

}  // namespace orvel::test
