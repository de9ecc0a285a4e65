#pragma once

#include <chrono>

struct wl_display;

// Returns once everything painted so far, and the cursor, is with the display server, without
// handling any input or other event, so that it is on screen before a blocking wait.
//
// On X: a round trip; the server has then handled every earlier request.
// On Wayland: the connection is flushed and the compositor's answer to a wl_display.sync is
// awaited, for half a second at most. Qt 6.4 commits a widget's buffer as soon as it is flushed
// (attach, damage, commit) and asks for a frame callback only as a hint; the callback is read on
// Qt's own frame-event thread, so nothing waits for the sleeping GUI thread. What did wait was
// the commit itself, unsent in the client's buffer until Qt's event loop next flushed it.
// The answer is read on a private event queue with the prepare_read, poll, read_events
// protocol, beside Qt's event thread: events for Qt's queues are only queued, and Qt dispatches
// them later from its event loop.
// Does nothing on other platforms.
void SyncWithDisplay();

// Rings the display server's own bell (X's, at its base volume) and returns once the server has
// it. Does nothing on other platforms: Wayland has no bell.
void RingDisplayBell();

// Flushes the connection and waits, at most `within`, until the compositor has handled every
// request sent on it so far; dispatches nothing but its own answer. False when the time ran out
// or the connection failed.
bool WaylandRoundTrip(wl_display* display, std::chrono::milliseconds within);
