#pragma once

// The calls into libwayland-client the program makes, by libwayland's names without the "wl_"
// prefix. The library is not linked: on X it would cost every start its loading and binding for
// nothing. It is found at the first call, in the process where Qt's Wayland plug-in has loaded
// it already, or loaded then (the start-up probe runs before Qt).
// For its types only: its functions are not linked, and calling one fails to link.
#include <wayland-client.h>

namespace wayland {

// Where the library cannot be loaded these two do nothing, and no display connects; the rest
// take what only a connected display gives.
void log_set_handler_client(wl_log_func_t handler);
wl_display* display_connect(const char* name);
void display_disconnect(wl_display* display);
int display_get_fd(wl_display* display);
int display_get_error(wl_display* display);
int display_flush(wl_display* display);
wl_event_queue* display_create_queue(wl_display* display);
void event_queue_destroy(wl_event_queue* queue);
int display_prepare_read_queue(wl_display* display, wl_event_queue* queue);
void display_cancel_read(wl_display* display);
int display_read_events(wl_display* display);
int display_dispatch_queue_pending(wl_display* display, wl_event_queue* queue);
void* proxy_create_wrapper(void* proxy);
void proxy_wrapper_destroy(void* wrapper);
void proxy_set_queue(wl_proxy* proxy, wl_event_queue* queue);
// The requests and listeners of libwayland's protocol header, which are inline calls into the
// library.
wl_callback* display_sync(wl_display* display);
int callback_add_listener(wl_callback* callback, const wl_callback_listener* listener, void* data);
void callback_destroy(wl_callback* callback);

}  // namespace wayland
