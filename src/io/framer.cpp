/*
 * Cuts a byte stream into messages: feed() gathers chunks in pending_ and asks end_ where each
 * message ends, and quiet() hands out what is left. An oversized message starts a discard in
 * feed() that lasts until quiet().
 */
#include "io/framer.h"

#include <algorithm>

namespace pa::io {

Framer::Framer(FrameEnd end, qsizetype maxMessageSize)
    : end_(std::move(end)), maxSize_(std::max<qsizetype>(maxMessageSize, 1)) {}

void Framer::dropSeparators() {
  const auto first = std::find_if_not(pending_.cbegin(), pending_.cend(), isSeparator);
  pending_.remove(0, first - pending_.cbegin());
}

std::vector<Frame> Framer::feed(QByteArrayView chunk) {
  std::vector<Frame> out;
  counters_.bytes += static_cast<quint64>(chunk.size());
  if (discarding_) {
    counters_.discarded += static_cast<quint64>(chunk.size());
    return out;
  }
  pending_.append(chunk.data(), chunk.size());
  for (;;) {
    dropSeparators();
    if (pending_.isEmpty()) break;
    // The rule never needs more than a cap's worth of bytes to find an end within the cap.
    const QByteArrayView window(pending_.constData(), std::min(pending_.size(), maxSize_));
    const qsizetype end = end_(window);
    if (end > 0) {
      out.push_back({pending_.left(end), false});
      ++counters_.frames;
      pending_.remove(0, end);
      continue;
    }
    // No end was found within the cap. With a cap of 512 and 600 bytes pending, 512 go out as a
    // cut message and 88 count as discarded.
    if (pending_.size() >= maxSize_) {
      out.push_back({pending_.left(maxSize_), true});
      ++counters_.frames;
      ++counters_.truncated;
      counters_.discarded += static_cast<quint64>(pending_.size() - maxSize_);
      pending_.clear();
      discarding_ = true;
    }
    break;
  }
  return out;
}

std::optional<Frame> Framer::quiet() {
  // After a discard pending_ is empty, so nothing is returned, but the next feed() frames again.
  discarding_ = false;
  dropSeparators();
  if (pending_.isEmpty()) return std::nullopt;
  Frame q{pending_, false};
  pending_.clear();
  ++counters_.frames;
  return q;
}

}  // namespace pa::io
