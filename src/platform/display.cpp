/*
 * Two helpers around the display connection. SyncWithDisplay forces a round trip on Qt's own X
 * connection, while WhyNoDisplay needs no Qt application and tests X with a short-lived connection
 * of its own.
 */
#include "platform/display.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

void SyncWithDisplay() {
  // The null test comes first, as there may be no application object yet.
  if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  // A round trip: the reply comes only after the server has processed every earlier request.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string WhyNoDisplay() {
  // An explicitly chosen platform (offscreen, vnc, wayland, ...) is Qt's to open.
  if (IsSet("QT_QPA_PLATFORM")) return {};
  if (IsSet("DISPLAY")) {
    // xcb_connect returns a connection object even on failure, and that too must be released with
    // xcb_disconnect, hence the owner.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> probe(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(probe.get()) == 0) return {};
    // X failed, but a Wayland display is named, so no reason is reported.
    if (IsSet("WAYLAND_DISPLAY")) return {};
    return std::string("cannot open the X display \"") + std::getenv("DISPLAY") +
           "\"; start the program from a running graphical session";
  }
  if (IsSet("WAYLAND_DISPLAY")) return {};
  return "no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set); start the program "
         "from a graphical desktop session";
}
