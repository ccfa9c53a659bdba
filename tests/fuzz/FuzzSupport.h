#pragma once

// Helpers shared by the fuzz targets and the seed writer.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace orvel::fuzz {

// The input as bytes, without a copy.
inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A folder of this process only, removed when the process ends. The runtime
// folder of the message transport points there too, so no fuzzer ever talks
// to a running program.
const QString& ScratchFolder();

// Writes the bytes to <scratch>/<name> (replacing it) and returns the path.
QString WriteScratchFile(const QString& name, const QByteArray& bytes);

// Inputs that stand for several files hold them one after another, each
// behind this mark; the first part comes before the first mark.
inline constexpr char kPartMark[] = "\n--next-file--\n";
QByteArrayList SplitParts(const QByteArray& bytes);
QByteArray JoinParts(const QByteArrayList& parts);

// A broken promise of a reader: reported with the expression and the place,
// then abort(), so libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char* what, const char* file, int line);

}  // namespace orvel::fuzz

#define FUZZ_EXPECT(condition) \
  ((condition) ? static_cast<void>(0) : ::orvel::fuzz::Fail(#condition, __FILE__, __LINE__))
