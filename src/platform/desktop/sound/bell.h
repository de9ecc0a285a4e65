/*
 * Routes each beep to the bell installed at that moment.
 */
#pragma once

#include "platform/desktop/seam.h"

class Bell {
 public:
  virtual ~Bell() = default;
  virtual void Ring() = 0;
};

// Must be declared before Beep's use instantiates it.
template <>
Bell& Seam<Bell>::Default();

// The desktop's default beep.
inline void Beep() { Seam<Bell>::Current().Ring(); }
