/*
 * Parses the record command line into a RecordRequest. QCommandLineParser splits the five options,
 * then stray words and a missing --record are rejected, and Checked validates the values in order,
 * stopping at the first problem. Every failure returns the request filled so far with error set,
 * so callers test error rather than the fields. One table maps the format names and also supplies
 * the help text.
 */
#include "viewer/core/RecordCommandLine.h"

#include "shared/recording/RecordingFormats.h"
#include "viewer/channels/VideoStandards.h"

#include <QCommandLineParser>

namespace orvel::viewer {

namespace {

// One command-line format name: the choice it stands for and its help line.
struct FormatName {
  const char* name;
  RecordFormatChoice choice;
  const char* description;
};

constexpr int Code(CaptureFormatIndex format) { return static_cast<int>(format); }
constexpr int Mpeg1 = Code(CaptureFormatIndex::Mpeg1);
constexpr int Mpeg2 = Code(CaptureFormatIndex::Mpeg2);
constexpr int Mpeg4 = Code(CaptureFormatIndex::Mpeg4);
constexpr int Avi = Code(CaptureFormatIndex::Avi);
constexpr int VcdNtsc = Code(CaptureFormatIndex::VcdNtsc);
constexpr int VcdPal = Code(CaptureFormatIndex::VcdPal);
constexpr int DvdNtsc = Code(CaptureFormatIndex::DvdNtsc);
constexpr int DvdPal = Code(CaptureFormatIndex::DvdPal);
constexpr int SvcdNtsc = Code(CaptureFormatIndex::SvcdNtsc);
constexpr int SvcdPal = Code(CaptureFormatIndex::SvcdPal);
constexpr int Lossless = Code(CaptureFormatIndex::LosslessArchive);
// Wave and MP3 codes for the sound-only rows of the table below; those rows keep Mpeg1 as their
// capture code.
constexpr int kWave = static_cast<int>(AudioFileFormat::Wave);
constexpr int kMp3 = static_cast<int>(AudioFileFormat::Mp3);

// clang-format off
const FormatName kFormats[] = {
  {"mpeg1", {Mpeg1, false, 0, {}}, "MPEG-1 program stream (.mpg)"},
  {"mpeg2", {Mpeg2, false, 0, {}}, "MPEG-2 program stream (.mpg)"},
  {"mpeg4", {Mpeg4, false, 0, {}}, "MPEG-4 video in AVI (.avi)"},
  {"avi", {Avi, false, 0, {}}, "AVI (.avi)"},
  {"vcd", {VcdPal, true, VcdNtsc, {}}, "Video CD, PAL or NTSC by the source (.mpg)"},
  {"vcd-pal", {VcdPal, false, 0, {}}, "Video CD, PAL (.mpg)"},
  {"vcd-ntsc", {VcdNtsc, false, 0, {}}, "Video CD, NTSC (.mpg)"},
  {"svcd", {SvcdPal, true, SvcdNtsc, {}}, "Super Video CD, PAL or NTSC by the source (.mpg)"},
  {"svcd-pal", {SvcdPal, false, 0, {}}, "Super Video CD, PAL (.mpg)"},
  {"svcd-ntsc", {SvcdNtsc, false, 0, {}}, "Super Video CD, NTSC (.mpg)"},
  {"dvd", {DvdPal, true, DvdNtsc, {}}, "DVD, PAL or NTSC by the source (.mpg)"},
  {"dvd-pal", {DvdPal, false, 0, {}}, "DVD, PAL (.mpg)"},
  {"dvd-ntsc", {DvdNtsc, false, 0, {}}, "DVD, NTSC (.mpg)"},
  {"lossless", {Lossless, false, 0, {}}, "lossless archive: FFV1 and PCM in Matroska (.mkv)"},
  {"wav", {Mpeg1, false, 0, kWave}, "the sound only, Wave (.wav)"},
  {"mp3", {Mpeg1, false, 0, kMp3}, "the sound only, MP3 (.mp3)"},
};
// clang-format on

struct Options {
  // Each option needs a value, named by the third argument, and none has a description.
  QCommandLineOption record{QStringLiteral("record"), QString(), QStringLiteral("seconds")};
  QCommandLineOption channel{QStringLiteral("channel"), QString(), QStringLiteral("n")};
  QCommandLineOption input{QStringLiteral("input"), QString(), QStringLiteral("input")};
  QCommandLineOption format{QStringLiteral("format"), QString(), QStringLiteral("name")};
  QCommandLineOption output{QStringLiteral("output"), QString(), QStringLiteral("path")};
};

// Keeps what was parsed so far and adds the error text.
RecordRequest Failed(RecordRequest request, const QString& error) {
  request.error = error;
  return request;
}

// Names match regardless of case, so "DVD-PAL" finds the "dvd-pal" row.
std::optional<RecordFormatChoice> FormatNamed(const QString& name) {
  for (const FormatName& f : kFormats)
    if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return f.choice;
  return std::nullopt;
}

// A whole number from minimum to maximum, or nothing.
std::optional<int> NumberIn(const QString& text, int minimum, int maximum) {
  // Text that is not a whole number fails, e.g. "10s" gives nothing.
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < minimum || value > maximum) return std::nullopt;
  return value;
}

// The checks of the options' values, given the parser holds them.
RecordRequest Checked(const QCommandLineParser& parser, const Options& o, RecordRequest request) {
  // --record is checked first, so a bad duration is reported even when other options are wrong
  // too; e.g. 90000 is above kMaxRecordSeconds and fails.
  const std::optional<int> seconds = NumberIn(parser.value(o.record), 1, kMaxRecordSeconds);
  if (!seconds) return Failed(request, QStringLiteral("--record needs the seconds to record, 1 to %1.").arg(kMaxRecordSeconds));
  request.seconds = *seconds;
  // This is tested before either value, so the two options together fail even when each value is
  // valid.
  if (parser.isSet(o.channel) && parser.isSet(o.input))
    return Failed(request, QStringLiteral("--channel and --input exclude each other: a channel is on the tuner."));
  if (parser.isSet(o.channel)) {
    // Channels run from 1 to 9999; 0 is refused because a 0 in the request means the channel shown
    // last.
    const std::optional<int> channel = NumberIn(parser.value(o.channel), 1, 9999);
    if (!channel) return Failed(request, QStringLiteral("--channel needs a channel number (1 or more)."));
    request.channel = *channel;
  }
  if (parser.isSet(o.input)) {
    // The value is lowercased, so "SVideo" and "S-Video" match; the error quotes the text as
    // typed.
    const QString input = parser.value(o.input).toLower();
    if (input == QLatin1String("composite"))
      request.input = kInputComposite;
    else if (input == QLatin1String("svideo") || input == QLatin1String("s-video"))
      request.input = kInputSVideo;
    else
      return Failed(request, QStringLiteral("--input is composite or svideo, not \"%1\".").arg(parser.value(o.input)));
  }
  if (parser.isSet(o.format)) {
    // Without --format the format stays empty; an unknown name lists every format in the error.
    request.format = FormatNamed(parser.value(o.format));
    if (!request.format)
      return Failed(request, QStringLiteral("Unknown --format \"%1\"; the formats are:\n%2")
                                 .arg(parser.value(o.format), RecordFormatNames()));
  }
  // The value is read even when the option is absent, which gives an empty path; only an --output
  // given with an empty value is an error.
  request.output = parser.value(o.output);
  if (parser.isSet(o.output) && request.output.isEmpty())
    return Failed(request, QStringLiteral("--output needs a file or folder."));
  return request;
}

}  // namespace

RecordRequest ParseRecordCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  const Options o;
  parser.addOptions({o.record, o.channel, o.input, o.format, o.output});
  RecordRequest request;
  // A program name is put first because QCommandLineParser treats the first argument as the
  // program and skips it.
  if (!parser.parse(QStringList{QStringLiteral("OrvelTervo")} + arguments)) return Failed(request, parser.errorText());
  if (!parser.positionalArguments().isEmpty())
    return Failed(request, QStringLiteral("--record takes no word \"%1\".").arg(parser.positionalArguments().first()));
  if (!parser.isSet(o.record)) return Failed(request, QStringLiteral("--record needs the seconds to record."));
  return Checked(parser, o, request);
}

QString RecordFormatNames() {
  QString text;
  for (const FormatName& f : kFormats)
    text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(f.name), -10).arg(QString::fromLatin1(f.description));
  // Each row is the name padded to ten columns, then the description, e.g. "  vcd        Video CD,
  // ...".
  return text;
}

}  // namespace orvel::viewer
