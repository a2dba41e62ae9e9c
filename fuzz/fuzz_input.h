#pragma once

// Reads a fuzzer's input as a few small choices followed by the bytes under test, so one input
// both picks a case and carries its data, and a mutation of either stays meaningful.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <cstdint>

namespace pa::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The next byte, or 0 once the input is used up.
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A number in [lo, hi] from the next byte.
  int range(int lo, int hi) { return lo + byte() % (hi - lo + 1); }
  bool flag() { return byte() & 1; }

  // Up to `max` bytes, cut at the first 0xFF (a field separator the mutator finds easily).
  QByteArray field(std::size_t max = 4096) {
    const std::size_t start = pos_;
    while (pos_ < size_ && pos_ - start < max && data_[pos_] != 0xFF) ++pos_;
    QByteArray out(reinterpret_cast<const char*>(data_ + start), static_cast<qsizetype>(pos_ - start));
    if (pos_ < size_ && data_[pos_] == 0xFF) ++pos_;
    return out;
  }
  // What is left, as it stands.
  QByteArrayView rest() {
    const QByteArrayView out(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(size_ - pos_));
    pos_ = size_;
    return out;
  }
  bool empty() const { return pos_ >= size_; }

  // Text as a device or a file would give it: UTF-8 when it decodes, Latin-1 bytes otherwise
  // (QString::fromUtf8 already replaces what does not decode, so both paths are exercised).
  static QString text(const QByteArray& bytes, bool utf8) {
    return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace pa::fuzz

// Breaks the run loudly: a libFuzzer target reports it as a crash with the input that caused it.
#define FUZZ_CHECK(cond)                                                             \
  do {                                                                               \
    if (!(cond)) {                                                                   \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      __builtin_trap();                                                              \
    }                                                                                \
  } while (0)
