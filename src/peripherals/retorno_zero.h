#pragma once

#include <QtGlobal>
#include <limits>
#include <mutex>

namespace pa::peripherals {

// Whether a scale came back near zero since it weighed the last box, as industrial weighing asks
// before it weighs the next: a weight read while the last box is still on the scale is that box's,
// whatever barcode was scanned meanwhile. Near zero is at most `percentual` percent of the last
// box's weight. Before any box, every weight may be a box's.
//
// The scale's receiving thread shows it every weight it sends; the worker tells it each box it
// weighed and asks whether the scale has been back since. Thread-safe.
class RetornoZero {
 public:
  explicit RetornoZero(int percentual = 5) : fator_(qBound(1, percentual, 100) / 100.0) {}

  // -- the scale's receiving thread
  // One weight the scale sends. True when it may be a new box's: the scale has come back near zero
  // since the last box (this string included); false while the last box may still be on it.
  bool mostrou(double kg) {
    std::lock_guard lock(mutex_);
    ultimo_ = kg;
    if (kg <= limite_) voltou_ = true;
    return voltou_;
  }

  // -- the worker
  // A box was weighed at `kg`: the next weighing needs the scale back near zero first, unless the
  // last string it sent already is.
  void caixaPesada(double kg) {
    std::lock_guard lock(mutex_);
    limite_ = kg * fator_;
    voltou_ = ultimo_ <= limite_;
  }
  bool voltou() const {
    std::lock_guard lock(mutex_);
    return voltou_;
  }

 private:
  const double fator_;
  mutable std::mutex mutex_;
  double limite_ = std::numeric_limits<double>::infinity();
  double ultimo_ = std::numeric_limits<double>::infinity();
  bool voltou_ = true;
};

}  // namespace pa::peripherals
