// Writes the seed corpus of every fuzz target with the programs' own writers:
//   ot_fuzz_seeds <folder>   makes <folder>/<target>/<seed> files.
// A new target adds its row to kSeeds.
#include "agent/ScheduledInfo.h"
#include "shared/OEMInfo.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/Clock.h"
#include "shared/platform/MessageTransport.h"
#include "shared/ProtocolMessages.h"
#include "tests/fuzz/FuzzSupport.h"
#include "viewer/channels/FrequencyTable.h"
#include "viewer/core/ChannelSettingsFile.h"
#include "viewer/core/MainSettingsFile.h"
#include "viewer/playback/PlayListFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel::viewer {
namespace {

using Seeds = std::vector<QByteArray>;

// Serializes a record into memory with one of the programs' own writers, so each seed has exactly
// the bytes the real file would have; QBuffer writes straight into the array, so the bytes are
// complete when write returns.
template <typename Record, typename Write>
QByteArray Written(const Record& record, Write write) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  write(out, record);
  return bytes;
}

// Reads a whole file for a seed; a file that cannot be opened is reported through fuzz::Fail with
// its path in the message.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fuzz::Fail(qPrintable(QStringLiteral("%1 is readable").arg(path)), __FILE__, __LINE__);
  return file.readAll();
}

// Two seeds: the default record and one with folders, language, brightness and aspect mode
// changed, so the reader's corpus starts from both an untouched and a customized layout.
Seeds MainSettingsSeeds() {
  MainSettingsRecord changed;
  changed.VideoFolder = QStringLiteral("/home/user/Videos/");
  changed.AudioFolder = QStringLiteral("/home/user/Music/");
  changed.Language = QStringLiteral("Deutsch");
  changed.Brightness = 40;
  changed.AspectMode = 2;
  return {Written(MainSettingsRecord{}, WriteMainSettings), Written(changed, WriteMainSettings)};
}

Seeds ChannelSettingsSeeds() {
  // Channels are filled from index 1 up to and including the count, so index 0 keeps its default;
  // both frequency fields step by 7000000 per index, e.g. channel 3 gets 48250000 + 21000000 =
  // 69250000.
  ChannelSettingsRecord tuned;
  for (int i = 1; i <= kTVChannelCount; ++i)
    tuned.Antenna[i] = TChannelRecord{1, 0, 2, 1, 48250000 + i * 7000000, 48250000 + i * 7000000, "Station", ""};
  for (int i = 1; i <= kMemoryChannelCount; ++i) tuned.Memory[i] = TMemoryChannelRecord{1, 0, i, "Memory"};
  tuned.Group = 2;
  tuned.InputSource = 0;
  tuned.PreviewCustomize = true;
  return {Written(ChannelSettingsRecord{}, WriteChannelSettings), Written(tuned, WriteChannelSettings)};
}

// Slices of the shipped table, which the table generator wrote.
Seeds FrequencyTableSeeds() {
  // The first seed is the table's first kFrequencyTableBytes bytes; the second is two such lengths
  // taken three lengths in, so both slices start on a whole multiple of that size.
  const QByteArray table = ReadFile(QStringLiteral(ORVEL_PROGRAM_DIR "/") + QLatin1String(kFrequencyTableFileName));
  return {table.left(kFrequencyTableBytes), table.mid(3 * kFrequencyTableBytes, 2 * kFrequencyTableBytes)};
}

// End time and duration both come from `seconds`, so they always agree; e.g. a start of 23:45 with
// 1800 seconds ends at 00:15 the next day. Every other field is the same fixed value in every
// seed.
TScheduledItem Entry(const QDateTime& start, int seconds, int rule) {
  TScheduledItem item;
  item.StartTime = ToTimeStamp(start);
  item.EndTime = ToTimeStamp(start.addSecs(seconds));
  item.Duration = seconds;
  item.RecordingRule = rule;
  item.Channel = 7;
  item.CaptureFormat = 1;
  item.CaptureWidth = 720;
  item.CaptureHeight = 576;
  item.CaptureQuality = 3;
  item.BitRate = 6000;
  item.FrameRate = 3;
  item.FileName = QStringLiteral("/home/user/Videos/news");
  return item;
}

// A manual clock fixes the agent's "now", so the saved file does not depend on when the seeds are
// made; program folder and settings file both live in the scratch folder.
Seeds AgentSettingsSeeds() {
  using agent::TScheduledInfo;
  ManualClock clock(QDateTime(QDate(2026, 3, 28), QTime(12, 0)));
  TScheduledInfo::Dependencies deps;
  deps.clock = &clock;
  deps.programFolder = fuzz::ScratchFolder();
  TScheduledInfo info(deps);
  const QString path = fuzz::ScratchFolder() + QStringLiteral("/QelAgent.cfg");
  // The first save runs before any entry is added, which gives the empty-schedule seed.
  info.SaveSettings(path);
  Seeds seeds{ReadFile(path)};
  info.AddItem(Entry(QDateTime(QDate(2026, 3, 29), QTime(1, 50)), 1800, 0));    // across the clock change
  info.AddItem(Entry(QDateTime(QDate(2026, 3, 28), QTime(23, 45)), 1800, 127));  // daily, across midnight
  info.AddItem(Entry(QDateTime(QDate(2026, 3, 30), QTime(20, 15)), 5400, 62));
  // The second save writes over the same path, so the first seed must already have been read into
  // memory.
  info.SaveSettings(path);
  seeds.push_back(ReadFile(path));
  return seeds;
}

// Both entries go to the same scratch path, so each file is read back straight after its write,
// before the next write replaces it.
Seeds RelayFileSeeds() {
  const QString path = fuzz::ScratchFolder() + QLatin1Char('/') + QLatin1String(kRelayFileName);
  Seeds seeds;
  for (const TScheduledItem& item : {Entry(QDateTime(QDate(2026, 3, 29), QTime(1, 50)), 1800, 0),
                                     Entry(QDateTime(QDate(2026, 10, 25), QTime(2, 30)), 600, 65)}) {
    WriteRelayFile(path, item);
    seeds.push_back(ReadFile(path));
  }
  return seeds;
}

// The first seed joins the shipped language list with the English file; the second is handmade
// text with CRLF lines, a value holding '@', a comment line, a UTF-8 entry and a second English
// block, all joined by fuzz::JoinParts.
Seeds LanguageSeeds() {
  const QString shipped = QStringLiteral(ORVEL_SOURCE_DIR "/data/Language/");
  const QByteArray made = "[language]=Deutsch\nDuration=Dauer@Wie lange\n# note\nOnceOnly=Einmal\n"
                          "[language]=Chinese\nDuration=\xe6\x97\xb6\xe9\x95\xbf\n";
  return {fuzz::JoinParts({ReadFile(shipped + QStringLiteral("Lang.cfg")), ReadFile(shipped + QStringLiteral("English.lng"))}),
          fuzz::JoinParts({"More\r\nEnglish\r\n", made, "[language]=English\nDuration=Duration\n"})};
}

// Two layouts of the information text: the six default fields, each ended by CRLF, and eleven
// LF-separated lines with three extra bytes in front, the last five being device names with the
// default audio device last.
Seeds OEMInfoSeeds() {
  const TOEMInfo d = TOEMInfo::Defaults(ProgramKind::Viewer);
  const QStringList six{d.ProductName, d.CompanyName, d.NoticeText, d.VersionText, d.WebAddress, d.SupportAddress};
  QStringList eleven = six;
  eleven << QStringLiteral("Philips 7134 Video Capture") << QStringLiteral("Philips 7134 Crossbar")
         << QStringLiteral("Philips 7134 Tuner") << QStringLiteral("Philips 7134 TV Audio") << d.AudioDeviceName;
  return {six.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", "\xef\xbb\xbf" + eleven.join(QLatin1Char('\n')).toUtf8()};
}

// Frames as the transport itself writes them, caught by a plain listener.
class FrameCatcher {
 public:
  // Binds a Unix stream socket at the path SocketPath gives for kClass, so the transport under
  // test connects to it as it would to a real listener. The address is zero-initialized, so the
  // copied path stays null-terminated while it is shorter than sun_path.
  FrameCatcher() {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(SocketPath(kClass));
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd_, 8) != 0)
      fuzz::Fail("the catcher listens", __FILE__, __LINE__);
  }
  ~FrameCatcher() { ::close(fd_); }

  // The bytes of the next connection, up to the sender's end.
  QByteArray Catch() {
    // Blocks in accept until a sender connects, then appends chunks until recv returns 0 at the
    // sender's end or fails; one call therefore yields one connection's bytes.
    const int connection = ::accept(fd_, nullptr, nullptr);
    QByteArray bytes;
    char chunk[64];
    ssize_t n = 0;
    while ((n = ::recv(connection, chunk, sizeof(chunk), 0)) > 0) bytes.append(chunk, n);
    ::close(connection);
    return bytes;
  }

  // The class name the sender addresses; SocketPath turns it into the socket file the catcher
  // binds.
  static inline const QString kClass = QStringLiteral("FUZZ_SEED_CATCHER");

 private:
  int fd_ = -1;
};

// One connection of the frame target's input: its length, then its bytes.
QByteArray Connection(const QByteArray& bytes) { return char(bytes.size()) + bytes; }

// A posted result, a sent command and a posted insert are caught as whole frames. The seeds are
// one result frame alone, those three plus the result again on four connections, and an empty
// connection followed by the command's first 20 bytes.
Seeds TransportFrameSeeds() {
  FrameCatcher catcher;
  MessageTransport sender(QStringLiteral("FUZZ_SEED_SENDER"));
  sender.setSendTimeoutMs(10);  // nobody answers the catcher's frames
  sender.post(FrameCatcher::kClass, Message{SRM_RESULT, 100, 0});
  // Catch is called after each message, so every caught frame belongs to exactly one message and
  // the three keep the order they were sent in.
  const QByteArray result = catcher.Catch();
  sender.send(FrameCatcher::kClass, Message{SRM_COMMAND, kCloseViewerCommand, 0});
  const QByteArray command = catcher.Catch();
  sender.post(FrameCatcher::kClass, Message{SRM_INSERT, 0, 0});
  const QByteArray insert = catcher.Catch();
  // Each connection is one length byte followed by its bytes, the layout the frame target reads
  // from its input.
  return {Connection(result), Connection(command) + Connection(insert) + Connection(result),
          Connection({}) + Connection(command.left(20))};
}

// The three items differ by index: the first two numbers step by 1, the third by 4, the flags are
// set on the second and third, and only the second carries the scheduled-item title. The other
// seed is an empty list.
Seeds PlayItemsSeeds() {
  std::vector<TPlaybackItem> items;
  for (int i = 0; i < 3; ++i)
    items.push_back({46027.5 + i, 46027.6 + i, i * 4, i == 1, i == 2,
                     QStringLiteral("/home/user/Videos/rec%1.mpg").arg(i),
                     i == 1 ? QString::fromLatin1(kScheduledItemTitle) : QString()});
  return {Written(std::vector<TPlaybackItem>{}, WritePlayItems), Written(items, WritePlayItems)};
}

// The third path has a space and a non-ASCII letter; the second seed keeps only the first path.
Seeds RecentFilesSeeds() {
  const QStringList files{QStringLiteral("/home/user/Videos/news.mpg"), QStringLiteral("/home/user/Music/radio.mp3"),
                          QStringLiteral("/home/user/Videos/Fernsehen \u00fcber Nacht.mpv")};
  return {Written(files, WriteRecentLines), Written(files.mid(0, 1), WriteRecentLines)};
}

// Transport-stream packets (sync byte, then a null packet's header and
// stuffing), with and without leading bytes, and the start of one of our own
// program-stream recordings, which is none.
Seeds TransportStreamSeeds() {
  constexpr int kPacket = 188;
  QByteArray packets;
  // Each packet is 4 header bytes plus 184 filler bytes, so four packets make 752 bytes.
  for (int i = 0; i < 4; ++i) packets += QByteArray("\x47\x1f\xff\x10", 4) + QByteArray(kPacket - 4, '\xff');
  const QByteArray programStream = QByteArray("\x00\x00\x01\xba\x44\x00\x04\x00\x04\x01", 10) + QByteArray(600, '\0');
  // The second seed puts three zero bytes in front of the packets, so the sync byte is not at
  // offset 0.
  return {packets, QByteArray("\0\0\0", 3) + packets, programStream};
}

// The target's name is both its folder under the corpus root and the label printed beside its seed
// count.
struct TargetSeeds {
  const char* target;
  std::function<Seeds()> make;
};

const TargetSeeds kSeeds[] = {
    {"main_settings", MainSettingsSeeds},     {"channel_settings", ChannelSettingsSeeds},
    {"frequency_table", FrequencyTableSeeds}, {"agent_settings", AgentSettingsSeeds},
    {"relay_file", RelayFileSeeds},           {"language", LanguageSeeds},
    {"oem_info", OEMInfoSeeds},               {"transport_frames", TransportFrameSeeds},
    {"play_items", PlayItemsSeeds},           {"recent_files", RecentFilesSeeds},
    {"transport_stream", TransportStreamSeeds},
};

}  // namespace
}  // namespace orvel::viewer

// The application object exists before any seed maker runs, since they use Qt file I/O and the
// message transport. Exit code 2 means a wrong argument count; 1 means a seed could not be written
// in full.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  for (const auto& [target, make] : orvel::viewer::kSeeds) {
    const QString name = QString::fromLatin1(target);
    root.mkpath(name);
    const orvel::viewer::Seeds seeds = make();
    for (size_t i = 0; i < seeds.size(); ++i) {
      // Files are named seed-0, seed-1 and so on inside the target's folder, which mkpath has
      // already created.
      QFile file(root.filePath(QStringLiteral("%1/seed-%2").arg(name).arg(i)));
      if (!file.open(QIODevice::WriteOnly) || file.write(seeds[i]) != seeds[i].size()) return 1;
    }
    std::printf("%-18s %zu seeds\n", target, seeds.size());
  }
  return 0;
}
