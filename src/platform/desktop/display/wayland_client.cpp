/*
 * Opens libwayland-client at run time and forwards the program's calls to it. The first call of a
 * forwarder builds the one static Library, which looks up each symbol and keeps either a complete
 * table or an empty one; later calls read that table. Setting the log handler and connecting
 * accept an empty table, while the rest go through Connected, which aborts on one. A caller
 * therefore has to begin with a connected display, whether from display_connect or from Qt.
 */
#include "platform/desktop/display/wayland_client.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

constexpr const char* LibraryFile = "libwayland-client.so.0";

// libwayland-client's functions, and the one interface the program's requests name, from the
// library as the process has it: all of them, or none.
struct Functions {
  // decltype names the header's function without using it, so each pointer has the exact signature
  // and nothing needs linking. A new field also needs its Find line and its test in Complete, or a
  // null could pass as found.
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
};

// The library, kept for the rest of the run: Qt's plug-in shares it.
class Library {
 public:
  // If the process has the library already, dlopen returns that same one and counts one more
  // reference to it.
  Library() : handle_(dlopen(LibraryFile, RTLD_LAZY | RTLD_LOCAL)) {
    // A null handle must not reach dlsym: glibc takes it for RTLD_DEFAULT and would search the
    // whole process instead.
    if (handle_ == nullptr) return;
    Find("wl_log_set_handler_client", found_.logSetHandlerClient);
    Find("wl_display_connect", found_.displayConnect);
    Find("wl_display_disconnect", found_.displayDisconnect);
    Find("wl_display_get_fd", found_.displayGetFd);
    Find("wl_display_get_error", found_.displayGetError);
    Find("wl_display_flush", found_.displayFlush);
    Find("wl_display_create_queue", found_.displayCreateQueue);
    Find("wl_event_queue_destroy", found_.eventQueueDestroy);
    Find("wl_display_prepare_read_queue", found_.displayPrepareReadQueue);
    Find("wl_display_cancel_read", found_.displayCancelRead);
    Find("wl_display_read_events", found_.displayReadEvents);
    Find("wl_display_dispatch_queue_pending", found_.displayDispatchQueuePending);
    Find("wl_proxy_create_wrapper", found_.proxyCreateWrapper);
    Find("wl_proxy_wrapper_destroy", found_.proxyWrapperDestroy);
    Find("wl_proxy_set_queue", found_.proxySetQueue);
    Find("wl_proxy_get_version", found_.proxyGetVersion);
    Find("wl_proxy_marshal_flags", found_.proxyMarshalFlags);
    Find("wl_proxy_add_listener", found_.proxyAddListener);
    Find("wl_proxy_destroy", found_.proxyDestroy);
    // This symbol is data, not a function: the interface description that display_sync passes on.
    found_.callbackInterface =
        static_cast<const wl_interface*>(dlsym(handle_, "wl_callback_interface"));
    // One missing symbol empties the whole table: a library that lacks only wl_proxy_marshal_flags
    // counts as no library at all.
    if (!Complete()) found_ = Functions{};
  }
  ~Library() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  const Functions& Found() const { return found_; }

 private:
  template <typename Function>
  void Find(const char* name, Function& function) {
    // The cast takes its type from the field, so the compiler cannot notice a name paired with the
    // wrong field. An absent symbol leaves null, which Complete then finds.
    function = reinterpret_cast<Function>(dlsym(handle_, name));
  }

  bool Complete() const {
    const Functions& f = found_;
    return f.logSetHandlerClient != nullptr && f.displayConnect != nullptr &&
           f.displayDisconnect != nullptr && f.displayGetFd != nullptr &&
           f.displayGetError != nullptr && f.displayFlush != nullptr &&
           f.displayCreateQueue != nullptr && f.eventQueueDestroy != nullptr &&
           f.displayPrepareReadQueue != nullptr && f.displayCancelRead != nullptr &&
           f.displayReadEvents != nullptr && f.displayDispatchQueuePending != nullptr &&
           f.proxyCreateWrapper != nullptr && f.proxyWrapperDestroy != nullptr &&
           f.proxySetQueue != nullptr && f.proxyGetVersion != nullptr &&
           f.proxyMarshalFlags != nullptr && f.proxyAddListener != nullptr &&
           f.proxyDestroy != nullptr && f.callbackInterface != nullptr;
  }

  void* handle_;
  Functions found_;
};

const Functions& Wayland() {
  // Built once, even when several threads make the first call together. A failed load is kept as
  // well, and not tried again.
  static const Library library;
  return library.Found();
}

// For the calls that take what only a connected display gives, so the library is there.
const Functions& Connected() {
  const Functions& wayland = Wayland();
  // The table is all or nothing, so this one pointer answers for the others.
  if (wayland.displayConnect == nullptr) std::abort();
  return wayland;
}

wl_proxy* Proxy(void* object) { return static_cast<wl_proxy*>(object); }

}  // namespace

namespace wayland {

void log_set_handler_client(wl_log_func_t handler) {
  if (const auto set = Wayland().logSetHandlerClient; set != nullptr) set(handler);
}

wl_display* display_connect(const char* name) {
  // A null name is passed on, and libwayland then picks the display from the environment.
  const auto connect = Wayland().displayConnect;
  return connect != nullptr ? connect(name) : nullptr;
}

void display_disconnect(wl_display* display) { Connected().displayDisconnect(display); }

int display_get_fd(wl_display* display) { return Connected().displayGetFd(display); }

int display_get_error(wl_display* display) { return Connected().displayGetError(display); }

// Nothing runs after the library's call, so errno reaches the caller as libwayland left it: on a
// negative result, EAGAIN means that the socket is full and the flush can be tried again.
int display_flush(wl_display* display) { return Connected().displayFlush(display); }

wl_event_queue* display_create_queue(wl_display* display) {
  return Connected().displayCreateQueue(display);
}

// Proxies bound to the queue have to be destroyed before it; WaylandRoundTrip gets that order by
// declaring its queue ahead of its callback.
void event_queue_destroy(wl_event_queue* queue) { Connected().eventQueueDestroy(queue); }

// After 0 the thread counts as a reader and must follow with display_read_events or
// display_cancel_read, or other readers would wait for it. Any other result means that the queue
// already holds events, to be dispatched first.
int display_prepare_read_queue(wl_display* display, wl_event_queue* queue) {
  return Connected().displayPrepareReadQueue(display, queue);
}

void display_cancel_read(wl_display* display) { Connected().displayCancelRead(display); }

int display_read_events(wl_display* display) { return Connected().displayReadEvents(display); }

int display_dispatch_queue_pending(wl_display* display, wl_event_queue* queue) {
  return Connected().displayDispatchQueuePending(display, queue);
}

void* proxy_create_wrapper(void* proxy) { return Connected().proxyCreateWrapper(proxy); }

// Wrappers are released here and not with wl_proxy_destroy. What was created through one lives on.
void proxy_wrapper_destroy(void* wrapper) { Connected().proxyWrapperDestroy(wrapper); }

void proxy_set_queue(wl_proxy* proxy, wl_event_queue* queue) {
  Connected().proxySetQueue(proxy, queue);
}

wl_callback* display_sync(wl_display* display) {
  const Functions& wayland = Connected();
  // The null stands in for the new object's id, which libwayland fills in. The callback takes over
  // the version and the queue of the proxy given, so passing a wrapper bound to a private queue
  // brings the answer there.
  return reinterpret_cast<wl_callback*>(
      wayland.proxyMarshalFlags(Proxy(display), WL_DISPLAY_SYNC, wayland.callbackInterface,
                                wayland.proxyGetVersion(Proxy(display)), 0, nullptr));
}

int callback_add_listener(wl_callback* callback, const wl_callback_listener* listener, void* data) {
  // The listener is the table of handlers libwayland takes, as the protocol header passes it.
  return Connected().proxyAddListener(
      Proxy(callback), reinterpret_cast<void (**)()>(const_cast<wl_callback_listener*>(listener)),
      data);
}

// Frees the client's side only; no request is sent.
void callback_destroy(wl_callback* callback) { Connected().proxyDestroy(Proxy(callback)); }

}  // namespace wayland
