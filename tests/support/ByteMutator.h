#pragma once

// The seeded byte mutator the reader fuzz tests share: a failure repeats with
// the same seed; ORVEL_FUZZ_ROUNDS multiplies the rounds for a longer run by
// hand.
#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace orvel::test {

inline int FuzzRounds(int normal) {
  const int factor = qEnvironmentVariableIntValue("ORVEL_FUZZ_ROUNDS");
  return factor > 0 ? normal * factor : normal;
}

// Byte-level mutations aimed at a file's counts, lengths and markers: bit
// flips, an interesting 32-bit value at a 4-byte boundary, cuts, inserted and
// removed bytes, random bytes.
class ByteMutator {
 public:
  // interesting: the values a reader's fields should be tried with (counts,
  // limits, magic numbers).
  ByteMutator(uint32_t seed, std::vector<int32_t> interesting)
      : random_(seed), interesting_(std::move(interesting)) {}

  QByteArray Mutate(QByteArray bytes) {
    const int steps = 1 + Pick(4);
    for (int i = 0; i < steps; ++i) {
      const int at = bytes.isEmpty() ? 0 : Pick(static_cast<int>(bytes.size()));
      switch (Pick(6)) {
        case 0:  // flip a bit
          if (!bytes.isEmpty()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << Pick(8)));
          break;
        case 1: {  // an interesting int32 at a 4-byte boundary
          const int aligned = at & ~3;
          if (aligned + 4 <= bytes.size() && !interesting_.empty())
            qToLittleEndian<qint32>(interesting_[std::size_t(Pick(static_cast<int>(interesting_.size())))],
                                    bytes.data() + aligned);
          break;
        }
        case 2:  // cut the file
          bytes.truncate(at);
          break;
        case 3:  // insert random bytes
          bytes.insert(at, RandomBytes(1 + Pick(8)));
          break;
        case 4:  // remove a few bytes
          bytes.remove(at, 1 + Pick(8));
          break;
        default:  // random byte
          if (!bytes.isEmpty()) bytes[at] = static_cast<char>(Pick(256));
          break;
      }
    }
    return bytes;
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  QByteArray RandomBytes(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) b.append(static_cast<char>(Pick(256)));
    return b;
  }

  std::mt19937 random_;
  std::vector<int32_t> interesting_;
};

}  // namespace orvel::test
