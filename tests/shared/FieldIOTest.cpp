/*
 * Pins the byte layout of the field writers and readers. Each value is written to a QBuffer over a
 * QByteArray and compared with hand-written hex, and hand-made bytes are read back through the
 * same device type. Integers, 64-bit integers, doubles and booleans use fixed little-endian
 * widths, and strings are a 4-byte length followed by UTF-8, capped at 512 bytes. All readers
 * share one ok flag: a short or out-of-range read clears it, and no later read sets it back.
 */
#include "shared/FieldIO.h"

#include "tests/support/TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::Hex;

// Runs a write callback against a fresh write-only buffer and returns every byte it left, so each
// case compares the whole output.
template <typename Write>
QByteArray Written(Write write) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  write(buffer);
  return bytes;
}

// Keeps its own copy of the bytes because QBuffer keeps a pointer to the array. data is declared
// before buffer, so it is built first and the pointer is valid when the buffer opens.
struct Reader {
  explicit Reader(const QByteArray& bytes) : data(bytes), buffer(&data) { buffer.open(QIODevice::ReadOnly); }
  QByteArray data;
  QBuffer buffer;
};

TEST(FieldIOTest, IntFieldsAreFourLittleEndianBytes) {
  // 4500 is 0x1194, so the low byte 0x94 comes first, then 0x11 and two zero bytes.
  EXPECT_EQ(Written([](QIODevice& s) { WriteIntField(s, 4500); }), Hex("94 11 00 00"));
  EXPECT_EQ(Written([](QIODevice& s) { WriteIntField(s, 0x11223344); }), Hex("44 33 22 11"));
  // Negatives are two's complement: -2 is FE in the low byte and FF in the three above it.
  EXPECT_EQ(Written([](QIODevice& s) { WriteIntField(s, -2); }), Hex("FE FF FF FF"));
  EXPECT_EQ(Written([](QIODevice& s) { WriteIntField(s, INT32_MIN); }), Hex("00 00 00 80"));
}

TEST(FieldIOTest, Int64FieldsAreEightLittleEndianBytes) {
  EXPECT_EQ(Written([](QIODevice& s) { WriteInt64Field(s, 0x0102030405060708LL); }), Hex("08 07 06 05 04 03 02 01"));
  EXPECT_EQ(Written([](QIODevice& s) { WriteInt64Field(s, -1); }), Hex("FF FF FF FF FF FF FF FF"));
}

TEST(FieldIOTest, DoubleFieldsAreIeeeLittleEndian) {
  EXPECT_EQ(Written([](QIODevice& s) { WriteDoubleField(s, 1.0); }), Hex("00 00 00 00 00 00 F0 3F"));
  EXPECT_EQ(Written([](QIODevice& s) { WriteDoubleField(s, -2.0); }), Hex("00 00 00 00 00 00 00 C0"));
  // 46027.5 has an exact binary form, so both the bytes and the read-back value (in
  // ReadersDecodeHandMadeBytes) can be compared exactly.
  EXPECT_EQ(Written([](QIODevice& s) { WriteDoubleField(s, 46027.5); }), Hex("00 00 00 00 70 79 E6 40"));
  EXPECT_EQ(Written([](QIODevice& s) { WriteDoubleField(s, 0.1); }), Hex("9A 99 99 99 99 99 B9 3F"));
}

TEST(FieldIOTest, BoolFieldsAreInt32OneOrZero) {
  EXPECT_EQ(Written([](QIODevice& s) { WriteBoolField(s, true); }), Hex("01 00 00 00"));
  EXPECT_EQ(Written([](QIODevice& s) { WriteBoolField(s, false); }), Hex("00 00 00 00"));
}

TEST(FieldIOTest, StringFieldsAreLengthThenUtf8Bytes) {
  EXPECT_EQ(Written([](QIODevice& s) { WriteStringField(s, QStringLiteral("abc")); }), Hex("03 00 00 00 61 62 63"));
  EXPECT_EQ(Written([](QIODevice& s) { WriteStringField(s, QString()); }), Hex("00 00 00 00"));
  // U+00E4 is C3 A4 in UTF-8; U+20AC is E2 82 AC.
  EXPECT_EQ(Written([](QIODevice& s) { WriteStringField(s, QString::fromUtf8("\xC3\xA4\xE2\x82\xAC")); }),
            Hex("05 00 00 00 C3 A4 E2 82 AC"));
}

TEST(FieldIOTest, LongStringsAreCutTo512BytesAtACharacterBoundary) {
  const QByteArray ascii = Written([](QIODevice& s) { WriteStringField(s, QString(600, QLatin1Char('a'))); });
  ASSERT_EQ(ascii.size(), 4 + 512);
  // 512 is 0x200, written low byte first as 00 02.
  EXPECT_EQ(ascii.left(4), Hex("00 02 00 00"));
  // 200 euro signs are 600 bytes; whole characters up to 512 bytes are 170 of them (510 bytes).
  const QByteArray euros = Written([](QIODevice& s) { WriteStringField(s, QString(200, QChar(0x20AC))); });
  ASSERT_EQ(euros.size(), 4 + 510);
  // 510 is 0x1FE, written as FE 01. The last three bytes are one whole euro sign, so the cut fell
  // between characters.
  EXPECT_EQ(euros.left(4), Hex("FE 01 00 00"));
  EXPECT_EQ(euros.right(3), Hex("E2 82 AC"));
}

TEST(FieldIOTest, Utf8CutNeverSplitsACharacter) {
  const QString text = QString::fromUtf8("a\xC3\xA4\xF0\x9F\x98\x80");  // a, U+00E4, U+1F600 (4 bytes)
  EXPECT_EQ(Utf8Cut(text, 100), Hex("61 C3 A4 F0 9F 98 80"));
  EXPECT_EQ(Utf8Cut(text, 7), Hex("61 C3 A4 F0 9F 98 80"));
  // A limit of 6 falls inside the 4-byte character that starts at byte 3, so that whole character
  // is dropped and 3 bytes remain, not 6.
  EXPECT_EQ(Utf8Cut(text, 6), Hex("61 C3 A4"));
  EXPECT_EQ(Utf8Cut(text, 4), Hex("61 C3 A4"));
  EXPECT_EQ(Utf8Cut(text, 2), Hex("61"));
  EXPECT_EQ(Utf8Cut(text, 1), Hex("61"));
  // Zero and negative limits both give an empty array.
  EXPECT_EQ(Utf8Cut(text, 0), QByteArray());
  EXPECT_EQ(Utf8Cut(text, -5), QByteArray());
}

TEST(FieldIOTest, ReadersDecodeHandMadeBytes) {
  Reader r(Hex("94 11 00 00  FE FF FF FF  08 07 06 05 04 03 02 01  00 00 00 00 70 79 E6 40"
               "02 00 00 00  00 00 00 00  05 00 00 00 C3 A4 E2 82 AC  00 00 00 00"));
  bool ok = true;
  EXPECT_EQ(ReadIntField(r.buffer, ok), 4500);
  EXPECT_EQ(ReadIntField(r.buffer, ok), -2);
  EXPECT_EQ(ReadInt64Field(r.buffer, ok), 0x0102030405060708LL);
  EXPECT_EQ(ReadDoubleField(r.buffer, ok), 46027.5);
  EXPECT_TRUE(ReadBoolField(r.buffer, ok));  // any nonzero is true
  EXPECT_FALSE(ReadBoolField(r.buffer, ok));
  EXPECT_EQ(ReadStringField(r.buffer, ok), QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"));
  EXPECT_EQ(ReadStringField(r.buffer, ok), QString());
  EXPECT_TRUE(ok);
  EXPECT_TRUE(r.buffer.atEnd());
}

TEST(FieldIOTest, AShortReadClearsTheFlagAndGivesZero) {
  {
    // Each block gives a field fewer bytes than its width. The reader returns the zero value and
    // clears the flag instead of decoding part of the field.
    Reader r(Hex("94 11 00"));
    bool ok = true;
    EXPECT_EQ(ReadIntField(r.buffer, ok), 0);
    EXPECT_FALSE(ok);
  }
  {
    Reader r(Hex("00 00 00 00 00 00 F0"));
    bool ok = true;
    EXPECT_EQ(ReadDoubleField(r.buffer, ok), 0.0);
    EXPECT_FALSE(ok);
  }
  {
    Reader r(Hex("01 00"));
    bool ok = true;
    EXPECT_FALSE(ReadBoolField(r.buffer, ok));
    EXPECT_FALSE(ok);
  }
  {
    Reader r(Hex("01 02 03 04 05 06 07"));
    bool ok = true;
    EXPECT_EQ(ReadInt64Field(r.buffer, ok), 0);
    EXPECT_FALSE(ok);
  }
  {
    Reader r{QByteArray()};
    bool ok = true;
    EXPECT_EQ(ReadStringField(r.buffer, ok), QString());
    EXPECT_FALSE(ok);
  }
}

TEST(FieldIOTest, TheFlagIsStickyAndNeverSetBackToTrue) {
  // FF FF FF FF read as a length is -1, which is outside the accepted range, so the string read
  // fails ahead of the valid int that follows.
  Reader r(Hex("FF FF FF FF  94 11 00 00"));  // a string of length -1, then a good int
  bool ok = true;
  EXPECT_EQ(ReadStringField(r.buffer, ok), QString());
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadIntField(r.buffer, ok), 0);  // the rest of the file counts as damaged
  EXPECT_FALSE(ok);
}

TEST(FieldIOTest, StringLengthsOutside0To512MarkTheFileDamaged) {
  {
    Reader r(Hex("01 02 00 00") + QByteArray(513, 'x'));  // 513
    bool ok = true;
    EXPECT_EQ(ReadStringField(r.buffer, ok), QString());
    EXPECT_FALSE(ok);
  }
  {
    Reader r(Hex("00 00 00 80"));  // INT32_MIN
    bool ok = true;
    EXPECT_EQ(ReadStringField(r.buffer, ok), QString());
    EXPECT_FALSE(ok);
  }
  {
    Reader r(Hex("00 02 00 00") + QByteArray(512, 'x'));  // exactly 512 is accepted
    bool ok = true;
    EXPECT_EQ(ReadStringField(r.buffer, ok), QString(512, QLatin1Char('x')));
    EXPECT_TRUE(ok);
  }
  {
    Reader r(Hex("05 00 00 00 61 62 63"));  // 5 announced, 3 present
    bool ok = true;
    EXPECT_EQ(ReadStringField(r.buffer, ok), QString());
    EXPECT_FALSE(ok);
  }
}

TEST(FieldIOTest, InvalidUtf8IsReadWithoutCrashing) {
  // FF is not valid UTF-8, and C3 starts a sequence that 41 does not continue. The read still
  // succeeds, the flag stays set, and the trailing ASCII letter survives.
  Reader r(Hex("03 00 00 00 FF C3 41"));
  bool ok = true;
  const QString text = ReadStringField(r.buffer, ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(text.endsWith(QLatin1Char('A')));
}

// Negatives, including the most negative int, become 0. Zero and positive values pass through
// unchanged.
TEST(FieldIOTest, ClampNonNegative) {
  EXPECT_EQ(ClampNonNegative(-1), 0);
  EXPECT_EQ(ClampNonNegative(INT32_MIN), 0);
  EXPECT_EQ(ClampNonNegative(0), 0);
  EXPECT_EQ(ClampNonNegative(7), 7);
}

}  // namespace
}  // namespace orvel
