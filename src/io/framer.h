#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace pa::io {

// One message cut out of a byte stream. `truncated` marks a message that outgrew the framer's
// size cap: its bytes are the first `maxMessageSize` of it, the rest was thrown away.
struct Frame {
  QByteArray bytes;
  bool truncated = false;
};

// Where a message of one protocol ends. Gets the pending bytes, which start with the first byte
// of a message (leading blanks and control characters are already gone), and returns the length
// of the complete message at their start, or 0 while the message is not complete.
using FrameEnd = std::function<qsizetype(QByteArrayView pending)>;

// Counters for the operator's log: what came in and what became of it.
struct FramerCounters {
  quint64 bytes = 0;      // every byte fed
  quint64 frames = 0;     // messages handed out, cut ones and quiet-time ones included
  quint64 truncated = 0;  // messages cut at the size cap
  quint64 discarded = 0;  // bytes thrown away after a cut
};

// Splits a stream of arbitrary chunks into messages by the protocol's own shape, so a message
// split over several reads, or several messages in one read, come out the same as one message
// per read. Blanks and control characters between messages are skipped.
//
// A message that never completes waits for its rest until the owner reports a quiet line
// (quiet()), and is then handed out as it stands, so it still gets its outcome. A message that
// outgrows `maxMessageSize` is cut there and handed out once; what follows it is thrown away until
// the next quiet time, so a flood of garbage is one message, not one per cap's worth of bytes.
//
// Pure: no clocks, no I/O; the owner runs the quiet timer. Not thread-safe.
class Framer {
 public:
  Framer(FrameEnd end, qsizetype maxMessageSize);

  std::vector<Frame> feed(QByteArrayView chunk);

  // The line has been quiet for the quiet time: the pending part becomes a message (nothing when
  // only separators or discarded bytes were pending). Ends a discard.
  std::optional<Frame> quiet();

  // True while bytes of an unfinished message wait, or a discard is under way: the owner then
  // keeps its quiet timer running.
  bool pending() const { return !pending_.isEmpty() || discarding_; }
  bool discarding() const { return discarding_; }

  const FramerCounters& counters() const { return counters_; }
  qsizetype maxMessageSize() const { return maxSize_; }

 private:
  void dropSeparators();

  FrameEnd end_;
  qsizetype maxSize_;
  QByteArray pending_;
  bool discarding_ = false;
  FramerCounters counters_;
};

// Blanks and control characters: what the framer skips between messages.
inline bool isSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }

}  // namespace pa::io
