// The floor's first-frame stop: the round trip any Qt program on X can make through its own
// connection, so that the floor links nothing of the program's.

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

#include "bench/first_frame_exit.h"

void WaitForDisplay() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  // The reply comes only after the server has processed every earlier request.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
