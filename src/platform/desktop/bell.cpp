#include "platform/desktop/bell.h"

#include "platform/desktop/display.h"
#include "platform/desktop/event_sounds.h"

namespace {

class DesktopBell final : public Bell {
 public:
  void Ring() override {
    // Qt has no beep on Wayland, and desktops seldom make the X bell audible: the sound theme's
    // bell, through the sound server.
    if (sounds_.Play("bell", "Bell")) return;
    // Without a sound server, the X bell where there is one. It must sound now, not when the
    // next event is read.
    RingDisplayBell();
  }

 private:
  EventSounds sounds_;
};

}  // namespace

template <>
Bell& Seam<Bell>::Default() {
  static DesktopBell bell;
  return bell;
}
