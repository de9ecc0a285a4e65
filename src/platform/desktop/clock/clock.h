#pragma once

#include "platform/desktop/clock/reader_news.h"
#include "platform/desktop/seam.h"

// Every wait of the program goes through this clock, so tests can replace real time.
class Clock {
 public:
  virtual ~Clock() = default;
  // Suspends the calling thread; no window messages are handled meanwhile. The program's own
  // clock answers a screen reader's questions meanwhile (assistive_technology.h).
  virtual void Sleep(int ms) = 0;
};

template <>
Clock& Seam<Clock>::Default();

// Screen readers hear what happened before the program sleeps.
inline void Sleep(int ms) {
  DeliverReaderNews();
  Seam<Clock>::Current().Sleep(ms);
}
