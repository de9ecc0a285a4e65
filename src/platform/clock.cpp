/*
 * Supplies the default Clock, whose Sleep blocks the calling thread for at least ms milliseconds.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace {

class SystemClock final : public Clock {
 public:
  void Sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

template <>
Clock& Seam<Clock>::Default() {
  static SystemClock clock;
  return clock;
}
