/*
 * Reaches libwayland-client through dlopen, so this code still runs, without a display, where that
 * library is absent. The first call to a wrapper loads it and looks up the functions; the wrappers
 * in namespace wayland then pass their arguments on. Only setting the log handler and connecting
 * check that the lookup succeeded. The others call through their pointers unchecked, so they need
 * a display from display_connect first: its non-null result proves that no pointer is null.
 */
#include "platform/desktop/wayland_client.h"

#include <dlfcn.h>

namespace {

constexpr const char* LibraryFile = "libwayland-client.so.0";

// libwayland-client's functions, and the one interface the program's requests name, from the
// library as the process has it. Kept for the rest of the run: Qt's plug-in shares the library.
class Library {
 public:
  Library() : handle_(dlopen(LibraryFile, RTLD_LAZY | RTLD_LOCAL)) {
    // The pointers keep their null initialisers, so Complete() is false.
    if (handle_ == nullptr) return;
    Resolve("wl_log_set_handler_client", logSetHandlerClient);
    Resolve("wl_display_connect", displayConnect);
    Resolve("wl_display_disconnect", displayDisconnect);
    Resolve("wl_display_get_fd", displayGetFd);
    Resolve("wl_display_get_error", displayGetError);
    Resolve("wl_display_flush", displayFlush);
    Resolve("wl_display_create_queue", displayCreateQueue);
    Resolve("wl_event_queue_destroy", eventQueueDestroy);
    Resolve("wl_display_prepare_read_queue", displayPrepareReadQueue);
    Resolve("wl_display_cancel_read", displayCancelRead);
    Resolve("wl_display_read_events", displayReadEvents);
    Resolve("wl_display_dispatch_queue_pending", displayDispatchQueuePending);
    Resolve("wl_proxy_create_wrapper", proxyCreateWrapper);
    Resolve("wl_proxy_wrapper_destroy", proxyWrapperDestroy);
    Resolve("wl_proxy_set_queue", proxySetQueue);
    Resolve("wl_proxy_get_version", proxyGetVersion);
    Resolve("wl_proxy_marshal_flags", proxyMarshalFlags);
    Resolve("wl_proxy_add_listener", proxyAddListener);
    Resolve("wl_proxy_destroy", proxyDestroy);
    // This symbol is data, not a function, so it does not go through Resolve.
    callbackInterface = static_cast<const wl_interface*>(dlsym(handle_, "wl_callback_interface"));
  }
  // Gives back only this object's reference: dlopen counts them, so the library stays loaded while
  // another user holds its own.
  ~Library() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // All or nothing: one symbol the installed library lacks makes the whole of it unusable. A
  // function added to this class needs its test here too, or its wrapper could call a null
  // pointer.
  bool Complete() const {
    return logSetHandlerClient != nullptr && displayConnect != nullptr &&
           displayDisconnect != nullptr && displayGetFd != nullptr && displayGetError != nullptr &&
           displayFlush != nullptr && displayCreateQueue != nullptr &&
           eventQueueDestroy != nullptr && displayPrepareReadQueue != nullptr &&
           displayCancelRead != nullptr && displayReadEvents != nullptr &&
           displayDispatchQueuePending != nullptr && proxyCreateWrapper != nullptr &&
           proxyWrapperDestroy != nullptr && proxySetQueue != nullptr &&
           proxyGetVersion != nullptr && proxyMarshalFlags != nullptr &&
           proxyAddListener != nullptr && proxyDestroy != nullptr && callbackInterface != nullptr;
  }

  // decltype does not evaluate its operand, so the signatures come from the header without the
  // symbols being needed at link time.
  decltype(&wl_log_set_handler_client) logSetHandlerClient = nullptr;
  decltype(&wl_display_connect) displayConnect = nullptr;
  decltype(&wl_display_disconnect) displayDisconnect = nullptr;
  decltype(&wl_display_get_fd) displayGetFd = nullptr;
  decltype(&wl_display_get_error) displayGetError = nullptr;
  decltype(&wl_display_flush) displayFlush = nullptr;
  decltype(&wl_display_create_queue) displayCreateQueue = nullptr;
  decltype(&wl_event_queue_destroy) eventQueueDestroy = nullptr;
  decltype(&wl_display_prepare_read_queue) displayPrepareReadQueue = nullptr;
  decltype(&wl_display_cancel_read) displayCancelRead = nullptr;
  decltype(&wl_display_read_events) displayReadEvents = nullptr;
  decltype(&wl_display_dispatch_queue_pending) displayDispatchQueuePending = nullptr;
  decltype(&wl_proxy_create_wrapper) proxyCreateWrapper = nullptr;
  decltype(&wl_proxy_wrapper_destroy) proxyWrapperDestroy = nullptr;
  decltype(&wl_proxy_set_queue) proxySetQueue = nullptr;
  decltype(&wl_proxy_get_version) proxyGetVersion = nullptr;
  decltype(&wl_proxy_marshal_flags) proxyMarshalFlags = nullptr;
  decltype(&wl_proxy_add_listener) proxyAddListener = nullptr;
  decltype(&wl_proxy_destroy) proxyDestroy = nullptr;
  const wl_interface* callbackInterface = nullptr;

 private:
  template <typename Function>
  void Resolve(const char* name, Function& function) {
    // dlsym gives null for an unknown name, which Complete() then detects.
    function = reinterpret_cast<Function>(dlsym(handle_, name));
  }

  void* handle_;
};

// Loads on the first call; a failed load is kept as well and not tried again.
const Library& Wayland() {
  static const Library library;
  return library;
}

wl_proxy* Proxy(void* object) { return static_cast<wl_proxy*>(object); }

}  // namespace

namespace wayland {

// The handler belongs to the library, not to one display, so it also receives messages caused by
// other users in the process.
void log_set_handler_client(wl_log_func_t handler) {
  if (Wayland().Complete()) Wayland().logSetHandlerClient(handler);
}

// Null means an unusable library or a failed connection; the caller cannot tell which.
wl_display* display_connect(const char* name) {
  return Wayland().Complete() ? Wayland().displayConnect(name) : nullptr;
}

void display_disconnect(wl_display* display) { Wayland().displayDisconnect(display); }

int display_get_fd(wl_display* display) { return Wayland().displayGetFd(display); }

int display_get_error(wl_display* display) { return Wayland().displayGetError(display); }

int display_flush(wl_display* display) { return Wayland().displayFlush(display); }

wl_event_queue* display_create_queue(wl_display* display) {
  return Wayland().displayCreateQueue(display);
}

void event_queue_destroy(wl_event_queue* queue) { Wayland().eventQueueDestroy(queue); }

// Zero must be followed by one display_read_events or display_cancel_read, or other threads
// reading the display can block. Nonzero means the queue still holds events to dispatch first.
int display_prepare_read_queue(wl_display* display, wl_event_queue* queue) {
  return Wayland().displayPrepareReadQueue(display, queue);
}

void display_cancel_read(wl_display* display) { Wayland().displayCancelRead(display); }

int display_read_events(wl_display* display) { return Wayland().displayReadEvents(display); }

int display_dispatch_queue_pending(wl_display* display, wl_event_queue* queue) {
  return Wayland().displayDispatchQueuePending(display, queue);
}

void* proxy_create_wrapper(void* proxy) { return Wayland().proxyCreateWrapper(proxy); }

// Wrappers end here, not through wl_proxy_destroy, which is for real proxies.
void proxy_wrapper_destroy(void* wrapper) { Wayland().proxyWrapperDestroy(wrapper); }

void proxy_set_queue(wl_proxy* proxy, wl_event_queue* queue) {
  Wayland().proxySetQueue(proxy, queue);
}

// Null stands in for the new callback's id, which libwayland assigns, and flags of 0 leave the
// display alive. The callback inherits the queue of the proxy passed in, so a wrapper set to
// another queue gets the answer there.
wl_callback* display_sync(wl_display* display) {
  const Library& wayland = Wayland();
  return reinterpret_cast<wl_callback*>(
      wayland.proxyMarshalFlags(Proxy(display), WL_DISPLAY_SYNC, wayland.callbackInterface,
                                wayland.proxyGetVersion(Proxy(display)), 0, nullptr));
}

// libwayland keeps the pointer, not a copy, so the table must outlive the callback.
int callback_add_listener(wl_callback* callback, const wl_callback_listener* listener, void* data) {
  // The listener is the table of handlers libwayland takes, as the protocol header passes it.
  return Wayland().proxyAddListener(
      Proxy(callback), reinterpret_cast<void (**)()>(const_cast<wl_callback_listener*>(listener)),
      data);
}

void callback_destroy(wl_callback* callback) { Wayland().proxyDestroy(Proxy(callback)); }

}  // namespace wayland
