#include "platform/desktop/clock/clock.h"

#include <sys/prctl.h>

#include <chrono>
#include <thread>

#include "platform/desktop/clock/assistive_technology.h"

namespace {

class SystemClock final : public Clock {
 public:
  void Sleep(int ms) override {
    // Wake as close to the time as the kernel can: the walk's rhythm is a second exactly.
    static const bool tight = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    static_cast<void>(tight);
    if (QObject* bridge = ActiveAccessibilityBridge()) {
      WaitAnsweringCalls(*bridge, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

}  // namespace

template <>
Clock& Seam<Clock>::Default() {
  static SystemClock clock;
  return clock;
}
