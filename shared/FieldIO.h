#pragma once

#include <QIODevice>
#include <QString>

#include <cstdint>

namespace orvel {

// Field-wise encoding of every binary settings file of both programs:
// little-endian; int32 as 4 bytes, int64 and double as 8 bytes; a Boolean as
// an int32 1 or 0 (any nonzero reads as true); a string as an int32 byte
// length followed by that many UTF-8 bytes, without terminator.

// Longest string a reader accepts; a longer stored length marks the file as
// damaged. Writers cut longer texts (at a character boundary) so that every
// file they write can be read back.
inline constexpr int kMaxStringFieldBytes = 512;

void WriteIntField(QIODevice& stream, int32_t value);
void WriteInt64Field(QIODevice& stream, int64_t value);
void WriteDoubleField(QIODevice& stream, double value);
void WriteBoolField(QIODevice& stream, bool value);
void WriteStringField(QIODevice& stream, const QString& text);

// Readers take a sticky success flag: it is set to false on a short read, and
// for strings on a stored length outside 0 ... 512; it is never set to true.
// After a failure the value returned is 0, false or empty. A reader can
// therefore read a whole record and check the flag once.
int32_t ReadIntField(QIODevice& stream, bool& ok);
int64_t ReadInt64Field(QIODevice& stream, bool& ok);
double ReadDoubleField(QIODevice& stream, bool& ok);
bool ReadBoolField(QIODevice& stream, bool& ok);
QString ReadStringField(QIODevice& stream, bool& ok);

// x, or 0 when x < 0 (readers of stored indexes).
int32_t ClampNonNegative(int32_t x);

// UTF-8 bytes of the text, cut to at most maxBytes without splitting a
// character.
QByteArray Utf8Cut(const QString& text, int maxBytes);

}  // namespace orvel
