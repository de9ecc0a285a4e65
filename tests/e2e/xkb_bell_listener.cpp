// Watches the X server of DISPLAY for bells, from any client: prints "ready" once listening, then
// one line "bell PERCENT" for each bell the server rings (its XKB bell notification). Runs until
// it is ended or the server goes.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  int eventBase = 0;
  int errorBase = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  int reason = 0;
  Display* display = XkbOpenDisplay(nullptr, &eventBase, &errorBase, &major, &minor, &reason);
  if (display == nullptr) {
    std::fprintf(stderr, "xkb_bell_listener: no X display with XKB (reason %d)\n", reason);
    return 1;
  }
  XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XkbEvent event;
    XNextEvent(display, &event.core);
    if (event.type == eventBase && event.any.xkb_type == XkbBellNotify) {
      std::printf("bell %d\n", event.bell.percent);
      std::fflush(stdout);
    }
  }
}
