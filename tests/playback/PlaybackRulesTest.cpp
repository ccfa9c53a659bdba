// The players' rules that need no media: file kinds, the transport-stream
// test at its edges, the jump size, the bar arithmetic and the rate steps.
#include "viewer/playback/ElementaryVideo.h"
#include "viewer/playback/PlaybackFileKind.h"
#include "viewer/playback/PositionBar.h"

#include "tests/support/TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

// Upper- and mixed-case extensions map like lower case, and the bare name "mpg" has no extension,
// so it counts as Other.
TEST(PlaybackRules, FileKindsByExtension) {
  const std::vector<std::pair<const char*, PlaybackFileKind>> cases = {
      {"/r/ts0.mpv", PlaybackFileKind::TimeShiftVideo}, {"/r/A.MPV", PlaybackFileKind::TimeShiftVideo},
      {"/r/a.mp3", PlaybackFileKind::SoundOnly},        {"/r/a.mpa", PlaybackFileKind::SoundOnly},
      {"/r/a.WMA", PlaybackFileKind::SoundOnly},        {"/r/a.wav", PlaybackFileKind::SoundOnly},
      {"/r/a.wave", PlaybackFileKind::SoundOnly},       {"/r/a.mpg", PlaybackFileKind::Mpeg},
      {"/r/a.Mpeg", PlaybackFileKind::Mpeg},            {"/r/a.avi", PlaybackFileKind::Other},
      {"/r/a.mkv", PlaybackFileKind::Other},            {"/r/mpg", PlaybackFileKind::Other}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(FileKindOf(QString::fromLatin1(name)), kind) << name;
}

// Bytes of `size` zeros with 0x47 at the given offsets.
QByteArray WithSyncBytes(int size, std::initializer_list<int> at) {
  QByteArray bytes(size, '\0');
  // Each listed offset gets the sync byte 0x47; the other bytes stay zero, so only those offsets
  // can start a packet.
  for (int i : at) bytes[i] = 0x47;
  return bytes;
}

TEST(PlaybackRules, TransportStreamTestAtItsEdges) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool transportStream;
  };
  // Each case sits at one edge: the file needs a full 188-byte packet, the first sync byte must
  // lie within the first nine bytes, and the packets needed are the file's packet count rounded to
  // nearest, capped at three. For example, 282 / 188 = 1.5 rounds to two, so the second sync byte
  // at 188 is needed, while 281 rounds to one.
  const std::vector<Case> cases = {
      {"187 bytes never", WithSyncBytes(187, {0}), false},
      {"188 bytes from a sync byte", WithSyncBytes(188, {0}), true},
      {"sync byte at the ninth byte", WithSyncBytes(188 + 8, {8}), true},
      {"sync byte at the tenth byte", WithSyncBytes(188 + 9, {9}), false},
      {"three packets in the first 545 bytes", WithSyncBytes(2000, {4, 192, 380}), true},
      {"third packet missing", WithSyncBytes(2000, {4, 192}), false},
      {"second packet missing", WithSyncBytes(2000, {0, 376}), false},
      {"one and a half packets round to two", WithSyncBytes(282, {0, 188}), true},
      {"two packets needed of 282 bytes", WithSyncBytes(282, {0}), false},
      {"281 bytes need one", WithSyncBytes(281, {0}), true},
      {"no sync byte", QByteArray(1000, 'x'), false},
  };
  test::TempProgramFolder folder;
  for (const Case& c : cases) {
    // Every case rewrites the same file in one folder, so no case sees an earlier case's bytes.
    folder.write(QStringLiteral("f.ts"), c.bytes);
    EXPECT_EQ(IsTransportStream(folder.file(QStringLiteral("f.ts"))), c.transportStream) << c.name;
  }
  // A file that does not exist is reported as not a transport stream rather than failing.
  EXPECT_FALSE(IsTransportStream(folder.file(QStringLiteral("missing.ts"))));
}

TEST(PlaybackRules, JumpStepByDuration) {
  // Each pair sits on one side of a boundary: below 10 s the step is 33, below 100 s it is 20,
  // below 500 s it is 10, below 2000 s it is 5, and 3 from there on.
  const std::vector<std::pair<int, int>> cases = {{0, 33},   {9, 33},    {10, 20},  {99, 20}, {100, 10},
                                                  {499, 10}, {500, 5},   {1999, 5}, {2000, 3}, {86400, 3}};
  for (const auto& [seconds, step] : cases) EXPECT_EQ(JumpStepFor(seconds), step) << seconds << " s";
}

TEST(PlaybackRules, PercentOfWholeSeconds) {
  // 51 of 60 is 0.85, so 85.
  EXPECT_EQ(PercentOf(51, 60), 85);
  EXPECT_EQ(PercentOf(11, 11), 100);
  EXPECT_EQ(PercentOf(0, 1), 0);
  EXPECT_FALSE(PercentOf(5, 0).has_value());
  // 2000000000 * 100 would overflow a 32-bit int, so the percent must be computed in a wider type
  // to give 100.
  EXPECT_EQ(PercentOf(2000000000, 2000000000), 100);  // no overflow
}

TEST(PlaybackRules, FasterAndSlowerSteps) {
  // Applies `step` `count` times from code `from` and records the rate at each code reached, so
  // one call shows a whole sequence of steps.
  auto walk = [](int (*step)(int), int from, int count) {
    std::vector<double> rates;
    for (int code = from, i = 0; i < count; ++i) {
      code = step(code);
      rates.push_back(kPlayRates[static_cast<size_t>(code)]);
    }
    return rates;
  };
  // After 8 the next faster step wraps back to 1 rather than going higher.
  EXPECT_EQ(walk(FasterRateCode, 0, 4), (std::vector<double>{2, 4, 8, 1}));
  EXPECT_EQ(walk(SlowerRateCode, 0, 4), (std::vector<double>{0.5, 0.25, 0.125, 1}));
  // Never the wrong way: faster from a slow rate and slower from a fast one
  // step back towards normal speed.
  EXPECT_EQ(walk(FasterRateCode, 6, 3), (std::vector<double>{0.25, 0.5, 1}));
  EXPECT_EQ(walk(SlowerRateCode, 3, 3), (std::vector<double>{4, 2, 1}));
  EXPECT_EQ(FasterRateCode(7), 0);
  EXPECT_EQ(SlowerRateCode(-1), 0);
}

TEST(PlaybackRules, ElementaryVideoLengthFromPicturesAndFrameRate) {
  // Sequence header: 352x288, aspect 1, frame_rate_code 3 (25 fps); then 50
  // pictures, one start code split by nothing but zeros around it.
  QByteArray bytes = test::Hex("00 00 01 B3 16 01 20 13 FF FF E0 18");
  // Each picture is a picture start code, five further bytes and 37 filler bytes of 0x55.
  for (int i = 0; i < 50; ++i) bytes += test::Hex("00 00 01 00 00 0F FF F8") + QByteArray(37, '\x55');
  // The sequence end code closes the stream.
  bytes += test::Hex("00 00 01 B7");
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  const auto info = ScanElementaryVideo(in);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->pictures, 50);
  // 50 pictures at 25 fps last 2 s, which is 2000000000 ns.
  EXPECT_EQ(info->DurationNs(), 2000000000);
  // Picture start codes without a sequence header give no result.
  QByteArray noHeader = test::Hex("00 00 01 00 00 00 01 00");
  QBuffer other(&noHeader);
  other.open(QIODevice::ReadOnly);
  EXPECT_FALSE(ScanElementaryVideo(other).has_value());
}

}  // namespace
}  // namespace orvel::viewer
