#pragma once

#include "platform/desktop/sound/bell.h"

// Counts beeps instead of sounding them, for the lifetime of this object.
class RecordingBell final : public Bell {
 public:
  void Ring() override { ++rings; }
  int rings = 0;

 private:
  Seam<Bell>::Override use_{*this};
};
