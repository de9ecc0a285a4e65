#include "platform/desktop/display/display.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGlobal>
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <qpa/qplatformnativeinterface.h>
#endif
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/desktop/display/wayland_client.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Long enough for a busy compositor; a stuck one delays the program by no more than this.
constexpr std::chrono::milliseconds CompositorAnswerBound{500};

xcb_connection_t* QtXConnection() {
  if (qGuiApp == nullptr) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

void RoundTrip(xcb_connection_t* connection) {
  // The reply comes only after the server has processed every earlier request.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

wl_display* QtWaylandDisplay() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  if (qGuiApp == nullptr) return nullptr;
  const auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
  return wayland != nullptr ? wayland->display() : nullptr;
#else
  // Qt 6.4 tells the display only through its platform interface.
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr) return nullptr;
  return static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
#endif
}

// Waits until the descriptor is ready for `events`; false when the deadline passed first.
bool WaitFor(int fd, short events, SteadyClock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
    if (ready > 0) return true;  // errors and hang-ups too: the next read or write reports them
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool Flush(wl_display* display, SteadyClock::time_point deadline) {
  while (wayland::display_flush(display) < 0) {
    if (errno != EAGAIN || !WaitFor(wayland::display_get_fd(display), POLLOUT, deadline))
      return false;
  }
  return true;
}

void Answered(void* data, wl_callback* /*callback*/, uint32_t /*serial*/) {
  *static_cast<bool*>(data) = true;
}

constexpr wl_callback_listener AnswerListener{&Answered};

}  // namespace

bool WaylandRoundTrip(wl_display* display, std::chrono::milliseconds within) {
  const auto deadline = SteadyClock::now() + within;
  if (wayland::display_get_error(display) != 0) return false;
  const std::unique_ptr<wl_event_queue, decltype(&wayland::event_queue_destroy)> queue(
      wayland::display_create_queue(display), &wayland::event_queue_destroy);
  if (queue == nullptr) return false;
  // Asked through a wrapper bound to the private queue, so that the answer can never land on,
  // nor be dispatched from, one of Qt's queues.
  auto* wrapper = static_cast<wl_display*>(wayland::proxy_create_wrapper(display));
  if (wrapper == nullptr) return false;
  wayland::proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue.get());
  const std::unique_ptr<wl_callback, decltype(&wayland::callback_destroy)> sync(
      wayland::display_sync(wrapper), &wayland::callback_destroy);
  wayland::proxy_wrapper_destroy(wrapper);
  if (sync == nullptr) return false;
  bool answered = false;
  wayland::callback_add_listener(sync.get(), &AnswerListener, &answered);

  while (!answered) {
    // Another thread may have read the answer into the queue already.
    if (wayland::display_prepare_read_queue(display, queue.get()) != 0) {
      if (wayland::display_dispatch_queue_pending(display, queue.get()) < 0) return false;
      continue;
    }
    if (!Flush(display, deadline) || !WaitFor(wayland::display_get_fd(display), POLLIN, deadline)) {
      wayland::display_cancel_read(display);
      return false;
    }
    // Waits for the other readers (Qt's event threads) if they are polling too; whichever
    // reads last queues every event where it belongs.
    if (wayland::display_read_events(display) < 0 ||
        wayland::display_dispatch_queue_pending(display, queue.get()) < 0) {
      return false;
    }
  }
  return true;
}

void SyncWithDisplay() {
  if (qGuiApp == nullptr) return;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) {
    if (xcb_connection_t* connection = QtXConnection(); connection != nullptr)
      RoundTrip(connection);
  } else if (platform.startsWith(QLatin1String("wayland"))) {
    if (wl_display* display = QtWaylandDisplay(); display != nullptr) {
      static_cast<void>(WaylandRoundTrip(display, CompositorAnswerBound));
    }
  }
}

void RingDisplayBell() {
  xcb_connection_t* connection = QtXConnection();
  if (connection == nullptr) return;
  xcb_bell(connection, 0);
  RoundTrip(connection);
}
