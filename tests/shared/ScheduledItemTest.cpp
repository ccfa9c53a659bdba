/*
 * Tests the fixed 320-byte binary layout of one scheduled recording and the relay file that wraps
 * a single record between two four-byte markers. A hand-built record and its expected
 * TScheduledItem are run through DecodeScheduledItem and EncodeScheduledItem in both directions.
 * Further tests cover refused sizes, cutting long UTF-8 file names, the stream reader's failure
 * flag, and ReadRelayFile and WriteRelayFile on good, damaged, short, oversized and missing files.
 */
#include "shared/ScheduledItem.h"
#include "shared/ScheduledUtility.h"

#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::Hex;
using test::TempProgramFolder;

// One record made by hand, field by field.
QByteArray HandMadeItem() {
  // The fields are little-endian: two doubles, eleven 32-bit integers and one flag byte, so the
  // file name starts at byte 61.
  QByteArray bytes = Hex(
      "00 00 00 00 70 79 E6 40"  // StartTime 46027.5 (2026-01-05 12:00)
      "00 00 00 00 78 79 E6 40"  // EndTime 46027.75
      "60 54 00 00"              // Duration 21600
      "01 00 00 00"              // CaptureSource 1 (TV cable)
      "2A 00 00 00"              // Channel 42
      "01 00 00 00"              // CaptureFormat 1 (MPEG 2)
      "D0 02 00 00"              // CaptureWidth 720
      "40 02 00 00"              // CaptureHeight 576
      "04 00 00 00"              // CaptureQuality 4
      "70 17 00 00"              // BitRate 6000
      "03 00 00 00"              // FrameRate 3
      "00 00 00 00"              // AudioOption 0
      "41 00 00 00"              // RecordingRule Sunday | Saturday
      "01"                       // DateTimeFileName
      "2F 68 6F 6D 65 2F 75 2F 56 69 64 65 6F 2F 52 65 63");  // "/home/u/Video/Rec"
  // Pads the 17 name bytes with zeros to fill the 259-byte name field, giving 61 + 259 = 320
  // bytes.
  bytes.append(QByteArray(259 - 17, '\0'));
  return bytes;
}

TScheduledItem ExpectedItem() {
  TScheduledItem item;
  item.StartTime = 46027.5;
  item.EndTime = 46027.75;
  item.Duration = 21600;
  item.CaptureSource = 1;
  item.Channel = 42;
  item.CaptureFormat = 1;
  item.CaptureWidth = 720;
  item.CaptureHeight = 576;
  item.CaptureQuality = 4;
  item.BitRate = 6000;
  item.FrameRate = 3;
  item.AudioOption = 0;
  // 65 is the same value, 0x41, that the hex record holds.
  item.RecordingRule = 65;
  item.DateTimeFileName = true;
  item.FileName = QStringLiteral("/home/u/Video/Rec");
  return item;
}

// The same marker value stands before and after one record, giving 4 + 320 + 4 = 328 bytes.
QByteArray HandMadeRelayFile() { return Hex("94 11 00 00") + HandMadeItem() + Hex("94 11 00 00"); }

TEST(ScheduledItemTest, TheHandMadeRecordIs320Bytes) {
  ASSERT_EQ(HandMadeItem().size(), 320);
  ASSERT_EQ(HandMadeRelayFile().size(), 328);
}

TEST(ScheduledItemTest, DecodesTheHandMadeRecord) {
  TScheduledItem item;
  ASSERT_TRUE(DecodeScheduledItem(HandMadeItem(), item));
  EXPECT_EQ(item, ExpectedItem());
}

TEST(ScheduledItemTest, EncodesByteForByte) { EXPECT_EQ(EncodeScheduledItem(ExpectedItem()), HandMadeItem()); }

TEST(ScheduledItemTest, WrongSizesAreRefused) {
  TScheduledItem item = ExpectedItem();
  // Lengths 319, 321 and 0 are all refused, so only exactly 320 bytes decode. A refused decode
  // leaves the output item untouched.
  EXPECT_FALSE(DecodeScheduledItem(HandMadeItem().left(319), item));
  EXPECT_FALSE(DecodeScheduledItem(HandMadeItem() + "x", item));
  EXPECT_FALSE(DecodeScheduledItem(QByteArray(), item));
  EXPECT_EQ(item, ExpectedItem());  // unchanged
}

TEST(ScheduledItemTest, LongFileNamesAreCutAtACharacterBoundaryAndTerminated) {
  TScheduledItem item;
  // Each character is two UTF-8 bytes. The 259-byte field therefore holds 129 whole characters
  // (258 bytes) plus the terminator, and no half sequence is written.
  item.FileName = QString(200, QChar(0x00E9));  // 400 bytes of UTF-8 (C3 A9 each)
  const QByteArray bytes = EncodeScheduledItem(item);
  ASSERT_EQ(bytes.size(), 320);
  EXPECT_EQ(bytes.mid(61, 2), Hex("C3 A9"));
  EXPECT_EQ(bytes.mid(61 + 256, 2), Hex("C3 A9"));  // the 129th character ends at byte 258
  EXPECT_EQ(bytes.at(319), '\0');                   // the terminator
  TScheduledItem back;
  ASSERT_TRUE(DecodeScheduledItem(bytes, back));
  EXPECT_EQ(back.FileName, QString(129, QChar(0x00E9)));

  // With ASCII, 258 name bytes reach offset 318, and the terminator sits at 319.
  item.FileName = QString(300, QLatin1Char('v'));
  const QByteArray ascii = EncodeScheduledItem(item);
  ASSERT_EQ(ascii.size(), 320);
  EXPECT_EQ(ascii.at(318), 'v');
  EXPECT_EQ(ascii.at(319), '\0');
}

TEST(ScheduledItemTest, ANameWithoutTerminatorIsReadTo259Bytes) {
  QByteArray bytes = HandMadeItem();
  // This fills the whole name field with no zero byte. The decoder takes all 259 bytes instead of
  // failing.
  bytes.replace(61, 259, QByteArray(259, 'n'));
  TScheduledItem item;
  ASSERT_TRUE(DecodeScheduledItem(bytes, item));
  EXPECT_EQ(item.FileName, QString(259, QLatin1Char('n')));
}

TEST(ScheduledItemTest, StreamReaderKeepsTheStickyFlag) {
  // Only 100 bytes are available, so ReadScheduledItem clears ok and returns a default item, not a
  // partly filled one.
  QByteArray bytes = HandMadeItem().left(100);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  bool ok = true;
  const TScheduledItem item = ReadScheduledItem(buffer, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(item, TScheduledItem());
}

TEST(RelayFileTest, AHandMade328ByteFileReads) {
  TempProgramFolder folder;
  folder.write(QStringLiteral("Relay.rec"), HandMadeRelayFile());
  TScheduledItem item;
  ASSERT_TRUE(ReadRelayFile(folder.file(QStringLiteral("Relay.rec")), item));
  EXPECT_EQ(item, ExpectedItem());
}

TEST(RelayFileTest, WritesTheSame328Bytes) {
  TempProgramFolder folder;
  // A longer existing file shows that the write truncates rather than overwriting in place.
  folder.write(QStringLiteral("Relay.rec"), QByteArray(1000, 'o'));  // truncated by the write
  ASSERT_TRUE(WriteRelayFile(folder.file(QStringLiteral("Relay.rec")), ExpectedItem()));
  EXPECT_EQ(folder.read(QStringLiteral("Relay.rec")), HandMadeRelayFile());
}

TEST(RelayFileTest, ADamagedMagicIsRefused) {
  TempProgramFolder folder;
  const TScheduledItem before = ExpectedItem();
  QByteArray closing = HandMadeRelayFile();
  // One changed byte in the closing marker is enough to refuse the file, and item keeps its
  // earlier value.
  closing[324] = static_cast<char>(0x95);  // 4501
  folder.write(QStringLiteral("closing.rec"), closing);
  TScheduledItem item = before;
  EXPECT_FALSE(ReadRelayFile(folder.file(QStringLiteral("closing.rec")), item));
  EXPECT_EQ(item, before);

  QByteArray opening = HandMadeRelayFile();
  // A changed byte in the opening marker is refused as well.
  opening[1] = 0x12;
  folder.write(QStringLiteral("opening.rec"), opening);
  EXPECT_FALSE(ReadRelayFile(folder.file(QStringLiteral("opening.rec")), item));
}

TEST(RelayFileTest, TruncatedOversizedAndMissingFilesAreRefused) {
  TempProgramFolder folder;
  TScheduledItem item;
  // Every size below 328 fails, including a lone opening marker (4 bytes) and a marker plus record
  // without the closing marker (324 bytes).
  for (int size : {0, 3, 4, 100, 324, 327}) {
    folder.write(QStringLiteral("short.rec"), HandMadeRelayFile().left(size));
    EXPECT_FALSE(ReadRelayFile(folder.file(QStringLiteral("short.rec")), item)) << size;
  }
  // Any bytes past 328 are refused, even a valid extra marker. A 1 MiB file, a missing path and a
  // folder path fail too, and item stays default-constructed throughout.
  folder.write(QStringLiteral("long.rec"), HandMadeRelayFile() + Hex("94 11 00 00"));
  EXPECT_FALSE(ReadRelayFile(folder.file(QStringLiteral("long.rec")), item));
  folder.write(QStringLiteral("huge.rec"), QByteArray(1 << 20, '\x94'));
  EXPECT_FALSE(ReadRelayFile(folder.file(QStringLiteral("huge.rec")), item));
  EXPECT_FALSE(ReadRelayFile(folder.file(QStringLiteral("missing.rec")), item));
  EXPECT_FALSE(ReadRelayFile(folder.path(), item));  // a folder
  EXPECT_EQ(item, TScheduledItem());
}

TEST(RelayFileTest, AFileErrorOnWritingIsReported) {
  TempProgramFolder folder;
  // The parent folder does not exist, so the file cannot be opened and the write returns false.
  EXPECT_FALSE(WriteRelayFile(folder.file(QStringLiteral("no-such-folder/Relay.rec")), ExpectedItem()));
}

}  // namespace
}  // namespace orvel
