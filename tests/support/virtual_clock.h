#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/desktop/clock/clock.h"

// A clock whose sleeps return at once, advancing virtual time instead. Actions scheduled at a
// virtual time run during the sleep that passes it, as if the user acted then.
class VirtualClock final : public Clock {
 public:
  struct Pause {
    long long start;
    int ms;
  };

  void Sleep(int ms) override;

  long long Now() const { return now_; }
  const std::vector<Pause>& Pauses() const { return pauses_; }

  // Runs the action when virtual time reaches `at`; actions at the same time run in order.
  void At(long long at, std::function<void()> action);

  // Runs at the start of every sleep, before any scheduled action.
  std::function<void(int ms)> onSleep;

 private:
  long long now_ = 0;
  std::vector<Pause> pauses_;
  std::multimap<long long, std::function<void()>> actions_;
};

// Installs a virtual clock for the lifetime of this object.
class ScopedVirtualClock {
 public:
  VirtualClock clock;

 private:
  Seam<Clock>::Override use_{clock};
};
