// The conveyor framer under both controllers' end rules. The input picks the rule, the size cap
// and where the stream is cut into chunks; the same bytes fed at once must give the same messages
// as fed in those chunks, and no message may outgrow the cap or start with a separator.

#include "fuzz_input.h"
#include "io/framer.h"
#include "peripherals/frame_rules.h"

#include <vector>

namespace {

using pa::io::Frame;
using pa::io::Framer;

std::vector<Frame> runAll(Framer& f, QByteArrayView bytes, const std::vector<qsizetype>& cuts) {
  std::vector<Frame> out;
  qsizetype at = 0;
  for (const qsizetype cut : cuts) {
    for (auto& m : f.feed(bytes.sliced(at, cut - at))) out.push_back(std::move(m));
    at = cut;
  }
  for (auto& m : f.feed(bytes.sliced(at))) out.push_back(std::move(m));
  if (auto q = f.quiet()) out.push_back(std::move(*q));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pa::fuzz::FuzzInput in(data, size);
  const bool aplipack = in.flag();
  const qsizetype cap = in.range(1, 96);
  const int step = in.range(1, 16);
  const QByteArrayView bytes = in.rest();
  const pa::io::FrameEnd rule = aplipack ? pa::io::FrameEnd(pa::peripherals::aplipackFrameEnd)
                                         : pa::io::FrameEnd(pa::peripherals::torfresmaFrameEnd);

  std::vector<qsizetype> cuts;
  for (qsizetype at = step; at < bytes.size(); at += step + (bytes[at] & 7)) cuts.push_back(at);

  Framer whole(rule, cap), chunked(rule, cap);
  const std::vector<Frame> a = runAll(whole, bytes, {});
  const std::vector<Frame> b = runAll(chunked, bytes, cuts);

  FUZZ_CHECK(a.size() == b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    FUZZ_CHECK(a[i].bytes == b[i].bytes && a[i].truncated == b[i].truncated);
    FUZZ_CHECK(!a[i].bytes.isEmpty() && !pa::io::isSeparator(a[i].bytes.front()));
    FUZZ_CHECK(!a[i].truncated || a[i].bytes.size() == cap);
  }
  FUZZ_CHECK(whole.counters().bytes == static_cast<quint64>(bytes.size()));
  FUZZ_CHECK(whole.counters().frames == a.size());
  FUZZ_CHECK(!whole.pending() && !chunked.pending());
  return 0;
}
