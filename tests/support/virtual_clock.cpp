/*
 * Sleeping advances virtual time, running the due actions in time order.
 */
#include "support/virtual_clock.h"

void VirtualClock::Sleep(int ms) {
  pauses_.push_back({now_, ms});
  if (onSleep) onSleep(ms);
  const long long end = now_ + ms;
  while (!actions_.empty() && actions_.begin()->first <= end) {
    // Taken out before it runs, so an action that itself sleeps is not run again.
    auto next = actions_.extract(actions_.begin());
    now_ = std::max(now_, next.key());
    next.mapped()();
  }
  now_ = end;
}

void VirtualClock::At(long long at, std::function<void()> action) {
  actions_.emplace(at, std::move(action));
}
